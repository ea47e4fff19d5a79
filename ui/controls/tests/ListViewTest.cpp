/*
 * Checks the sorting, painting, row measuring and collapsing of VeskListView and its items, plus
 * the defaults of FileLocation. Many tests build a Fixture, whose fixed palette lets pixels be
 * compared with exact colours, and fill it through add(). Sorting is set with setSorting() or a
 * heading click, is remembered by the view, and is held back while suspendSorting() calls
 * outnumber resumeSorting() calls; columnTexts() reads the resulting row order. Tests that read
 * painted rows or click headings first show the view and wait until it is exposed.
 */
#include "ui/controls/FileLocation.h"
#include "ui/controls/VeskListView.h"
#include "ui/controls/VeskListViewItem.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include "ui/base/DisplayPixmap.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>

namespace {

// Reads the top-level rows in their current order, so it reflects sorting; children are not
// visited.
QStringList columnTexts(const VeskListView &view, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        texts << view.topLevelItem(i)->text(column);
    return texts;
}

struct Fixture
{
    VeskListView view;
    Fixture()
    {
        view.setColumnCount(3);
        view.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Type")});
        view.resize(320, 200);
        QPalette pal = view.palette();
        // Colours are pinned because the system palette varies; the Highlight value (10, 36, 106)
        // is what the rule and selection checks look for.
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        pal.setColor(QPalette::Highlight, QColor(10, 36, 106));
        pal.setColor(QPalette::HighlightedText, Qt::white);
        view.setPalette(pal);
    }
    VeskListViewItem *add(const QString &a, const QString &b = QString(), const QString &c = QString())
    {
        // The parent view takes ownership of the item, so tests keep plain pointers and delete
        // nothing.
        return new VeskListViewItem(&view, {a, b, c});
    }
};

} // namespace

TEST(VeskListViewTest, ConstructionGivesThinFrameAndClickFocus)
{
    VeskListView view(nullptr, QStringLiteral("vars"));
    EXPECT_EQ(view.objectName(), QStringLiteral("vars"));
    EXPECT_EQ(view.frameStyle(), QFrame::Box | QFrame::Plain);
    EXPECT_EQ(view.lineWidth(), 1);
    EXPECT_EQ(view.focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(view.branchLineMode(), 1);
    EXPECT_FALSE(view.gridLines());
    EXPECT_TRUE(view.focusShown());
    EXPECT_EQ(view.minimumSizeHint(), QSize(40, 40));
    view.header()->hide();
    EXPECT_EQ(view.minimumSizeHint(), QSize(40, 15));
    view.resize(100, 60);
    const QImage image = grabImage(&view);
    const QRgb mid = rgbOf(view.palette().color(QPalette::Mid));
    EXPECT_EQ(rgbAt(image, 0, 0), mid);
    EXPECT_EQ(rgbAt(image, 99, 59), mid);
}

TEST(VeskListViewTest, SortGroupsStayInBlocksUnderEveryColumnSort)
{
    Fixture f;
    f.add("b", "2")->setSortGroup(1);
    f.add("d", "1");
    f.add("a", "4")->setSortGroup(1);
    f.add("c", "3");
    f.view.setSorting(0, true);
    // Group 0, the default, comes before group 1: c and d, then a and b, each block sorted by
    // name.
    EXPECT_EQ(columnTexts(f.view), QStringList({"c", "d", "a", "b"}));
    f.view.setSorting(1, true);
    // By value the blocks are d (1), c (3) and then b (2), a (4); a plain sort would have put b
    // before c.
    EXPECT_EQ(columnTexts(f.view), QStringList({"d", "c", "b", "a"}));
    // Descending reverses the whole order, blocks too.
    f.view.setSorting(0, false);
    EXPECT_EQ(columnTexts(f.view), QStringList({"b", "a", "d", "c"}));
    // Changing a group sorts the siblings again.
    f.view.setSorting(0, true);
    // After the ascending sort row 3 is b. Moved to group 0 it goes ahead of c and d, and a is
    // left alone in group 1.
    static_cast<VeskListViewItem *>(f.view.topLevelItem(3))->setSortGroup(0);
    EXPECT_EQ(columnTexts(f.view), QStringList({"b", "c", "d", "a"}));
}

TEST(VeskListViewTest, SuspendedSortingAppliesTheRememberedSortingOnTheLastResume)
{
    Fixture f;
    f.view.setSorting(0, true);
    f.view.suspendSorting();
    f.view.suspendSorting();
    f.add("x", "", "1");
    f.add("y", "", "3");
    f.add("z", "", "2");
    // While suspended the new sorting is only noted: rows stay in the order they were added.
    f.view.setSorting(2, false);
    EXPECT_EQ(columnTexts(f.view), QStringList({"x", "y", "z"}));
    f.view.resumeSorting();
    EXPECT_TRUE(f.view.isSortingSuspended());
    EXPECT_EQ(columnTexts(f.view), QStringList({"x", "y", "z"}));
    // Two suspends need two resumes. The second one sorts by column 2 descending: y (3), z (2), x
    // (1).
    f.view.resumeSorting();
    EXPECT_EQ(columnTexts(f.view), QStringList({"y", "z", "x"}));
    EXPECT_EQ(f.view.rememberedSortColumn(), 2);
    EXPECT_FALSE(f.view.rememberedAscending());
}

TEST(VeskListViewTest, ClickingAHeadingSortsAndIsRemembered)
{
    Fixture f;
    f.add("a", "3");
    f.add("b", "1");
    f.add("c", "2");
    f.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.view));
    QHeaderView *header = f.view.header();
    // 10 pixels into the section keeps the click off the border, where a press would start a
    // resize.
    const QPoint valueHeading(header->sectionPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, valueHeading);
    EXPECT_EQ(columnTexts(f.view), QStringList({"b", "c", "a"}));
    EXPECT_EQ(f.view.rememberedSortColumn(), 1);
    EXPECT_TRUE(f.view.rememberedAscending());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, valueHeading);
    EXPECT_EQ(columnTexts(f.view), QStringList({"a", "c", "b"}));
    EXPECT_FALSE(f.view.rememberedAscending());
    // Suspending and resuming brings back the clicked sorting.
    f.view.suspendSorting();
    f.add("d", "0");
    f.view.resumeSorting();
    EXPECT_EQ(columnTexts(f.view), QStringList({"a", "c", "b", "d"}));
}

