#pragma once

#include "ide/ui/DeferredWindow.h"
#include "ui/widgets/WindowHost.h"

#include <QPointer>
#include <QWidget>
#include <QTimer>

class HelpContents;
class MemoryWindow;
class WatchWindow;

// The current window of a kind, or the stand-in whose window becomes it once built: asking builds
// that window, which its maker enters with set(); is() and standsIn() ask without building.
template <class Window>
class CurrentWindow
{
public:
    Window *get() const
    {
        if (!m_window && m_standIn)
            realizedWindow(m_standIn);
        return m_window;
    }
    bool is(const Window *window) const { return window && window == m_window; }
    bool standsIn(const QWidget *standIn) const { return standIn && standIn == m_standIn; }
    void set(Window *window)
    {
        m_window = window;
        m_standIn = nullptr;
    }
    void setStandIn(QWidget *standIn)
    {
        m_window = nullptr;
        m_standIn = standIn;
    }

private:
    Window *m_window = nullptr;
    QPointer<QWidget> m_standIn;
};

// What the configuration and the window actions ask of the main window beyond the framework's
// host: entering named objects in the registry, placing dock windows, sliding collapsed ones out
// and running the scripts of menu items. The defaults suit a stand-in main window; the IDE's main window overrides them.
class UiHost : public WindowHost
{
public:
    UiHost();
    ~UiHost() override;

    // Every named action, menu and widget goes to the configuration's registry.
    void registerObject(QObject *object) override;

    // Location 0 to 6 (TopLeft, MiddleLeft, BottomLeft, Bottom, TopRight, MiddleRight,
    // BottomRight); tab index -1 appends. A window that is already a tab of the site keeps its tab.
    virtual void placeWindow(QWidget *window, int location, int tabIndex);
    // Slides the window out after 500 ms unless unslide() comes first.
    virtual void slideWindow(QWidget *window);
    virtual void unslide();
    virtual void slideWindowNow();
    // Docks the window into the site (as placeWindow's locations) with its per-workspace visibility
    // settings defined; nothing without a main window.
    virtual void dockWindow(QWidget *window, int site, bool showInEditing, bool showInDebug, bool showInFullScreen);
    // Opens the address in the external web browser; nothing without a main window.
    virtual void externalBrowserShowURL(const QString &url);
    // Shows a help page with the words highlighted, a PDF page (from 1) or a PDF's named
    // destination; nothing without a main window.
    virtual void showHelpURL(const QString &url, const QStringList &words);
    virtual void showPDFPage(const QString &file, int page);
    virtual void showPDFDest(const QString &file, const QString &destination);
    // Runs the script of a configuration menu item (the item's own text) with events processed;
    // nothing without a main window.
    virtual void runMenuScript(const QString &source);

    QWidget *pendingSlide() const { return m_slide; }

    // The memory window the locate-memory commands show (the one that last refilled on the
    // session's announcement with a target connected) and the watch window the add-to-watch
    // commands add to; null when there is none. The windows enter and remove themselves.
    // The first current one may be a stand-in (DeferredWindow) until asked for: asking builds its
    // window, which its maker enters here; isCurrent...() asks without building.
    MemoryWindow *currentMemoryWindow() const { return m_currentMemoryWindow.get(); }
    bool isCurrentMemoryWindow(const MemoryWindow *window) const { return m_currentMemoryWindow.is(window); }
    void setCurrentMemoryWindow(MemoryWindow *window) { m_currentMemoryWindow.set(window); }
    WatchWindow *currentWatchWindow() const { return m_currentWatchWindow.get(); }
    bool isCurrentWatchWindow(const WatchWindow *window) const { return m_currentWatchWindow.is(window); }
    void setCurrentWatchWindow(WatchWindow *window) { m_currentWatchWindow.set(window); }
    void setCurrentMemoryWindowStandIn(QWidget *standIn) { m_currentMemoryWindow.setStandIn(standIn); }
    void setCurrentWatchWindowStandIn(QWidget *standIn) { m_currentWatchWindow.setStandIn(standIn); }
    // Whether the window is the stand-in of the current memory or watch window.
    bool standsInForCurrentMemoryWindow(const QWidget *standIn) const { return m_currentMemoryWindow.standsIn(standIn); }
    bool standsInForCurrentWatchWindow(const QWidget *standIn) const { return m_currentWatchWindow.standsIn(standIn); }

    // The help contents of the help system made last, which enters and removes itself; null
    // without one.
    HelpContents *helpContents() const { return m_helpContents; }
    void setHelpContents(HelpContents *contents) { m_helpContents = contents; }

    static constexpr int slideDelayMs = 500;

private:
    QPointer<QWidget> m_slide;
    QTimer m_slideTimer;
    CurrentWindow<MemoryWindow> m_currentMemoryWindow;
    CurrentWindow<WatchWindow> m_currentWatchWindow;
    HelpContents *m_helpContents = nullptr;
};

// The installed host when it is a UiHost, otherwise a default one.
UiHost *uiHost();
