/*
 * Rate-limits the poll callback of a long-running search and turns a window's destruction during
 * that poll into a stop flag.
 */
#include "ide/windows/toolcore/SearchControl.h"

#include <QCoreApplication>
#include <QPointer>

SearchControl::SearchControl(std::function<void()> poll, int intervalMs)
    : m_poll(std::move(poll)), m_intervalMs(intervalMs)
{
    m_sincePoll.start();
}

SearchControl::SearchControl(const QObject *window) : SearchControl({}, pollIntervalMs)
{
    m_poll = [this, alive = QPointer<const QObject>(window)] {
        QCoreApplication::processEvents();
        if (!alive)
            requestStop();
    };
}

bool SearchControl::checkpoint()
{
    if (!m_stop && m_poll && m_sincePoll.elapsed() >= m_intervalMs) {
        m_poll();
        // Restarting after the poll keeps the poll's own running time out of the next interval.
        m_sincePoll.restart();
    }
    return !m_stop;
}
