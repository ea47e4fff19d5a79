#pragma once

#include <QList>
#include <QStringList>

// Per-editor settings; the source editor fills them from the environment settings.
struct CodeEditOptions
{
    int mateMatchingMode = 2;
    int overwriteCaretStyle = 5;  // bits 0-1 shape (0 underline, 1 block, 2 bar), bit 2 blinking
    int insertCaretStyle = 6;
    int undoGrouping = 1;
    int lineNumbers = 0;
    int errorHighlight = 3;
    bool useTabs = true;
    int tabSize = 2;
    int indentMode = 1;
    int indentSize = 2;
    bool indentOpeningBrace = true;
    bool indentClosingBrace = true;
    int indentContextLines = 40;
    bool ibeamCursor = true;
    bool hideCursorWhenTyping = false;
    bool showHorizontalScrollBar = true;
    bool showVerticalScrollBar = true;
    bool expandTemplatesOnSpace = true;
    bool virtualSpace = false;
    bool editReadOnlyFiles = false;
    QStringList keywords;
    QList<int> columnGuides;

    // "Vertical" anywhere gives the bar, else "Block" the block, else the underline; "Blinking"
    // adds the blink bit.
    static int caretStyleFromText(const QString &text);
};
