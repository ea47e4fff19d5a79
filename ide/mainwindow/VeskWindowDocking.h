#pragma once

#include "ide/ui/UiHost.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class Pane;
class VeskWindow;

// The panes of the dock windows as start-up hands them to the main window, by registry name in the
// order handed. It owns none: a pane lives as long as its widget, and one whose widget is gone is
// no longer found. A window not built yet is built when its pane is asked for.
class PaneTable
{
public:
    // An entry of that name is replaced in its place.
    void add(const QString &name, Pane *pane);
    Pane *pane(const QString &name) const;
    QStringList names() const;

private:
    struct Entry
    {
        QString name;
        Pane *pane;
        QPointer<QWidget> widget;
    };
    const Entry *entry(const QString &name) const;

    QList<Entry> m_entries;
};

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
    // The document windows in the order they last had the focus (the window selector's list and
    // what the document keys Tab and Del belong to), the active one and an editor's file.
    QList<QWidget *> documentWindows() const override;
    QWidget *activeEdit(int fallback) const override;
    QString editorFilePath(QWidget *window) const override;
    QStringList fileKinds() const override;
    int workspaceMode() const override;
    bool wasHidden() const override;
    void placeWindow(QWidget *window, int location, int tabIndex) override;
    void slideWindow(QWidget *window) override;
    void unslide() override;
    void slideWindowNow() override;
    void dockWindow(QWidget *window, int site, bool showInEditing, bool showInDebug, bool showInFullScreen) override;
    void externalBrowserShowURL(const QString &url) override;
    void runMenuScript(const QString &source) override;
    void showHelpURL(const QString &url, const QStringList &words) override;
    void showPDFPage(const QString &file, int page) override;
    void showPDFDest(const QString &file, const QString &destination) override;

private:
    VeskWindow *m_window;
};

// Keeps a slid-out window open while the mouse is over it: entering it (or a widget inside it, whose
// enter reaches it too) stops the unslide timer, leaving it starts the unslide.
class SlideWindowWatch : public QObject
{
public:
    explicit SlideWindowWatch(VeskWindow *window) : m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VeskWindow *m_window;
};
