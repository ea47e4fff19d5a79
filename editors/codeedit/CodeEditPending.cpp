// Hooks that later editing commands fill: padding virtual space, smart indentation and delimiter
// matching while typing. Each does nothing until its command exists.

#include "editors/codeedit/CodeEdit.h"

void CodeEdit::padLineTo(const QCodeBufferPosition &) {}
void CodeEdit::smartIndent(bool) {}
