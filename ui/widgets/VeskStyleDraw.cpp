// Drawing of primitives, controls and complex controls by the IDE's style.

#include "ui/widgets/VeskStyle.h"

#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/StyleColors.h"

#include <QBitmap>
#include <QComboBox>
#include <qdrawutil.h>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

using namespace StyleColors;

namespace {

// Fill of a raised, pressed or checked tool button (and its drop-down part).
QColor toolButtonFill(QStyle::State s)
{
    // Three cases tested in this order: pressed or checked under the mouse takes the pressed
    // colour, checked without the mouse takes the checked colour, and the rest takes the hover
    // colour. A button that is sunken but neither checked nor under the mouse therefore shows the
    // hover colour.
    if ((s & QStyle::State_MouseOver) && (s & (QStyle::State_Sunken | QStyle::State_On)))
        return pressedFillColor();
    if (s & QStyle::State_On)
        return checkedFillColor();
    return hoverFillColor();
}

// QPainter::drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
// height, so the size is cut by one to keep the line inside r. A 10 by 10 rectangle at 0,0 is
// drawn as 9 by 9 and paints pixels 0 to 9. The caller's pen and brush come back unchanged.
void outline(QPainter *p, const QRect &r, const QColor &color)
{
    p->save();
    p->setPen(color);
    p->setBrush(Qt::NoBrush);
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->restore();
}

// Frames count as shown while the settings object is null or holds no such value; only an existing
// value can turn them off.
bool statusBarFramesShown()
{
    if (environmentSettings)
        if (EnvironmentPropertyValue *v = environmentSettings->value(EnvironmentSetting::StatusBarFramePanes))
            return v->boolValue();
    return true;
}

// Dotted-line bitmaps of the tree branches: odd positions set.
const QBitmap &verticalDots()
{
    // Built at the first call and kept from then on. The picture is 129 rows high, one more than
    // the 128 drawn at a time, so that dottedVertical can start at row 1 and still have a full
    // tile.
    static const QBitmap bitmap = [] {
        QImage image(1, 129, QImage::Format_Mono);
        image.fill(0);
        for (int i = 1; i < 128; i += 2)
            image.setPixel(0, i, 1);
        return QBitmap::fromImage(image);
    }();
    return bitmap;
}

const QBitmap &horizontalDots()
{
    // No spare column here, unlike verticalDots: dottedHorizontal always reads from column 0.
    static const QBitmap bitmap = [] {
        QImage image(128, 1, QImage::Format_Mono);
        image.fill(0);
        for (int i = 1; i < 128; i += 2)
            image.setPixel(i, 0, 1);
        return QBitmap::fromImage(image);
    }();
    return bitmap;
}

// A QBitmap is painted in the painter's pen colour, so the caller sets the pen first. x2 is
// exclusive and the last tile is cut to what is left: 300 pixels are drawn as 128, 128 and 44.
// Nothing is drawn when x2 is not greater than x1.
void dottedHorizontal(QPainter *p, int x1, int x2, int y)
{
    for (int x = x1; x < x2; x += 128)
        p->drawPixmap(x, y, horizontalDots(), 0, 0, std::min(128, x2 - x), 1);
}

// The end y2 is exclusive, and the pen gives the colour as in dottedHorizontal.
void dottedVertical(QPainter *p, int x, int y1, int y2, int dotOffset)
{
    // Ties the dots to the parity of the y coordinate instead of the start of the line, so pieces
    // drawn for neighbouring rows join without a doubled dot or gap. With dotOffset 0, a line from
    // y 20 reads from bitmap row 0 and one from y 21 reads from row 1; in both, y 22 comes from an
    // even bitmap row. Tiles step by 128, an even number, so one start value serves them all.
    const int start = (y1 & 1) != dotOffset ? 1 : 0;
    for (int y = y1; y < y2; y += 128)
        p->drawPixmap(x, y, verticalDots(), 0, start, 1, std::min(128, y2 - y));
}

} // namespace

