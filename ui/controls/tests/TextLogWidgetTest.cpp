/*
 * Exercises the log widget as its users meet it: text goes in through append(), and the checks
 * read back lines, attributes, positions, scroll state and painted pixels. Tests of pure text
 * handling use a bare widget, while those that need a layout, scrolling or painting use a shown
 * one of fixed size. Focus, mouse and wheel events are sent straight to the widget, and anything
 * driven by its timers is awaited with a time limit. Positions are a line and a character index,
 * with the end of a range excluded, and escape sequences count as characters although they take no
 * column on screen.
 */
#include "TextLogTestSupport.h"

#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace TextLogAttribute;

namespace {

// Turns each ~ into the escape character to keep the test strings readable, so a literal passed
// here can't contain a real tilde. Decoding as UTF-8 lets block characters through.
QString esc(const char *text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('~'), QChar(Escape));
}

// Both ends are included, so 0 to 99 gives 100 lines. There is no break after the last one.
QString numberedLines(int from, int to)
{
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST(TextLogWidgetTest, AppendSplitsAtLineBreaksAndExtendsTheLastLine)
{
    TextLogWidget log;
    EXPECT_EQ(logLines(log), QStringList{QString()});
    log.append(QStringLiteral("one\ntwo"));
    EXPECT_EQ(logLines(log), (QStringList{"one", "two"}));
    log.append(QStringLiteral("three"));
    EXPECT_EQ(logLines(log), (QStringList{"one", "twothree"}));
    log.append(QStringLiteral("\n"));
    EXPECT_EQ(logLines(log), (QStringList{"one", "twothree", ""}));
    // The caret has followed the appended text to the new empty line.
    EXPECT_EQ(log.caretPos(), (TextLogPosition{2, 0}));
    log.appendLines({});
    EXPECT_EQ(log.lineCount(), 3);
    // Takes "ne" from index 1 of the first line, the break, and the characters before index 3 of
    // "twothree".
    EXPECT_EQ(log.textBetween({0, 1}, {1, 3}), QStringLiteral("ne\ntwo"));
    EXPECT_TRUE(log.textBetween({1, 2}, {1, 2}).isNull());
    EXPECT_EQ(log.lineText(7), QString());
}

TEST(TextLogWidgetTest, RemovingAtTheEndJoinsLinesAsTheTerminalNeeds)
{
    // In the calls below a line break counts as one character, and the text is taken from the end
    // of the log.
    TextLogWidget log;
    log.append(QStringLiteral("alpha\nbeta\n"));
    log.removeChars(1, true);  // the empty last line and its break
    EXPECT_EQ(logLines(log), (QStringList{"alpha", "beta"}));
    log.removeChars(2, true);
    EXPECT_EQ(logLines(log), (QStringList{"alpha", "be"}));
    log.removeChars(4, true);  // "be", the break and one of "alpha"
    EXPECT_EQ(logLines(log), (QStringList{"alph"}));
    log.removeChars(10, true);  // more than the only line: it stays
    EXPECT_EQ(logLines(log), (QStringList{"alph"}));
    EXPECT_EQ(log.caretPos(), (TextLogPosition{0, 4}));
    log.append(QStringLiteral("\nx\ny\nz"));
    // The lines are alph, x, y and z. Taking away the last two leaves an empty line after "x", so
    // the next append starts on a line of its own.
    log.removeLastLines(2);
    EXPECT_EQ(logLines(log), (QStringList{"alph", "x", ""}));
    // Unlike removeChars(), a count above the number of lines is accepted and empties the log down
    // to its one empty line.
    log.removeLastLines(10);
    EXPECT_EQ(logLines(log), (QStringList{""}));
}

TEST(TextLogWidgetTest, MaximumLinesKeepsTheNewestAndMovesTheSelection)
{
    TextLogWidget log;
    log.setMaximumLines(3);
    log.append(QStringLiteral("1\n2\n3\n4\n5"));
    EXPECT_EQ(logLines(log), (QStringList{"3", "4", "5"}));
    EXPECT_EQ(log.caretPos(), (TextLogPosition{2, 1}));

    // Zero lifts the limit: the three lines kept so far and the two new ones all stay.
    log.setMaximumLines(0);
    log.append(QStringLiteral("\n6\n7"));
    EXPECT_EQ(log.lineCount(), 5);
    log.setSelection({4, 0}, {4, 1});
    log.setMaximumLines(3);
    EXPECT_EQ(logLines(log), (QStringList{"5", "6", "7"}));
    EXPECT_EQ(log.selectionStart(), (TextLogPosition{2, 0}));
    EXPECT_EQ(log.selectedText(), QStringLiteral("7"));
    log.append(QStringLiteral("\n8\n9\n10"));
    EXPECT_EQ(log.selectionStart(), (TextLogPosition{0, 0}));  // trimmed away: (0, 0)
    EXPECT_FALSE(log.hasSelection());

    // Lowering the maximum trims at once; the longest width follows the lines that remain.
    TextLogWidget wide;
    wide.append(QStringLiteral("a very long first line\nb\nc"));
    // The text has 22 characters; the longest width counts one column more than the widest line.
    // Likewise the single letters left below give 2.
    EXPECT_EQ(wide.longestWidth(), 23);
    wide.setMaximumLines(2);
    EXPECT_EQ(logLines(wide), (QStringList{"b", "c"}));
    EXPECT_EQ(wide.longestWidth(), 2);
}

TEST(TextLogWidgetTest, EachLineStartsInTheAttributeInEffectAtTheEndOfThePreviousOne)
{
    TextLogWidget log;
    log.append(esc("plain\n~[1;31mred\nstill red ~[42mon green\n~[0mreset\n~[4m"));
    EXPECT_EQ(int(log.lineAttribute(0)), int(Default));
    EXPECT_EQ(int(log.lineAttribute(1)), int(Default));
    EXPECT_EQ(int(log.lineAttribute(2)), 0x79);
    EXPECT_EQ(int(log.lineAttribute(3)), 0x51);
    EXPECT_EQ(int(log.lineAttribute(4)), int(Default));
}

TEST(TextLogWidgetTest, ClearScreenInAppendedTextClearsTheLog)
{
    TextLogWidget log;
    log.append(esc("old\n~[32mgreen start\nlast ~[31mred"));
    // With two clears in one append only the text after the second survives. The red set near the
    // end of the old last line is lost as well, so neither remaining line starts with it.
    log.append(esc(" lost ~[2Jfresh~[2Jnewest\nnext"));
    EXPECT_EQ(logLines(log), (QStringList{"newest", "next"}));
    // The first line keeps the attribute the old last line started with (green).
    EXPECT_EQ(int(log.lineAttribute(0)), 0x3a);
    EXPECT_EQ(int(log.lineAttribute(1)), 0x3a);
}

TEST(TextLogWidgetTest, TabsWidenLinesAndTheScrollRange)
{
    // Narrow enough that 41 columns don't fit and the horizontal bar has to appear.
    ShownLog shown(QSize(200, 120));
    TextLogWidget &log = shown.log;
    log.append(QStringLiteral("abc\tx"));
    // The tab fills columns 3 to 7, x stands in column 8, which makes 9 columns and the extra one.
    EXPECT_EQ(log.longestWidth(), 10);
    log.append(esc("\n~[31m~[1m") + QString(40, QLatin1Char('w')));
    EXPECT_EQ(log.longestWidth(), 41);
    EXPECT_FALSE(log.horizontalScrollBar()->isHidden());
    EXPECT_EQ(log.horizontalScrollBar()->maximum(), 41 - log.visibleColumns());
    EXPECT_EQ(log.toDisplayPosition({0, 4}).index, 8);
    // The two sequences at the start of the line take 5 and 4 characters but no column, so the
    // position after the first w is index 10.
    EXPECT_EQ(log.toCharacterPosition({1, 1}).index, 10);
}

TEST(TextLogWidgetTest, AViewAtTheBottomFollowsAndAScrolledViewStays)
{
    ShownLog shown;
    TextLogWidget &log = shown.log;
    log.append(numberedLines(0, 99));
    // The highest possible top line: with it, the last line is the lowest one visible.
    const int bottom = log.lineCount() - log.visibleLines();
    EXPECT_EQ(log.topLine(), bottom);
    EXPECT_TRUE(log.isAtBottom());
    log.append(QStringLiteral("\nmore"));
    EXPECT_EQ(log.topLine(), bottom + 1);

    log.setTopLine(10);
    EXPECT_FALSE(log.isAtBottom());
    // The view no longer shows the end, so new text must not pull it away from what is being read.
    log.append(QStringLiteral("\nand more\nstill more"));
    EXPECT_EQ(log.topLine(), 10);
    log.setTopLine(100000);
    EXPECT_TRUE(log.isAtBottom());
    EXPECT_EQ(log.verticalScrollBar()->value(), log.topLine());

    log.setAutoScroll(false);
    log.append(QStringLiteral("\nquiet"));
    // The top line hasn't changed, although the view was at the bottom: with automatic scrolling
    // off, one more line leaves it one short of the new bottom.
    EXPECT_EQ(log.topLine(), log.lineCount() - 1 - log.visibleLines());
}

TEST(TextLogWidgetTest, TopLineIsClampedAndMovesAreAnnounced)
{
    ShownLog shown;
    TextLogWidget &log = shown.log;
    log.setAutoScroll(false);
    log.append(numberedLines(0, 49));
    QSignalSpy moving(&log, &TextLogWidget::contentsMoving);
    log.setTopLine(-5);
    EXPECT_EQ(log.topLine(), 0);
    EXPECT_EQ(moving.count(), 0);
    log.setTopLine(1000);
    EXPECT_EQ(log.topLine(), 50 - log.visibleLines());
    ASSERT_EQ(moving.count(), 1);
    // The second argument of the signal is the new top line.
    EXPECT_EQ(moving[0][1].toInt(), log.topLine());
    // Clamped to the position it already has, so no second signal is sent.
    log.setTopLine(1000);
    EXPECT_EQ(moving.count(), 1);
    log.pageUp();
    EXPECT_EQ(log.topLine(), 50 - 2 * log.visibleLines());
    // The bar and the view are tied both ways; moving the bar scrolls the log too.
    log.verticalScrollBar()->setValue(3);
    EXPECT_EQ(log.topLine(), 3);
    log.setContentsCenterLine(20);
    EXPECT_EQ(log.topLine(), 20 - log.visibleLines() / 2);
}

TEST(TextLogWidgetTest, OneLargeAppendMovesTheViewOnce)
{
    ShownLog shown;
    QSignalSpy moving(&shown.log, &TextLogWidget::contentsMoving);
    shown.log.append(numberedLines(1, 20000));
    // The view may be updated only after all the text is in. A signal for each line would show up
    // here as thousands.
    EXPECT_EQ(moving.count(), 1);
    EXPECT_EQ(shown.log.lineCount(), 20000);
}

TEST(TextLogWidgetTest, SizesFollowTheFontAndTheScrollBars)
{
    ShownLog shown(QSize(300, 150));
    TextLogWidget &log = shown.log;
    EXPECT_EQ(log.minimumSizeHint(), QSize(40, 30));
    const QSize plain = log.sizeHint();
    EXPECT_EQ(plain.width(), 40 * log.characterWidth() + 2 * log.frameWidth() + 2);
    EXPECT_EQ(plain.height(), 25 * log.lineHeight() + 2 * log.frameWidth() + 2);
    // Numbers 0 to 40 make 41 lines, and the long one is the 42nd. Its 200 characters count as 201
    // columns, which gives the arguments expected from contentsSizeHint() below.
    log.append(numberedLines(0, 40) + QLatin1Char('\n') + QString(200, QLatin1Char('x')));
    ASSERT_FALSE(log.verticalScrollBar()->isHidden());
    ASSERT_FALSE(log.horizontalScrollBar()->isHidden());
    // Each visible bar adds its thickness of 16 pixels to the preferred size.
    EXPECT_EQ(log.sizeHint(), plain + QSize(16, 16));
    EXPECT_EQ(log.contentsSizeHint(), log.sizeForColumnsAndLines(201, 42));
    // The bars sit inside the frame on the right and bottom edges, with the corner between.
    const QRect r = log.contentsRect();
    // QRect::right() is the last pixel inside, so a strip of 16 pixels begins at right() - 15.
    EXPECT_EQ(log.verticalScrollBar()->geometry(), QRect(r.right() - 15, r.top(), 16, r.height() - 16));
    EXPECT_EQ(log.horizontalScrollBar()->geometry(), QRect(r.left(), r.bottom() - 15, r.width() - 16, 16));
    const QRect c = log.contentsRect();
    // The margin of 2 and the bar are taken off first, and the division then drops a partly
    // visible line.
    EXPECT_EQ(log.visibleLines(), (c.height() - 2 - 16) / log.lineHeight());
    EXPECT_EQ(log.visibleColumns(), (c.width() - 2 - 16) / log.characterWidth());
}

TEST(TextLogWidgetTest, PaintsTheColourTableEntriesOfTheAttributes)
{
    ShownLog shown(QSize(360, 140));
    TextLogWidget &log = shown.log;
    // A full block shows the pen colour in its middle, a space the background.
    log.append(esc("~[31m\u2588 ~[1m\u2588~[22;42m \u2588~[0m\u2588 \n~[44;33m\u2588 \n\u2588"));
    // The cells of the first row are a red block, a space, a bold red block, a space on green, a
    // red block no longer bold and, after the reset, a block in the default pen. Bold adds 8 to
    // the pen's entry, so red moves from 1 to 9.
    const QImage shot = grabImage(&log);
    saveScreen(shot, QStringLiteral("text-log-colours"));
    EXPECT_EQ(cellCentre(shot, log, 0, 0), rgbOf(log.paletteColor(1)));
    EXPECT_EQ(cellCentre(shot, log, 0, 1), rgbOf(log.paletteColor(7)));
    EXPECT_EQ(cellCentre(shot, log, 0, 2), rgbOf(log.paletteColor(9)));  // bold: the bright entry
    EXPECT_EQ(cellCentre(shot, log, 0, 3), rgbOf(log.paletteColor(2)));
    EXPECT_EQ(cellCentre(shot, log, 0, 4), rgbOf(log.paletteColor(1)));
    EXPECT_EQ(cellCentre(shot, log, 0, 5), rgbOf(log.paletteColor(0)));
    EXPECT_EQ(cellCentre(shot, log, 1, 0), rgbOf(log.paletteColor(3)));
    EXPECT_EQ(cellCentre(shot, log, 1, 1), rgbOf(log.paletteColor(4)));
    // The third line starts in the colours the second ended with; the row's rest is filled too.
    EXPECT_EQ(cellCentre(shot, log, 2, 0), rgbOf(log.paletteColor(3)));
    EXPECT_EQ(cellCentre(shot, log, 2, 5), rgbOf(log.paletteColor(4)));
    EXPECT_EQ(cellCentre(shot, log, 3, 5), rgbOf(log.paletteColor(4)));  // past the store

    // Also when only that later line is visible.
    log.setAutoScroll(false);
    log.append(QString(20, QLatin1Char('\n')));
    log.setTopLine(2);
    const QImage scrolled = grabImage(&log);
    EXPECT_EQ(cellCentre(scrolled, log, 0, 0), rgbOf(log.paletteColor(3)));

    log.setPaletteColor(3, false, QColor(1, 2, 3));
    log.setPaletteColor(9, false, Qt::black);  // ignored
    EXPECT_EQ(cellCentre(grabImage(&log), log, 0, 0), rgbOf(QColor(1, 2, 3)));
}

TEST(TextLogWidgetTest, SelectionIsPaintedOnlyWhileTheLogShowsIt)
{
    ShownLog shown(QSize(300, 120));
    TextLogWidget &log = shown.log;
    log.append(QStringLiteral("\u2588\u2588\u2588\u2588\n\u2588\u2588\u2588\u2588"));
    // Covers the first line from index 2, its break, and one character of the second line.
    log.setSelection({0, 2}, {1, 1});
    QImage shot = grabImage(&log);
    EXPECT_EQ(cellCentre(shot, log, 0, 2), rgbOf(log.paletteColor(0)));  // no focus: not shown
    sendFocus(&log, true);
    shot = grabImage(&log);
    saveScreen(shot, QStringLiteral("text-log-selection"));
    EXPECT_EQ(cellCentre(shot, log, 0, 1), rgbOf(log.paletteColor(0)));
    EXPECT_EQ(cellCentre(shot, log, 0, 2), rgbOf(Qt::white));  // selection text colour
    // The selection runs on over the line break, so the empty part of this row is highlighted too.
    // In the second row it ends within the text, and the rest keeps the normal background.
    EXPECT_EQ(cellCentre(shot, log, 0, 10), rgbOf(QColor(Qt::darkBlue)));  // rest of the row
    EXPECT_EQ(cellCentre(shot, log, 1, 0), rgbOf(Qt::white));
    EXPECT_EQ(cellCentre(shot, log, 1, 1), rgbOf(log.paletteColor(0)));
    EXPECT_EQ(cellCentre(shot, log, 1, 10), rgbOf(log.paletteColor(7)));

    // Invalid selection colours invert the attribute's colours.
    TextLogWidget::setSelectionColors(QColor(), QColor());
    shot = grabImage(&log);
    TextLogWidget::setSelectionColors(Qt::white, Qt::darkBlue);
    EXPECT_EQ(cellCentre(shot, log, 0, 2), rgbOf(Qt::white));  // black pen inverted
    EXPECT_EQ(cellCentre(shot, log, 0, 10), rgbOf(Qt::black));       // white background inverted
}

TEST(TextLogWidgetTest, SelectionAndCopyFollowTheLines)
{
    TextLogWidget log;
    log.append(esc("first ~[31mred~[m\nsecond\nthird"));
    log.setSelection({0, 6}, {2, 0});
    EXPECT_EQ(log.selectedText(), esc("~[31mred~[m\nsecond\n"));
    EXPECT_TRUE(log.isSelected({1, 0}));
    EXPECT_FALSE(log.isSelected({2, 0}));
    log.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), esc("~[31mred~[m\nsecond\n"));
    // Affects what copy() puts on the clipboard: the sequences are left out, the line breaks stay.
    log.setKeepEscapesOnCopy(false);
    log.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("red\nsecond\n"));

    log.setSelection({1, 3}, {7, 2});  // past the end: to the end of the last line
    EXPECT_EQ(log.selectionEnd(), (TextLogPosition{2, 5}));
    // A line before the first means the very start, whatever its index, and index 99 is cut to the
    // line's length: 6 for "first ", 5 and 3 for the sequences and 3 for "red" make 17.
    log.setSelection({-3, 4}, {0, 99});
    EXPECT_EQ(log.selectionStart(), (TextLogPosition{0, 0}));
    EXPECT_EQ(log.selectionEnd(), (TextLogPosition{0, 17}));
    log.selectAll();
    EXPECT_EQ(log.selectedText(), log.textBetween({0, 0}, {2, 5}));

    QApplication::clipboard()->setText(QStringLiteral("kept"));
    log.clearSelection();
    log.copy();  // nothing selected: nothing copied
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST(TextLogWidgetTest, FindMovesMatchByMatchAndWrapsAround)
{
    ShownLog shown;
    TextLogWidget &log = shown.log;
    log.append(QStringLiteral("alpha beta\ngamma\nbeta betamax\ndelta"));
    log.setCaretPos({1, 0});
    const QRegularExpression beta(QStringLiteral("beta"));
    std::vector<TextLogPosition> found;
    for (int i = 0; i < 3; ++i) {
        // The first flag searches backwards and the second asks for whole words. Each match is
        // selected, and the next search goes on from there, so repeating the call walks through
        // the matches.
        ASSERT_TRUE(log.find(beta, false, false));
        found.push_back(log.selectionStart());
        EXPECT_EQ(log.selectedText(), QStringLiteral("beta"));
    }
    EXPECT_EQ(found, (std::vector<TextLogPosition>{{2, 0}, {2, 5}, {0, 6}}));
    // Going back from the first match in the log wraps to the last one, inside "betamax".
    ASSERT_TRUE(log.find(beta, true, false));
    EXPECT_EQ(log.selectionStart(), (TextLogPosition{2, 5}));
    ASSERT_TRUE(log.find(beta, false, true));  // whole words skip "betamax"
    EXPECT_EQ(log.selectionStart(), (TextLogPosition{0, 6}));
    // The wrapped search must end when nothing matches, in both directions.
    EXPECT_FALSE(log.find(QRegularExpression(QStringLiteral("epsilon")), false, false));
    EXPECT_FALSE(log.find(QRegularExpression(QStringLiteral("epsilon")), true, false));

    // A match far down scrolls the view to it.
    log.setAutoScroll(false);
    log.append(QLatin1Char('\n') + numberedLines(0, 200) + QStringLiteral("\nneedle"));
    log.setTopLine(0);
    log.clearSelection();
    // Starts the search at the top, where the view is as well, so the match some 200 lines down
    // can become visible only if find() scrolls.
    log.setCaretPos({0, 0});
    ASSERT_TRUE(log.find(QRegularExpression(QStringLiteral("needle")), false, false));
    EXPECT_GE(log.selectionStart().line, log.topLine());
    EXPECT_LT(log.selectionStart().line, log.topLine() + log.visibleLines());
}

