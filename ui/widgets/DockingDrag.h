#pragma once

#include <QPoint>
#include <QPointer>

#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskFloatingWindow.h"

class QMouseEvent;
class QWidget;
class VeskDockHeader;

// The one docking drag of the program: a dock header's press arms it, its moves step it and its
// release ends it. Windows dock into the site under the cursor, float off every site, and dock
// again in a site or in the main window's left, right and bottom edge zones.
class DockingDrag
{
public:
    static DockingDrag &instance();

    bool isArmed() const { return m_armed; }
    int mode() const { return m_mode; }
    QWidget *page() const { return m_page; }
    VeskFloatingWindow *floatingWindow() const { return m_floating; }

    void start(VeskDockHeader *header, QMouseEvent *event);
    void step(QMouseEvent *event);
    void end(VeskDockHeader *header, QMouseEvent *event);

    // The site under a global point: the deepest child of the main widget there and its first
    // dock-site ancestor.
    static VeskDockSite *siteAt(const QPoint &globalPos);

private:
    void dockInto(VeskDockSite *site);
    void clear();

    bool m_armed = false;
    int m_mode = 0;
    QPoint m_lastPos;
    QPoint m_offset;
    QPointer<QWidget> m_page;
    QPointer<VeskFloatingWindow> m_floating;
    QPointer<VeskDockSite> m_sourceSite;
    QPointer<VeskDockSite> m_currentSite;
};
