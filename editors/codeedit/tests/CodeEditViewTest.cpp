#include "CodeEditTestSupport.h"

#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

QString numbered(int lines)
{
    QStringList l;
    for (int i = 0; i < lines; ++i)
        l << QStringLiteral("line %1").arg(i);
    return l.join(QLatin1Char('\n'));
}

struct FenceGuard
{
    ~FenceGuard()
    {
        CodeEdit e;
        e.setMarginsEnabled(false);
        e.setTopMargin(5);
        e.setBottomMargin(5);
    }
};

} // namespace

TEST(CodeEditView, NewEditorState)
{
    CodeEdit e;
    EXPECT_EQ(e.objectName(), QStringLiteral("$code-edit"));
    EXPECT_FALSE(e.hasSelection());
    EXPECT_EQ(e.caret(), QCodeBufferPosition(0, 0));
    EXPECT_EQ(e.topLine(), 0);
    EXPECT_EQ(e.leftColumn(), 0);
    EXPECT_EQ(e.property("canToggleBreakpointEnable").toBool(), false);
    EXPECT_EQ(e.horizontalScrollBar()->maximum(), 1000);
    EXPECT_EQ(e.horizontalScrollBar()->pageStep(), 50);
    EXPECT_EQ(CodeEdit::colorScheme().name, QStringLiteral("Ferrovane Standard"));
}

TEST(CodeEditView, TopLineAndLeftColumnAreClamped)
{
    ShownEditor shown(QSize(400, 30 * 17 + 16));
    CodeEdit *e = shown.edit;
    e->setText(numbered(200));
    e->setTopLine(-5);
    EXPECT_EQ(e->topLine(), 0);
    e->setTopLine(5000);
    EXPECT_EQ(e->topLine(), 199);
    e->setLeftColumn(5000);
    EXPECT_EQ(e->leftColumn(), 1000);
    e->setProperty("topLine", 12);
    EXPECT_EQ(e->topLine(), 12);
    EXPECT_EQ(e->verticalScrollBar()->value(), 12);
    e->verticalScrollBar()->setValue(40);
    EXPECT_EQ(e->topLine(), 40);
}

TEST(CodeEditView, ScrollMiddleAndTheCursorFence)
{
    FenceGuard guard;
    ShownEditor shown(QSize(400, 100));
    CodeEdit *e = shown.edit;
    e->setText(numbered(300));
    const int v = e->visibleLines();
    ASSERT_GT(v, 0);
    e->setCaret({100, 0});
    e->scrollMiddle();
    EXPECT_EQ(e->topLine(), 100 - v / 2);

    // A taller view for the fence (it needs more than 12 lines).
    ShownEditor tall(QSize(400, 16 + 30 * e->lineHeight()));
    CodeEdit *t = tall.edit;
    ASSERT_EQ(t->visibleLines(), 30);
    t->setText(numbered(300));
    t->setMarginsEnabled(true);
    t->setTopMargin(5);
    t->setBottomMargin(5);
    t->setTopLine(50);
    t->setCaret({60, 0});
    t->setCaret({52, 0});
    t->ensureCaretVisible();
    EXPECT_EQ(t->topLine(), 47);
    t->setTopLine(50);
    t->setCaret({60, 0});
    t->setCaret({76, 0});
    EXPECT_EQ(t->topLine(), 52);
}

TEST(CodeEditView, TextSizeStaysBetween6And36Points)
{
    CodeEdit e;
    QFont f = e.mainFont();
    f.setPointSize(36);
    e.setFont(f);
    e.increaseTextSize();
    EXPECT_EQ(e.font().pointSize(), 36);
    f.setPointSize(6);
    e.setFont(f);
    e.decreaseTextSize();
    EXPECT_EQ(e.font().pointSize(), 6);
    e.increaseTextSize();
    EXPECT_EQ(e.font().pointSize(), 7);
}

TEST(CodeEditView, CaretShowsWithFocusAndBlinks)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("abc"));
    shown.window.activateWindow();
    e->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(e->hasFocus());
    QSignalSpy focused(e, &CodeEdit::editorFocused);
    e->clearFocus();
    EXPECT_FALSE(e->isCaretDrawn());
    e->setFocus();
    EXPECT_EQ(focused.size(), 1);
    EXPECT_TRUE(e->isCaretDrawn());
}

// Blinking repaints the caret's cell; what reaches the screen is checked, not a fresh rendering.
TEST(CodeEditView, CaretBlinksOffWithoutLeavingPixels)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("\n\n"));
    // The underline caret, two pixels below the baseline, reaches into the next row here.
    ASSERT_GT(e->textAscent() + 4, e->lineHeight());
    shown.window.activateWindow();
    e->setFocus();
    QApplication::processEvents();
    const auto onScreen = [&] {
        QApplication::processEvents();
        return QGuiApplication::primaryScreen()->grabWindow(shown.window.winId()).toImage();
    };
    // The caret's column across its row and the next.
    const QRect column(e->gutterWidth(), 0, e->charWidth(), 2 * e->lineHeight());
    const auto dark = [&](const QImage &img) {
        int n = 0;
        for (int y = column.top(); y <= column.bottom(); ++y)
            for (int x = column.left(); x <= column.right(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    const struct
    {
        int style, pixels;
    } cases[] = {{4, 2 * e->charWidth()}, {5, e->charWidth() * e->lineHeight()}, {6, 2 * e->lineHeight()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        e->options.insertCaretStyle = c.style;
        e->update();
        onScreen();
        ASSERT_TRUE(e->isCaretDrawn());
        EXPECT_EQ(dark(onScreen()), c.pixels);
        QMetaObject::invokeMethod(e, "blinkSlot");
        ASSERT_FALSE(e->isCaretDrawn());
        EXPECT_EQ(dark(onScreen()), 0);
        QMetaObject::invokeMethod(e, "blinkSlot");
        EXPECT_EQ(dark(onScreen()), c.pixels);
    }
}

namespace {

class PaintCount : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// The vertical bar repaints when its handle moves or it reaches an end, not for a value that leaves
// the handle where it was; moves that add up to a new handle place repaint it.
TEST(CodeEditView, ScrollBarRepaintsWhenItsHandleMoves)
{
    ShownEditor shown(QSize(400, 30 * 17 + 16));
    CodeEdit *e = shown.edit;
    e->setText(numbered(100000));
    QScrollBar *bar = e->verticalScrollBar();
    QApplication::processEvents();
    PaintCount count;
    bar->installEventFilter(&count);
    auto paintsAfter = [&](int line) {
        count.paints = 0;
        e->setTopLine(line);
        e->repaint();
        QApplication::processEvents();
        return count.paints;
    };
    EXPECT_EQ(paintsAfter(1), 1);   // off the top end
    EXPECT_EQ(paintsAfter(2), 0);   // the handle stays
    EXPECT_EQ(paintsAfter(30), 0);
    int line = 30, moved = 0;
    while (moved == 0 && line < 20000)
        moved = paintsAfter(line += 30);
    EXPECT_EQ(moved, 1) << line;
    EXPECT_LT(line, 20000);
    EXPECT_EQ(paintsAfter(bar->maximum()), 1);  // the end
    EXPECT_EQ(bar->value(), bar->maximum());
}