// A case that returns replaces the base style's drawing entirely; one that breaks out of the
// switch hands the unchanged option to the base style at the end.
void VeskStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *opt, QPainter *p,
                              const QWidget *widget) const
{
    const QRect r = opt->rect;
    const QPalette &pal = opt->palette;
    switch (element) {
    case PE_PanelToolBar:
        if (isFrameless(widget))
            return;
        break;
    case PE_PanelButtonTool:
        // Only auto-raise buttons get the flat look; other tool buttons, such as the title bar's
        // maximize button, fall through to the base style's panel.
        if (opt->state & State_AutoRaise) {
            // The flag is a raw bit that drawToolButton adds to the state, hence the test on the
            // plain integer rather than on a named State value.
            if (!(uint(opt->state) & outlineOnlyFlag))
                p->fillRect(r, toolButtonFill(opt->state));
            outline(p, r, highlightBorderColor());
            return;
        }
        break;
    case PE_IndicatorButtonDropDown:
        p->fillRect(r, toolButtonFill(opt->state));
        // The outline starts one pixel further left than the fill, so where the drop-down part
        // adjoins the button, its left edge lands on the button's right edge and the two share one
        // line. For r.x() 23 the edge is at 22.
        outline(p, QRect(r.x() - 1, r.y(), r.width() + 1, r.height()), highlightBorderColor());
        return;
    case PE_FrameMenu:
        if ((widget && widget->inherits("VeskPopupMenu")) || isFrameless(widget))
            return;   // the menu draws its own joined frame; a frameless tool bar has none
        qDrawPlainRect(p, r, pal.color(QPalette::WindowText), 1, nullptr);
        return;
    // Returning without drawing keeps the base style from painting a panel or a handle here.
    case PE_PanelMenuBar:
    case PE_IndicatorDockWidgetResizeHandle:
        return;
    case PE_IndicatorToolBarSeparator: {
        p->save();
        p->setPen(pal.color(QPalette::Mid));
        const int x = (r.left() + r.right()) / 2;
        p->drawLine(x, r.top() + 1, x, r.bottom() - 1);
        p->restore();
        return;
    }
    case PE_FrameStatusBarItem:
        // Besides the setting, the position decides: a section that starts 20 pixels or less from
        // the left gets no frame.
        if (statusBarFramesShown() && r.left() > 20)
            qDrawPlainRect(p, r, pal.color(QPalette::Mid), 1, nullptr);
        return;
    // MDI subwindows keep the base style's frame, just as drawComplexControl leaves their title
    // bars to it.
    case PE_FrameWindow:
        if (widget && widget->inherits("QMdiSubWindow"))
            break;
        qDrawPlainRect(p, r, pal.color(QPalette::Dark), 2, nullptr);
        return;
    case PE_IndicatorBranch:
        drawBranch(opt, p, widget);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, opt, p, widget);
}

