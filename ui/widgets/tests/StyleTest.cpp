/*
 * The application style is asked for metrics, rectangles, sizes and drawings, and the answers are
 * compared with fixed numbers, palette colours or the toolkit's Windows style. Most drawing cases
 * fill in a style option by hand and paint it into a small image, so no window is needed and state
 * flags can be combined freely. Untouched pixels keep the image's background, normally white,
 * which is how the tests prove that something was not painted. The icon factory is tested both
 * directly and through QIcon, which reaches it by way of the style. Drawing an open menu bar item
 * changes the global menuBarJoinWidth, so that test resets it.
 */
#include "ui/widgets/StyleColors.h"
#include "ui/widgets/VeskIconFactory.h"
#include "ui/widgets/VeskStyle.h"

#include "WidgetTestSupport.h"

#include <QComboBox>
#include <QIconEngine>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QDir>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace StyleColors;

namespace {

// The style comes from the running application, so these tests depend on the test program having
// installed VeskStyle.
QStyle *style() { return QApplication::style(); }

// Paints one primitive with just a rectangle, a state and the application palette. The image may
// be larger than the rectangle, which leaves room to check for painting outside it.
QImage drawPrimitiveImage(QStyle::PrimitiveElement pe, QStyle::State state, const QRect &r,
                          const QSize &size = QSize(40, 30), const QWidget *widget = nullptr)
{
    return renderInto(size, [&](QPainter &p) {
        QStyleOption opt;
        opt.rect = r;
        opt.state = state;
        opt.palette = QApplication::palette();
        style()->drawPrimitive(pe, &opt, &p, widget);
    });
}

} // namespace

// The word "nostyle" switches the style off wherever it occurs in the path, in a directory name as
// well as in the program name, but not in capitals.
TEST(VeskStyle, StartUpRuleIsACaseSensitiveSubstring)
{
    EXPECT_TRUE(VeskStyle::wantedFor("/opt/kestrun/bin/kestrun"));
    EXPECT_FALSE(VeskStyle::wantedFor("/opt/kestrun/bin/kestrun-nostyle"));
    EXPECT_FALSE(VeskStyle::wantedFor("/home/nostyle/bin/kestrun"));
    EXPECT_TRUE(VeskStyle::wantedFor("/opt/NOSTYLE/kestrun"));
}

// The wider menu indicator and the missing press shift belong to the button whose object name is
// exactly "clipboard-ring"; a longer name with the same beginning gets the normal values.
TEST(VeskStyle, PixelMetrics)
{
    QToolButton ring;
    ring.setObjectName("clipboard-ring");
    QToolButton ringLike;
    ringLike.setObjectName("clipboard-ring-2");
    QPushButton push;
    EXPECT_EQ(style()->pixelMetric(QStyle::PM_MenuButtonIndicator), 10);
    EXPECT_EQ(style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &ringLike), 10);
    EXPECT_EQ(style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &ring), 15);
    EXPECT_EQ(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, &ring), 0);
    EXPECT_EQ(style()->pixelMetric(QStyle::PM_ButtonShiftVertical, nullptr, &ring), 0);
    // The factory hands over ownership of a new style object, hence the smart pointer.
    std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
    // For other buttons the shift is whatever the base style says, so it is compared and not
    // written as a number.
    EXPECT_EQ(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, &push),
              windows->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, &push));
    EXPECT_EQ(style()->pixelMetric(QStyle::PM_SplitterWidth), 4);
    EXPECT_EQ(style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent), 5);
    EXPECT_EQ(style()->pixelMetric(QStyle::PM_ToolBarHandleExtent), 8);
}

// A combo box counts as flat inside a tool bar, or elsewhere with an object name like "<symbols".
// The two sorts are laid out differently.
TEST(VeskStyle, FlatComboBoxGeometry)
{
    QToolBar bar;
    auto *inBar = new QComboBox(&bar);
    inBar->resize(100, 20);
    QWidget plain;
    auto *named = new QComboBox(&plain);
    named->setObjectName("<symbols");
    named->resize(100, 20);
    auto *ordinary = new QComboBox(&plain);
    ordinary->resize(100, 20);
    EXPECT_TRUE(VeskStyle::isFlatComboBox(inBar));
    EXPECT_TRUE(VeskStyle::isFlatComboBox(named));
    EXPECT_FALSE(VeskStyle::isFlatComboBox(ordinary));
    QStyleOptionComboBox opt;
    // One option serves all three boxes, so differences in the result can come only from the
    // widget passed along.
    opt.rect = QRect(0, 0, 100, 20);
    auto rect = [&](QComboBox *c, QStyle::SubControl sc) {
        return style()->subControlRect(QStyle::CC_ComboBox, &opt, sc, c);
    };
    // In a tool bar, field and arrow share the full width without a frame: 88 + 12 = 100.
    EXPECT_EQ(rect(inBar, QStyle::SC_ComboBoxEditField), QRect(0, 0, 88, 20));
    EXPECT_EQ(rect(inBar, QStyle::SC_ComboBoxArrow), QRect(88, 0, 12, 20));
    // The named box keeps a frame of one pixel: the field covers 1 to 83, the arrow 84 to 98, and
    // column 99 is frame again. The height shrinks by two for the same reason.
    EXPECT_EQ(rect(named, QStyle::SC_ComboBoxEditField), QRect(1, 1, 83, 18));
    EXPECT_EQ(rect(named, QStyle::SC_ComboBoxArrow), QRect(84, 1, 15, 18));
    EXPECT_EQ(rect(named, QStyle::SC_ComboBoxFrame), QRect(0, 0, 100, 20));
}

