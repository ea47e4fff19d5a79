/*
 * Keeps exceptions from unwinding through the toolkit's loop: notify catches them at each event,
 * and guardedExec throws the stored fatal one again after exec has returned. runGuardedEventLoop
 * handles what still reaches the caller.
 */
#include "ide/kestrun/EventLoopGuard.h"

#include "foundation/HException.h"
#include "ide/app/VeskCancelException.h"

KestrunApplication::KestrunApplication(int &argc, char **argv) : VeskApplication(argc, argv)
{
}

bool KestrunApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return VeskApplication::notify(receiver, event);
    } catch (const HException &e) {
        if (m_display)
            m_display(QString::fromStdString(e.message()));
    } catch (const VeskCancelException &) {
    } catch (...) {
        // Only the first fatal exception is kept; another one thrown while the loop is ending is
        // dropped.
        if (!m_fatal)
            m_fatal = std::current_exception();
        exit(1);
    }
    return true;
}

int KestrunApplication::guardedExec()
{
    const int result = exec();
    if (m_fatal) {
        std::exception_ptr fatal = m_fatal;
        // Cleared first, so a later guardedExec does not throw it again.
        m_fatal = nullptr;
        std::rethrow_exception(fatal);
    }
    return result;
}

int runGuardedEventLoop(const std::function<int()> &exec, const KestrunApplication::ErrorDisplay &display)
{
    for (;;) {
        try {
            return exec();
        } catch (const HException &e) {
            if (display)
                display(QString::fromStdString(e.message()));
        } catch (const VeskCancelException &) {
        }
    }
}