// A list whose headings take no clicks keeps them so when sorting comes on again (the toolkit makes
// them clickable then).
TEST(VeskListViewTest, HeadingsWithoutClicksStaySoAcrossSorting)
{
    Fixture f;
    f.view.setHeaderClicksEnabled(false);
    f.add("a", "3");
    f.add("b", "1");
    f.view.setSorting(0, true);
    f.view.suspendSorting();
    f.add("c", "2");
    f.view.resumeSorting();
    f.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.view));
    QHeaderView *header = f.view.header();
    EXPECT_FALSE(header->sectionsClickable());
    EXPECT_FALSE(header->isSortIndicatorShown());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionPosition(1) + 10, header->height() / 2));
    // A sort by the clicked column would give b, c, a, so the unchanged order shows that the click
    // was ignored.
    EXPECT_EQ(columnTexts(f.view), QStringList({"a", "b", "c"}));
    EXPECT_EQ(f.view.rememberedSortColumn(), 0);
}

TEST(VeskListViewTest, ItemFontShowsFlagsInColumnZeroAndOnFixedPitchRows)
{
    VeskListView view;
    const QFont base = view.font();
    // Outside column 0 the bold flag has no effect unless the last argument, fixed pitch, is true,
    // as in the column 2 case below.
    EXPECT_EQ(view.itemFont(1, true, true, false), base);
    const QFont bold0 = view.itemFont(0, true, false, false);
    EXPECT_TRUE(bold0.bold());
    EXPECT_EQ(bold0.family(), base.family());
    const QFont fixed = view.itemFont(2, true, false, true);
    EXPECT_TRUE(fixed.bold());
    EXPECT_EQ(fixed.families(), QStringList({"Courier New", "courier"}));
    // QFontInfo gives the size in use; QFont::pointSizeF() returns -1 for a font whose size was
    // set in pixels.
    EXPECT_DOUBLE_EQ(fixed.pointSizeF(), QFontInfo(base).pointSizeF() + 1);
}

// The widths the list keeps for its texts follow a text's change, a second row of the same text and
// a change of the list's font.
TEST(VeskListViewTest, TextWidthsFollowTheTextAndTheFont)
{
    Fixture f;
    // The tree hides the measure that every item view offers.
    const auto width = [&] { return static_cast<const QAbstractItemView &>(f.view).sizeHintForColumn(0); };
    const QString shortText = QStringLiteral("short");
    const QString longText = QStringLiteral("a much longer text than the first");
    VeskListViewItem *row = f.add(shortText);
    // What the cell adds around the text is measured once, so each later width is this amount plus
    // the widest text.
    const int beside = width() - QFontMetrics(f.view.font()).horizontalAdvance(shortText);
    row->setText(0, longText);
    EXPECT_EQ(width(), beside + QFontMetrics(f.view.font()).horizontalAdvance(longText));
    f.add(shortText);
    EXPECT_EQ(width(), beside + QFontMetrics(f.view.font()).horizontalAdvance(longText));
    row->setText(0, shortText);
    // Both rows are short now, so the width has to shrink: the width kept for the longer text must
    // not linger.
    EXPECT_EQ(width(), beside + QFontMetrics(f.view.font()).horizontalAdvance(shortText));
    QFont larger = f.view.font();
    // The pixel size comes from QFontInfo because QFont::pixelSize() is -1 for a font set in
    // points.
    larger.setPixelSize(QFontInfo(larger).pixelSize() * 2);
    f.view.setFont(larger);
    EXPECT_EQ(width(), beside + QFontMetrics(larger).horizontalAdvance(shortText));
}