// Starts from a content width of 40 and checks what is added: 20 as a base, 22 for the check
// column, or the icon width plus 2. A checkable menu with 30-pixel icons gives 40 + 30 + 2 + 20 =
// 92. A tab in the text adds another 20 and a submenu 12.
TEST(VeskStyle, MenuItemSizes)
{
    QMenu menu;
    struct Case
    {
        QStyleOptionMenuItem::MenuItemType type;
        const char *text;
        bool checkable;
        int maxIconWidth;
        QSize expected;
    };
    const int fontHeight = menu.fontMetrics().height();
    // Entries are the font height plus 8, but never lower than 22.
    const int textHeight = std::max(22, fontHeight + 8);
    // The separators disregard the content width: they ask for 30, or 52 with the check column,
    // and are three pixels high.
    const Case cases[] = {
        {QStyleOptionMenuItem::Normal, "Open", false, 0, QSize(40 + 20, textHeight)},
        {QStyleOptionMenuItem::Normal, "Open", true, 0, QSize(40 + 42, textHeight)},
        {QStyleOptionMenuItem::Normal, "Open", true, 20, QSize(40 + 20 + 2 + 20, textHeight)},
        {QStyleOptionMenuItem::Normal, "Open", false, 20, QSize(40 + 20 + 22, textHeight)},
        {QStyleOptionMenuItem::Normal, "Open", true, 30, QSize(40 + 30 + 2 + 20, textHeight)},
        {QStyleOptionMenuItem::Normal, "Open\tCtrl+O", false, 0, QSize(40 + 40, textHeight)},
        {QStyleOptionMenuItem::SubMenu, "Recent", false, 0, QSize(40 + 32, textHeight)},
        {QStyleOptionMenuItem::Separator, "", false, 0, QSize(30, 3)},
        {QStyleOptionMenuItem::Separator, "", true, 0, QSize(52, 3)},
    };
    // Check column and icon column share their space: with checkable entries and 20-pixel icons
    // the sum is the same as with either alone.
    for (const Case &c : cases) {
        QStyleOptionMenuItem opt;
        opt.initFrom(&menu);
        opt.menuItemType = c.type;
        opt.text = c.text;
        opt.menuHasCheckableItems = c.checkable;
        opt.maxIconWidth = c.maxIconWidth;
        // The property is set in step with the option, because the style looks at the menu widget
        // too, as the next block shows.
        menu.setProperty("checkable", c.checkable);
        EXPECT_EQ(style()->sizeFromContents(QStyle::CT_MenuItem, &opt, QSize(40, 10), &menu), c.expected)
            << c.text << " checkable " << c.checkable << " m " << c.maxIconWidth;
    }
    // A menu is checkable unless told otherwise, checkable entries or not.
    QMenu plain;
    QStyleOptionMenuItem item;
    item.initFrom(&plain);
    item.text = "Open";
    item.menuHasCheckableItems = false;
    // The option says there are no checkable entries, yet the 22 pixels are added: without the
    // property the menu counts as checkable.
    EXPECT_EQ(style()->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 10), &plain).width(), 40 + 42);
    // A small font still gives 22 pixels.
    QFont small = menu.font();
    // Font height plus 8 stays well below 22 here, so the minimum decides.
    small.setPixelSize(6);
    menu.setFont(small);
    QStyleOptionMenuItem opt;
    opt.initFrom(&menu);
    opt.text = "x";
    EXPECT_EQ(style()->sizeFromContents(QStyle::CT_MenuItem, &opt, QSize(5, 6), &menu).height(), 22);
    // Not a menu: unchanged.
    QWidget other;
    EXPECT_EQ(style()->sizeFromContents(QStyle::CT_MenuItem, &opt, QSize(5, 6), &other), QSize(5, 6));
}

// Measured against the Windows style with identical input, so the result follows the base height
// whatever the font.
TEST(VeskStyle, HeaderSectionsAreTwoPixelsLower)
{
    std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
    QStyleOptionHeader opt;
    opt.text = "Name";
    // There is no widget to take a font from, so the metrics are set by hand.
    opt.fontMetrics = QFontMetrics(QApplication::font());
    const QSize base = windows->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(40, 14), nullptr);
    EXPECT_EQ(style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(40, 14), nullptr),
              QSize(base.width(), base.height() - 2));
}

