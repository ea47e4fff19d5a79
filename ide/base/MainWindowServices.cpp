/*
 * Polls a connected target on a timer and turns a dropped connection into one signal. Calling
 * watch decides whether the timer runs, from the target's state at that moment, so it has to be
 * called again after the target connects. A failed check is shown as an error and leaves the timer
 * running.
 */
#include "ide/base/MainWindowServices.h"

#include "target/TargetInterface.h"

#include "foundation/HException.h"

TargetConnectionWatch::TargetConnectionWatch(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(IntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, &TargetConnectionWatch::pollExternalDisconnection);
}

void TargetConnectionWatch::watch(TargetInterface *target)
{
    m_target = target;
    if (target && target->isConnected() && target->supportsConnectionCheck())
        m_timer.start();
    else
        m_timer.stop();
}

void TargetConnectionWatch::pollExternalDisconnection()
{
    if (m_polling || !m_target)
        return;
    m_polling = true;
    try {
        if (!m_target->isConnected() || m_target->isConnectionLost()) {
            m_timer.stop();
            TargetInterface *target = m_target;
            // Cleared before the signal, so a slot that calls watch with a new target keeps it,
            // and a further poll finds nothing to report.
            m_target = nullptr;
            try {
                target->disconnect();
            } catch (const HException &) {
                // it is gone already
            }
            emit connectionLost(QStringLiteral("Target connection has been lost"));
        }
    } catch (const HException &e) {
        currentTarget()->showError(QStringLiteral("Target Error"), QString::fromStdString(e.message()));
    }
    m_polling = false;
}
