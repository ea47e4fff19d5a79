/*
 * Exercises the label, line edit and list box controls by sending them events and by reading
 * pixels from their rendered images. Signals are caught with QSignalSpy, and input events go
 * straight to the widget, so results do not hang on the real pointer. Layout checks compare
 * sizeHint() with metrics of the widget's own font, which keeps the expected numbers valid under
 * different fonts. Image checks look at single pixels or at the span of inked columns that
 * inkColumns() finds.
 */
#include "ui/controls/PixmapLabel.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/controls/VeskLabel.h"
#include "ui/controls/VeskLineEdit.h"
#include "ui/controls/VeskListBox.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QSignalSpy>

namespace {

// Leftmost and rightmost columns holding a pixel other than the background.
std::pair<int, int> inkColumns(const QImage &image, QRgb background, int from = 0, int to = -1)
{
    // A negative end means the full width. The range is half open, and the columns returned count
    // from the image's left edge, not from the start of the range.
    if (to < 0)
        to = image.width();
    // Both stay -1 when the range is blank, so a caller's lower-bound check on the first column
    // fails instead of passing by chance.
    int first = -1, last = -1;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (rgbAt(image, x, y) != background) {
                // x only grows, so first is set once and last is overwritten by each later inked
                // column. One pixel is enough, so the rest of the column is skipped.
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

QPixmap solidPixmap(int size, const QColor &color)
{
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    return pixmap;
}

} // namespace

TEST(VeskLabelTest, ReportsDoubleClicksAndContextMenuRequests)
{
    VeskLabel label(nullptr, QStringLiteral("tip"));
    label.setText(QStringLiteral("Tip"));
    label.resize(80, 20);
    label.show();
    QSignalSpy doubles(&label, &VeskLabel::doubleClicked);
    QSignalSpy menus(&label, &VeskLabel::contextMenuRequested);
    QTest::mouseDClick(&label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(doubles.count(), 1);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(103, 204));
    QApplication::sendEvent(&label, &event);
    // QWidget's own handler ignores a context menu event, so an accepted one shows that the label
    // took it and that it does not travel on to a parent.
    EXPECT_TRUE(event.isAccepted());
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus.at(0).at(0).toPoint(), QPoint(103, 204));
}

TEST(VeskLabelTest, PlainBoxFrameIsDrawnInTheMidColourOtherFramesByTheToolkit)
{
    VeskLabel label;
    label.resize(40, 20);
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setLineWidth(2);
    const QImage boxed = grabImage(&label);
    const QRgb mid = rgbOf(label.palette().color(QPalette::Mid));
    // With a line width of 2 on a 40 by 20 label, the frame covers columns 0, 1, 38 and 39 and
    // rows 0, 1, 18 and 19; (2, 10) is already inside.
    for (const QPoint &p : {QPoint(0, 0), QPoint(1, 1), QPoint(39, 19), QPoint(38, 10), QPoint(20, 0)})
        EXPECT_EQ(rgbAt(boxed, p.x(), p.y()), mid) << p.x() << "," << p.y();
    EXPECT_NE(rgbAt(boxed, 2, 10), mid);
    saveScreen(&label, QStringLiteral("vesk-label-box"));

    label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label.setLineWidth(1);
    const QImage panel = grabImage(&label);
    EXPECT_NE(rgbAt(panel, 0, 0), rgbAt(panel, 39, 19)); // the toolkit's two-tone bevel
}

TEST(TextIconLabelTest, IgnoresBadIndexesAndUnchangedTexts)
{
    TextIconLabel label;
    label.setSegmentText(4, QStringLiteral("x"));
    label.setSegmentText(-1, QStringLiteral("x"));
    EXPECT_EQ(label.sizeHint(), QSize(0, 0));
    label.setSegmentText(1, QStringLiteral("Ln 1"));
    const QSize hint = label.sizeHint();
    const QFontMetrics metrics(label.font());
    EXPECT_EQ(hint, QSize(metrics.horizontalAdvance(QStringLiteral("Ln 1")) + 2, metrics.height()));

    QWidget host;
    label.setParent(&host);
    // A parent without a layout is posted a LayoutRequest when a child's size hint is updated, but
    // only while it is visible, so the host is shown first.
    host.show();
    // Requests caused by showing the host are flushed before the filter is installed, or they
    // would be counted too.
    QCoreApplication::processEvents();
    int relayouts = 0;
    struct Counter : QObject
    {
        int *count;
        explicit Counter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::LayoutRequest)
                ++*count;
            return false;
        }
    } counter(&relayouts);
    host.installEventFilter(&counter);
    label.setSegmentText(2, QStringLiteral("Col 4"));
    // Events are processed after each call because Qt merges pending layout requests for one
    // widget; two calls in a row could otherwise count as one.
    QCoreApplication::processEvents();
    label.setSegmentText(2, QStringLiteral("Col 4"));
    QCoreApplication::processEvents();
    EXPECT_EQ(relayouts, 1);
    // The host is declared after the label and so is destroyed first. It would delete a label
    // still parented to it, and this one lives on the stack.
    label.setParent(nullptr);
    EXPECT_EQ(label.segmentText(2), QStringLiteral("Col 4"));
}