TEST(TextLogWidgetTest, CaretShowsAndBlinksOnlyWithFocus)
{
    ShownLog shown(QSize(300, 120));
    TextLogWidget &log = shown.log;
    log.append(QStringLiteral("ab"));
    EXPECT_FALSE(log.isCaretDrawn());
    EXPECT_FALSE(log.isBlinking());
    QImage shot = grabImage(&log);
    // The caret stands after "ab", hence column 2. Without focus its bottom pixels show just the
    // background.
    const QRect cell = cellRect(log, 0, 2);
    EXPECT_EQ(rgbAt(shot, cell.left() + 1, cell.bottom()), rgbOf(log.paletteColor(7)));

    sendFocus(&log, true);
    EXPECT_TRUE(log.isCaretDrawn());
    EXPECT_TRUE(log.isBlinking());
    // The flash time covers a whole cycle of on and off, so each phase lasts half of it.
    EXPECT_EQ(log.blinkInterval(), QApplication::cursorFlashTime() / 2);
    shot = grabImage(&log);
    saveScreen(shot, QStringLiteral("text-log-caret"));
    const QPalette &pal = log.palette();
    // The caret is drawn by combining its colour with what lies below by exclusive or, so the
    // expected pixel is the background combined with this value. The mask removes the alpha bits
    // before the comparison.
    const QRgb xorColour = (pal.color(QPalette::Button).rgb() ^ pal.color(QPalette::Text).rgb()) & 0xffffff;
    const QRgb onBase = (rgbOf(log.paletteColor(7)) ^ xorColour) & 0xffffff;
    // Style 3: a bar one cell wide and two pixels high at the bottom of the caret's cell.
    EXPECT_EQ(rgbAt(shot, cell.left(), cell.bottom()), onBase);
    EXPECT_EQ(rgbAt(shot, cell.right(), cell.bottom() - 1), onBase);
    EXPECT_EQ(rgbAt(shot, cell.left() + 1, cell.bottom() - 2), rgbOf(log.paletteColor(7)));
    EXPECT_EQ(rgbAt(shot, cell.right() + 1, cell.bottom()), rgbOf(log.paletteColor(7)));

    // Waits for the off phase; the additional 3 seconds allow for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.isCaretDrawn(); }, log.blinkInterval() + 3000));
    EXPECT_EQ(rgbAt(grabImage(&log), cell.left(), cell.bottom()), rgbOf(log.paletteColor(7)));

    log.setCaretStyle(TextLogWidget::CaretBlock);
    // The caret was in its off phase a moment ago; choosing a style brings it back at once.
    EXPECT_TRUE(log.isCaretDrawn());
    shot = grabImage(&log);
    EXPECT_EQ(rgbAt(shot, cell.left() + 1, cell.top() + 1), onBase);
    log.setCaretStyle(TextLogWidget::CaretBar);
    shot = grabImage(&log);
    EXPECT_EQ(rgbAt(shot, cell.left() + 1, cell.top() + 1), onBase);
    // The bar is two pixels wide, so the third pixel from the left is background again.
    EXPECT_EQ(rgbAt(shot, cell.left() + 2, cell.top() + 1), rgbOf(log.paletteColor(7)));
    log.setCaretStyle(TextLogWidget::CaretNone);
    EXPECT_FALSE(log.isCaretDrawn());
    EXPECT_FALSE(log.isBlinking());

    log.setCaretStyle(TextLogWidget::CaretUnderline);
    sendFocus(&log, false);
    EXPECT_FALSE(log.isCaretDrawn());
    EXPECT_FALSE(log.isBlinking());
}