// The fill follows from the combined flags: sunken or checked under the mouse is the pressed
// colour, checked alone has its own colour, and a press with the pointer dragged away falls back
// to the hover colour.
TEST(VeskStyle, AutoRaiseToolButtonFills)
{
    using S = QStyle;
    struct Case { QStyle::State state; QColor fill; const char *name; };
    const Case cases[] = {
        {S::State_AutoRaise | S::State_Raised | S::State_MouseOver, hoverFillColor(), "hovered"},
        {S::State_AutoRaise | S::State_Sunken | S::State_MouseOver, pressedFillColor(), "pressed"},
        {S::State_AutoRaise | S::State_Sunken, hoverFillColor(), "pressed, dragged off"},
        {S::State_AutoRaise | S::State_On, checkedFillColor(), "checked"},
        {S::State_AutoRaise | S::State_On | S::State_MouseOver, pressedFillColor(), "checked, hovered"},
    };
    // Covers columns 5 to 24 and rows 5 to 20, so (24, 20) is the last corner inside and (25, 21)
    // lies just outside.
    const QRect r(5, 5, 20, 16);
    for (const Case &c : cases) {
        const QImage image = drawPrimitiveImage(QStyle::PE_PanelButtonTool, c.state, r);
        EXPECT_EQ(rgbAt(image, 15, 12), rgbOf(c.fill)) << c.name;
        EXPECT_EQ(rgbAt(image, 5, 5), rgbOf(highlightBorderColor())) << c.name;
        EXPECT_EQ(rgbAt(image, 24, 20), rgbOf(highlightBorderColor())) << c.name;
        EXPECT_EQ(rgbAt(image, 25, 21), 0xffffffu) << c.name;
        // The drop-down part starts one column further left, at 4, so that its outline can fall on
        // the button's right edge when the two stand side by side.
        const QImage drop = drawPrimitiveImage(QStyle::PE_IndicatorButtonDropDown, c.state, r);
        EXPECT_EQ(rgbAt(drop, 15, 12), rgbOf(c.fill)) << c.name;
        EXPECT_EQ(rgbAt(drop, 4, 12), rgbOf(highlightBorderColor())) << c.name;   // one pixel to the left
        EXPECT_EQ(rgbAt(drop, 5, 12), rgbOf(c.fill)) << c.name;
    }
    // The flag is the style's own bit and no QStyle state, so the value is put together as a
    // number. With it the outline is drawn and the inside left alone.
    const QImage outlineOnly = drawPrimitiveImage(
        QStyle::PE_PanelButtonTool,
        QStyle::State(uint(QStyle::State_AutoRaise | QStyle::State_Raised) | VeskStyle::outlineOnlyFlag), r);
    EXPECT_EQ(rgbAt(outlineOnly, 15, 12), 0xffffffu);
    EXPECT_EQ(rgbAt(outlineOnly, 5, 12), rgbOf(highlightBorderColor()));
}

// Ring and ordinary button are drawn with the same hovered option; the object name alone decides
// whether the fill is left out.
TEST(VeskStyle, ClipboardRingButtonShowsOnlyTheOutline)
{
    QToolButton ring;
    ring.setObjectName("clipboard-ring");
    ring.setAutoRaise(true);
    ring.resize(30, 22);
    QStyleOptionToolButton opt;
    opt.initFrom(&ring);
    opt.rect = QRect(0, 0, 30, 22);
    // Auto-raise with the mouse over it is the state that normally produces the hover fill.
    opt.state = QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_Raised | QStyle::State_MouseOver;
    // Restricts the drawing to the button itself, without a menu part.
    opt.subControls = QStyle::SC_ToolButton;
    const QImage image = renderInto(QSize(30, 22), [&](QPainter &p) {
        style()->drawComplexControl(QStyle::CC_ToolButton, &opt, &p, &ring);
    });
    EXPECT_EQ(rgbAt(image, 15, 3), 0xffffffu);
    EXPECT_EQ(rgbAt(image, 0, 10), rgbOf(highlightBorderColor()));
    QToolButton other;
    other.setAutoRaise(true);
    const QImage filled = renderInto(QSize(30, 22), [&](QPainter &p) {
        style()->drawComplexControl(QStyle::CC_ToolButton, &opt, &p, &other);
    });
    EXPECT_EQ(rgbAt(filled, 15, 3), rgbOf(hoverFillColor()));
    // A resting auto-raise button shows nothing.
    opt.state = QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_Raised;
    const QImage resting = renderInto(QSize(30, 22), [&](QPainter &p) {
        style()->drawComplexControl(QStyle::CC_ToolButton, &opt, &p, &other);
    });
    // Raised is part of the resting state as well, so it must not be taken for a reason to paint.
    EXPECT_EQ(rgbAt(resting, 0, 10), 0xffffffu);
    EXPECT_EQ(rgbAt(resting, 15, 3), 0xffffffu);
}

