#pragma once

#include "ide/ui/UiHost.h"

class VeskWindow;

// The main window as the window framework's host: dock sites, showing, focusing, placing and sliding
// windows go to the main window. It installs itself while the main window exists.
class VeskWindowHost : public UiHost
{
public:
    explicit VeskWindowHost(VeskWindow *window);

    QWidget *mainWidget() const override;
    VeskDockSite *dockSite(int index) const override;
    void showWindow(QWidget *window, bool makeCurrent) override;
    void focusWindow(QWidget *window) override;
    void floatClosed(VeskFloatingWindow *window) override;
    QList<QWidget *> visibleToolWindows() const override;
    int workspaceMode() const override;
    bool wasHidden() const override;
    void placeWindow(QWidget *window, int location, int tabIndex) override;
    void slideWindow(QWidget *window) override;
    void unslide() override;
    void slideWindowNow() override;

private:
    VeskWindow *m_window;
};
