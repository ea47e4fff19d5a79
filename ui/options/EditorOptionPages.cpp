#include "ui/options/EditorOptionPages.h"

namespace {

EditorOptionPages *installedEditorPages = nullptr;

} // namespace

EditorOptionPages::~EditorOptionPages() = default;

EditorOptionPages *editorOptionPages()
{
    return installedEditorPages;
}

void setEditorOptionPages(EditorOptionPages *pages)
{
    installedEditorPages = pages;
}
