#include "ide/windows/toolcore/SearchControl.h"

SearchControl::SearchControl(std::function<void()> poll, int intervalMs)
    : m_poll(std::move(poll)), m_intervalMs(intervalMs)
{
    m_sincePoll.start();
}

bool SearchControl::checkpoint()
{
    if (!m_stop && m_poll && m_sincePoll.elapsed() >= m_intervalMs) {
        m_poll();
        m_sincePoll.restart();
    }
    return !m_stop;
}
