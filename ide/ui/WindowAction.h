#pragma once

#include <QAction>
#include <QPointer>
#include <QWidget>

// Binds one dock window to the main window's show, focus and slide commands; a view action's
// signal is connected to one of its slots. It shows in no menu.
class WindowAction : public QAction
{
    Q_OBJECT

public:
    WindowAction(QObject *parent, QWidget *window, const char *name = nullptr);

    QWidget *window() const { return m_window; }

    // Makes the view action focus the window: through its activated() where it has one (a command
    // fired by name or by an application-wide key emits only that), else through triggered().
    void focusOn(QAction *view);

public slots:
    void show();
    void focus();
    void slide();

private:
    QPointer<QWidget> m_window;   // not owned; a window closed first leaves the slots idle
};
