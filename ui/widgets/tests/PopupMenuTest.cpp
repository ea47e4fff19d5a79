/*
 * Popup menus, menu separators and plain frames are checked by painting them into images and
 * comparing single pixels with palette or style colours. Widgets are built off screen, sized with
 * adjustSize() or resize(), grabbed, and sampled at fixed offsets, so the numbers here pin down
 * the layout of frame, gutter, text and separator line. Two pieces of global state run through the
 * cases: the application palette, which has to be put back after a change, and menuBarJoinWidth,
 * which is set just before a menu is painted and is back at 0 afterwards. Shortcut hiding is
 * checked through the text of the style option and through the width of opened menus.
 */
#include "ui/widgets/StyleColors.h"
#include "ui/widgets/VeskFrame.h"
#include "ui/widgets/VeskMenuSeparator.h"
#include "ui/widgets/VeskPopupMenu.h"

#include "WidgetTestSupport.h"

#include <QMenuBar>
#include <QStyleOptionMenuItem>

using namespace StyleColors;

namespace {

// Works on a copy of the application palette. setColor() without a colour group writes the active,
// inactive and disabled groups alike, which the check of the Inactive colour below depends on.
QPalette paletteWithBase(const QColor &base)
{
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Base, base);
    return pal;
}

} // namespace

// The menu's own Base is a slightly darker tone of the application's: 255 becomes 247 (#f7) and
// 128 becomes 124 (#7c). Two starting colours are used so that a fixed colour could not pass.
TEST(VeskPopupMenu, ItemBackgroundIsALighterBase)
{
    // The application palette is global, so it is restored at the end; the EXPECT checks in
    // between do not leave the function early and the restore is reached.
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(paletteWithBase(Qt::white));
    // Built after the palette is installed and checked before the next palette replaces it.
    VeskPopupMenu white;
    EXPECT_EQ(white.palette().color(QPalette::Base), QColor("#f7f7f7"));
    QApplication::setPalette(paletteWithBase(QColor("#808080")));
    VeskPopupMenu grey;
    EXPECT_EQ(grey.palette().color(QPalette::Base), QColor("#7c7c7c"));
    EXPECT_EQ(grey.palette().color(QPalette::Inactive, QPalette::Base), QColor("#7c7c7c"));
    QApplication::setPalette(saved);
    // inherits() compares meta-object class names, so this holds only while the class is declared
    // with Q_OBJECT.
    EXPECT_TRUE(white.inherits("VeskPopupMenu"));
}

namespace {
// QMenu::initStyleOption() is protected; the subclass exists to reach it from a test.
class ShownPopupMenu : public VeskPopupMenu
{
public:
    // Returns what the style would be given to paint: the label, followed by a tab and the
    // shortcut text if the entry shows one.
    QString shownText(QAction *action) const
    {
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        return option.text;
    }
};
}

// Clearing is remembered per entry and per menu: it removes the part after the tab from entries
// present at that moment and leaves QAction::shortcut() alone.
TEST(VeskPopupMenu, ClearAcceleratorsHidesShortcutTextsButLeavesTheActionsKeys)
{
    // Clearing a menu without entries must be harmless and must not create any.
    VeskPopupMenu empty;
    empty.clearAccelerators();
    EXPECT_TRUE(empty.actions().isEmpty());
    ShownPopupMenu menu;
    QAction *cut = menu.addAction("Cut");
    cut->setShortcut(QKeySequence("Ctrl+X"));
    // The separator is appended in call order, so the menu ends up as Cut, separator, Paste.
    QAction *sep = menu.insertSeparator();
    QAction *paste = menu.addAction("Paste");
    paste->setShortcut(QKeySequence("Ctrl+V"));
    EXPECT_TRUE(sep->isSeparator());
    EXPECT_EQ(menu.actions().last()->text(), "Paste");
    // Compared by prefix because the spelling of the shortcut after the tab is up to the platform.
    EXPECT_TRUE(menu.shownText(cut).startsWith("Cut\t"));
    menu.clearAccelerators();
    EXPECT_EQ(menu.shownText(cut), "Cut");
    EXPECT_EQ(menu.shownText(paste), "Paste");
    EXPECT_TRUE(menu.acceleratorsCleared());
    // Entries added afterwards show theirs until the menu is cleared again.
    QAction *copy = menu.addAction("Copy");
    copy->setShortcut(QKeySequence("Ctrl+C"));
    EXPECT_TRUE(menu.shownText(copy).startsWith("Copy\t"));
    // One entry that still shows its shortcut is enough to make this false, even though Cut and
    // Paste stay cleared.
    EXPECT_FALSE(menu.acceleratorsCleared());
    EXPECT_EQ(menu.shownText(cut), "Cut");
    menu.clearAccelerators();
    EXPECT_EQ(menu.shownText(copy), "Copy");
    // An entry taken out and put back is a new entry.
    menu.removeAction(cut);
    // The same QAction object comes back, so the cleared mark must have been dropped on removal
    // and not be tied to the pointer for good.
    menu.addAction(cut);
    EXPECT_TRUE(menu.shownText(cut).startsWith("Cut\t"));
    // A shared action keeps working outside the menu.
    EXPECT_EQ(cut->shortcut(), QKeySequence("Ctrl+X"));
    EXPECT_EQ(paste->shortcut(), QKeySequence("Ctrl+V"));
}

