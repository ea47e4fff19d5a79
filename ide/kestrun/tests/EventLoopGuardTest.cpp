// The guard around the event loop: the program's own exceptions end where a handler ends.

#include "foundation/HException.h"
#include "ide/kestrun/EventLoopGuard.h"
#include "ide/app/VeskCancelException.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(EventLoopGuardTest, AnErrorIsShownACancelDroppedAndTheLoopEnteredAgain)
{
    QStringList shown;
    int runs = 0;
    const int result = runGuardedEventLoop(
        [&]() -> int {
            ++runs;
            if (runs == 1)
                throw HException("Target connection has been lost");
            if (runs == 2)
                throw VeskCancelException();
            return 7;
        },
        [&](const QString &text) { shown << text; });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Target connection has been lost")});
    EXPECT_THROW(runGuardedEventLoop([]() -> int { throw std::runtime_error("bug"); }, {}), std::runtime_error);
}

TEST(EventLoopGuardTest, HandlersThatThrowLeaveTheLoopRunningUnlessTheErrorIsUnknown)
{
    auto *app = static_cast<KestrunApplication *>(QCoreApplication::instance());
    QStringList shown;
    app->setErrorDisplay([&](const QString &text) { shown << text; });
    QStringList ran;
    QTimer::singleShot(0, [&] {
        ran << "error";
        throw HException("No executable to load");
    });
    QTimer::singleShot(0, [&] {
        ran << "cancel";
        throw VeskCancelException();
    });
    QTimer::singleShot(5, [&] {
        ran << "quit";
        QCoreApplication::exit(3);
    });
    EXPECT_EQ(app->guardedExec(), 3);
    EXPECT_EQ(ran, (QStringList{"error", "cancel", "quit"}));
    EXPECT_EQ(shown, QStringList{QStringLiteral("No executable to load")});

    QTimer::singleShot(0, [] { throw std::logic_error("unexpected"); });
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    fallback.start(2000);
    EXPECT_THROW(app->guardedExec(), std::logic_error);
    app->setErrorDisplay({});
}
