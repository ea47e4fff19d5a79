#pragma once

#include <QPixmap>

// Icons of the dialogs, drawn once on first use and kept for the program's life.
QPixmap iconMoveUp();        // 16 × 16 arrow up
QPixmap iconMoveDown();      // 16 × 16 arrow down
QPixmap iconMoveTop();       // 16 × 16 arrow up to a bar
QPixmap iconMoveBottom();    // 16 × 16 arrow down to a bar
QPixmap iconDelete();        // 16 × 16 red cross
QPixmap iconPageFirst();     // 16 × 16 page, double arrow up
QPixmap iconPagePrevious();  // 16 × 16 page, arrow up
QPixmap iconPageNext();      // 16 × 16 page, arrow down
QPixmap iconPageLast();      // 16 × 16 page, double arrow down
QPixmap iconPaper();         // 17 × 15 blank sheet
QPixmap iconEnvelope();      // 17 × 15 yellow envelope
QPixmap iconPrinter();       // 20 × 16 grey printer with a green lamp
QPixmap aboutPicture();      // picture of the About box