// A join width of 30 opens the top edge of the frame: columns 0 and 29 keep the Dark outline,
// columns 1 to 28 turn Midlight. Painting uses the width up, so the second picture has a closed
// frame.
TEST(VeskPopupMenu, FrameJoinsTheMenuBarItemOnce)
{
    QMenuBar bar;
    // The menu bar as parent is what allows the join; it also owns the menu and deletes it.
    auto *menu = new VeskPopupMenu(&bar);
    menu->addAction("Open");
    menu->addAction("Save");
    // The menu is never popped up, so its size has to be computed by hand before grabbing.
    menu->adjustSize();
    const QPalette pal = menu->palette();
    menuBarJoinWidth = 30;
    const QImage joined = grabImage(menu);
    // Painting has reset the global; a width left behind would open the frame of the next menu
    // painted.
    EXPECT_EQ(menuBarJoinWidth, 0);
    EXPECT_EQ(rgbAt(joined, 0, 0), rgbOf(pal.color(QPalette::Dark)));
    EXPECT_EQ(rgbAt(joined, 1, 0), rgbOf(pal.color(QPalette::Midlight)));
    EXPECT_EQ(rgbAt(joined, 28, 0), rgbOf(pal.color(QPalette::Midlight)));
    EXPECT_EQ(rgbAt(joined, 29, 0), rgbOf(pal.color(QPalette::Dark)));
    const QImage full = grabImage(menu);
    // Column 10 was inside the opening in the first picture and is outline again in this one.
    EXPECT_EQ(rgbAt(full, 10, 0), rgbOf(pal.color(QPalette::Dark)));
    // Inner left column takes the gutter colour, the rest of the inner ring the base colour.
    EXPECT_EQ(rgbAt(full, 1, 5), rgbOf(pal.color(QPalette::Button)));
    EXPECT_EQ(rgbAt(full, 10, 1), rgbOf(pal.color(QPalette::Base)));

    // Not under a menu bar: never joins.
    VeskPopupMenu context;
    context.addAction("Open");
    context.adjustSize();
    menuBarJoinWidth = 30;
    const QImage image = grabImage(&context);
    EXPECT_EQ(rgbAt(image, 10, 0), rgbOf(pal.color(QPalette::Dark)));
    // The width is used up even by a menu that does not join, so it cannot reach a later one.
    EXPECT_EQ(menuBarJoinWidth, 0);
}

// With a style other than the menu's default, the frame is two shaded rings: Button outside and
// Light inside at the top left, Shadow outside and Dark inside at the bottom right.
TEST(VeskPopupMenu, OtherFrameStylesGetWindowsShading)
{
    VeskPopupMenu menu;
    menu.addAction("Open");
    menu.setFrameStyle(QFrame::Panel | QFrame::Raised);
    menu.adjustSize();
    const QImage image = grabImage(&menu);
    const QPalette pal = menu.palette();
    const int w = image.width(), h = image.height();
    EXPECT_EQ(rgbAt(image, 0, 0), rgbOf(pal.color(QPalette::Button)));
    EXPECT_EQ(rgbAt(image, w - 1, h - 1), rgbOf(pal.color(QPalette::Shadow)));
    EXPECT_EQ(rgbAt(image, 1, 1), rgbOf(pal.color(QPalette::Light)));
    EXPECT_EQ(rgbAt(image, w - 2, h - 2), rgbOf(pal.color(QPalette::Dark)));
    // Too small for a frame: nothing.
    const QImage tiny = renderInto(QSize(4, 4), [&](QPainter &p) { drawWindowsShading(&p, QRect(0, 0, 1, 4), pal); });
    // A rectangle one pixel wide has no room for two edges, so the white background must remain.
    EXPECT_EQ(rgbAt(tiny, 0, 0), 0xffffffu);
}

