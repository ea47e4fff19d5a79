#include "ui/widgets/DockingDrag.h"

#include "ui/widgets/VeskDockHeader.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskFloatingWindow.h"
#include "ui/widgets/VeskTabGroup.h"
#include "ui/widgets/WindowHost.h"

#include <QMouseEvent>

DockingDrag &DockingDrag::instance()
{
    static DockingDrag drag;
    return drag;
}

VeskDockSite *DockingDrag::siteAt(const QPoint &globalPos)
{
    QWidget *main = windowHost()->mainWidget();
    if (!main)
        return nullptr;
    QWidget *w = main->childAt(main->mapFromGlobal(globalPos));
    for (; w; w = w->parentWidget())
        if (auto *site = qobject_cast<VeskDockSite *>(w))
            return site;
    return nullptr;
}

void DockingDrag::start(VeskDockHeader *header, QMouseEvent *event)
{
    event->accept();
    m_armed = true;
    m_lastPos = event->globalPosition().toPoint();
    header->setCursor(Qt::SizeAllCursor);
    if (auto *floating = qobject_cast<VeskFloatingWindow *>(header->window())) {
        m_mode = 1;
        m_floating = floating;
        m_page = floating->widget();
        m_offset = floating->mapToGlobal(QPoint(0, 0)) - m_lastPos;
        return;
    }
    VeskDockSite *site = nullptr;
    for (QWidget *w = header->parentWidget(); w && !site; w = w->parentWidget())
        site = qobject_cast<VeskDockSite *>(w);
    if (!site) {
        m_mode = 0;
        m_page = nullptr;
        return;
    }
    m_mode = 2;
    m_sourceSite = m_currentSite = site;
    m_page = site->tabGroup()->currentPage();
    m_offset = site->mapToGlobal(QPoint(0, 0)) - m_lastPos;
    site->emitUndocked(m_page);
}

void DockingDrag::dockInto(VeskDockSite *site)
{
    m_currentSite = m_sourceSite = site;
    site->tabGroup()->addTab(m_page);
    site->tabGroup()->showPage(m_page, true);
    site->setFocus(Qt::OtherFocusReason);
    site->emitDocked(m_page);
}

void DockingDrag::step(QMouseEvent *event)
{
    event->accept();
    if (!m_page)
        return;
    const QPoint global = event->globalPosition().toPoint();
    if (m_mode == 1 && m_floating) {
        m_floating->move(m_floating->pos() + global - m_lastPos);
        VeskDockSite *under = siteAt(global);
        if (under && under != m_currentSite) {
            m_floating->hide();
            m_page->removeEventFilter(m_floating);
            dockInto(under);
            m_floating->deleteLater();   // its header may be the widget handling this event
            m_floating = nullptr;
            m_mode = 2;
        }
        m_currentSite = under;
    } else if (m_mode == 2) {
        VeskDockSite *under = siteAt(global);
        if (under && under != m_currentSite) {
            dockInto(under);
        } else if (!under) {
            QWidget *main = windowHost()->mainWidget();
            auto *floating = new VeskFloatingWindow(m_page, main);
            QObject::connect(floating, &VeskFloatingWindow::floatClosed,
                             [](VeskFloatingWindow *w) { windowHost()->floatClosed(w); });
            floating->setParent(main, Qt::Window | Qt::Tool | Qt::FramelessWindowHint);
            floating->move(global + m_offset);
            floating->show();
            m_floating = floating;
            m_mode = 1;
        }
    }
    if (m_mode == 1 && m_floating) {
        QWidget *main = windowHost()->mainWidget();
        if (main) {
            const int px = main->pos().x(), py = main->pos().y();
            const int w = main->width(), h = main->height();
            const int x = global.x(), y = global.y();
            int index = -1;
            if (x >= px && x <= px + 49 && y >= py && y <= py + h - 1)
                index = VeskDockSite::TopLeft;
            else if (x >= px + w - 50 && x <= px + w - 1 && y >= py && y <= py + h - 1)
                index = VeskDockSite::TopRight;
            else if (x >= px && x <= px + w - 1 && y >= py + h - 51 && y <= py + h - 2)
                index = VeskDockSite::Bottom;
            VeskDockSite *site = index >= 0 ? windowHost()->dockSite(index) : nullptr;
            if (site) {
                m_floating->hide();
                m_page->removeEventFilter(m_floating);
                dockInto(site);
                windowHost()->showWindow(m_page, true);
                m_floating->deleteLater();   // its header may be the widget handling this event
                m_floating = nullptr;
                m_mode = 2;
            }
        }
    }
    m_lastPos = global;
}

void DockingDrag::end(VeskDockHeader *header, QMouseEvent *event)
{
    step(event);
    clear();
    header->setCursor(Qt::ArrowCursor);
}

void DockingDrag::clear()
{
    m_armed = false;
    m_mode = 0;
    m_page = nullptr;
    m_sourceSite = nullptr;
    m_currentSite = nullptr;
    m_floating = nullptr;
    m_lastPos = QPoint();
}
