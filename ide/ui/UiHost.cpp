/*
 * Supplies the window services used when no main window overrides them, and finds the host callers
 * should use. A slide request stores its window and starts a single-shot timer; when that fires,
 * or the slide is forced, the window is shown. Docking, help, browser and script requests do
 * nothing here.
 */
#include "ide/ui/UiHost.h"

#include "ide/ui/GUIBuilder.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QWidget>

UiHost::UiHost()
{
    m_slideTimer.setSingleShot(true);
    m_slideTimer.setInterval(slideDelayMs);
    QObject::connect(&m_slideTimer, &QTimer::timeout, [this] { slideWindowNow(); });
}

UiHost::~UiHost() = default;

void UiHost::registerObject(QObject *object)
{
    GUIBuilder::registerObject(object);
}

void UiHost::placeWindow(QWidget *window, int location, int tabIndex)
{
    VeskDockSite *site = dockSite(location);
    if (!window || !site)
        return;
    // The site can be several parents up, so the whole chain is searched before inserting a tab.
    for (QWidget *w = window->parentWidget(); w; w = w->parentWidget())
        if (w == site)
            return;
    site->insertTab(window, tabIndex, !window->isHidden());
}

void UiHost::slideWindow(QWidget *window)
{
    m_slide = window;
    m_slideTimer.start();
}

void UiHost::unslide()
{
    // The window stays stored, so slideWindowNow() can still show it after this.
    m_slideTimer.stop();
}

void UiHost::slideWindowNow()
{
    m_slideTimer.stop();
    if (m_slide)
        showWindow(m_slide, true);
}

void UiHost::dockWindow(QWidget *, int, bool, bool, bool) {}

void UiHost::externalBrowserShowURL(const QString &) {}
void UiHost::showHelpURL(const QString &, const QStringList &) {}
void UiHost::showPDFPage(const QString &, int) {}
void UiHost::showPDFDest(const QString &, const QString &) {}

void UiHost::runMenuScript(const QString &) {}

UiHost *uiHost()
{
    static UiHost defaultUiHost;
    if (auto *host = dynamic_cast<UiHost *>(windowHost()))
        return host;
    return &defaultUiHost;
}
