/*
 * Extends QMenu with its own frame and with entries whose shortcut text can be suppressed.
 * clearAccelerators() records the present actions in a set, which initStyleOption() consults to
 * cut the text. Around each showing, aboutToShow and aboutToHide switch the actions' shortcut
 * visibility off and back, since actions can be shared with other menus. Painting lets QMenu draw
 * first and then lays the frame on top, using the join width shared with the style's file.
 */
#include "ui/widgets/VeskPopupMenu.h"

#include "ui/widgets/StyleColors.h"

#include <QActionEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <memory>
#include <utility>

VeskPopupMenu::VeskPopupMenu(QWidget *parent, const char *name)
    : QMenu(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setContentsMargins(0, 0, 0, 0);
    QPalette pal = palette();
    const QColor base = pal.color(QPalette::Base);
    // Scales each channel by 248/256, so 255 becomes 247.
    const QColor lighter(base.red() * 248 / 256, base.green() * 248 / 256, base.blue() * 248 / 256);
    pal.setColor(QPalette::All, QPalette::Base, lighter);
    setPalette(pal);
    connect(this, &QMenu::aboutToShow, this, &VeskPopupMenu::hideClearedShortcuts);
    connect(this, &QMenu::aboutToHide, this, &VeskPopupMenu::restoreShortcuts);
}

VeskPopupMenu::~VeskPopupMenu()
{
    // A menu destroyed while showing may not get its aboutToHide handled, and shared actions would
    // keep the changed setting.
    restoreShortcuts();
}

void VeskPopupMenu::hideClearedShortcuts()
{
    restoreShortcuts();
    const QList<QAction *> entries = actions();
    for (QAction *entry : entries) {
        // Actions that already hide their shortcut are left out, so there is nothing to give back
        // for them.
        if (!m_withoutAccelerators.contains(entry) || !entry->isShortcutVisibleInContextMenu())
            continue;
        m_shortcutVisibility.append({entry, true});
        entry->setShortcutVisibleInContextMenu(false);
    }
}

void VeskPopupMenu::restoreShortcuts()
{
    // Emptying the list first makes a second call harmless. The QPointer skips actions deleted in
    // the meantime.
    const auto saved = std::exchange(m_shortcutVisibility, {});
    for (const auto &[entry, visible] : saved)
        if (entry)
            entry->setShortcutVisibleInContextMenu(visible);
}

QAction *VeskPopupMenu::insertSeparator()
{
    return addSeparator();
}

void VeskPopupMenu::clearAccelerators()
{
    const QList<QAction *> entries = actions();
    for (const QAction *entry : entries)
        m_withoutAccelerators.insert(entry);
    update();
}

bool VeskPopupMenu::acceleratorsCleared() const
{
    const QList<QAction *> entries = actions();
    // True for a menu without entries as well.
    return std::all_of(entries.begin(), entries.end(),
                       [this](const QAction *entry) { return m_withoutAccelerators.contains(entry); });
}

void VeskPopupMenu::actionEvent(QActionEvent *event)
{
    // The set holds plain pointers. Dropping removed actions keeps a later action at the same
    // address from being taken for a cleared one.
    if (event->type() == QEvent::ActionRemoved)
        m_withoutAccelerators.remove(event->action());
    QMenu::actionEvent(event);
}

void VeskPopupMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    if (!m_withoutAccelerators.contains(action))
        return;
    // The shortcut follows a tab in the text: "Open\tCtrl+O" becomes "Open".
    const qsizetype tab = option->text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        option->text.truncate(tab);
    option->reservedShortcutWidth = 0;
}

void VeskPopupMenu::setFrameStyle(int style)
{
    m_frameStyle = style;
    update();
}

void VeskPopupMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    QPainter p(this);
    drawFrame(&p);
}

void VeskPopupMenu::drawFrame(QPainter *p)
{
    const QPalette &pal = palette();
    const QRect fr = rect();
    if (m_frameStyle == (QFrame::Box | QFrame::Plain)) {
        const int h = fr.height();
        p->setBrush(Qt::NoBrush);
        p->setPen(pal.color(QPalette::Base));
        p->drawRect(fr.adjusted(1, 1, -2, -2));
        p->setPen(pal.color(QPalette::Dark));
        p->drawRect(fr.adjusted(0, 0, -1, -1));
        p->setPen(pal.color(QPalette::Button));
        p->drawLine(1, 2, 1, h - 3);
        // Recolours part of the top outline just drawn, so this must come after the dark
        // rectangle. A join width of 40 covers x from 1 to 38.
        if (menuBarJoinWidth != 0 && parentWidget() && parentWidget()->inherits("QMenuBar")) {
            p->setPen(pal.color(QPalette::Midlight));
            p->drawLine(1, 0, menuBarJoinWidth - 2, 0);
        }
    } else {
        drawWindowsShading(p, fr, pal);
    }
    // Cleared after each frame, so the width doesn't carry over to the next menu painted.
    menuBarJoinWidth = 0;
}

void drawWindowsShading(QPainter *p, const QRect &r, const QPalette &pal)
{
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (w < 2 || h < 2)
        return;
    const QPen old = p->pen();
    p->setPen(pal.color(QPalette::Button));
    p->drawPolyline(QPolygon({QPoint(x, y + h - 2), QPoint(x, y), QPoint(x + w - 2, y)}));
    p->setPen(pal.color(QPalette::Shadow));
    p->drawPolyline(QPolygon({QPoint(x, y + h - 1), QPoint(x + w - 1, y + h - 1), QPoint(x + w - 1, y)}));
    // The inner ring needs more than four pixels each way; smaller rectangles get the outer one
    // alone.
    if (w > 4 && h > 4) {
        p->setPen(pal.color(QPalette::Light));
        p->drawPolyline(QPolygon({QPoint(x + 1, y + h - 3), QPoint(x + 1, y + 1), QPoint(x + w - 3, y + 1)}));
        p->setPen(pal.color(QPalette::Dark));
        p->drawPolyline(QPolygon({QPoint(x + 1, y + h - 2), QPoint(x + w - 2, y + h - 2), QPoint(x + w - 2, y + 1)}));
    }
    p->setPen(old);
}

void execOnce(QMenu *menu, const QPoint &globalPos)
{
    // exec() returns once the menu has closed, and the menu is deleted then. It must come from
    // new, and callers must not use the pointer afterwards.
    const std::unique_ptr<QMenu> owned(menu);
    owned->exec(globalPos);
}
