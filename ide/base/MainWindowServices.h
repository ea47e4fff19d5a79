#pragma once

#include "target/CurrentTarget.h"
#include "target/TargetInterface.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

// What the targets and the console tools need of the main window: the current target, showing an
// error, asking a question, and whether there is a main window at all. The IDE installs its main
// window, which is then also the current target's source below it; without one the console
// defaults answer (errors on standard error, questions answered yes, as there is nobody to ask).
class MainWindowServices : public CurrentTarget
{
public:
    // Standard error, "title: text".
    virtual void showError(const QString &title, const QString &text);
    virtual bool confirm(const QString &title, const QString &text);
    // Decides, for example, whether an erase-all asks first.
    virtual bool hasMainWindow() const { return false; }
};

// The installed services, or the console defaults.
MainWindowServices *mainWindowServices();
// Installs services (null: the console defaults); the caller keeps ownership.
void setMainWindowServices(MainWindowServices *services);

// Watches a connected target that supports a connection check: every 1000 ms it asks whether the
// target still reports itself connected and whether the connection is lost; when it is gone it
// disconnects the target, reports "Target connection has been lost" and stops watching.
class TargetConnectionWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 1000;

    explicit TargetConnectionWatch(QObject *parent = nullptr);
    // Starts watching when the target supports the check; null stops.
    void watch(TargetInterface *target);
    bool isWatching() const { return m_timer.isActive(); }

signals:
    void connectionLost(const QString &message);

public slots:
    // One check; not run inside itself.
    void pollExternalDisconnection();

private:
    QTimer m_timer;
    QPointer<TargetInterface> m_target;
    bool m_polling = false;
};