// The arrow points down in three rows of five, three and one pixels.
TEST(VeskStyle, DropDownArrowIsFiveByThree)
{
    QToolButton button;
    button.setPopupMode(QToolButton::MenuButtonPopup);
    QStyleOptionToolButton opt;
    opt.initFrom(&button);
    opt.rect = QRect(0, 0, 40, 22);
    // Neither raised nor hovered, so no panel is painted and the pixels around the arrow stay
    // white.
    opt.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
    opt.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    opt.features = QStyleOptionToolButton::MenuButtonPopup;
    const QRect menu = style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, &button);
    EXPECT_EQ(menu.width(), 10);
    const QImage image = renderInto(QSize(40, 22), [&](QPainter &p) {
        style()->drawComplexControl(QStyle::CC_ToolButton, &opt, &p, &button);
    });
    // The menu part is 10 pixels wide and has no middle column. With cx at left + 5 the arrow's
    // axis is cx - 1, which explains the uneven offsets: the top row runs from cx - 3 to cx + 1.
    const int cx = menu.left() + menu.width() / 2;
    const int cy = menu.top() + menu.height() / 2;
    const QRgb text = rgbOf(QApplication::palette().color(QPalette::ButtonText));
    EXPECT_EQ(rgbAt(image, cx - 3, cy - 1), text);
    EXPECT_EQ(rgbAt(image, cx + 1, cy - 1), text);
    EXPECT_EQ(rgbAt(image, cx - 2, cy), text);
    EXPECT_EQ(rgbAt(image, cx - 1, cy + 1), text);
    // Blank below the left end of the top row, so the shape is a triangle and not a block.
    EXPECT_EQ(rgbAt(image, cx - 3, cy + 1), 0xffffffu);
    EXPECT_EQ(rgbAt(image, cx + 2, cy - 1), 0xffffffu);
}

// Checks how far each line reaches by sampling a painted pixel and its unpainted neighbour.
TEST(VeskStyle, SeparatorsPanelsAndWindowFrames)
{
    const QPalette pal = QApplication::palette();
    // The rectangle starts at column 10 and is 5 wide, so the line stands at 10 + 2 = 12. It
    // covers rows 3 to 20 and stops one row short at both ends of 2 to 21.
    const QImage sep = drawPrimitiveImage(QStyle::PE_IndicatorToolBarSeparator, QStyle::State_None, QRect(10, 2, 5, 20));
    EXPECT_EQ(rgbAt(sep, 12, 3), rgbOf(pal.color(QPalette::Mid)));
    EXPECT_EQ(rgbAt(sep, 12, 20), rgbOf(pal.color(QPalette::Mid)));
    EXPECT_EQ(rgbAt(sep, 12, 2), 0xffffffu);
    EXPECT_EQ(rgbAt(sep, 12, 21), 0xffffffu);
    EXPECT_EQ(rgbAt(sep, 11, 10), 0xffffffu);

    const QImage frame = drawPrimitiveImage(QStyle::PE_FrameWindow, QStyle::State_None, QRect(0, 0, 40, 30));
    EXPECT_EQ(rgbAt(frame, 1, 15), rgbOf(pal.color(QPalette::Dark)));
    // The window frame has ended by column 2, and the inside is not filled.
    EXPECT_EQ(rgbAt(frame, 2, 15), 0xffffffu);

    QMenu menu;
    // A real menu is passed as the widget; its outline is WindowText and a single pixel wide.
    const QImage panel = drawPrimitiveImage(QStyle::PE_FrameMenu, QStyle::State_None, QRect(0, 0, 40, 30),
                                            QSize(40, 30), &menu);
    EXPECT_EQ(rgbAt(panel, 0, 15), rgbOf(pal.color(QPalette::WindowText)));
    EXPECT_EQ(rgbAt(panel, 1, 15), 0xffffffu);
    const QImage bar = drawPrimitiveImage(QStyle::PE_PanelMenuBar, QStyle::State_None, QRect(0, 0, 40, 30));
    // The menu bar's panel leaves even its corner unpainted.
    EXPECT_EQ(rgbAt(bar, 0, 0), 0xffffffu);
}

