#pragma once

#include <QColor>

// The IDE's fixed highlight scheme; every other colour comes from the palette.
namespace StyleColors {
inline QColor highlightBorderColor() { return QColor("#0a246a"); }
inline QColor hoverFillColor() { return QColor("#b6bdd2"); }
inline QColor pressedFillColor() { return QColor("#8592B5"); }
inline QColor checkedFillColor() { return QColor("#d4d5d8"); }
} // namespace StyleColors

// Width of the menu-bar item last drawn open (0: none). The frame of the menu dropping from it
// reads it once to leave its top edge open under the item, then sets it back to 0.
extern int menuBarJoinWidth;