TEST(TextLogWidgetTest, AClickLandsOnTheNearestCharacterBoundary)
{
    ShownLog shown(QSize(300, 120));
    TextLogWidget &log = shown.log;
    log.append(QStringLiteral("abcdef\nxy\tz"));
    const int cw = log.characterWidth();
    const QRect cell = cellRect(log, 0, 2);
    // A click in the left half of a cell goes before its character, one in the right half after
    // it.
    EXPECT_EQ(log.positionAt(QPoint(cell.left() + cw / 2 - 1, cell.center().y())), (TextLogPosition{0, 2}));
    EXPECT_EQ(log.positionAt(QPoint(cell.left() + cw / 2 + 1, cell.center().y())), (TextLogPosition{0, 3}));
    // In "xy\tz" the tab covers columns 2 to 7, so column 5 lies within it.
    const QRect tabCell = cellRect(log, 1, 5);
    EXPECT_EQ(log.positionAt(tabCell.center()), (TextLogPosition{1, 3}));  // inside the tab: past it
    EXPECT_LT(log.positionAt(QPoint(-40, -40)).line, 0);

    QSignalSpy changed(&log, &TextLogWidget::selectionChanged);
    pressAt(&log, cellRect(log, 0, 1).topLeft() + QPoint(1, 1));
    // A press sets both ends of the selection to one position. That is announced even though
    // nothing is selected yet.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(log.isDragging());
    EXPECT_EQ(log.selectionStart(), (TextLogPosition{0, 1}));
    EXPECT_FALSE(log.hasSelection());
    sendMouse(&log, QEvent::MouseMove, cellRect(log, 1, 1).topLeft() + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
    // Waits, since the selection needn't follow the move event at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.selectedText() == QStringLiteral("bcdef\nx"); }, 3000));
    // releaseAt() takes a point on the screen, while pressAt() takes one within the widget.
    releaseAt(&log, log.mapToGlobal(cellRect(log, 1, 1).topLeft()));
    EXPECT_FALSE(log.isDragging());
    // A right press neither starts a drag nor drops the selection, so the text is still there to
    // be copied from a context menu.
    pressAt(&log, QPoint(5, 5), Qt::RightButton);
    EXPECT_FALSE(log.isDragging());
    EXPECT_EQ(log.selectedText(), QStringLiteral("bcdef\nx"));
}

TEST(TextLogWidgetTest, DraggingBelowTheLogScrollsAndExtendsUntilRelease)
{
    ShownLog shown(QSize(300, 120));
    TextLogWidget &log = shown.log;
    log.setAutoScroll(false);
    log.append(numberedLines(0, 299));
    log.setTopLine(0);
    sendFocus(&log, true);
    pressAt(&log, cellRect(log, 0, 0).topLeft() + QPoint(1, 1));
    EXPECT_FALSE(log.isCaretDrawn());  // hidden during the drag
    // A point 30 pixels below the widget, which can be reached only while the button is held.
    const QPoint below = log.mapToGlobal(QPoint(20, log.height() + 30));
    dragTo(&log, below);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.topLine() > 0; }, 3000));
    const int firstTop = log.topLine();
    // The mouse stays where it is; the ticks go on scrolling while the button is held.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.topLine() > firstTop + 8; }, 3000));
    EXPECT_GT(log.selectionEnd().line, log.visibleLines());
    // During the scrolling the selection ends on the lowest fully visible line, so it grows with
    // the view.
    EXPECT_EQ(log.selectionEnd().line, log.topLine() + log.visibleLines() - 1);
    releaseAt(&log, below);
    EXPECT_FALSE(log.isDragging());
    EXPECT_TRUE(log.isCaretDrawn());
    const int stopped = log.topLine();
    // Long enough for a timer left running to scroll again; the view must not move after the
    // release.
    QTest::qWait(150);
    EXPECT_EQ(log.topLine(), stopped);
}

