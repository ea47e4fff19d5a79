// The "Debug" and "Script" objects in scripts run by our engine: expression values of the stopped
// program on the simulator target, the run methods moving it, Echo and the arguments.
#include "DebuggerTestSupport.h"

#include "debugger/script/BuiltinScript.h"
#include "debugger/script/DebugScriptObjectClass.h"
#include "debugger/script/JavaScriptConsole.h"

#include "script/ESContext.h"

#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

using namespace debuggertest;

namespace {

// The completion value's text, or the message of what the script threw.
QString completionText(ESContext *c, const ESCompletion &r)
{
    if (r.type == ESCompletion::Normal)
        return c->toString(r.value);
    // Only real error objects have a message to show; a script can throw any value, and those are
    // labelled "thrown: " instead.
    if (c->isPrototypeOf(c->errorPrototype(), r.value))
        return QStringLiteral("error: ") + c->toString(c->get(r.value.object, ESAtom::intern("message")));
    return QStringLiteral("thrown: ") + c->toString(r.value);
}

// A script engine with both objects installed. Every eval runs in the same context, so a variable
// set by one call is still there in the next.
struct Script
{
    explicit Script(SymbolicDebuggerInterface *debugger, const QStringList &arguments = {})
    {
        // The context must exist before the installs, which create their objects in it.
        context.reset(ESContext::create());
        debug = installDebugScriptObject(context.get(), debugger);
        builtin = installBuiltinScript(context.get(), arguments);
    }
    QString eval(const QString &source) { return completionText(context.get(), context->evaluate(source)); }

    // The classes outlive the context.
    std::unique_ptr<DebugScriptObjectClass> debug;
    // Members are destroyed in reverse order of declaration, so the context has to stay declared
    // last to be the first to go.
    std::unique_ptr<BuiltinScript> builtin;
    std::unique_ptr<ESContext> context;
};

// Collects Echo's texts while it exists. Its destructor restores the standard-output default, not
// a console installed earlier, so two of these must not overlap.
class RecordingConsole : public JavaScriptConsoleInterface
{
public:
    RecordingConsole() { setJavaScriptConsole(this); }
    ~RecordingConsole() override { setJavaScriptConsole(nullptr); }
    void appendText(const QString &text) override { lines << text; }
    QStringList lines;
};

// Runs the program to the first address of a marked line.
void runTo(Session &s, const char *marker)
{
    s.breakAt(marker);
    s.debugger.startAt(s.file->entryPoint(), false);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(s.waitForStop());
    ASSERT_EQ(s.line(), markedLine(marker));
}

std::uint32_t lineAddress(Session &s, const char *marker)
{
    // Stays 0 when no address is filled in, which the caller checks before using it.
    std::uint32_t address = 0;
    s.debugger.firstAddressOfLine(SymbolicDebuggerInterface::SourceMode, sourcePath(), markedLine(marker), address);
    return address;
}

} // namespace

