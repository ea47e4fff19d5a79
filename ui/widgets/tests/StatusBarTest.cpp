/*
 * Status bar messages, their coloured boxes and the progress label are checked with a clock that
 * the fixture controls, so timeouts pass without waiting. The fixture installs that clock and
 * fresh settings before showing a bar 500 pixels wide, and removes the clock again at the end.
 * Messages are sent through the slots for the kinds, then the state is read back or the bar is
 * grabbed and sampled. The progress label needs neither clock nor settings and is tested without
 * the fixture.
 */
#include "ui/settings/tests/SettingsFixture.h"
#include "ui/widgets/ProgressLabel.h"
#include "ui/widgets/VeskStatusBar.h"

#include "WidgetTestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStyleOption>

namespace {

// The bar is a member and so is constructed before SetUp() creates the settings; changes made to a
// setting later still have to reach it.
class StatusBarTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings();
        // A fixed starting time in UTC keeps daylight saving changes out of the arithmetic.
        now = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0), Qt::UTC);
        // The clock is static and the lambda captures the fixture, so it must not outlive this
        // object.
        VeskStatusBar::setClock([this] { return now; });
        bar.resize(500, 22);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }
    void TearDown() override
    {
        // Drops the lambda while the fixture still exists, then lets the base class clean up, in
        // the reverse order of SetUp().
        VeskStatusBar::setClock(nullptr);
        SettingsFixture::TearDown();
    }
    // Moves the bar's idea of the present; no real time passes.
    void later(int seconds) { now = now.addSecs(seconds); }

    QDateTime now;
    VeskStatusBar bar;
};

} // namespace

// A message of a kind resists plain messages and clearing until its time is up. Here the error is
// set at second 0, survives both attempts at second 1 and is replaced at second 4.
TEST_F(StatusBarTest, KindedMessagesStayForTheTimeout)
{
    bar.error("Build failed");
    EXPECT_EQ(bar.messageKind(), VeskStatusBar::Error);
    EXPECT_EQ(bar.messageText(), "Build failed");
    later(1);
    bar.showMessage("Opens a file");   // a menu tip within the timeout
    EXPECT_EQ(bar.messageKind(), VeskStatusBar::Error);
    bar.clearMessage();
    EXPECT_EQ(bar.messageKind(), VeskStatusBar::Error);
    later(3);
    // Expiry is noticed when the next message arrives; nothing here waits for a timer to fire.
    bar.showMessage("Saves the file");
    EXPECT_EQ(bar.messageKind(), VeskStatusBar::None);
    EXPECT_EQ(bar.messageText(), "Saves the file");

    bar.warning("Disk nearly full");
    later(4);
    bar.clearMessage();   // after the timeout a clear removes the box
    EXPECT_EQ(bar.messageKind(), VeskStatusBar::None);

    // A longer timeout setting keeps the box longer.
    setting("Environment/Error Display Timeout")->setValue(6);
    bar.note("Target connected");
    later(5);
    bar.showMessage("tip");
    EXPECT_EQ(bar.messageKind(), VeskStatusBar::Note);
    // At 5 seconds the note is kept and at exactly 6 it gives way, so reaching the limit already
    // counts as expired.
    later(1);
    bar.showMessage("tip 2");
    EXPECT_EQ(bar.messageKind(), VeskStatusBar::None);
}

TEST_F(StatusBarTest, EachKindPaintsItsBox)
{
    // Pairs the slot, as a pointer to member, with the colours its box must have, so one loop can
    // cover all four kinds.
    struct Case { void (VeskStatusBar::*slot)(const QString &); QColor box; QColor text; const char *name; };
    const QPalette pal = bar.palette();
    const Case cases[] = {
        {&VeskStatusBar::find, QColor(0, 128, 0), Qt::white, "find"},
        {&VeskStatusBar::note, pal.color(QPalette::Highlight), pal.color(QPalette::HighlightedText), "note"},
        {&VeskStatusBar::warning, QColor(240, 240, 0), QColor(128, 0, 0), "warning"},
        {&VeskStatusBar::error, QColor(128, 0, 0), Qt::white, "error"},
    };
    // The clock stands still in this loop, which shows that a message of one kind replaces another
    // at once.
    for (const Case &c : cases) {
        (bar.*c.slot)(QStringLiteral("Message of kind %1").arg(c.name));
        const QImage image = grabImage(&bar);
        EXPECT_EQ(rgbAt(image, 4, 5), rgbOf(c.box)) << c.name;
        // Column 400 is far beyond the text, so the box has to fill the bar and not just surround
        // the message.
        EXPECT_EQ(rgbAt(image, 400, bar.height() / 2), rgbOf(c.box)) << c.name;
        // Looks for a pixel in the exact text colour, since blended edge pixels of the letters
        // would not match.
        bool text = false;
        for (int x = 8; x < 120 && !text; ++x)
            for (int y = 4; y < bar.height() - 4 && !text; ++y)
                text = rgbAt(image, x, y) == rgbOf(c.text);
        EXPECT_TRUE(text) << c.name;
        saveScreen(&bar, QStringLiteral("status-bar-%1").arg(c.name));
    }
    later(10);
    bar.warning("");   // an empty text paints nothing of its own
    const QImage empty = grabImage(&bar);
    EXPECT_NE(rgbAt(empty, 4, 5), rgbOf(QColor(240, 240, 0)));
}

