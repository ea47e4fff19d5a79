// Hooks that later editing commands fill: delimiter matching while typing. Each does nothing
// until its command exists.

#include "editors/codeedit/CodeEdit.h"

void CodeEdit::updateMateMatch(QChar) {}