TEST(TextIconLabelTest, DrawsSegmentsInARowTwoPixelsApart)
{
    TextIconLabel label;
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(pal);
    label.setAutoFillBackground(true);
    label.setSegmentText(0, QStringLiteral("|"));
    label.setSegmentText(2, QStringLiteral("|"));
    label.resize(label.sizeHint() + QSize(20, 0));
    const QFontMetrics metrics(label.font());
    const int bar = metrics.horizontalAdvance(QStringLiteral("|"));
    const QImage image = grabImage(&label);
    // Segment 2 starts where segment 0 ends plus the 2-pixel gap; empty segments take nothing.
    const auto first = inkColumns(image, 0xffffff, 0, 2 + bar);
    const auto second = inkColumns(image, 0xffffff, 2 + bar, image.width());
    ASSERT_GE(first.first, 2);
    // Both segments draw the same glyph, so its side bearing cancels out and the difference is
    // just the step from one segment to the next.
    EXPECT_EQ(second.first - first.first, bar + 2);

    // An icon shifts the following text by its width.
    label.setSegmentIcon(1, QIcon(solidPixmap(16, Qt::red)));
    const int small = label.style()->pixelMetric(QStyle::PM_SmallIconSize);
    label.resize(label.sizeHint() + QSize(20, 0));
    const QImage withIcon = grabImage(&label);
    EXPECT_EQ(rgbAt(withIcon, 2 + bar + 2 + 1, 1), 0xff0000u);
    EXPECT_EQ(label.sizeHint().width(), 2 * (bar + 2) + small);
    saveScreen(&label, QStringLiteral("text-icon-label"));
}