TEST(TextLogWidgetTest, WheelScrollsFourLinesPerStepOrPagesWithAModifier)
{
    ShownLog shown(QSize(300, 160));
    TextLogWidget &log = shown.log;
    log.setAutoScroll(false);
    log.append(numberedLines(0, 199));
    log.setTopLine(50);
    // Sends a wheel event straight to the log and checks that it is accepted, so that it isn't
    // passed on to a parent.
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(20, 20), QPointF(log.mapToGlobal(QPoint(20, 20))), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&log, &event);
        EXPECT_TRUE(event.isAccepted());
    };
    // One step is 120 and moves 4 lines, so 120 goes from 50 up to 46 and -240 goes 8 lines down
    // to 54. The -20 below would be two thirds of a line and is dropped.
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(log.topLine(), 46);
    wheel(-240, Qt::NoModifier);
    EXPECT_EQ(log.topLine(), 54);
    wheel(-20, Qt::NoModifier);  // less than a line
    EXPECT_EQ(log.topLine(), 54);
    // With a modifier the size of the delta doesn't matter: even -20, too small for a line, moves
    // a whole page down.
    wheel(-20, Qt::ControlModifier);
    EXPECT_EQ(log.topLine(), 54 + log.visibleLines());
    // Only a negative delta pages down; zero counts as up and takes the view back to 54.
    wheel(0, Qt::ShiftModifier);
    EXPECT_EQ(log.topLine(), 54);
    QTest::keyClick(&log, Qt::Key_PageDown);
    EXPECT_EQ(log.topLine(), 54 + log.visibleLines());
    // Twice up from one page below 54 ends one page above it.
    QTest::keyClick(&log, Qt::Key_PageUp);
    QTest::keyClick(&log, Qt::Key_PageUp);
    EXPECT_EQ(log.topLine(), 54 - log.visibleLines());
}

