/*
 * Changes selected measures, pictures and sizes of Qt's Windows style and passes other requests on
 * to it. Widgets are told apart at run time by class name, object name or a dynamic property, so
 * renaming a class or object changes its look without a compile error. Tool-bar frames depend on
 * the property set by setFrameless(), and combo boxes on isFlatComboBox(). Standard icons are
 * cached per picture and direction, and disabled icons go to the icon factory's silhouette code
 * while a factory is installed.
 */
#include "ui/widgets/VeskStyle.h"

#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/VeskIconFactory.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

#include <algorithm>

// Shared with VeskPopupMenu, whose drawFrame() reads it and sets it back to 0; 0 means no join.
int menuBarJoinWidth = 0;

// QProxyStyle takes ownership of the base style passed to it.
VeskStyle::VeskStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

VeskStyle::~VeskStyle() = default;

bool VeskStyle::wantedFor(const QString &programPath)
{
    // Searches the whole path, so a directory named "nostyle" counts as much as the program name
    // does.
    return !programPath.contains(QLatin1String("nostyle"), Qt::CaseSensitive);
}

bool VeskStyle::isFlatComboBox(const QWidget *widget)
{
    if (!widget || !widget->inherits("QComboBox"))
        return false;
    // Flat are combo boxes without a parent, those directly in a tool bar and those whose object
    // name starts with '<'.
    return !widget->parentWidget() || widget->parentWidget()->inherits("QToolBar")
           || widget->objectName().startsWith(QLatin1Char('<'));
}

bool VeskStyle::isCheckableMenu(const QWidget *menu)
{
    const QVariant checkable = menu ? menu->property("checkable") : QVariant();
    // A null menu, or one without the property, counts as checkable.
    return !checkable.isValid() || checkable.toBool();
}

namespace {

const char *const framelessProperty = "vesk-frameless";

} // namespace

void VeskStyle::setFrameless(QToolBar *toolBar)
{
    // A style sheet would put a style of its own on the tool bar and on every button in it.
    if (qobject_cast<VeskStyle *>(QApplication::style())) {
        toolBar->setProperty(framelessProperty, true);
        // The tool bar takes its margins from the frame width again.
        QEvent change(QEvent::StyleChange);
        // sendEvent() delivers at once, so the property must be set before it for pixelMetric() to
        // see it.
        QCoreApplication::sendEvent(toolBar, &change);
    } else {
        toolBar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
    }
}

bool VeskStyle::isFrameless(const QWidget *widget)
{
    return widget && widget->property(framelessProperty).toBool();
}

int VeskStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ToolBarFrameWidth:
        if (isFrameless(widget))
            return 0;
        break;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        // Tool buttons keep their contents still when pressed; other buttons shift as in the base
        // style.
        if (widget && widget->inherits("QToolButton"))
            return 0;
        break;
    case PM_SplitterWidth: return 4;
    case PM_ToolBarSeparatorExtent: return 5;
    case PM_ToolBarHandleExtent: return 8;
    case PM_MenuButtonIndicator:
        return widget && widget->objectName() == QLatin1String("clipboard-ring") ? 15 : 10;
    case PM_MenuPanelWidth:
        // Must agree with the two-pixel frame that VeskPopupMenu draws over itself, or the frame
        // would cover its items.
        return widget && widget->inherits("VeskPopupMenu") ? 2 : 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 0;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect VeskStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                const QWidget *widget) const
{
    // The popup list's rectangle stays with the base style, even for flat combo boxes.
    if (control != CC_ComboBox || !isFlatComboBox(widget) || sub == SC_ComboBoxListBoxPopup)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const int w = widget->width();
    const int h = widget->height();
    // A 100 × 22 box in a tool bar gets an edit field 88 wide and an arrow 12 wide. With a '<'
    // name they shrink to 87 × 20 and 11 × 20, which leaves a one-pixel border free.
    const int a = widget->parentWidget() && widget->parentWidget()->inherits("QToolBar") ? 12 : 16;
    const bool named = widget->objectName().startsWith(QLatin1Char('<'));
    switch (sub) {
    case SC_ComboBoxFrame: return widget->rect();
    case SC_ComboBoxEditField: {
        const QRect r(0, 0, w - a, h);
        return named ? r.adjusted(1, 1, 0, -1) : r;
    }
    case SC_ComboBoxArrow: {
        const QRect r(w - a, 0, a, h);
        return named ? r.adjusted(0, 1, -1, -1) : r;
    }
    default: return QRect();
    }
}

QSize VeskStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    if (type == CT_HeaderSection) {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        s.setHeight(s.height() - 2);
        return s;
    }
    if (type != CT_MenuItem)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (!widget || !widget->inherits("QMenu"))
        return size;
    const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!mi)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const bool checkable = isCheckableMenu(widget);
    int w = size.width();
    int h = size.height();
    // A separator's fixed width replaces the measured one, but the column widths below are still
    // added to it.
    if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
        w = 10;
        h = 3;
    } else {
        // isNull() differs from isEmpty(): an empty but non-null text still takes part in the
        // height.
        if (!mi->text.isNull())
            h = std::max(h, widget->fontMetrics().height() + 8);
        if (!mi->icon.isNull())
            h = std::max(h, pixelMetric(PM_SmallIconSize, option, widget) + 4);
        h = std::max(h, 22);
    }
    // A tab means there is a shortcut column. The submenu allowance applies just to entries
    // without one.
    if (mi->text.contains(QLatin1Char('\t')))
        w += 20;
    else if (mi->menuItemType == QStyleOptionMenuItem::SubMenu)
        w += 12;
    // The icon column belongs to the item; this toolkit's menu leaves it out of the contents size.
    const int m = mi->maxIconWidth;
    w += m;
    // A checkable menu widens the icon column to at least 20. Contents 100 wide with a shortcut
    // and 16-pixel icons give 100 + 20 + 16 + 4 + 2 + 20 = 162; without checking it is 158.
    if (checkable)
        w += std::max(0, 20 - m) + 2;
    else if (m > 0)
        w += 2;
    w += 20;
    return QSize(w, h);
}

