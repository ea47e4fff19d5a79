#include "ide/ui/DeferredWindow.h"

#include <QShowEvent>

DeferredWindow::DeferredWindow(QWidget *parent, const QMetaObject *windowClass, Maker make)
    : QWidget(parent), m_windowClass(windowClass), m_make(std::move(make))
{
}

QWidget *DeferredWindow::realize()
{
    if (m_window || m_realizing)
        return m_window;
    m_realizing = true;
    m_window = m_make(this);
    m_realizing = false;
    deleteLater();
    return m_window;
}

void DeferredWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown by its tab (a click, a layout's front tab): the window takes its place once the showing
    // is over.
    if (!event->spontaneous() && !m_window)
        QMetaObject::invokeMethod(this, &DeferredWindow::realize, Qt::QueuedConnection);
}

QWidget *realizedWindow(QWidget *window)
{
    if (auto *standIn = qobject_cast<DeferredWindow *>(window))
        return standIn->realize();
    return window;
}

QObject *realizedObject(QObject *object)
{
    if (auto *standIn = qobject_cast<DeferredWindow *>(object))
        return standIn->realize();
    return object;
}
