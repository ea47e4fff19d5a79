#pragma once

#include <QElapsedTimer>

class QObject;

#include <functional>

// How a running search keeps the program alive and learns that it is to stop. The search calls
// checkpoint between lines and blocks; that runs the poll function (the event loop, in the IDE) at
// most once per interval, and tells whether to go on. Stop is a flag: whoever wants the search to
// end sets it, from inside the poll or from elsewhere, and the search ends at its next checkpoint.
class SearchControl
{
public:
    static constexpr int pollIntervalMs = 25;

    explicit SearchControl(std::function<void()> poll = {}, int intervalMs = pollIntervalMs);
    // A search a window runs: the poll runs the event loop, and the search stops once the window
    // has been destroyed meanwhile.
    explicit SearchControl(const QObject *window);
    // The poll may refer to the control itself.
    SearchControl(const SearchControl &) = delete;
    SearchControl &operator=(const SearchControl &) = delete;

    void requestStop() { m_stop = true; }
    bool stopRequested() const { return m_stop; }
    // False once a stop has been asked for.
    bool checkpoint();

private:
    std::function<void()> m_poll;
    QElapsedTimer m_sincePoll;
    int m_intervalMs;
    bool m_stop = false;
};
