// The main window's services with their console defaults, the connection watch and the script system.
#include "ide/base/MainWindowServices.h"
#include "ide/base/VeskScriptSystem.h"

#include "target/tests/HostMemoryTarget.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Becomes the current target services for as long as it lives and collects errors as "title:
// text"; the destructor unregisters it so that no pointer to a dead object stays behind.
struct RecordingServices : CurrentTarget
{
    RecordingServices() { setCurrentTarget(this); }
    ~RecordingServices() override { setCurrentTarget(nullptr); }
    void showError(const QString &title, const QString &text) override { errors << title + QStringLiteral(": ") + text; }
    QStringList errors;
};

// A target whose connection can go away underneath.
class WatchedTarget : public hosttarget::HostMemoryTarget
{
public:
    // Without this the watch would not start its timer, as the plain target in the test below
    // shows.
    bool supportsConnectionCheck() const override { return true; }
    bool isConnectionLost() override { return lost; }
    bool lost = false;
};

TEST(MainWindowServices, ConsoleDefaultsAnswerWithoutAWindow)
{
    CurrentTarget *services = currentTarget();
    EXPECT_FALSE(services->hasMainWindow());
    EXPECT_TRUE(services->confirm(QStringLiteral("Erase All"), QStringLiteral("Erase all memory?")));
    EXPECT_EQ(services->currentTargetInterface(), nullptr);
    {
        // The inner scope destroys the target while the services still refer to it.
        hosttarget::HostMemoryTarget t;
        services->setCurrentTargetInterface(&t);
        EXPECT_EQ(services->currentTargetInterface(), &t);
    }
    EXPECT_EQ(services->currentTargetInterface(), nullptr); // a deleted target is not handed out
}

TEST(TargetConnectionWatch, ALostConnectionDisconnectsAndIsReportedOnce)
{
    WatchedTarget t;
    TargetConnectionWatch watch;
    // The watch looks at the connection only when called, so connecting afterwards needs a second
    // call.
    watch.watch(&t);
    EXPECT_FALSE(watch.isWatching()); // not connected yet
    t.connect();
    watch.watch(&t);
    EXPECT_TRUE(watch.isWatching());
    QStringList lost;
    QObject::connect(&watch, &TargetConnectionWatch::connectionLost, [&lost](const QString &m) { lost << m; });
    // The slot is called directly, so the test needs neither an event loop nor the 1000 ms wait.
    watch.pollExternalDisconnection();
    EXPECT_EQ(lost.count(), 0);
    t.lost = true;
    watch.pollExternalDisconnection();
    // The poll before this one cleared the target, so this one returns at once and the count stays
    // at 1.
    watch.pollExternalDisconnection();
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.at(0), QStringLiteral("Target connection has been lost"));
    EXPECT_FALSE(t.isConnected());
    EXPECT_FALSE(watch.isWatching());

    hosttarget::HostMemoryTarget plain; // no connection check: never watched
    plain.connect();
    watch.watch(&plain);
    EXPECT_FALSE(watch.isWatching());
}

TEST(VeskScriptSystem, ScriptErrorsGoToTheMainWindow)
{
    // The system has no hooks of its own here, so a script error goes through the default hooks to
    // the current target's showError and lands in this list.
    RecordingServices services;
    VeskScriptSystem &system = VeskScriptSystem::instance();
    EXPECT_EQ(targetScriptHost(), &system);
    hosttarget::HostMemoryTarget t;
    EXPECT_TRUE(system.runScript(QStringLiteral("TargetInterface.message('x');"), &t));
    // The host method fails with an exception that run catches, which gives the title "Script
    // Runtime Error" and the bare message without a line number.
    EXPECT_FALSE(system.runScript(QStringLiteral("TargetInterface.error('no board');"), &t));
    EXPECT_EQ(services.errors, QStringList{"Script Runtime Error: no board"});
    // Asking for the instance installed it as script host for the whole process; this takes it out
    // again for the tests that follow.
    setTargetScriptHost(nullptr);
}

} // namespace