// A hovered item is a filled box with a highlight border. An open one changes to Midlight with a
// Dark outline and leaves its width behind for the menu that is painted next.
TEST(VeskStyle, MenuBarItemHoveredAndOpen)
{
    const QPalette pal = QApplication::palette();
    QStyleOptionMenuItem opt;
    opt.rect = QRect(0, 0, 40, 20);
    opt.palette = pal;
    opt.text = "&File";
    opt.state = QStyle::State_Enabled | QStyle::State_Selected;
    // Set to a known value first, because the hovered item must leave it unchanged.
    menuBarJoinWidth = 0;
    const QImage hovered = renderInto(QSize(40, 22), [&](QPainter &p) {
        style()->drawControl(QStyle::CE_MenuBarItem, &opt, &p, nullptr);
    });
    EXPECT_EQ(rgbAt(hovered, 2, 2), rgbOf(hoverFillColor()));
    EXPECT_EQ(rgbAt(hovered, 0, 0), rgbOf(highlightBorderColor()));
    EXPECT_EQ(menuBarJoinWidth, 0);
    opt.state |= QStyle::State_Sunken;
    // The image is 22 rows high for an item of 20, since the open item also paints in row 20, just
    // below its rectangle.
    const QImage open = renderInto(QSize(40, 22), [&](QPainter &p) {
        style()->drawControl(QStyle::CE_MenuBarItem, &opt, &p, nullptr);
    });
    EXPECT_EQ(rgbAt(open, 2, 2), rgbOf(pal.color(QPalette::Midlight)));
    EXPECT_EQ(rgbAt(open, 0, 0), rgbOf(pal.color(QPalette::Dark)));
    EXPECT_EQ(rgbAt(open, 2, 19), rgbOf(pal.color(QPalette::Midlight)));   // open towards the menu
    EXPECT_EQ(rgbAt(open, 2, 20), rgbOf(pal.color(QPalette::Dark)));
    // The full width of the item's rectangle; the popup menu uses it for the gap in its top edge.
    EXPECT_EQ(menuBarJoinWidth, 40);
    // Reset so that no menu painted by a later test joins by accident.
    menuBarJoinWidth = 0;
}

// The rim is found on the left and at the top. The bottom row at (1, 17) is already bar colour, so
// the title bar meets the content without a line.
TEST(VeskStyle, TitleBarIsADarkBarWithAButtonRim)
{
    const QPalette pal = QApplication::palette();
    QStyleOptionTitleBar opt;
    opt.rect = QRect(0, 0, 120, 18);
    opt.palette = pal;
    opt.text = "Title";
    opt.titleBarState = QStyle::State_Active;
    // Qt's common style reserves a place for the close button when the system menu hint is among
    // the flags.
    opt.titleBarFlags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    opt.state = QStyle::State_Enabled | QStyle::State_Active;
    opt.subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarCloseButton;
    const QImage image = renderInto(QSize(120, 18), [&](QPainter &p) {
        style()->drawComplexControl(QStyle::CC_TitleBar, &opt, &p, nullptr);
    });
    EXPECT_EQ(rgbAt(image, 0, 9), rgbOf(pal.color(QPalette::Button)));
    EXPECT_EQ(rgbAt(image, 60, 0), rgbOf(pal.color(QPalette::Button)));
    EXPECT_EQ(rgbAt(image, 1, 17), rgbOf(pal.color(QPalette::Active, QPalette::Dark)));
    const QRect close = style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, nullptr);
    // The button carries the hover fill although no sub-control is marked as active in the option.
    EXPECT_EQ(rgbAt(image, close.left() + 1, close.top() + 2), rgbOf(hoverFillColor()));
}

// In a 20 by 20 cell the middle is 10. The box reaches four pixels to each side, from 6 to 14,
// which makes it 9 by 9.
TEST(VeskStyle, TreeBranchBoxAndDottedLines)
{
    const QPalette pal = QApplication::palette();
    const QRect r(0, 0, 20, 20);
    const QImage closed = drawPrimitiveImage(
        QStyle::PE_IndicatorBranch, QStyle::State_Children | QStyle::State_Item | QStyle::State_Sibling, r,
        QSize(20, 20));
    const QRgb dark = rgbOf(pal.color(QPalette::Dark));
    const QRgb text = rgbOf(pal.color(QPalette::Text));
    EXPECT_EQ(rgbAt(closed, 6, 6), dark);     // box corner (6, mid - 4)
    EXPECT_EQ(rgbAt(closed, 14, 14), dark);   // 9 × 9 box
    EXPECT_EQ(rgbAt(closed, 9, 10), text);    // minus
    EXPECT_EQ(rgbAt(closed, 10, 8), text);    // plus bar of a closed item
    const QImage open = drawPrimitiveImage(
        QStyle::PE_IndicatorBranch, QStyle::State_Children | QStyle::State_Open | QStyle::State_Item, r, QSize(20, 20));
    // The vertical stroke is gone in an open item, which leaves the minus.
    EXPECT_NE(rgbAt(open, 10, 8), text);
    // A leaf: dotted lines only, every other pixel.
    const QImage leaf = drawPrimitiveImage(QStyle::PE_IndicatorBranch, QStyle::State_Item | QStyle::State_Sibling, r,
                                           QSize(20, 20));
    // With a sibling below, the line runs through all 20 rows; every other pixel gives 10 dots.
    int dots = 0;
    for (int y = 0; y < 20; ++y)
        dots += rgbAt(leaf, 10, y) == dark;
    EXPECT_EQ(dots, 10);
    EXPECT_NE(rgbAt(leaf, 10, 0), rgbAt(leaf, 10, 1));
    // The arm to the right, towards the item's text, is dotted as well and has a dot at column 13.
    EXPECT_EQ(rgbAt(leaf, 13, 10), dark);
}