TEST_F(StatusBarTest, BoxEndsAtThePermanentWidgets)
{
    auto *label = new QLabel("Ln 12, Col 4");
    bar.addPermanentWidget(label);
    // Lets the layout place the label; its x position is used below.
    QApplication::processEvents();
    bar.error("Error");
    const QImage image = grabImage(&bar);
    const int left = label->x();
    EXPECT_EQ(rgbAt(image, left - 5, 0), rgbOf(bar.palette().color(QPalette::Button)));
    EXPECT_EQ(rgbAt(image, left - 2, bar.height() - 1), rgbOf(bar.palette().color(QPalette::Button)));
    EXPECT_EQ(rgbAt(image, left - 4, 2), rgbOf(bar.palette().color(QPalette::Midlight)));   // the frame's corner
    // The box ends a few pixels before the label: at left - 7 it is still error red, and at left -
    // 5 the bar's Button colour shows.
    EXPECT_EQ(rgbAt(image, left - 7, bar.height() / 2), rgbOf(QColor(128, 0, 0)));
}

TEST_F(StatusBarTest, ContextMenuRequest)
{
    QSignalSpy menu(&bar, &VeskStatusBar::contextMenuRequested);
    // Local and global positions differ on purpose, so the check below proves that the signal
    // carries the global one.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(50, 500));
    QApplication::sendEvent(&bar, &event);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toPoint(), QPoint(50, 500));
}

TEST_F(StatusBarTest, SectionFramesFollowTheSetting)
{
    // Draws one section frame with its left edge at the given x, on a white background and without
    // a widget, so the rectangle is all the style has to recognise the first section by.
    auto render = [](int left) {
        QStyleOption opt;
        opt.rect = QRect(left, 2, 60, 18);
        opt.palette = QApplication::palette();
        return renderInto(QSize(120, 22), [&](QPainter &p) {
            QApplication::style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &opt, &p, nullptr);
        });
    };
    const QRgb mid = rgbOf(QApplication::palette().color(QPalette::Mid));
    // Edge 21 gets a frame and edge 20 does not, which places the limit for the first section
    // between them.
    EXPECT_EQ(rgbAt(render(21), 21, 10), mid);
    EXPECT_EQ(rgbAt(render(20), 20, 10), 0xffffffu);   // the first section never has a frame
    setting("Environment/General/Status Bar/Frame Panes")->setValue(false);
    // The setting takes effect on the next drawing, without a new style or bar.
    EXPECT_EQ(rgbAt(render(21), 21, 10), 0xffffffu);
}

// A 600-pixel label has a 150-pixel bar with 21 cells. The filled count agrees with cells times
// progress over total, rounded down: 21 * 10 / 20 = 10.5 gives 10.
TEST(ProgressLabel, CellsAndSteps)
{
    ProgressLabel label;
    label.resize(600, 20);
    label.setTotalSteps(20);
    label.setProgress(10);
    EXPECT_EQ(label.filledCells(600), 10);   // 150-pixel bar, 21 cells
    label.setProgress(0);
    EXPECT_EQ(label.filledCells(600), 0);
    label.setTotalSteps(21);
    // Progress above the total is kept as it is, so 21 * 22 / 21 = 22 cells result and have to be
    // limited to the 21 that exist.
    label.setProgress(22);
    EXPECT_EQ(label.filledCells(600), 21);   // 22 computed, 21 painted
    label.setProgress(8);
    // Changing the total does limit the progress: 8 becomes 5.
    label.setTotalSteps(5);
    EXPECT_EQ(label.progress(), 5);
    // A total of zero is ignored, which also keeps it out of the division.
    label.setTotalSteps(0);
    EXPECT_EQ(label.totalSteps(), 5);
    label.setProgress(2147483000);
    label.setTotalSteps(2147483600);
    // The product with 21 would not fit in 32 bits. The exact share is just under 21 cells, hence
    // 20.
    EXPECT_EQ(label.filledCells(600), 20);   // scaled down, no overflow

    label.setTotalSteps(20);
    label.setProgress(10);
    label.setText("Building Blinky");
    const QImage image = grabImage(&label);
    const QRgb highlight = rgbOf(label.palette().color(QPalette::Highlight));
    // Cells are five pixels wide and start seven apart: the first covers columns 2 to 6 and column
    // 7 is a gap.
    EXPECT_EQ(rgbAt(image, 2, 10), highlight);
    EXPECT_EQ(rgbAt(image, 6, 10), highlight);
    EXPECT_NE(rgbAt(image, 7, 10), highlight);
    // With ten cells filled, the tenth starts at 2 + 7 * 9 = 65 and is painted; an eleventh would
    // start at 72 and is not.
    EXPECT_EQ(rgbAt(image, 2 + 7 * 9, 10), highlight);
    EXPECT_NE(rgbAt(image, 2 + 7 * 10, 10), highlight);
    // Column 149 is the last one of the 150-pixel bar and belongs to its outline.
    EXPECT_EQ(rgbAt(image, 149, 10), rgbOf(label.palette().color(QPalette::Mid)));
    saveScreen(&label, "progress-label");
}

// Saved states form a stack holding text, progress and total. Popping returns the latest first,
// discards unsaved changes such as "Verifying", and reports false when nothing is left.
TEST(ProgressLabel, PushAndPopState)
{
    ProgressLabel label;
    EXPECT_FALSE(label.popState());
    label.setTotalSteps(10);
    label.setProgress(3);
    label.setText("Loading");
    label.pushState();
    label.setTotalSteps(100);
    label.setProgress(50);
    label.setText("Downloading");
    label.pushState();
    label.setText("Verifying");
    EXPECT_TRUE(label.popState());
    EXPECT_EQ(label.text(), "Downloading");
    EXPECT_TRUE(label.popState());
    EXPECT_EQ(label.progress(), 3);
    EXPECT_EQ(label.totalSteps(), 10);
    EXPECT_EQ(label.text(), "Loading");
    EXPECT_FALSE(label.popState());
}
