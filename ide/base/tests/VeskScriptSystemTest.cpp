// The IDE's script system over recording hooks: error boxes, one script at a time, stop requests,
// guarded host objects and the way back to idle after every failure.
#include "ide/base/VeskScriptSystem.h"

#include "target/tests/HostMemoryTarget.h"

#include "foundation/FileUtil.h"
#include "script/tests/TestHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include "tools/testsupport/MissingTool.h"

namespace {

// Boxes as "title: text", the action switches in order, and a "Host" object in every context.
class RecordingHooks : public VeskScriptSystemHooks
{
public:
    void showCritical(const QString &title, const QString &text) override { boxes << title + QStringLiteral(": ") + text; }
    void initScriptContext(ESContext *context, VeskScriptSystem &system) override
    {
        host.registerIn(context);
        if (onInit)
            onInit(context, system);
    }
    void setScriptActionsRunning(bool running) override { actions << running; }
    void processEvents() override
    {
        ++eventRounds;
        if (onEvents)
            onEvents();
        VeskScriptSystemHooks::processEvents();
    }

    QStringList boxes;
    QList<bool> actions;
    int eventRounds = 0;
    TestHost host;
    std::function<void(ESContext *, VeskScriptSystem &)> onInit;
    std::function<void()> onEvents;
};

class VeskScriptSystemRuns : public ::testing::Test
{
protected:
    VeskScriptSystemRuns() { system.setHooks(&hooks); }

    // Idle, "JavaScriptStopScript" disabled and "ScriptRun" enabled again.
    void expectIdle()
    {
        EXPECT_FALSE(system.isRunning());
        ASSERT_FALSE(hooks.actions.isEmpty());
        EXPECT_FALSE(hooks.actions.last());
    }