// Three icons are the style's own pictures, recognised by their single size, the warning being 31
// wide; the question mark is still taken from the base style.
TEST(VeskStyle, MessageBoxImages)
{
    EXPECT_EQ(style()->standardIcon(QStyle::SP_MessageBoxInformation).availableSizes(), QList<QSize>{QSize(32, 32)});
    EXPECT_EQ(style()->standardIcon(QStyle::SP_MessageBoxWarning).availableSizes(), QList<QSize>{QSize(31, 32)});
    EXPECT_EQ(style()->standardIcon(QStyle::SP_MessageBoxCritical).availableSizes(), QList<QSize>{QSize(32, 32)});
    std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
    EXPECT_EQ(style()->standardPixmap(QStyle::SP_MessageBoxQuestion).toImage(),
              windows->standardPixmap(QStyle::SP_MessageBoxQuestion).toImage());
}

TEST(VeskStyle, ToolBarExtensionIconsAreTheBaseStylesPictures)
{
    // Read without the toolkit's image reader, they must be its pictures at every size and direction.
    std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
    for (const QStyle::StandardPixmap pixmap : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            // Names the combination in a failure message, as the same checks run four times.
            SCOPED_TRACE(testing::Message() << "pixmap " << int(pixmap) << ", direction " << int(direction));
            QStyleOption option;
            option.direction = direction;
            // Both styles get the same option, since the direction in it selects the picture.
            const QIcon ours = style()->standardIcon(pixmap, &option);
            const QIcon theirs = windows->standardIcon(pixmap, &option);
            // Proves that the style has a picture of its own; otherwise equality below could come
            // from simply passing the request on.
            ASSERT_FALSE(VeskStyle::toolBarExtensionIcon(pixmap, direction == Qt::RightToLeft).isNull());
            ASSERT_EQ(ours.availableSizes(), theirs.availableSizes());
            // Guards against comparing two empty lists, which would also be equal.
            EXPECT_EQ(ours.availableSizes().size(), 3);
            // Both images are converted to one format, because QImage comparison would otherwise
            // see differences that come from storage alone.
            for (const QSize size : theirs.availableSizes())
                EXPECT_EQ(ours.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                          theirs.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32));
        }
    }
    EXPECT_TRUE(VeskStyle::toolBarExtensionIcon(QStyle::SP_TitleBarCloseButton, false).isNull());
}

namespace {

// A white picture with four special pixels, each standing for one rule of the silhouette: black,
// exact #c0c0c0, a colour one step away from it, and black that is not fully opaque.
QPixmap drawnIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgba(255, 255, 255, 255));
    image.setPixel(3, 3, qRgba(0, 0, 0, 255));
    image.setPixel(4, 3, qRgba(0xc0, 0xc0, 0xc0, 255));
    image.setPixel(5, 3, qRgba(0xc0, 0xc0, 0xc1, 255));
    image.setPixel(6, 3, qRgba(0, 0, 0, 200));   // anti-aliased edge
    return QPixmap::fromImage(image);
}

// An icon whose pixmaps ask the factory again while it is making one.
class NestingEngine : public QIconEngine
{
public:
    explicit NestingEngine(VeskIconFactory *factory) : m_factory(factory) {}
    void paint(QPainter *, const QRect &, QIcon::Mode, QIcon::State) override {}
    // The factory pointer is shared with the copy and not owned by either.
    QIconEngine *clone() const override { return new NestingEngine(m_factory); }
    // Called while the factory is making a disabled pixmap from this icon. It asks for another one
    // and records whether it got any, then returns a normal picture so that the outer request can
    // succeed.
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        nested = m_factory->createPixmap(QIcon(drawnIcon()), size, QIcon::Disabled, QIcon::Off).has_value();
        asked = true;
        return drawnIcon();
    }
    VeskIconFactory *m_factory;
    bool asked = false;
    // Starts as true so that the expected false can come only from a refused inner request, not
    // from an untouched field.
    bool nested = true;
};

} // namespace

// Opaque pixels become the palette's Dark, while white, #c0c0c0 and anything partly transparent
// disappear. The comparison is exact: #c0c0c1 is kept.
TEST(VeskIconFactory, DisabledIconsAreDarkSilhouettes)
{
    const QRgb dark = QApplication::palette().color(QPalette::Dark).rgb();
    const QImage out = VeskIconFactory::makeDisabledPixmap(drawnIcon(), QApplication::palette())
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(out.pixel(3, 3), dark | 0xff000000u);
    EXPECT_EQ(out.pixel(4, 3), 0u);   // exactly #c0c0c0 vanishes
    EXPECT_EQ(out.pixel(5, 3), dark | 0xff000000u);
    EXPECT_EQ(out.pixel(6, 3), 0u);   // not fully opaque
    EXPECT_EQ(out.pixel(0, 0), 0u);   // white

    // The toolkit asks the style for disabled variants; the factory's silhouette comes back.
    const QIcon icon(drawnIcon());
    // Asks for the picture's own size of 16, so no scaling blurs the single pixels.
    const QImage viaIcon = icon.pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(viaIcon.pixel(3, 3), dark | 0xff000000u);
    // Compares the alpha alone, because the colour of a fully transparent pixel has no meaning.
    EXPECT_EQ(qAlpha(viaIcon.pixel(0, 0)), 0);
    // Other variants are the toolkit's.
    EXPECT_EQ(icon.pixmap(16, 16, QIcon::Active).toImage().convertToFormat(QImage::Format_ARGB32).pixel(0, 0),
              qRgba(255, 255, 255, 255));
}