TEST(DebugScript, EvaluateGivesNumbersStructuresArraysAndStrings)
{
    Session s("m3_bkpt");
    runTo(s, "MAIN_FIRST");
    Script script(&s.debugger);
    // The rows run in order in one context. The second passes the number 42, not a text, to check
    // the conversion. The product 10 and the comparison that follows both rest on global_value
    // being 5.
    const struct
    {
        const char *source;
        const char *result;
    } cases[] = {
        {"Debug.evaluate('1 + 2')", "3"},
        {"typeof Debug.evaluate(40 + 2)", "number"},
        {"Debug.evaluate('global_value * 2')", "10"},
        {"typeof Debug.evaluate('global_value == 5')", "boolean"},
        {"var p = Debug.evaluate('pair_value'); typeof p + ' ' + p.first + ' ' + p.second + ' ' + p.length",
         "object 3 4 2"},
        {"var t = Debug.evaluate('table'); t[0] + ' ' + t[1] + ' ' + t[2] + ' ' + t.length", "10 20 30 3"},
        {"Debug.evaluate('greeting')", "hi"},
        // Expression errors and empty texts give undefined, not a script error.
        {"typeof Debug.evaluate('no_such_name_here')", "undefined"},
        {"typeof Debug.evaluate('1 +')", "undefined"},
        {"typeof Debug.evaluate('')", "undefined"},
        {"typeof Debug.evaluate()", "undefined"},
        {"Debug.evaluate.length + ' ' + Debug.stepto.length", "1 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(script.eval(QString::fromLatin1(c.source)), QLatin1String(c.result));
    }
}

TEST(DebugScript, EvaluateUsesTheStoppedFrame)
{
    Session s("arm9_bkpt");
    runTo(s, "RECURSE_BOTTOM");
    // Makes sure the recursion really is deep, so that the innermost and the outermost frame
    // differ and the next check can tell them apart.
    ASSERT_GE(s.debugger.numberOfFrames(), 5);
    Script script(&s.debugger);
    // n is 0 in the innermost recursion; main, the outermost frame, has no n.
    EXPECT_EQ(script.eval(QStringLiteral("Debug.evaluate('n')")), QStringLiteral("0"));
}

TEST(DebugScript, RunMethodsDriveTheSimulator)
{
    // The same steps must give the same results in both programs.
    for (const char *program : {"m3_bkpt", "arm9_thumb"}) {
        SCOPED_TRACE(program);
        Session s(program);
        runTo(s, "MAIN_FIRST");
        Script script(&s.debugger);
        // Each method starts the run; the debugger handles the stop from the event loop.
        auto run = [&](const QString &source) {
            // The result is taken before the wait, because the script call returns before the stop
            // has been handled.
            const QString result = script.eval(source);
            EXPECT_TRUE(s.waitForStop()) << source.toStdString();
            return result;
        };
        EXPECT_EQ(run(QStringLiteral("Debug.stepover()")), QStringLiteral("undefined"));
        EXPECT_EQ(s.line(), markedLine("MAIN_CALL"));
        // Into middle at its first instruction, then over its prologue.
        EXPECT_EQ(run(QStringLiteral("Debug.step()")), QStringLiteral("undefined"));
        EXPECT_EQ(s.pc(), s.symbol("middle"));
        run(QStringLiteral("Debug.stepover()"));
        EXPECT_EQ(s.line(), markedLine("MIDDLE_CALL"));
        // Read only after the prologue has been stepped over. The same expression gives 6 once the
        // target is in leaf, which shows that evaluate follows the current frame.
        EXPECT_EQ(script.eval(QStringLiteral("Debug.evaluate('x')")), QStringLiteral("5"));
        const std::uint32_t leaf = lineAddress(s, "LEAF_BODY");
        ASSERT_NE(leaf, 0u);
        // The address is inserted as a decimal number. The file name has no influence on where the
        // run ends.
        EXPECT_EQ(run(QStringLiteral("Debug.stepto('program.c', %1)").arg(leaf)), QStringLiteral("undefined"));
        EXPECT_EQ(s.pc(), leaf);
        EXPECT_EQ(script.eval(QStringLiteral("Debug.evaluate('x')")), QStringLiteral("6"));
        // Leaving leaf lands back on the line of the call in middle, not on the line after it.
        EXPECT_EQ(run(QStringLiteral("Debug.stepout()")), QStringLiteral("undefined"));
        EXPECT_EQ(s.line(), markedLine("MIDDLE_CALL"));
        EXPECT_EQ(script.eval(QStringLiteral("Debug.evaluate('counter')")), QStringLiteral("6"));
        run(QStringLiteral("Debug.stepout()"));
        EXPECT_EQ(s.line(), markedLine("MAIN_CALL"));
        // Go runs the program to its end.
        EXPECT_EQ(script.eval(QStringLiteral("Debug.go()")), QStringLiteral("undefined"));
        // Debug.go has already returned here, so the event loop must turn until the program
        // reports an exit code.
        EXPECT_TRUE(s.spinUntil([&] { return s.exitCode >= 0; }));
        EXPECT_EQ(s.exitCode, 0);
        EXPECT_EQ(s.terminal.output, QStringLiteral("hello 42\ndone 31\n"));
    }
}

TEST(DebugScript, BreakStopsTheRunningTarget)
{
    // The program ends in an endless loop: only a stop ends the run inside Debug.go.
    Session s("arm9_noio");
    s.debugger.startAt(s.file->entryPoint(), true);
    ASSERT_EQ(s.stops, 1);
    // Two separate engines, because the break arrives while the first is still inside its Debug.go
    // call.
    Script runner(&s.debugger);
    Script breaker(&s.debugger);
    QString breakResult;
    bool rescued = false;
    // Both timers must be armed before Debug.go, which holds up the test until the run ends. The
    // bracket form avoids using the keyword break as a plain property name.
    QTimer::singleShot(100, &s.debugger, [&] { breakResult = breaker.eval(QStringLiteral("Debug['break']()")); });
    // A fallback after ten seconds: if the script's break does not work, the target is stopped
    // directly and the test fails on rescued instead of hanging.
    QTimer::singleShot(10000, &s.debugger, [&] {
        rescued = true;
        s.target.stop(true);
    });
    EXPECT_EQ(runner.eval(QStringLiteral("Debug.go()")), QStringLiteral("undefined"));
    EXPECT_FALSE(rescued);
    EXPECT_EQ(breakResult, QStringLiteral("undefined"));
    ASSERT_TRUE(s.waitForStop());
    EXPECT_TRUE(s.debugger.stopRequested());
    EXPECT_GT(s.debugger.numberOfFrames(), 0);
}

TEST(DebugScript, RunMethodsWithoutATargetAreNotSupported)
{
    DebuggerHost host;
    // This debugger has a host but no target, and the second script has no debugger at all.
    // Together they cover both halves of the condition in runControl.
    ARMDebugger debugger;
    debugger.setHost(&host);
    Script script(&debugger);
    Script without(nullptr);
    for (const char *call : {"['break']()", ".go()", ".step()", ".stepout()", ".stepover()", ".stepto('', 0x100)"}) {
        SCOPED_TRACE(call);
        // Cuts the call down to the method's name: "['break']()" becomes "['break']" and then
        // "break"; ".stepto('', 0x100)" becomes "stepto".
        const QString name = QString::fromLatin1(call).section(QLatin1Char('('), 0, 0).remove(QRegularExpression(QStringLiteral("[^a-z]")));
        const QString expected = QStringLiteral("line 1: Debug.%1 is not supported: no target is connected").arg(name);
        // The script catches the error itself, which shows that it is an ordinary script
        // exception. If nothing were thrown, r would still be 'ran'.
        const QString source =
            QStringLiteral("var r = 'ran'; try { Debug%1; } catch (e) { r = e.message; } r").arg(QLatin1String(call));
        EXPECT_EQ(script.eval(source), expected);
        EXPECT_EQ(without.eval(source), expected);
    }
    // Unlike the run methods, evaluate does not throw without a debugger.
    EXPECT_EQ(without.eval(QStringLiteral("typeof Debug.evaluate('1')")), QStringLiteral("undefined"));
}

TEST(DebugScript, UnknownMethodIdsRaiseBadSignature)
{
    Script script(nullptr);
    ESContext *c = script.context.get();
    ESObject *debug = c->get(c->globalObject, ESAtom::intern("Debug")).object;
    ESObject *builtin = c->get(c->globalObject, ESAtom::intern("Script")).object;
    // The ids 7 and 100 lie past Evaluate, which is 6, and 2 lies past Echo, which is 1, so each
    // call reaches the default case of its class.
    c->defineFunction(debug, ESFunctionDescriptor("seventh", "Debug.prototype.seventh", 0, 0, 7),
                      c->functionPrototype, script.debug.get());
    c->defineFunction(debug, ESFunctionDescriptor("later", "Debug.prototype.later", 0, 0, 100),
                      c->functionPrototype, script.debug.get());
    c->defineFunction(builtin, ESFunctionDescriptor("other", "Script.prototype.other", 0, 0, 2),
                      c->functionPrototype, script.builtin.get());
    for (const char *call : {"Debug.seventh()", "Debug.later()", "Script.other()"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(script.eval(QStringLiteral("\n%1").arg(QLatin1String(call))),
                  QStringLiteral("error: line 2: bad signature in BuiltinScript::call"));
    }
}

TEST(ScriptObject, EchoUnderBothNamesReachesTheConsoleAndArgumentsAreTheGivenOnes)
{
    // Has to be installed before the first Echo, or the text would go to standard output.
    RecordingConsole console;
    Script script(nullptr);
    EXPECT_EQ(script.eval(QStringLiteral("Script.Echo('a'); WScript.Echo(1 + 1); Script == WScript")),
              QStringLiteral("true"));
    // Echo without an argument still writes a line, the text "undefined", which is the third entry
    // expected below.
    EXPECT_EQ(script.eval(QStringLiteral("typeof WScript.Echo()")), QStringLiteral("undefined"));
    EXPECT_EQ(console.lines, (QStringList{QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("undefined")}));
    EXPECT_EQ(script.eval(QStringLiteral("Script.Arguments.length")), QStringLiteral("0"));
    EXPECT_EQ(script.eval(QStringLiteral("Script.Echo.length")), QStringLiteral("0"));

    Script withArguments(nullptr, {QStringLiteral("x"), QStringLiteral("y")});
    // The number 2 plus the string "y" joins to "2y", so one check covers both the count and the
    // order of the arguments.
    EXPECT_EQ(withArguments.eval(QStringLiteral("WScript.Arguments.length + WScript.Arguments[1]")),
              QStringLiteral("2y"));
}