// Draws the picture from shapes and text at a fixed size. Any kind other than warning and critical
// gets the blue information circle, so callers filter the kinds first.
QPixmap VeskStyle::messageBoxPixmap(StandardPixmap kind)
{
    const QSize size = kind == SP_MessageBoxWarning ? QSize(31, 32) : QSize(32, 32);
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    if (kind == SP_MessageBoxWarning) {
        QPainterPath triangle;
        triangle.moveTo(15.5, 2);
        triangle.lineTo(29.5, 29);
        triangle.lineTo(1.5, 29);
        triangle.closeSubpath();
        p.setPen(QPen(QColor(120, 90, 0), 1.5));
        p.setBrush(QColor(255, 214, 0));
        p.drawPath(triangle);
        p.setPen(Qt::black);
        // The rectangle starts at y = 7 to set the mark in the wider, lower part of the triangle.
        p.drawText(QRect(0, 7, 31, 22), Qt::AlignCenter, QStringLiteral("!"));
    } else if (kind == SP_MessageBoxCritical) {
        p.setPen(QPen(QColor(110, 0, 0), 1.5));
        p.setBrush(QColor(210, 20, 20));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
    } else {
        p.setPen(QPen(QColor(0, 40, 120), 1.5));
        p.setBrush(QColor(40, 110, 220));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(Qt::white);
        font.setFamily(QStringLiteral("DejaVu Serif"));
        p.setFont(font);
        p.drawText(QRect(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("i"));
    }
    return QPixmap::fromImage(image);
}

QPixmap VeskStyle::standardPixmap(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const
{
    switch (pixmap) {
    case SP_MessageBoxInformation:
    case SP_MessageBoxWarning:
    case SP_MessageBoxCritical:
        return messageBoxPixmap(pixmap);
    default:
        return QProxyStyle::standardPixmap(pixmap, option, widget);
    }
}

// Collects three sizes of one picture into an icon. An empty icon means that the kind isn't a
// tool-bar extension or that a picture is missing, and standardIcon() then asks the base style.
// One missing size discards the others too, so the icon is complete or empty.
QIcon VeskStyle::toolBarExtensionIcon(StandardPixmap pixmap, bool rightToLeft)
{
    // The base style's own pictures, read here as PNG only: the base style reads them through a
    // reader that loads every image-format plug-in, and every tool bar asks for one at once.
    const char *stem = nullptr;
    int sizes[3] = {};
    if (pixmap == SP_ToolBarHorizontalExtensionButton) {
        stem = rightToLeft ? "toolbar-ext-h-rtl-" : "toolbar-ext-h-";
        sizes[0] = 8, sizes[1] = 16, sizes[2] = 32;
    } else if (pixmap == SP_ToolBarVerticalExtensionButton) {
        stem = "toolbar-ext-v-";
        sizes[0] = 5, sizes[1] = 10, sizes[2] = 20;
    } else {
        return QIcon();
    }
    QIcon icon;
    for (const int size : sizes) {
        const QImage image = readPngImage(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") +
                                          QLatin1String(stem) + QString::number(size) + QStringLiteral(".png"));
        // Pictures the toolkit no longer has: its own way.
        if (image.isNull())
            return QIcon();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon VeskStyle::standardIcon(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const
{
    switch (pixmap) {
    // These return before the cache and are drawn anew on each call.
    case SP_MessageBoxInformation:
    case SP_MessageBoxWarning:
    case SP_MessageBoxCritical:
        return QIcon(messageBoxPixmap(pixmap));
    default:
        break;
    }
    // The option's direction wins; without an option the application's counts.
    const bool rightToLeft = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    // Doubling leaves the lowest bit for the direction, so keys can't collide: value 5 gives 10
    // left-to-right and 11 right-to-left.
    const int key = int(pixmap) * 2 + (rightToLeft ? 1 : 0);
    if (const auto found = m_standardIcons.constFind(key); found != m_standardIcons.constEnd())
        return *found;
    QIcon icon = toolBarExtensionIcon(pixmap, rightToLeft);
    if (icon.isNull())
        icon = QProxyStyle::standardIcon(pixmap, option, widget);
    // The first answer is reused for every later widget and option with the same key, including
    // icons that came from the base style.
    m_standardIcons.insert(key, icon);
    return icon;
}

QPixmap VeskStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const
{
    // The installed factory serves as a switch here: its virtual createPixmap() isn't called.
    // While the guard is set the base style does the work, which keeps a silhouette from being
    // made out of another one.
    if (mode == QIcon::Disabled && VeskIconFactory::defaultFactory() && !VeskIconFactory::isMakingDisabledPixmap())
        return VeskIconFactory::makeDisabledPixmap(pixmap, VeskIconFactory::mainPalette());
    return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
}