// All parts hang on two axes: the stem at x + 10 and the row's middle. The box covers x + 6 to x +
// 14 and mid - 4 to mid + 4, because an 8 by 8 drawRect paints 9 pixels, and so it is centred on
// the stem. In a row from 0 with height 16, mid is 8, the box takes rows 4 to 12, and the stem
// takes rows 0 to 3 and, with a following sibling, 13 to 15.
void VeskStyle::drawBranch(const QStyleOption *opt, QPainter *p, const QWidget *widget) const
{
    const QRect r = opt->rect;
    const QPalette &pal = opt->palette;
    bool drawLines = true;
    bool gridLines = false;
    if (widget && widget->inherits("VeskListView")) {
        const QVariant mode = widget->property("branchLineMode");
        // Lines are on when the property is missing, and otherwise only for the value 1. Other
        // widgets keep the defaults: lines, but no grid.
        drawLines = !mode.isValid() || mode.toInt() == 1;
        gridLines = widget->property("gridLines").toBool();
    }
    p->save();
    if (gridLines) {
        p->setPen(pal.color(QPalette::Button));
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    const int x = r.left();
    const int mid = r.top() + r.height() / 2;
    const int dotOffset = 0;
    const bool box = opt->state & State_Children;
    p->setPen(pal.color(QPalette::Dark));
    if (drawLines) {
        if (opt->state & (State_Item | State_Sibling | State_Children)) {
            if (opt->state & State_Item) {
                // The stem's end is exclusive, so with a box it stops at row mid - 5, just above
                // it. The horizontal part starts at x + 15, just right of the box, or at x + 11
                // beside the bare stem, and r.right() + 1 takes it to the last column.
                dottedVertical(p, x + 10, r.top(), box ? mid - 4 : mid, dotOffset);
                dottedHorizontal(p, x + (box ? 15 : 11), r.right() + 1, mid);
            }
            // The stem goes on downwards only if another sibling follows. It starts under the box,
            // or in the middle for an item without one. A column that belongs to neither an item
            // nor a box is passed through from the top, which carries an ancestor's line past its
            // descendants.
            if (opt->state & State_Sibling)
                dottedVertical(p, x + 10, box ? mid + 5 : (opt->state & State_Item) ? mid : r.top(), r.bottom() + 1,
                               dotOffset);
        }
    }
    if (box) {
        p->setPen(pal.color(QPalette::Dark));
        p->setBrush(Qt::NoBrush);
        p->drawRect(x + 6, mid - 4, 8, 8);
        p->setPen(pal.color(QPalette::Text));
        p->drawLine(x + 8, mid, x + 12, mid);
        // The horizontal stroke is always there; the vertical one turns the minus of an open
        // branch into the plus of a closed one.
        if (!(opt->state & State_Open))
            p->drawLine(x + 10, mid - 2, x + 10, mid + 2);
    }
    p->restore();
}

void VeskStyle::drawControl(ControlElement element, const QStyleOption *opt, QPainter *p,
                            const QWidget *widget) const
{
    const QRect r = opt->rect;
    const QPalette &pal = opt->palette;
    switch (element) {
    case CE_ToolBar:
        if (isFrameless(widget))
            return;
        break;
    case CE_MenuItem:
        drawMenuItem(opt, p, widget);
        return;
    case CE_MenuBarItem: {
        const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(opt);
        if (!mi)
            break;
        p->fillRect(r, pal.button());
        const bool selected = opt->state & State_Selected;
        // Selected alone means highlighted; selected and sunken together mean that the item's menu
        // is open. The two looks exclude each other.
        const bool open = selected && (opt->state & State_Sunken);
        if (selected && !open) {
            p->fillRect(r, hoverFillColor());
            outline(p, r, highlightBorderColor());
        } else if (open) {
            // Not a member of the style but shared state written from a const method: each paint
            // of an open item overwrites it, so it holds the width of the one painted last.
            menuBarJoinWidth = r.width();
            p->fillRect(r, pal.color(QPalette::Midlight));
            // One pixel taller than the item, so the bottom edge falls on the row below and the
            // item itself shows three sides. For an item at y 0 with height 20 that edge is at row
            // 20, while the item ends at row 19.
            outline(p, QRect(r.x(), r.y(), r.width(), r.height() + 1), pal.color(QPalette::Dark));
        }
        int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        // The ampersand is still taken out of the text; only the underline is left off.
        if (!styleHint(SH_UnderlineShortcut, opt, widget))
            flags |= Qt::TextHideMnemonic;
        drawItemText(p, r, flags, pal, opt->state & State_Enabled, mi->text, QPalette::ButtonText);
        return;
    }
    case CE_ToolButtonLabel:
        drawToolButtonLabel(opt, p, widget);
        return;
    case CE_HeaderSection: {
        const bool on = opt->state & State_On;
        const bool down = opt->state & State_Sunken;
        // The pattern is for a section that is on but not being pressed; while pressed it has the
        // plain button fill. Both states use the sunken panel.
        const QBrush fill = on && !down ? QBrush(pal.color(QPalette::Light), Qt::Dense4Pattern) : pal.button();
        qDrawShadePanel(p, r, pal, down || on, 1, &fill);
        return;
    }
    // Splitters stay blank: the base style is not asked either.
    case CE_Splitter:
        return;
    case CE_ScrollBarSlider:
        if (!(opt->state & State_Enabled)) {
            // Opaque: the pattern's gaps are the button colour, never whatever lay under the bar
            // (unpainted, that is black: a black and white band beside the window).
            if (!pal.brush(QPalette::Light).texture().isNull()) {
                p->fillRect(r, pal.brush(QPalette::Light));
            } else {
                // The order counts: the solid fill must lie under the pattern, which leaves its
                // gaps unpainted.
                p->fillRect(r, pal.button());
                p->fillRect(r, QBrush(pal.color(QPalette::Light), Qt::Dense4Pattern));
            }
        } else {
            const QBrush fill = pal.button();
            qDrawWinPanel(p, r, pal, false, &fill);
        }
        return;
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine: {
        if (opt->state & State_Sunken) {
            p->save();
            p->setPen(pal.color(QPalette::Dark));
            p->setBrush(pal.button());
            p->drawRect(r.adjusted(0, 0, -1, -1));
            p->restore();
        } else {
            const QBrush fill = pal.button();
            qDrawWinPanel(p, r, pal, false, &fill);
        }
        const bool horizontal = opt->state & State_Horizontal;
        PrimitiveElement arrow;
        if (element == CE_ScrollBarAddLine)
            arrow = horizontal ? PE_IndicatorArrowRight : PE_IndicatorArrowDown;
        else
            arrow = horizontal ? PE_IndicatorArrowLeft : PE_IndicatorArrowUp;
        // The copy keeps the scroll bar button's rectangle, palette and state, so the arrow is
        // drawn with the same enabled and sunken bits as its button. Going through proxy() lets a
        // style set on top of this one replace the arrow.
        QStyleOption arrowOption = *opt;
        proxy()->drawPrimitive(arrow, &arrowOption, p, widget);
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawControl(element, opt, p, widget);
}

// The row is built from back to front: background, check frame, icon or check mark, text, shortcut
// and submenu arrow. Later parts paint over earlier ones, so the order must stay. A widget that is
// not a QMenu, or an option of another type, gets nothing at all, not even the base style's item.
void VeskStyle::drawMenuItem(const QStyleOption *opt, QPainter *p, const QWidget *widget) const
{
    const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(opt);
    if (!widget || !widget->inherits("QMenu") || !mi)
        return;
    const QRect r = mi->rect;
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const QPalette &pal = mi->palette;
    const Qt::LayoutDirection dir = mi->direction;
    const bool dis = !(mi->state & State_Enabled);
    const bool act = mi->state & State_Selected;
    const bool checkable = isCheckableMenu(widget);
    // m is the width of the icon column, on which the strip, the check frame and the text start
    // depend. A checkable menu whose widest icon is 16 pixels gets 22, while one with 32-pixel
    // icons keeps 32.
    int m = mi->maxIconWidth;
    if (checkable)
        m = std::max(m, 22);
    const int t = mi->reservedShortcutWidth;

    if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
        p->save();
        // The fixed 23 and 29 agree with the m + 1 strip and the m + 7 text start of ordinary
        // items when m is 22. A separator does not use m itself.
        p->fillRect(x, y, 23, h, pal.button());
        p->fillRect(x + 23, y, w - 23, h, pal.base());
        p->setPen(pal.color(QPalette::Button));
        // With clipping off the line may run past the item's right edge, up to w + 2; the restore
        // below brings the caller's clip back.
        p->setClipping(false);
        p->drawLine(29, y + h / 2, w + 2, y + h / 2);
        p->restore();
        return;
    }
    if (mi->menuItemType == QStyleOptionMenuItem::EmptyArea)
        return;

    const QRect vr = visualRect(dir, r, QRect(x, y, m, h));
    const int vx = vr.left();
    if (act) {
        // A selected but disabled item keeps the plain background and shows the selection by its
        // outline alone.
        if (dis)
            p->fillRect(vx, y, w, h, pal.base());
        else
            p->fillRect(vx, y, w, h, hoverFillColor());
        outline(p, QRect(vx, y, w, h), highlightBorderColor());
    } else {
        p->fillRect(vx, y, m + 1, h, pal.button());
        p->fillRect(vx + m + 1, y, w - m, h, pal.base());
    }
    // The checked bit counts only for an entry that can be checked at all.
    const bool checked = mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked;
    if (checked) {
        p->fillRect(vx + 1, y + 2, m - 2, h - 3, act && !dis ? pressedFillColor() : checkedFillColor());
        outline(p, QRect(vx + 1, y + 1, m - 2, h - 2), highlightBorderColor());
    }
    if (!mi->icon.isNull()) {
        // Disabled goes before active, so a greyed entry keeps its grey icon under the mouse.
        const QIcon::Mode mode = dis ? QIcon::Disabled : act ? QIcon::Active : QIcon::Normal;
        const int iconSize = pixelMetric(PM_SmallIconSize, opt, widget);
        const QPixmap pixmap = mi->icon.pixmap(QSize(iconSize, iconSize), mode,
                                               checkable && checked ? QIcon::On : QIcon::Off);
        // Centred by logical size: on a display with a pixel ratio of 2, a 32-pixel pixmap counts
        // as 16. An entry with an icon gets no check mark, so when checked, it shows this by the
        // filled frame behind the icon and the icon's On picture.
        QRect pr(QPoint(0, 0), pixmap.deviceIndependentSize().toSize());
        pr.moveCenter(vr.center());
        p->setPen(pal.color(QPalette::Text));
        p->drawPixmap(pr.topLeft(), pixmap);
    } else if (checkable && checked) {
        // A copy, because rectangle and state are changed for the mark while the option itself is
        // const and still needed below.
        QStyleOptionMenuItem check = *mi;
        check.rect = visualRect(dir, r, QRect(x + 2, y + 2, m - 6, h - 4));
        check.state = dis ? State_None : State_Enabled;
        if (act)
            check.state |= State_On;
        QProxyStyle::drawPrimitive(PE_IndicatorMenuCheckMark, &check, p, widget);
    }
    const QColor textColor = dis ? pal.color(QPalette::Mid) : pal.color(QPalette::ButtonText);
    p->setPen(textColor);
    // The text starts 7 pixels after the icon column. With x 0, m 22, w 200 and t 40 it begins at
    // 29 and has 200 - 29 - 40 + 1 = 132 pixels.
    const int xm = m + 7;
    const QRect tr = visualRect(dir, r, QRect(x + xm, y + 2, w - xm - t + 1, h - 4));
    const int xv = tr.left();
    QString text = mi->text;
    if (!text.isNull()) {
        int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        const int tab = int(text.indexOf(QLatin1Char('\t')));
        // A tab in the entry's text parts the label from the shortcut. The shortcut is drawn
        // first, from the part after the tab, and then text is cut down to the label. Without a
        // tab the whole text is the label.
        if (tab >= 0) {
            // Leaves 26 pixels free at the far end, where the submenu arrow goes. With w 200 and t
            // 40 the shortcut takes 134 to 173.
            const QRect sr = visualRect(dir, r, QRect(x + w - t - 26, y + 2, t, h - 4));
            p->drawText(sr, flags | (dir == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight), text.mid(tab + 1));
            text = text.left(tab);
        }
        p->drawText(QRect(xv, y + 2, w - xm - t + 1, h - 4),
                    flags | (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft), text);
    }
    if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow's square is about half the row's height and ends 8 pixels before the edge. For
        // h 22 and w 200, dim is 9 and the square starts at 183.
        const int dim = (h - 4) / 2;
        QStyleOption arrow = *opt;
        arrow.rect = visualRect(dir, r, QRect(x + w - 8 - dim, y + h / 2 - dim / 2, dim, dim));
        if (act) {
            arrow.state = State_Enabled;
            // The arrow must match the text, so both palette roles that an arrow may be drawn with
            // get the text's colour.
            arrow.palette.setColor(QPalette::ButtonText, textColor);
            arrow.palette.setColor(QPalette::WindowText, textColor);
        } else {
            arrow.state = dis ? State_None : State_Enabled;
        }
        proxy()->drawPrimitive(dir == Qt::RightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &arrow, p,
                               widget);
    }
}

// Draws the arrow, the text, the icon, or icon and text, in the rectangle that drawToolButton has
// already cut by the frame width. The button's panel must be painted before, as nothing here fills
// the background.
void VeskStyle::drawToolButtonLabel(const QStyleOption *opt, QPainter *p, const QWidget *widget) const
{
    const auto *tb = qstyleoption_cast<const QStyleOptionToolButton *>(opt);
    if (!tb) {
        QProxyStyle::drawControl(CE_ToolButtonLabel, opt, p, widget);
        return;
    }
    int dx = 0, dy = 0;
    // Pressed and checked contents move by the base style's shift. drawToolButton leaves
    // State_Sunken out while only the menu part is pressed, so the label then stays in place
    // unless the button is checked.
    if (tb->state & (State_Sunken | State_On)) {
        dx = pixelMetric(PM_ButtonShiftHorizontal, tb, widget);
        dy = pixelMetric(PM_ButtonShiftVertical, tb, widget);
    }
    QRect r = tb->rect;
    // A button with the Arrow feature shows the arrow alone; its icon and text are skipped.
    if (tb->features & QStyleOptionToolButton::Arrow) {
        PrimitiveElement pe;
        switch (tb->arrowType) {
        case Qt::LeftArrow: pe = PE_IndicatorArrowLeft; break;
        case Qt::RightArrow: pe = PE_IndicatorArrowRight; break;
        case Qt::UpArrow: pe = PE_IndicatorArrowUp; break;
        default: pe = PE_IndicatorArrowDown; break;
        }
        QStyleOption arrow = *tb;
        arrow.rect = r.translated(dx, dy);
        proxy()->drawPrimitive(pe, &arrow, p, widget);
        return;
    }
    const QStyle::State s = tb->state;
    // The same test by which toolButtonFill picks the pressed colour, so the bright text appears
    // on exactly that fill. Change both together.
    const QColor textColor = (s & State_MouseOver) && (s & (State_Sunken | State_On))
                                 ? tb->palette.color(QPalette::Active, QPalette::BrightText)
                                 : tb->palette.color(QPalette::ButtonText);
    int textFlags = Qt::TextShowMnemonic;
    if (!styleHint(SH_UnderlineShortcut, opt, widget))
        textFlags |= Qt::TextHideMnemonic;
    const bool enabled = s & State_Enabled;
    const bool usesTextLabel = tb->toolButtonStyle == Qt::ToolButtonTextBesideIcon
                               || tb->toolButtonStyle == Qt::ToolButtonTextUnderIcon;
    p->save();
    p->setFont(tb->font);
    // Text alone is drawn for the text-only style and also as a stand-by when a button of another
    // style has no icon. A null text goes on to the icon branch.
    if ((tb->icon.isNull() || tb->toolButtonStyle == Qt::ToolButtonTextOnly) && !tb->text.isNull()) {
        QPalette pal = tb->palette;
        pal.setColor(QPalette::ButtonText, textColor);
        drawItemText(p, r.translated(dx, dy), Qt::AlignCenter | textFlags, pal, enabled, tb->text,
                     QPalette::ButtonText);
        p->restore();
        return;
    }
    const QIcon::Mode mode = !enabled ? QIcon::Disabled
                             : (s & (State_Sunken | State_On)) || ((s & State_Raised) && (s & State_AutoRaise))
                                 ? QIcon::Active
                                 : QIcon::Normal;
    const QPixmap pixmap = tb->icon.pixmap(tb->iconSize, mode, (s & State_On) ? QIcon::On : QIcon::Off);
    const QSize ps = pixmap.deviceIndependentSize().toSize();
    if (usesTextLabel && !tb->text.isEmpty()) {
        QRect pr, lr;
        int align;
        if (tb->toolButtonStyle == Qt::ToolButtonTextUnderIcon) {
            // Keeps the font's height and 3 pixels free under the icon. For r from 0 to 39 and a
            // font height of 13, the icon has rows 1 to 23 and the text 23 to 36.
            pr = r.adjusted(0, 1, 0, -(p->fontMetrics().height() + 3));
            lr = r;
            lr.setTop(pr.bottom());
            lr.setBottom(lr.bottom() - 3);
            align = Qt::AlignCenter;
        } else {
            // The icon gets its own width and 8 pixels more: a 16-pixel icon is centred in columns
            // 0 to 23, and the text starts at 23.
            pr = QRect(r.x(), r.y(), ps.width() + 8, r.height());
            lr = r;
            lr.setLeft(pr.right());
            align = Qt::AlignLeft | Qt::AlignVCenter;
        }
        pr.translate(dx, dy);
        lr.translate(dx, dy);
        drawItemPixmap(p, pr, Qt::AlignCenter, pixmap);
        QPalette pal = tb->palette;
        // drawItemText takes its colour from a palette role, so the chosen colour is put into a
        // copy of the palette, for all colour groups.
        pal.setColor(QPalette::ButtonText, textColor);
        drawItemText(p, lr, align | textFlags, pal, enabled, tb->text, QPalette::ButtonText);
    } else {
        drawItemPixmap(p, r.translated(dx, dy), Qt::AlignCenter, pixmap);
    }
    p->restore();
}

void VeskStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *opt, QPainter *p,
                                   const QWidget *widget) const
{
    switch (control) {
    case CC_ToolButton:
        drawToolButton(opt, p, widget);
        return;
    case CC_ComboBox:
        if (isFlatComboBox(widget)) {
            drawFlatComboBox(opt, p, widget);
            return;
        }
        break;
    case CC_TitleBar:
        // Title bars without a widget are drawn here too; only those of MDI subwindows go to the
        // base style.
        if (!widget || !widget->inherits("QMdiSubWindow")) {
            drawTitleBar(opt, p, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, opt, p, widget);
}

// Splits one button state into bflags for the main part and mflags for the menu part, then draws
// the panel, the label, the menu part with its small triangle, and the focus frame, in that order.
void VeskStyle::drawToolButton(const QStyleOptionComplex *opt, QPainter *p, const QWidget *widget) const
{
    const auto *tb = qstyleoption_cast<const QStyleOptionToolButton *>(opt);
    if (!tb) {
        QProxyStyle::drawComplexControl(CC_ToolButton, opt, p, widget);
        return;
    }
    if (widget && (widget->objectName() == QLatin1String("qt_close_button1")
                   || widget->objectName() == QLatin1String("qt_dockwidget_closebutton"))) {
        auto *button = const_cast<QToolButton *>(qobject_cast<const QToolButton *>(widget));
        // Set on the widget itself during painting. The option was filled in before, so the change
        // shows from the next paint on. The check matters because setAutoRaise asks for a repaint,
        // which would otherwise follow every paint.
        if (button && !button->autoRaise())
            button->setAutoRaise(true);
        QProxyStyle::drawComplexControl(CC_ToolButton, opt, p, widget);
        return;
    }
    const QRect button = visualRect(tb->direction, tb->rect, subControlRect(CC_ToolButton, tb, SC_ToolButton, widget));
    const QRect menuArea = visualRect(tb->direction, tb->rect,
                                      subControlRect(CC_ToolButton, tb, SC_ToolButtonMenu, widget));
    // State_Sunken is taken out first and given back only to the parts that are pressed. Pressing
    // the main part sinks both; pressing the menu part sinks only mflags, so the main part's panel
    // and label stay as they are.
    State bflags = tb->state & ~State_Sunken;
    // An auto-raise button at rest or disabled loses State_Raised, and without the sunken or on
    // bit the tests below then draw no panel: it looks flat until the mouse is over it.
    if ((bflags & State_AutoRaise) && (!(bflags & State_MouseOver) || !(bflags & State_Enabled)))
        bflags &= ~State_Raised;
    State mflags = bflags;
    if (tb->state & State_Sunken) {
        if (tb->activeSubControls & SC_ToolButton)
            bflags |= State_Sunken;
        mflags |= State_Sunken;
    }
    if (tb->activeSubControls & SC_ToolButtonMenu)
        mflags |= State_Sunken;

    if (tb->subControls & SC_ToolButton) {
        if (bflags & (State_Sunken | State_On | State_Raised)) {
            QStyleOption tool = *tb;
            tool.rect = button;
            tool.state = bflags;
            // Takes effect in this style's PE_PanelButtonTool case, and there only for auto-raise
            // buttons: the border appears, the fill does not.
            if (widget && widget->objectName() == QLatin1String("clipboard-ring"))
                tool.state = State(uint(tool.state) | outlineOnlyFlag);
            proxy()->drawPrimitive(PE_PanelButtonTool, &tool, p, widget);
        }
    }
    QStyleOptionToolButton label = *tb;
    label.state = bflags;
    const int fw = pixelMetric(PM_DefaultFrameWidth, tb, widget);
    label.rect = button.adjusted(fw, fw, -fw, -fw);
    proxy()->drawControl(CE_ToolButtonLabel, &label, p, widget);

    if (tb->subControls & SC_ToolButtonMenu) {
        if (mflags & (State_Sunken | State_On | State_Raised)) {
            QStyleOption tool = *tb;
            tool.rect = menuArea;
            tool.state = mflags;
            proxy()->drawPrimitive(PE_IndicatorButtonDropDown, &tool, p, widget);
        }
        p->save();
        // Tests the button's own state and not mflags, so the triangle moves whichever part is
        // pressed.
        if (tb->state & State_Sunken)
            p->translate(QProxyStyle::pixelMetric(PM_ButtonShiftHorizontal),
                         QProxyStyle::pixelMetric(PM_ButtonShiftVertical));
        const int cx = menuArea.left() + menuArea.width() / 2;
        const int cy = menuArea.top() + menuArea.height() / 2;
        p->setPen(tb->palette.color((tb->state & State_Enabled) ? QPalette::ButtonText : QPalette::Mid));
        // A triangle pointing down from rows of 5, 3 and 1 pixels, all centred on cx - 1.
        p->drawLine(cx - 3, cy - 1, cx + 1, cy - 1);
        p->drawLine(cx - 2, cy, cx, cy);
        p->drawPoint(cx - 1, cy + 1);
        p->restore();
    }
    // A button that hands its focus to another widget gets no focus frame.
    if (widget && widget->hasFocus() && !widget->focusProxy()) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*tb);
        focus.rect = widget->rect().adjusted(3, 3, -3, -3);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, p, widget);
    }
}