// Samples are taken relative to actionGeometry(), which is in menu coordinates and therefore
// matches the grabbed image directly.
TEST(VeskPopupMenu, ItemsDrawGutterCheckBoxAndHighlight)
{
    VeskPopupMenu menu;
    QAction *plain = menu.addAction("Plain");
    QAction *checked = menu.addAction("Checked");
    checked->setCheckable(true);
    checked->setChecked(true);
    menu.addSeparator();
    QAction *hovered = menu.addAction("Hovered");
    QAction *disabled = menu.addAction("Disabled");
    disabled->setEnabled(false);
    menu.adjustSize();
    // A menu has one active entry at a time, so the disabled entry needs a second picture further
    // down.
    menu.setActiveAction(hovered);
    const QImage image = grabImage(&menu);
    saveScreen(image, "menu-items");
    const QPalette pal = menu.palette();
    const QRect p = menu.actionGeometry(plain);
    const int mid = p.top() + p.height() / 2;
    // Entries begin after a frame two pixels wide.
    EXPECT_EQ(p.left(), 2);
    // Gutter offsets run from 0 to 22, so offset 22 is its last column and 23 the first Base
    // column.
    EXPECT_EQ(rgbAt(image, p.left() + 22, mid), rgbOf(pal.color(QPalette::Button)));   // 23-pixel gutter
    EXPECT_EQ(rgbAt(image, p.left() + 23, mid), rgbOf(pal.color(QPalette::Base)));
    const QRect c = menu.actionGeometry(checked);
    EXPECT_EQ(rgbAt(image, c.left() + 10, c.top() + 3), rgbOf(checkedFillColor()));
    EXPECT_EQ(rgbAt(image, c.left() + 1, c.top() + 1), rgbOf(highlightBorderColor()));
    const QRect h = menu.actionGeometry(hovered);
    EXPECT_EQ(rgbAt(image, h.left() + 60, h.top() + 2), rgbOf(hoverFillColor()));
    EXPECT_EQ(rgbAt(image, h.left(), h.top() + 2), rgbOf(highlightBorderColor()));
    EXPECT_GE(h.height(), 22);
    // The separator line starts at x = 29 in the middle row, after its own gutter.
    const QRect s = menu.actionGeometry(menu.actions().at(2));
    // Index 2 is the separator, after Plain and Checked. It is three pixels high, which makes top
    // + 1 its middle row.
    EXPECT_EQ(s.height(), 3);
    EXPECT_EQ(rgbAt(image, 30, s.top() + 1), rgbOf(pal.color(QPalette::Button)));
    // Column 26 lies between the end of the gutter and the start of the line.
    EXPECT_EQ(rgbAt(image, 26, s.top() + 1), rgbOf(pal.color(QPalette::Base)));

    // A disabled highlighted item lies on Base with the outline.
    menu.setActiveAction(disabled);
    const QImage dis = grabImage(&menu);
    const QRect d = menu.actionGeometry(disabled);
    // Offset 5 falls within the gutter columns, so Base here means that the highlight covers the
    // gutter as well.
    EXPECT_EQ(rgbAt(dis, d.left() + 5, d.top() + 2), rgbOf(pal.color(QPalette::Base)));
    EXPECT_EQ(rgbAt(dis, d.left(), d.top() + 2), rgbOf(highlightBorderColor()));
}