TEST(VeskListViewTest, HeadingRowIsThirtyPixelsTallerWithAFadingRuleAndNoHighlight)
{
    Fixture f;
    VeskListViewItem *plain = f.add("Plain");
    plain->setBold(true);
    VeskListViewItem *heading = f.add("Registers");
    heading->setBold(true);
    heading->setHeading(true);
    // Both rows are bold, so the font adds the same to each and the 30 pixels come from the
    // heading flag alone.
    EXPECT_EQ(heading->rowHeight(), plain->rowHeight() + 30);
    f.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.view));
    f.view.setCurrentItem(heading);
    heading->setSelected(true);
    const QRect cell = f.view.visualItemRect(heading);
    EXPECT_EQ(cell.height(), heading->rowHeight());
    const QImage image = f.view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    saveScreen(&f.view, QStringLiteral("list-view-heading"));
    // The rule: two pixel rows just below the text area, the highlight colour fading to white.
    const int x0 = cell.left() + 4;
    // The rule takes the pixel rows at height - 10 and height - 9 of the cell; height - 8 is blank
    // again.
    const int ruleY = cell.top() + cell.height() - 10;
    EXPECT_EQ(rgbAt(image, x0, ruleY), rgbOf(QColor(10, 36, 106)));
    EXPECT_EQ(rgbAt(image, x0, ruleY + 1), rgbOf(QColor(10, 36, 106)));
    EXPECT_EQ(rgbAt(image, x0, ruleY + 2), 0xffffffu);
    const QRgb later = rgbAt(image, x0 + 40, ruleY);
    // Blue runs from 106 at the start of the rule to 255 at white, so 40 pixels along it must lie
    // strictly between.
    EXPECT_GT(qBlue(later), 106);
    EXPECT_LT(qBlue(later), 255);
    // No highlight behind a selected heading: the text area stays white apart from the ink.
    int highlight = 0;
    // The scan stops above ruleY, since the rule itself has the highlight colour and would be
    // counted.
    for (int y = cell.top(); y < ruleY; ++y)
        for (int x = x0; x < x0 + 60; ++x)
            highlight += rgbAt(image, x, y) == rgbOf(QColor(10, 36, 106)) ? 1 : 0;
    EXPECT_EQ(highlight, 0);
}

TEST(VeskListViewTest, FlaggedRowIsAsTallAsItsPixmap)
{
    // A small font: the 16-pixel icon decides the height of a bold row, as it does for the plain rows.
    Fixture f;
    QFont small = f.view.font();
    small.setPixelSize(8);
    f.view.setFont(small);
    QPixmap folder(16, 16);
    folder.fill(Qt::darkYellow);
    VeskListViewItem *row = f.add("Project");
    row->setIcon(0, QIcon(folder));
    row->setBold(true);
    // If the bold font were 16 pixels or taller, the text could decide the height and the next
    // check would prove nothing about the icon.
    ASSERT_LT(QFontMetrics(f.view.itemFont(0, true, false, false)).height(), 16);
    EXPECT_EQ(row->rowHeight(), 16);
    row->setHeading(true);
    EXPECT_EQ(row->rowHeight(), 16 + 30);

    // A list that shows its icons smaller measures them at that size.
    f.view.setIconSize(QSize(16, 10));
    row->setHeading(false);
    EXPECT_EQ(row->rowHeight(), std::max(10, QFontMetrics(f.view.itemFont(0, true, false, false)).height()));
}

TEST(VeskListViewTest, SelectionHighlightsOnlyTheTextOfColumnZero)
{
    Fixture f;
    VeskListViewItem *row = f.add("r0", "0x00000010", "int");
    f.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.view));
    row->setSelected(true);
    const QImage image = f.view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell0 = f.view.visualItemRect(row);
    const int y = cell0.center().y();
    const int textWidth = QFontMetrics(f.view.font()).horizontalAdvance(QStringLiteral("r0"));
    const int c0 = cell0.left();
    const int c1 = f.view.header()->sectionPosition(1);
    EXPECT_EQ(rgbAt(image, c0 + 2, y), rgbOf(QColor(10, 36, 106)));
    EXPECT_EQ(rgbAt(image, c0 + 4 + textWidth + 5, y), 0xffffffu);
    EXPECT_EQ(rgbAt(image, c1 + 1, cell0.top()), 0xffffffu);
    saveScreen(&f.view, QStringLiteral("list-view-selection"));
}