// Needs a real widget, since its name, focus and enabled state are read directly. The text is not
// drawn here: QComboBox paints its label afterwards with the same painter, so the pen and
// background set at the end are left in place on purpose of that step.
void VeskStyle::drawFlatComboBox(const QStyleOptionComplex *opt, QPainter *p, const QWidget *widget) const
{
    const QRect r = opt->rect;
    const QPalette &pal = opt->palette;
    const bool named = widget->objectName().startsWith(QLatin1Char('<'));
    // Leaves the outermost pixel on each side for the border.
    p->fillRect(r.adjusted(1, 1, -1, -1), pal.base());
    if (opt->subControls & SC_ComboBoxArrow) {
        QRect ar = visualRect(opt->direction, r, subControlRect(CC_ComboBox, opt, SC_ComboBoxArrow, widget));
        if (named) {
            QStyleOptionButton bevel;
            bevel.QStyleOption::operator=(*opt);
            bevel.rect = ar;
            bevel.state = State_Raised | (opt->state & State_Enabled);
            proxy()->drawPrimitive(PE_PanelButtonBevel, &bevel, p, widget);
            // The arrow's rectangle is narrowed only after the bevel or box has been painted, so
            // the arrow sits inside its button.
            ar.setLeft(ar.left() + 1);
        } else {
            outline(p, r, pal.color(QPalette::Mid));
            p->save();
            p->setPen(pal.color(QPalette::Dark));
            p->setBrush(pal.button());
            p->drawRect(ar.adjusted(0, 0, -1, -1));
            p->restore();
            ar.adjust(2, 2, -2, -2);
        }
        QStyleOption arrow = *opt;
        arrow.rect = ar;
        // The state is built anew from the widget and the active part, so bits such as mouse-over
        // or focus of the whole box do not reach the arrow.
        arrow.state = State_None;
        if (widget->isEnabled())
            arrow.state |= State_Enabled;
        if (opt->activeSubControls & SC_ComboBoxArrow)
            arrow.state |= State_Sunken;
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, p, widget);
    }
    if (opt->subControls & SC_ComboBoxEditField) {
        const auto *combo = qobject_cast<const QComboBox *>(widget);
        const QRect re = visualRect(opt->direction, r, subControlRect(CC_ComboBox, opt, SC_ComboBoxEditField, widget));
        const bool focus = widget->hasFocus();
        // An editable box has its own line edit over this area, so the highlight is filled only
        // for a box that cannot be edited.
        if (focus && combo && !combo->isEditable())
            p->fillRect(re, pal.highlight());
        if (focus) {
            p->setPen(pal.color(QPalette::Button));
            p->drawLine(re.left(), re.top() - 1, re.width(), re.top() - 1);
            p->drawLine(re.left(), re.bottom() + 1, re.width(), re.bottom() + 1);
            p->setPen(pal.color(QPalette::HighlightedText));
            p->setBackground(pal.highlight());
        } else {
            p->setPen(pal.color(QPalette::Text));
            p->setBackground(pal.window());
        }
    }
}

