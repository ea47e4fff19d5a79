#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// Stands in a dock site for a dock window that is not built yet: it carries the window's caption
// and icon, and the window is built in its place the first time it is shown or asked for. Until
// then it answers for the window's class in the connection step and remembers an invalidate().
class DeferredWindow final : public QWidget
{
    Q_OBJECT

public:
    // Builds the window for the stand-in, which goes once the maker has put the window in its place.
    using Maker = std::function<QWidget *(DeferredWindow *standIn)>;

    DeferredWindow(QWidget *parent, const QMetaObject *windowClass, Maker make);

    const QMetaObject *windowClass() const { return m_windowClass; }
    // The window, built now if it is not yet; the stand-in is deleted later.
    QWidget *realize();
    bool wasInvalidated() const { return m_invalidated; }

public slots:
    void invalidate() { m_invalidated = true; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    const QMetaObject *m_windowClass;
    Maker m_make;
    QPointer<QWidget> m_window;
    bool m_realizing = false;
    bool m_invalidated = false;
};

// The window a stand-in stands for, built now; any other object itself.
QWidget *realizedWindow(QWidget *window);
QObject *realizedObject(QObject *object);
