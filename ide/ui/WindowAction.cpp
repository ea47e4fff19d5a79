/*
 * Forwards requests about one window to whichever host uiHost() returns at that moment; once the
 * window is destroyed its guarded pointer is null and the requests do nothing.
 */
#include "ide/ui/WindowAction.h"

#include "ide/ui/UiHost.h"

#include <QWidget>

WindowAction::WindowAction(QObject *parent, QWidget *window, const char *name)
    : QAction(parent), m_window(window)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void WindowAction::focusOn(QAction *view)
{
    if (!view)
        return;
    // QAction itself declares no activated(), so the signal is looked up by name at run time and
    // connected by string.
    if (view->metaObject()->indexOfSignal("activated()") >= 0)
        connect(view, SIGNAL(activated()), this, SLOT(focus()));
    else
        connect(view, &QAction::triggered, this, &WindowAction::focus);
}

void WindowAction::show()
{
    if (m_window)
        uiHost()->showWindow(m_window, true);
}

void WindowAction::focus()
{
    if (m_window)
        uiHost()->focusWindow(m_window);
}

void WindowAction::slide()
{
    if (m_window)
        uiHost()->slideWindow(m_window);
}
