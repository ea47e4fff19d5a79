#pragma once

#include <QPixmap>

// Icons of the project system, made once on first use and then shared. They need the GUI
// application object.
QPixmap iconDocument();        // 16x16 plain document
QPixmap iconProjectLarge();    // 32x32 blank window frame