void VeskStyle::drawTitleBar(const QStyleOptionComplex *opt, QPainter *p, const QWidget *widget) const
{
    const auto *tb = qstyleoption_cast<const QStyleOptionTitleBar *>(opt);
    if (!tb) {
        QProxyStyle::drawComplexControl(CC_TitleBar, opt, p, widget);
        return;
    }
    const QRect r = tb->rect;
    if (tb->subControls & SC_TitleBarLabel) {
        const bool active = tb->titleBarState & State_Active;
        const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
        p->fillRect(r, tb->palette.color(QPalette::Button));
        // Inset by one pixel at the left, top and right but not at the bottom, so the button
        // colour stays as a thin border on three sides.
        p->fillRect(r.adjusted(1, 1, -1, 0), tb->palette.color(group, QPalette::Dark));
        const QRect lr = QProxyStyle::subControlRect(CC_TitleBar, tb, SC_TitleBarLabel, widget).translated(3, 0);
        p->setPen(tb->palette.color(group, QPalette::HighlightedText));
        p->drawText(lr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tb->text);
    }
    // Shared by all the title bar's buttons: panel first, then the image, which moves with the
    // pressed state.
    auto drawButton = [&](SubControl sc, StandardPixmap image, bool autoRaise) {
        QRect br = QProxyStyle::subControlRect(CC_TitleBar, tb, sc, widget);
        if (sc == SC_TitleBarCloseButton)
            br.setTop(br.top() + 1);
        const bool pressed = tb->activeSubControls & sc;
        QStyleOption tool = *tb;
        tool.rect = br;
        // The state is made from scratch, without mouse-over. For the auto-raise close button,
        // toolButtonFill therefore gives the hover colour whether it is pressed or not; only the
        // image's shift shows the press.
        tool.state = (autoRaise ? State_AutoRaise : State_None) | (pressed ? State_Sunken : State_Raised) | State_Enabled;
        proxy()->drawPrimitive(PE_PanelButtonTool, &tool, p, widget);
        const QPixmap pixmap = proxy()->standardIcon(image, tb, widget).pixmap(10, 10);
        QRect pr = br;
        if (pressed)
            pr.translate(QProxyStyle::pixelMetric(PM_ButtonShiftHorizontal),
                         QProxyStyle::pixelMetric(PM_ButtonShiftVertical));
        drawItemPixmap(p, pr, Qt::AlignCenter, pixmap);
    };
    if (tb->subControls & SC_TitleBarCloseButton) {
        // Qt::Tool consists of several bits that it shares with Qt::Popup and Qt::Dialog, so the
        // whole value must be compared; a non-zero test would also accept a dialog.
        const bool tool = (tb->titleBarFlags & Qt::Tool) == Qt::Tool || (widget && widget->inherits("QDockWidget"));
        drawButton(SC_TitleBarCloseButton, tool ? SP_DockWidgetCloseButton : SP_TitleBarCloseButton, true);
    }
    if (tb->subControls & SC_TitleBarMaxButton)
        drawButton(SC_TitleBarMaxButton, SP_TitleBarMaxButton, false);
    // Normal goes before minimize: if both are asked for, only the normal button is drawn. The
    // other buttons are tested independently.
    if (tb->subControls & SC_TitleBarNormalButton)
        drawButton(SC_TitleBarNormalButton, SP_TitleBarNormalButton, false);
    else if (tb->subControls & SC_TitleBarMinButton)
        drawButton(SC_TitleBarMinButton, SP_TitleBarMinButton, false);
    if (tb->subControls & SC_TitleBarShadeButton)
        drawButton(SC_TitleBarShadeButton, SP_TitleBarShadeButton, false);
    if (tb->subControls & SC_TitleBarUnshadeButton)
        drawButton(SC_TitleBarUnshadeButton, SP_TitleBarUnshadeButton, false);
}
