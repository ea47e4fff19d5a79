#pragma once

#include "target/CurrentTarget.h"
#include "target/TargetInterface.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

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