// The second constructor argument selects the direction, 0 for horizontal and 1 for vertical. The
// hint is 3 across the line and 0 along it, leaving the length to the layout.
TEST(VeskMenuSeparator, SizesAndLines)
{
    VeskMenuSeparator horizontal(nullptr, 0);
    VeskMenuSeparator vertical(nullptr, 1);
    EXPECT_EQ(horizontal.sizeHint(), QSize(0, 3));
    EXPECT_EQ(vertical.sizeHint(), QSize(3, 0));
    EXPECT_EQ(vertical.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(horizontal.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    horizontal.resize(80, 3);
    const QImage image = grabImage(&horizontal);
    const QPalette pal = horizontal.palette();
    // Row 0 shows the gutter without the line: Button at column 10, Base at 26. The line itself
    // appears in row 1.
    EXPECT_EQ(rgbAt(image, 10, 0), rgbOf(pal.color(QPalette::Button)));
    EXPECT_EQ(rgbAt(image, 26, 0), rgbOf(pal.color(QPalette::Base)));
    EXPECT_EQ(rgbAt(image, 30, 1), rgbOf(pal.color(QPalette::Button)));
    vertical.resize(3, 20);
    const QImage v = grabImage(&vertical);
    // A vertical separator has no gutter; its line is the middle one of three columns.
    EXPECT_EQ(rgbAt(v, 1, 5), rgbOf(pal.color(QPalette::Button)));
    EXPECT_EQ(rgbAt(v, 0, 5), rgbOf(pal.color(QPalette::Base)));
}

// The colour starts as the palette's Mid. In a 30 by 20 frame the last pixel is (29, 19), and
// column 1 must already be free of the frame colour.
TEST(VeskFrame, OnePixelFrameInItsColour)
{
    VeskFrame frame;
    frame.resize(30, 20);
    EXPECT_EQ(frame.frameColor(), frame.palette().color(QPalette::Mid));
    frame.setFrameColor(highlightBorderColor());
    const QImage image = grabImage(&frame);
    EXPECT_EQ(rgbAt(image, 0, 10), rgbOf(highlightBorderColor()));
    EXPECT_EQ(rgbAt(image, 29, 19), rgbOf(highlightBorderColor()));
    EXPECT_NE(rgbAt(image, 1, 10), rgbOf(highlightBorderColor()));
}

TEST(VeskPopupMenu, PlainMenusKeepTheCheckColumn)
{
    // Menus the style polished are checkable: even without checkable entries or icons the gutter
    // is 23 pixels and texts start at 29, in line with the separators.
    struct Case
    {
        // Setting an invalid QVariant removes a dynamic property, so the first case stands for a
        // menu on which nothing was set. In both cases text starts six pixels after the gutter: 23
        // + 6 = 29 and 1 + 6 = 7.
        QVariant checkable;
        int gutter;
        int textStart;
    };
    const Case cases[] = {{QVariant(), 23, 29}, {QVariant(false), 1, 7}};
    for (const Case &c : cases) {
        VeskPopupMenu menu;
        menu.setProperty("checkable", c.checkable);
        // Capital H has an upright stem on its left, so the first differing pixel in the middle
        // row marks the start of the text.
        QAction *item = menu.addAction("HHHH");
        menu.addSeparator();
        menu.adjustSize();
        const QImage image = grabImage(&menu);
        const QPalette pal = menu.palette();
        const QRect r = menu.actionGeometry(item);
        const int mid = r.top() + r.height() / 2;
        // The gutter edge is read near the top of the entry, away from the letters in the middle
        // row.
        EXPECT_EQ(rgbAt(image, r.left() + c.gutter - 1, r.top() + 1), rgbOf(pal.color(QPalette::Button)))
            << c.gutter;
        EXPECT_EQ(rgbAt(image, r.left() + c.gutter, r.top() + 1), rgbOf(pal.color(QPalette::Base))) << c.gutter;
        // Stays -1 if no text is found, which then fails the lower bound.
        int first = -1;
        for (int x = r.left() + c.gutter; x < r.right() && first < 0; ++x)
            if (rgbAt(image, x, mid) != rgbOf(pal.color(QPalette::Base)))
                first = x - r.left();
        EXPECT_GE(first, c.textStart) << c.gutter;
        // Two pixels of tolerance cover the blank space a font may leave before the first letter.
        EXPECT_LE(first, c.textStart + 2) << c.gutter;
        EXPECT_GE(r.width(), c.textStart + menu.fontMetrics().horizontalAdvance("HHHH")) << c.gutter;
    }
}

// A cleared menu must be exactly as wide as one whose entry never had a shortcut, so the column
// itself has to go and not just its text.
TEST(VeskPopupMenu, ClearedMenusLeaveNoShortcutColumn)
{
    VeskPopupMenu bare;
    bare.addAction("Cut");
    VeskPopupMenu menu;
    QAction *cut = menu.addAction("Cut");
    cut->setShortcut(QKeySequence("Ctrl+Shift+X"));
    // Read before clearing, because the menu must not achieve the effect by changing the action
    // that other menus share.
    const bool sharedSetting = cut->isShortcutVisibleInContextMenu();
    menu.clearAccelerators();
    bare.popup(QPoint(0, 0));
    menu.popup(QPoint(0, 0));
    EXPECT_EQ(menu.width(), bare.width());
    menu.hide();
    bare.hide();
    // The shared action keeps its own setting for other menus.
    EXPECT_EQ(cut->isShortcutVisibleInContextMenu(), sharedSetting);
    // Not cleared: the column is there.
    VeskPopupMenu shown;
    shown.addAction(cut);
    shown.popup(QPoint(0, 0));
    // The same action in a menu that was not cleared needs room for its shortcut; the 20 pixels
    // rule out a mere rounding difference.
    EXPECT_GT(shown.width(), bare.width() + 20);
    shown.hide();
}