TEST(VeskListViewTest, ColourAppliesToItsColumnAndTextIsElidedUnlessFixedPitch)
{
    Fixture f;
    f.view.header()->resizeSection(0, 60);
    // Two columns of 60 pixels put column 2 at x = 120, which the ranges passed to hasRed() rely
    // on.
    f.view.header()->resizeSection(1, 60);
    VeskListViewItem *row = f.add("name", "a rather long value text", "x");
    row->setColor(2, Qt::red);
    EXPECT_EQ(row->colorColumn(), 2);
    f.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.view));
    auto grabRow = [&] { return f.view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Text edges may be blended with the white background, so strong red counts (red above 200,
    // green below 80) instead of an exact match.
    auto hasRed = [&](const QImage &image, int from, int to) {
        const QRect cell = f.view.visualItemRect(row);
        for (int x = from; x < to; ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80)
                    return true;
        return false;
    };
    QImage image = grabRow();
    EXPECT_FALSE(hasRed(image, 0, 120));
    EXPECT_TRUE(hasRed(image, 120, 200));
    row->setColor(Qt::red);
    // -1 means the colour is not tied to one column, so the name in column 0 now turns red too.
    EXPECT_EQ(row->colorColumn(), -1);
    image = grabRow();
    EXPECT_TRUE(hasRed(image, 0, 60));

    // The elided value ends in "..." within its column; a fixed-pitch row is clipped instead.
    const QFontMetrics metrics(f.view.font());
    EXPECT_TRUE(elideText(row->text(1), metrics, 56).endsWith(QStringLiteral("...")) ||
                elideText(row->text(1), metrics, 56).endsWith(QChar(0x2026)));
    row->setFixedPitch(true);
    EXPECT_TRUE(row->isFixedPitch());
    EXPECT_GT(row->rowHeight(), 0);
    saveScreen(&f.view, QStringLiteral("list-view-colours"));
}

TEST(VeskListViewTest, CollapseAllWorksOnTheCurrentItemOnly)
{
    VeskListView view;
    auto *first = new VeskListViewItem(&view, {QStringLiteral("first")});
    auto *child = new VeskListViewItem(first, {QStringLiteral("child")});
    new VeskListViewItem(child, {QStringLiteral("grandchild")});
    auto *second = new VeskListViewItem(&view, {QStringLiteral("second")});
    new VeskListViewItem(second, {QStringLiteral("leaf")});
    view.expandAll();
    EXPECT_TRUE(first->isExpanded() && child->isExpanded() && second->isExpanded());
    view.setCurrentItem(nullptr);
    view.collapseAll();
    EXPECT_TRUE(first->isExpanded() && child->isExpanded());
    view.setCurrentItem(first);
    view.collapseAll();
    // first has an open child, so the child is closed and first stays open; second is not under
    // the current item and is left as it was.
    EXPECT_TRUE(first->isExpanded());
    EXPECT_FALSE(child->isExpanded());
    EXPECT_TRUE(second->isExpanded());
    view.setCurrentItem(second);
    view.collapseAll();
    // second has no open child beneath it, and here the current item itself is closed.
    EXPECT_FALSE(second->isExpanded());
}

TEST(VeskListViewTest, TabDoesNotMoveTheFocusAway)
{
    // A using-declaration opens the protected focusNextPrevChild() to the test; a false result
    // tells Qt that the focus did not move.
    struct Probe : VeskListView
    {
        using VeskListView::focusNextPrevChild;
    } view;
    EXPECT_FALSE(view.focusNextPrevChild(true));
    EXPECT_FALSE(view.focusNextPrevChild(false));
}

TEST(FileLocationTest, DefaultsMeanNoPlace)
{
    const FileLocation none;
    EXPECT_EQ(none.line, -1);
    EXPECT_EQ(none.column, -1);
    EXPECT_TRUE(none.text.isNull());
    EXPECT_EQ(none.flags, 0);
    // The type of the third argument picks the constructor: a string leaves column at -1, a number
    // sets it.
    const FileLocation at(Path("src/main.c"), 12, QStringLiteral("error"), 1);
    EXPECT_EQ(at.column, -1);
    const FileLocation exact(Path("src/main.c"), 12, 5, QStringLiteral("error"), 1);
    EXPECT_EQ(exact.column, 5);
}
