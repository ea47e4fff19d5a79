#include "ui/options/EditorOptionPages.h"

EditorOptionPages::~EditorOptionPages() = default;
