#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class ProjectElement;
class QContextMenuEvent;
class QMenu;
class QShowEvent;
class VeskPopupMenu;

// Base of the windows that show the state of the program under debug. It follows the session's
// announcements: a visible window refills at once when the displays go out of date, a hidden one is
// only marked and refills once when it is next shown. Its context menu holds the window's own
// entries, "&Refresh" and, for windows that can, the two save entries.
class DisplayWindow : public QWidget
{
    Q_OBJECT

public:
    DisplayWindow(QWidget *parent, const char *name);

    bool isUpToDate() const { return m_upToDate; }

    // The context menu as the window shows it (parented to the window; the caller deletes it); null
    // for no menu.
    virtual VeskPopupMenu *createContextMenu();

public slots:
    // Out of date; refilled at once when visible.
    void invalidate();
    // Debugging begins with the project and build configuration.
    virtual void start(ProjectElement *project, const QString &configuration);
    // Debugging ended: the window forgets what it showed of the program.
    virtual void reset();
    // Also a slot so that scripts and action rows may show a window by it.
    void showEvent(QShowEvent *event) override;

protected:
    // Fills the window from the debugger; the only place a window asks it.
    virtual void updateDisplay() = 0;
    virtual bool canSave() const;
    // The contents as text lines, for the save entries.
    virtual QStringList displayLines() const;
    // The window's own entries, put first.
    virtual void addContextMenuItems(QMenu *menu);

    void contextMenuEvent(QContextMenuEvent *event) override;
    // A note or an error on the status bar of the window's main window; nothing without one.
    void statusMessage(const QString &text, bool error);

protected slots:
    // Refills without touching the up-to-date flag ("&Refresh").
    void refresh();
    void saveToFile();
    void exportToVesk();

private:
    // Fills and, for the desktop tests, logs the event "display" and the object name.
    void fill();

    bool m_upToDate = true;
};
