// The main window's debug session: the Debug menu's start commands reach the window's start
// operations with their flags, a failed start is shown and leaves nothing running, and the debug
// windows see the selected frame only while the program is stopped.
#include "VeskWindowFixture.h"

#include "debugger/core/Frames.h"
#include "foundation/HException.h"
#include "ide/mainwindow/DebugSession.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QSignalSpy>

namespace {

// Records each start operation as a text in place of carrying it out, so that the window's real
// menu slots can run without starting a debugger. The fixture makes this window instead of the
// plain one, and the tests reach it through w(). One test runs the slots and compares the recorded
// texts, one makes a start throw, and one sets run states and a frame on the session itself and
// compares what the session and the window then report.
class StartRecordingWindow : public VeskWindow
{
public:
    void startDebugging(ProjectElement *, const QString &, bool reset, bool load, bool stepInto) override
    {
        // A bool is written as 1 or 0, so a start with reset and load but no step reads "debug
        // reset 1 load 1 step 0". The entry is made before the throw, so a failed start is
        // recorded too.
        starts << QStringLiteral("debug reset %1 load %2 step %3").arg(reset).arg(load).arg(stepInto);
        if (failure)
            throw HException(failure);
    }
    void startWithoutDebugging(ProjectElement *, const QString &) override { starts << QStringLiteral("execute"); }
    void verifyDownload(ProjectElement *, const QString &) override { starts << QStringLiteral("verify"); }

    QStringList starts;
    // Text of the exception startDebugging() throws; null lets the start succeed. The other two
    // operations ignore it.
    const char *failure = nullptr;
};

class DebugSessionTest : public VeskWindowFixture
{
protected:
    std::unique_ptr<VeskWindow> makeWindow() override { return std::make_unique<StartRecordingWindow>(); }
    // The cast is unchecked and holds only while window() is the object makeWindow() made.
    StartRecordingWindow &w() { return static_cast<StartRecordingWindow &>(window()); }
};

} // namespace

TEST_F(DebugSessionTest, EachStartCommandReachesItsStartOperation)
{
    // The recorder drops the project element and the string, so the active and the selected
    // command of a pair expect the same text.
    const struct
    {
        const char *name;
        void (VeskWindow::*slot)();
        const char *start;
    } cases[] = {
        {"start active", &VeskWindow::debugStartActiveClicked, "debug reset 1 load 1 step 0"},
        {"step into active", &VeskWindow::debugStepIntoActiveClicked, "debug reset 1 load 1 step 1"},
        {"reset active", &VeskWindow::debugResetActiveClicked, "debug reset 1 load 0 step 0"},
        {"attach active", &VeskWindow::debugAttachActiveClicked, "debug reset 0 load 0 step 0"},
        {"execute active", &VeskWindow::debugExecuteActiveClicked, "execute"},
        {"verify active", &VeskWindow::debugVerifyActiveClicked, "verify"},
        {"start selected", &VeskWindow::debugStartSelectedClicked, "debug reset 1 load 1 step 0"},
        {"step into selected", &VeskWindow::debugStepIntoSelectedClicked, "debug reset 1 load 1 step 1"},
        {"reset selected", &VeskWindow::debugResetSelectedClicked, "debug reset 1 load 0 step 0"},
        {"attach selected", &VeskWindow::debugAttachSelectedClicked, "debug reset 0 load 0 step 0"},
        {"execute selected", &VeskWindow::debugExecuteSelectedClicked, "execute"},
        {"verify selected", &VeskWindow::debugVerifySelectedClicked, "verify"},
    };
    for (const auto &c : cases) {
        // One window serves all the cases. With the list emptied first, the comparison with a
        // single entry also fails when a command starts nothing or starts twice.
        w().starts.clear();
        (w().*c.slot)();
        EXPECT_EQ(w().starts, QStringList{QString::fromLatin1(c.start)}) << c.name;
    }
}

TEST_F(DebugSessionTest, AFailedStartIsShownAndLeavesTheSessionIdle)
{
    QStringList asked;
    // Answers in place of the message box, so the test does not wait for a user. It holds a
    // reference to the local list and is therefore removed before the test ends.
    setWindowAsker([&](QWidget *, const WindowQuestion &q) {
        asked << q.text;
        return int(VeskMessageBox::Ok);
    });
    w().failure = "No executable to load";
    w().debugStartActiveClicked();
    setWindowAsker(nullptr);
    EXPECT_EQ(asked, QStringList{QStringLiteral("No executable to load")});
    EXPECT_EQ(w().runState(), DebuggerHost::Idle);
    EXPECT_EQ(w().currentFrame(), nullptr);
}

TEST_F(DebugSessionTest, TheWindowsSeeTheRunStateAndTheFrameOnlyWhileStopped)
{
    DebugSession &session = *w().debugSession();
    // The debug windows find the session through this function, so the spies below must listen to
    // the same object.
    ASSERT_EQ(debugSessionInterface(), &session);
    QSignalSpy states(&session, &DebugSessionInterface::runStateChanged);
    QSignalSpy frames(&session, &DebugSessionInterface::frameSelected);
    Frame frame;
    session.setSelectedFrame(1, &frame);
    ASSERT_EQ(frames.count(), 1);
    EXPECT_EQ(frames.at(0).at(0).toInt(), 1);
    EXPECT_EQ(w().currentFrameIndex(), 1);
    // The selected frame stays current while the program runs, but stoppedFrame() gives it only in
    // the Stopped state. The numbers pin the values of the enumerators.
    const struct
    {
        DebuggerHost::RunState state;
        int number;
        bool current, stopped;
    } cases[] = {
        {DebuggerHost::Running, 2, true, false},
        {DebuggerHost::Stopped, 3, true, true},
        {DebuggerHost::Building, 1, false, false},
        {DebuggerHost::Idle, 0, false, false},
    };
    for (const auto &c : cases) {
        session.setRunState(c.state);
        EXPECT_EQ(int(w().runState()), c.number);
        EXPECT_EQ(w().currentFrame() == &frame, c.current) << c.number;
        EXPECT_EQ(session.stoppedFrame() == &frame, c.stopped) << c.number;
    }
    // Each case differs from the state before it, the first from the session's initial state, so
    // four calls give four signals.
    EXPECT_EQ(states.count(), 4);
    // The same state again is no change; the window's display sets the session's state.
    session.setRunState(DebuggerHost::Idle);
    EXPECT_EQ(states.count(), 4);
    w().setStatusDisplay(DebuggerHost::Stopped);
    EXPECT_EQ(session.runState(), DebuggerHost::Stopped);
    EXPECT_EQ(states.count(), 5);
    // In Idle neither lookup gives out the frame, which is a local about to go out of scope.
    w().setStatusDisplay(DebuggerHost::Idle);
}