    RecordingHooks hooks;
    VeskScriptSystem system;
};

// Thrown values and the texts their boxes show; for "Uncaught exception: " the text after it is
// what String(value) gives in a standard engine (checked against duk where it is installed).
struct ErrorCase
{
    const char *script;
    const char *title;
    const char *text;
    const char *thrown; // the value's expression, for the comparison with duk
};

const ErrorCase errorCases[] = {
    {"throw new Error('abc');", "Script Runtime Error", "abc", nullptr},
    {"throw new TypeError('bad type');", "Script Runtime Error", "bad type", nullptr},
    {"throw new Error();", "Script Runtime Error", "", nullptr},
    {"throw 'abc';", "Script Runtime Error", "Uncaught exception: abc", "'abc'"},
    {"throw 1.5;", "Script Runtime Error", "Uncaught exception: 1.5", "1.5"},
    {"throw -0;", "Script Runtime Error", "Uncaught exception: 0", "-0"},
    {"throw -7;", "Script Runtime Error", "Uncaught exception: -7", "-7"},
    {"throw 123456789012;", "Script Runtime Error", "Uncaught exception: 123456789012", "123456789012"},
    {"throw 1e21;", "Script Runtime Error", "Uncaught exception: 1e+21", "1e21"},
    {"throw 1 / 0;", "Script Runtime Error", "Uncaught exception: Infinity", "1 / 0"},
    {"throw -1 / 0;", "Script Runtime Error", "Uncaught exception: -Infinity", "-1 / 0"},
    {"throw 0 / 0;", "Script Runtime Error", "Uncaught exception: NaN", "0 / 0"},
    {"throw null;", "Script Runtime Error", "Uncaught exception: null", "null"},
    {"throw undefined;", "Script Runtime Error", "Uncaught exception: undefined", "undefined"},
    {"throw true;", "Script Runtime Error", "Uncaught exception: true", "true"},
    {"throw {};", "Script Runtime Error", "Uncaught exception: [object Object]", "{}"},
    {"throw [1, 2, 'x'];", "Script Runtime Error", "Uncaught exception: 1,2,x", "[1, 2, 'x']"},
    {"throw [];", "Script Runtime Error", "Uncaught exception: ", "[]"},
    {"var a = 1;\nnothing();", "Script Runtime Error", "line 2: not a function object", nullptr},
    {"var x = ;", "Script Runtime Error", "line 1: expected an expression, found ;", nullptr},
    {"function f(n) { return f(n + 1) + 1; }\nf(0);", "Script Fatal Error", "virtual machine stack too small", nullptr},
};

TEST_F(VeskScriptSystemRuns, EachErrorShowsOneBoxAndTheNextScriptRuns)
{
    for (const ErrorCase &c : errorCases) {
        SCOPED_TRACE(c.script);
        hooks.boxes.clear();
        hooks.actions.clear();
        EXPECT_FALSE(system.runScript(QString::fromUtf8(c.script), true));
        EXPECT_EQ(hooks.boxes, QStringList{QString::fromUtf8(c.title) + QStringLiteral(": ") + QString::fromUtf8(c.text)});
        EXPECT_EQ(hooks.actions, (QList<bool>{true, false}));
        expectIdle();
        EXPECT_TRUE(system.runScript(QStringLiteral("Host.print('after');"), true));
        EXPECT_EQ(hooks.boxes.size(), 1);
    }
    EXPECT_TRUE(system.runScript(QStringLiteral("var s = 0; for (var i = 0; i < 10; i++) s += i; s;"), false));
}

TEST(VeskScriptSystemReference, UncaughtExceptionTextsAreWhatDukGives)
{
    const QString duk = QStandardPaths::findExecutable(QStringLiteral("duk"));
    if (duk.isEmpty())
        KESTRUN_MISSING_TOOL() << "duk is not installed";
    QTemporaryDir dir;
    QString program;
    QStringList expected;
    for (const ErrorCase &c : errorCases) {
        if (!c.thrown)
            continue;
        program += QStringLiteral("print(String(%1));\n").arg(QString::fromUtf8(c.thrown));
        expected << QString::fromUtf8(c.text).mid(QStringLiteral("Uncaught exception: ").size());
    }
    QFile file(dir.filePath(QStringLiteral("values.js")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(program.toUtf8());
    file.close();
    QProcess run;
    run.start(duk, {file.fileName()});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n')).mid(0, expected.size()), expected);
}

TEST_F(VeskScriptSystemRuns, ASecondScriptIsRefusedWhileTheFirstGoesOnUntilStopped)
{
    // The second script is started from an event round once the loop on line 2 runs: a timer could
    // fire before the first line on a loaded machine.
    bool second = true;
    bool tried = false;
    ESContext *running = nullptr;
    hooks.onInit = [&running](ESContext *context, VeskScriptSystem &) { running = context; };
    hooks.onEvents = [&] {
        if (tried || !running || running->currentLine != 2)
            return;
        tried = true;
        EXPECT_TRUE(system.isRunning());
        EXPECT_EQ(hooks.actions, QList<bool>{true});
        second = system.runScript(QStringLiteral("Host.print('second');"), true);
        system.requestStop();
    };
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(system.runScript(QStringLiteral("Host.print('first');\nfor (;;) {}"), true));
    const qint64 elapsed = clock.elapsed();
    EXPECT_FALSE(second);
    EXPECT_EQ(hooks.boxes, QStringList{"Error: Script already running."});
    EXPECT_EQ(hooks.host.output, QStringLiteral("first\n"));
    EXPECT_EQ(hooks.actions, (QList<bool>{true, false}));
    expectIdle();
    // events every few milliseconds, not before every instruction
    EXPECT_GE(hooks.eventRounds, 1);
    EXPECT_LE(hooks.eventRounds, elapsed / VeskScriptSystem::EventIntervalMs + 1);
    hooks.onEvents = nullptr;
    hooks.onInit = nullptr;

    // A stop requested while nothing runs does not touch the next script.
    system.requestStop();
    EXPECT_TRUE(system.isStopRequested());
    EXPECT_TRUE(system.runScript(QStringLiteral("for (var i = 0; i < 1000; i++) {}\nHost.print(i);"), true));
    EXPECT_EQ(hooks.host.output, QStringLiteral("first\n1000\n"));
    EXPECT_FALSE(system.isStopRequested());
}

TEST_F(VeskScriptSystemRuns, EventsReachAScriptWhoseInstructionsTakeLong)
{
    // Each turn of the loop waits 5 ms in a host call and then prints a line: events come every turn
    // or two, not after hundreds of instructions, and a stop asked for in an event round ends the
    // loop before its next turn. Counted in turns, so a loaded machine changes nothing.
    hosttarget::HostMemoryTarget target;
    hooks.onInit = [&target](ESContext *context, VeskScriptSystem &) { target.defineScriptMethods(context); };
    QList<int> turnsAtRound;
    hooks.onEvents = [&] {
        turnsAtRound << int(hooks.host.output.count(QLatin1Char('\n')));
        if (turnsAtRound.size() == 4)
            system.requestStop();
    };
    EXPECT_TRUE(system.runScript(QStringLiteral("for (;;) { TargetInterface.delay(5); Host.print('t'); }"), true));
    ASSERT_EQ(turnsAtRound.size(), 4);
    int before = 0;
    for (int turns : std::as_const(turnsAtRound)) {
        EXPECT_LE(turns - before, 3) << "turns between event rounds";
        before = turns;
    }
    EXPECT_LE(hooks.host.output.count(QLatin1Char('\n')), turnsAtRound.last() + 1);
    hooks.onEvents = nullptr;
    expectIdle();
}

TEST_F(VeskScriptSystemRuns, AStopRequestEndsATargetScriptThatProcessesNoEvents)
{
    hosttarget::HostMemoryTarget target;
    QObject::connect(&target, qOverload<const QString &>(&TargetInterface::message), &system,
                     &VeskScriptSystem::requestStop);
    EXPECT_TRUE(system.runScript(QStringLiteral("TargetInterface.message('stop me');\nfor (;;) {}"), &target));
    EXPECT_EQ(hooks.eventRounds, 0);
    EXPECT_TRUE(hooks.boxes.isEmpty());
    expectIdle();
    EXPECT_FALSE(system.runScript(QStringLiteral("TargetInterface.error('no board');"), &target));
    EXPECT_EQ(hooks.boxes, QStringList{"Script Runtime Error: no board"});
    expectIdle();
}

TEST_F(VeskScriptSystemRuns, AHostObjectGoingAwayEndsTheScriptWithAnError)
{
    // the script's editor, closed from an event round once the loop on line 2 runs (a timer could
    // fire before the first line on a loaded machine)
    auto *editor = new QObject;
    ESContext *running = nullptr;
    hooks.onInit = [&running](ESContext *context, VeskScriptSystem &) { running = context; };
    hooks.onEvents = [&running, &editor] {
        if (editor && running && running->currentLine == 2)
            QTimer::singleShot(0, [&editor] { delete std::exchange(editor, nullptr); });
    };
    EXPECT_FALSE(system.runScript(QStringLiteral("var n = 0;\nfor (;;) { n++; }"), true, editor, QStringLiteral("main.js")));
    EXPECT_EQ(hooks.boxes, QStringList{"Script Runtime Error: line 2: main.js was closed while the script was running"});
    EXPECT_EQ(editor, nullptr);
    hooks.onEvents = nullptr;
    expectIdle();

    // a target the IDE's host object hands to the script
    auto *target = new hosttarget::HostMemoryTarget;
    target->memory.addRegion(0x20000000, 0x100, 0);
    hooks.onInit = [target](ESContext *context, VeskScriptSystem &s) {
        target->defineScriptMethods(context);
        s.guard(target, QStringLiteral("TargetInterface"));
    };
    QTimer::singleShot(20, [target] { delete target; });
    hooks.boxes.clear();
    EXPECT_FALSE(system.runScript(QStringLiteral("for (;;)\n  TargetInterface.peekByte(0x20000000);"), true));
    ASSERT_EQ(hooks.boxes.size(), 1);
    EXPECT_TRUE(hooks.boxes[0].endsWith(QStringLiteral(": TargetInterface was closed while the script was running")))
        << hooks.boxes[0].toStdString();
    hooks.onInit = nullptr;
    expectIdle();
    // guards end with their run: a later deletion changes nothing
    auto *later = new QObject;
    EXPECT_TRUE(system.runScript(QStringLiteral("1;"), true, later, QStringLiteral("other.js")));
    delete later;
    EXPECT_TRUE(system.runScript(QStringLiteral("2;"), true));
}

TEST_F(VeskScriptSystemRuns, OtherExceptionsPassOnAndLeaveTheSystemIdle)
{
    // thrown by a host method while the script runs
    EXPECT_THROW(system.runScript(QStringLiteral("Host.fail('x');"), true), HostFailure);
    EXPECT_EQ(hooks.actions, (QList<bool>{true, false}));
    expectIdle();
    // thrown while the context is being equipped: the actions were never switched
    hooks.actions.clear();
    hooks.onInit = [](ESContext *, VeskScriptSystem &) { throw std::runtime_error("no main window"); };
    EXPECT_THROW(system.runScript(QStringLiteral("1;"), true), std::runtime_error);
    EXPECT_FALSE(system.isRunning());
    EXPECT_TRUE(hooks.actions.isEmpty());
    hooks.onInit = nullptr;
    EXPECT_TRUE(system.runScript(QStringLiteral("Host.print('runs');"), true));
    EXPECT_EQ(hooks.host.output, QStringLiteral("runs\n"));
    EXPECT_TRUE(hooks.boxes.isEmpty());
}

TEST_F(VeskScriptSystemRuns, LoadFindsScriptsInTheInstallationsBinFolder)
{
    QTemporaryDir install;
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("bin")));
    QFile library(install.filePath(QStringLiteral("bin/lib.js")));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write("function libValue() { return 42; }\n");
    library.close();
    const QString saved = installDir();
    initInstallDirs(install.filePath(QStringLiteral("bin/kestrun")).toLocal8Bit().constData(), 1);
    EXPECT_TRUE(system.runScript(QStringLiteral("Host.print(load('lib.js'), libValue());"), true));
    initInstallDirs((saved + QStringLiteral("/bin/kestrun")).toLocal8Bit().constData(), 1);
    EXPECT_EQ(hooks.host.output, QStringLiteral("true 42\n"));
}

} // namespace