// Anything but Disabled with Off yields an empty result, which leaves that variant to the toolkit.
TEST(VeskIconFactory, OnlyDisabledOffVariantsAndNoNesting)
{
    VeskIconFactory factory;
    const QIcon icon(drawnIcon());
    EXPECT_FALSE(factory.createPixmap(icon, QSize(16, 16), QIcon::Active, QIcon::Off));
    EXPECT_FALSE(factory.createPixmap(icon, QSize(16, 16), QIcon::Selected, QIcon::Off));
    EXPECT_FALSE(factory.createPixmap(icon, QSize(16, 16), QIcon::Disabled, QIcon::On));
    EXPECT_TRUE(factory.createPixmap(icon, QSize(16, 16), QIcon::Disabled, QIcon::Off));
    // The QIcon below takes ownership; the raw pointer stays usable for as long as that icon
    // lives.
    auto *engine = new NestingEngine(&factory);
    const QIcon nesting(engine);
    // The outer request succeeds although the one made inside it is turned down, which is what
    // stops the factory from calling itself without end.
    EXPECT_TRUE(factory.createPixmap(nesting, QSize(16, 16), QIcon::Disabled, QIcon::Off));
    EXPECT_TRUE(engine->asked);
    EXPECT_FALSE(engine->nested);
    // The marker for work in progress has to be cleared afterwards, or later icons would be
    // refused as nested.
    EXPECT_FALSE(VeskIconFactory::isMakingDisabledPixmap());
}

// Raised and pressed parts are told apart by their edge pixels, patterned fills by neighbouring
// pixels that differ.
TEST(VeskStyle, HeaderSectionsAndScrollBarButtons)
{
    const QPalette pal = QApplication::palette();
    // Paints on black instead of the usual white, so a gap left by a pattern cannot be mistaken
    // for a light palette colour.
    auto control = [&](QStyle::ControlElement ce, QStyle::State state) {
        return renderInto(QSize(40, 20), [&](QPainter &p) {
            QStyleOptionSlider opt;   // serves headers too: only rect, state and palette are read
            opt.rect = QRect(0, 0, 40, 20);
            opt.palette = pal;
            opt.state = state;
            style()->drawControl(ce, &opt, &p, nullptr);
        }, Qt::black);   // the Dense4 patterns leave the background between their dots
    };
    const QImage plain = control(QStyle::CE_HeaderSection, QStyle::State_Enabled);
    EXPECT_EQ(rgbAt(plain, 20, 10), rgbOf(pal.color(QPalette::Button)));
    EXPECT_EQ(rgbAt(plain, 0, 10), rgbOf(pal.color(QPalette::Light)));    // raised shading
    const QImage on = control(QStyle::CE_HeaderSection, QStyle::State_Enabled | QStyle::State_On);
    EXPECT_NE(rgbAt(on, 20, 10), rgbAt(on, 21, 10));                       // Dense4 pattern
    EXPECT_EQ(rgbAt(on, 0, 10), rgbOf(pal.color(QPalette::Dark)));        // sunken shading

    const QImage raised = control(QStyle::CE_ScrollBarAddLine, QStyle::State_Enabled);
    EXPECT_EQ(rgbAt(raised, 39, 19), rgbOf(pal.color(QPalette::Shadow)));
    const QImage pressed = control(QStyle::CE_ScrollBarAddLine, QStyle::State_Enabled | QStyle::State_Sunken);
    // Two opposite corners have the same colour, so a pressed button has a plain outline and no
    // shading.
    EXPECT_EQ(rgbAt(pressed, 0, 0), rgbOf(pal.color(QPalette::Dark)));    // a flat box
    EXPECT_EQ(rgbAt(pressed, 39, 19), rgbOf(pal.color(QPalette::Dark)));
    // Disabled: Dense4 of Light over Button, whatever lay under the bar.
    const QImage slider = control(QStyle::CE_ScrollBarSlider, QStyle::State_None);
    const QRgb light = rgbOf(pal.color(QPalette::Light));
    const QRgb button = rgbOf(pal.color(QPalette::Button));
    // Counts both colours over all 40 * 20 = 800 pixels; the pattern is half dots, so 400 of each
    // are expected.
    int lights = 0;
    int buttons = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb c = rgbAt(slider, x, y);
            lights += c == light;
            buttons += c == button;
            // Any third colour, such as the black background, means that Button was not filled in
            // first.
            ASSERT_TRUE(c == light || c == button) << x << "," << y;
        }
    EXPECT_EQ(lights, buttons);
    EXPECT_NE(rgbAt(slider, 10, 10), rgbAt(slider, 11, 10));
}