TEST(PixmapLabelTest, HoverUnderlinesAndHighlightsTheLink)
{
    PixmapLabel label;
    label.setText(QStringLiteral("Blinky"));
    label.setLink(QStringLiteral("file:blinky.prj"));
    label.resize(120, 20);
    label.show();
    QSignalSpy highlighted(&label, &PixmapLabel::linkHighlighted);
    const QImage plain = grabImage(&label);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(label.mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(&label, &enter);
    EXPECT_TRUE(label.isHovered());
    const QImage underlined = grabImage(&label);
    EXPECT_NE(plain, underlined);
    saveScreen(&label, QStringLiteral("pixmap-label-hover"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_FALSE(label.isHovered());
    EXPECT_EQ(grabImage(&label), plain);
    ASSERT_EQ(highlighted.count(), 2);
    EXPECT_EQ(highlighted.at(0).at(0).toString(), QStringLiteral("file:blinky.prj"));
    EXPECT_TRUE(highlighted.at(1).at(0).toString().isNull());
}

TEST(PixmapLabelTest, OnlyTheLeftButtonClicksTheLink)
{
    PixmapLabel label;
    label.setLink(QStringLiteral("here"));
    label.resize(60, 20);
    QSignalSpy clicked(&label, &PixmapLabel::linkClicked);
    QSignalSpy menus(&label, &PixmapLabel::contextMenuRequested);
    QTest::mousePress(&label, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 0);
    // No release is sent: the press alone emits the click.
    QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("here"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(50, 60));
    QApplication::sendEvent(&label, &event);
    // The count of 1 also shows that the right press above emitted no menu request by itself; that
    // takes a context menu event.
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus.at(0).at(0).toPoint(), QPoint(50, 60));
}

TEST(PixmapLabelTest, SizeHintAndTextPlaceFollowMarginAndPixmap)
{
    PixmapLabel label;
    label.setText(QStringLiteral("|"));
    const QFontMetrics metrics(label.font());
    const int bar = metrics.horizontalAdvance(QStringLiteral("|"));
    EXPECT_EQ(label.sizeHint(), QSize(2 * 2 + bar, metrics.lineSpacing()));
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Link, Qt::blue);
    label.setPalette(pal);
    label.setAutoFillBackground(true);
    label.resize(40, 20);
    const auto ink = inkColumns(grabImage(&label), 0xffffff);
    EXPECT_GE(ink.first, 2);
    EXPECT_LE(ink.first, 2 + bar);

    label.setPixmap(solidPixmap(16, Qt::red));
    label.setMargin(3);
    label.setSpacing(5);
    // 16 + 6 + 5 = 27 pixels are added to the text width. The height is the larger of pixmap and
    // line, without the margin.
    EXPECT_EQ(label.sizeHint(), QSize(16 + 2 * 3 + 5 + bar, std::max(16, metrics.lineSpacing())));
    const QImage withPixmap = grabImage(&label);
    // Row 0 is already red although the label is 20 high and the pixmap 16, so the pixmap sits at
    // the top, not centred, with its left edge at the margin.
    EXPECT_EQ(rgbAt(withPixmap, 3, 0), 0xff0000u);
    EXPECT_EQ(rgbAt(withPixmap, 2, 0), 0xffffffu);
    // The search starts at 19, just right of the pixmap (3 + 16), so the red is not taken for
    // text, which begins at 24 or later.
    EXPECT_GE(inkColumns(withPixmap, 0xffffff, 19, 40).first, 3 + 16 + 5);
}

TEST(VeskLineEditTest, HasAOnePixelMidFrame)
{
    VeskLineEdit edit(nullptr, QStringLiteral("address"));
    edit.setText(QStringLiteral("0x20000000"));
    edit.resize(120, 22);
    EXPECT_EQ(edit.frameStyle(), 17);
    const QImage image = grabImage(&edit);
    const QRgb mid = rgbOf(edit.palette().color(QPalette::Mid));
    EXPECT_EQ(rgbAt(image, 0, 0), mid);
    EXPECT_EQ(rgbAt(image, 119, 21), mid);
    EXPECT_EQ(rgbAt(image, 60, 0), mid);
    EXPECT_NE(rgbAt(image, 1, 1), mid);
    saveScreen(&edit, QStringLiteral("vesk-line-edit"));
}

TEST(VeskListBoxTest, WidensToItsLongestEntryOrTheComboBox)
{
    QComboBox combo;
    combo.show();
    VeskListBox *list = new VeskListBox(&combo, QStringLiteral("configs"));
    list->addItems({QStringLiteral("Debug"), QStringLiteral("Release with a rather long name")});
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int widest = list->fontMetrics().horizontalAdvance(QStringLiteral("Release with a rather long name"));
    combo.setMinimumWidth(100);
    // Hiding and showing makes the list work out its minimum width again from its entries and the
    // combo box.
    list->hide();
    list->show();
    EXPECT_EQ(list->minimumWidth(), std::max(widest + 20, 100));

    list->hide();
    combo.setMinimumWidth(widest + 50);
    list->show();
    EXPECT_EQ(list->minimumWidth(), widest + 50);

    VeskListBox empty;
    empty.show();
    // With no entries and no combo box, just the 20 pixels added to the text width are left.
    EXPECT_EQ(empty.minimumWidth(), 20);
}
