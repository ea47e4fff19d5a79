#pragma once

#include <QPixmap>

// Icons of folder and choice rows, drawn once on first use and kept.
QPixmap iconFolderClosed();    // 16 × 16 closed yellow folder
QPixmap iconFolderOpen();      // 16 × 16 open yellow folder
QPixmap iconRadioChecked();    // 16 × 16 grey circle with a black dot
QPixmap iconRadioUnchecked();  // 16 × 16 empty grey circle