TEST(VeskStyle, ADisabledScrollBarIsAQuietCheckNotABlackBand)
{
    // A page that fits: the bar is disabled and its slider fills the groove.
    QScrollBar bar(Qt::Vertical);
    // An empty range leaves nothing to scroll, so the slider takes all the space between the
    // buttons.
    bar.setRange(0, 0);
    bar.setEnabled(false);
    bar.resize(16, 200);
    // Nothing under the bar is painted first, as in the help view where it showed black and white.
    QPixmap picture(bar.size());
    picture.fill(Qt::black);
    // Empty flags leave out the window background that render() draws by default, so black remains
    // wherever the bar itself does not paint.
    bar.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    // The directory may not exist yet, and saving does not create it.
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(picture.save(QStringLiteral(KESTRUN_SCREENS_DIR "/scrollbar-disabled.png")));
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const QPalette pal = bar.palette();
    // Counts pixels darker than Mid. The rows from 40 to 159 and columns from 2 to 13 stay clear
    // of the arrow buttons and the edges.
    int dark = 0;
    for (int y = 40; y < 160; ++y)
        for (int x = 2; x < 14; ++x)
            dark += qGray(image.pixel(x, y)) < qGray(pal.color(QPalette::Mid).rgb());
    EXPECT_EQ(dark, 0);
}

// Needs a shown and active window, unlike most tests here, because the highlight depends on real
// keyboard focus.
TEST(VeskStyle, FocusedFlatComboBoxHighlightsItsField)
{
    QToolBar bar;
    auto *combo = new QComboBox(&bar);
    combo->addItems({"Debug", "Release"});
    combo->resize(100, 20);
    bar.resize(200, 30);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // A widget gets the focus only in the active window, and a window manager might not activate
    // this one unasked.
    QApplication::setActiveWindow(&bar);
    combo->setFocus();
    ASSERT_TRUE(combo->hasFocus());
    const QImage image = grabImage(combo);
    const QPalette pal = combo->palette();
    EXPECT_EQ(rgbAt(image, 3, 3), rgbOf(pal.color(QPalette::Highlight)));
    // The arrow part is a Button-filled box with a Dark outline.
    EXPECT_EQ(rgbAt(image, 88, 0), rgbOf(pal.color(QPalette::Dark)));
    // The arrow part begins at column 88, the width of the field in a 100-pixel flat box, so
    // column 89 is the first one inside its outline.
    EXPECT_EQ(rgbAt(image, 89, 2), rgbOf(pal.color(QPalette::Button)));
}

// A frameless tool bar looks and measures as one whose style sheet takes its border off, on its
// own and inside a pane.
TEST(VeskStyle, FramelessToolBarMatchesTheBorderlessStyleSheet)
{
    // Builds two bars that differ solely in how the border is removed, so any difference in size
    // or pixels comes from that.
    const auto makeBar = [](bool frameless, QWidget *pane) {
        auto *bar = new QToolBar(pane);
        bar->setMovable(false);
        QPixmap icon(16, 16);
        icon.fill(Qt::darkBlue);
        bar->addAction(QIcon(icon), QStringLiteral("One"));
        bar->addSeparator();
        // The checkable button adds a second kind of content after the separator.
        bar->addAction(QIcon(icon), QStringLiteral("Two"))->setCheckable(true);
        if (frameless)
            VeskStyle::setFrameless(bar);
        else
            bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
        bar->resize(120, 30);
        return bar;
    };
    for (const bool inPane : {false, true}) {
        SCOPED_TRACE(inPane ? "in a pane" : "on its own");
        QWidget framelessPane, sheetPane;
        std::unique_ptr<QToolBar> framelessOwned, sheetOwned;
        QToolBar *frameless = makeBar(true, inPane ? &framelessPane : nullptr);
        QToolBar *sheet = makeBar(false, inPane ? &sheetPane : nullptr);
        // Bars without a parent are handed to the smart pointers; those in a pane are deleted by
        // it.
        if (!inPane) {
            framelessOwned.reset(frameless);
            sheetOwned.reset(sheet);
        }
        EXPECT_TRUE(VeskStyle::isFrameless(frameless));
        EXPECT_FALSE(VeskStyle::isFrameless(sheet));
        // The mark must not work through a style sheet, and a style sheet must not count as the
        // mark.
        EXPECT_TRUE(frameless->styleSheet().isEmpty());
        EXPECT_EQ(style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, frameless), 0);
        EXPECT_EQ(frameless->sizeHint(), sheet->sizeHint());
        // The whole picture is compared, so background, spacing and separator have to match as
        // well as the missing border.
        EXPECT_EQ(frameless->grab().toImage(), sheet->grab().toImage());
    }
    QToolBar plain;
    // An unmarked bar has a frame, which shows that the 0 above is the effect of the mark.
    EXPECT_GT(style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, &plain), 0);
}
