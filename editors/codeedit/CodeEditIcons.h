#pragma once

#include <QColor>
#include <QPixmap>

// The gutter pictures and line colours shared by every code editor, made on first use.
struct CodeEditIcons
{
    QPixmap bookmarkMark;
    QPixmap breakpoint;
    QPixmap breakpointDisabled;
    QPixmap breakpointQuestion;
    QPixmap executionArrow;
    QPixmap errorFlag;
    QPixmap lineMark;  // 7 x 5, a small navy triangle

    QColor bookmarkLine{0x00, 0xFF, 0xFF};
    QColor executionLine{0xFF, 0xFF, 0x00};
    QColor breakpointLine{0xFF, 0xC0, 0xC0};
};

const CodeEditIcons &codeEditIcons();