TEST(TextLogWidgetTest, ContextMenuItemsAndPaste)
{
    TextLogWidget log;
    QMenu menu;
    log.addContextMenuItems(&menu);
    QStringList texts;
    for (QAction *a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"&Copy", "&Paste", "Clea&r", "-", "Select &All"}));
    log.append(QStringLiteral("some\ntext"));
    // Index 2 is the Clear item, as the list of texts above shows.
    menu.actions().at(2)->trigger();
    EXPECT_EQ(logLines(log), QStringList{QString()});
    EXPECT_TRUE(menu.actions().at(2)->shortcut().isEmpty());

    // Catches what the log passes on as typed text, which is how pasted text arrives.
    struct Recorder : TextLogWidget
    {
        QStringList typed;
        void userInput(const QString &text) override { typed << text; }
    } recorder;
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // Pasting is off by default, so the clipboard text must not get through until canPaste is set.
    recorder.paste();
    EXPECT_TRUE(recorder.typed.isEmpty());
    // Set by name, which also checks that it is a declared property: an unknown name would just be
    // stored on the object and the paste would still be refused.
    recorder.setProperty("canPaste", true);
    recorder.paste();
    EXPECT_EQ(recorder.typed, QStringList{"pasted"});
    recorder.setProperty("maximumLines", 7);
    EXPECT_EQ(recorder.maximumLines(), 7);
}

// Real diagnostics of the host compiler, coloured: the log's text without its sequences is what
// the independent ansi2txt makes of the same bytes, and the error text is painted red.
TEST(TextLogWidgetTest, CompilerDiagnosticsShowInTheirColoursAndStripToPlainText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(dir.filePath(QStringLiteral("broken.c")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // The unused variable, the string given to an int and the undeclared y each call forth a
    // diagnostic. The tabs bring the handling of tabs into the comparison.
    source.write("int main(void)\n{\n\tint unused;\n\tint x = \"text\";\n\treturn y;\n}\n");
    source.close();
    // Runs in the temporary folder so that messages name just "broken.c", and returns the error
    // channel. Links are switched off because they use another kind of sequence, which the log
    // doesn't interpret.
    const QByteArray coloured = runTool(QStringLiteral("gcc"),
                                        {"-fdiagnostics-color=always", "-fdiagnostics-urls=never", "-Wall",
                                         "-c", "broken.c", "-o", "/dev/null"},
                                        {}, true, dir.path());
    // Also fails when gcc couldn't be started, since runTool() returns nothing then.
    ASSERT_TRUE(coloured.contains("\x1b[")) << coloured.constData();
    const QByteArray plain = runTool(QStringLiteral("ansi2txt"), {}, coloured);
    ASSERT_FALSE(plain.isEmpty());

    ShownLog shown(QSize(760, 420));
    TextLogWidget &log = shown.log;
    log.setAutoScroll(false);
    log.append(QString::fromUtf8(coloured));
    QStringList stripped;
    for (int i = 0; i < log.lineCount(); ++i)
        stripped << withoutSequences(log.lineText(i));
    // The output ends with a line break. Both the split and the log turn that into an empty last
    // line, so the lists have equal length.
    EXPECT_EQ(stripped, QString::fromUtf8(plain).split(QLatin1Char('\n')));

    // Copy without sequences gives the same text.
    log.setKeepEscapesOnCopy(false);
    log.selectAll();
    log.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(plain));
    log.clearSelection();

    // "error" is bold red (entry 9): reddish pixels in its cells, none on the file name before it.
    int errorLine = -1;
    for (int i = 0; i < log.lineCount() && errorLine < 0; ++i)
        if (stripped[i].contains(QStringLiteral(": error: ")))
            errorLine = i;
    ASSERT_GE(errorLine, 0);
    // The index in the stripped text serves as the screen column, since no tab precedes it on this
    // line.
    const int column = int(stripped[errorLine].indexOf(QStringLiteral("error: ")));
    const QImage shot = grabImage(&log);
    saveScreen(shot, QStringLiteral("text-log-gcc"));
    // Counts clearly red pixels in the cells of the error line, from the first column up to but
    // excluding the last. The limits leave out the paler pixels that smoothing produces at the
    // edges of letters.
    auto reddish = [&](int fromColumn, int toColumn) {
        int count = 0;
        for (int c = fromColumn; c < toColumn; ++c) {
            const QRect cell = cellRect(log, errorLine, c);
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QColor p = shot.pixelColor(x, y);
                    count += (p.red() > 200 && p.green() < 90 && p.blue() < 90) ? 1 : 0;
                }
        }
        return count;
    };
    // "error" is five cells wide. The second range stops before the colon and space in front of
    // it, so it covers just the file name and the position.
    EXPECT_GT(reddish(column, column + 5), 20);
    EXPECT_EQ(reddish(0, column - 2), 0);
}
