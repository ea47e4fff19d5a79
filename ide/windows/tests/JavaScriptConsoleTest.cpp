// The JavaScript console: completion values and thrown values of typed lines beside duk's, the
// context's life, Echo, host failures, and lines that run on until stopped.

#include "debugger/script/BuiltinScript.h"
#include "foundation/HException.h"
#include "ide/base/VeskScriptSystem.h"
#include "ide/windows/tools/JavaScriptConsoleWindow.h"
#include "script/ESContext.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include "tools/testsupport/MissingTool.h"

namespace {

// A host object whose one method fails the way the IDE's do.
class FailingHost : public ESClass
{
public:
    FailingHost() : ESClass("Object") {}
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *) override { throw HException("no target is connected"); }
};

// The main window's part as the console sees it: Script and WScript, and a failing host method.
class ConsoleHooks : public VeskScriptSystemHooks
{
public:
    void initScriptContext(ESContext *context, VeskScriptSystem &) override
    {
        ++contexts;
        scripts.push_back(installBuiltinScript(context));
        ESObject *host = context->newObject(context->objectPrototype, &failing);
        context->putProperty(context->globalObject, 0, ESAtom::intern("Host"), ESValue::fromObject(host));
        context->defineFunction(host, ESFunctionDescriptor("fail", "Host.prototype.fail", 0, 0, 1),
                                context->functionPrototype, &failing);
    }
    void setScriptActionsRunning(bool running) override { actions << running; }

    int contexts = 0;
    QList<bool> actions;
    std::vector<std::unique_ptr<BuiltinScript>> scripts;
    FailingHost failing;
};

class JavaScriptConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override { VeskScriptSystem::instance().setHooks(&hooks); }
    void TearDown() override { VeskScriptSystem::instance().setHooks(nullptr); }

    // What the console printed for the typed line, its lines joined by "\n".
    QString run(JavaScriptConsoleWindow &console, const QString &line)
    {
        const int before = console.lineCount();
        enter(console, line);
        QStringList printed;
        for (int i = before; i < console.lineCount() - 1; ++i)
            printed << console.lineText(i);
        EXPECT_EQ(console.lineText(console.lineCount() - 1), QStringLiteral(">")) << line.toStdString();
        return printed.join(QLatin1Char('\n'));
    }

    // Types the line and waits until it has run and the next prompt is there.
    static void enter(JavaScriptConsoleWindow &console, const QString &line)
    {
        QTest::keyClicks(&console, line);
        QTest::keyClick(&console, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return console.isInputActive(); }, 60000)) << line.toStdString();
    }

    ConsoleHooks hooks;
};

// Lines that run one after another in one context, and what the console prints: the completion
// value, nothing for undefined, an Error's message, or "Uncaught exception: " and the value. Where
// the engine differs from duk (the language as the engine defines it), ours and duk's are listed.
struct Line
{
    const char *text;
    const char *ours = nullptr; // when it differs from duk's
    const char *duk = nullptr;
};

const Line lines[] = {
    {"x = 5"},
    {"x * 2"},
    {"var y = 3;", "3", ""}, // a var statement completes with its value
    {"y + x"},
    {"'abc'.length"},
    {"'a' + 1"},
    {"function square(n) { return n * n; }"},
    {"square(12)"},
    {"[1, 2, 3].join('-')", "line 1: not a function object", "1-2-3"}, // arrays have no join
    {"[1, 2, 3].toString()"},
    {"typeof square"},
    {"1 / 4"},
    {"null == undefined"},
    {"x++"},
    {"x"},
    {"for (var i = 0, s = 0; i < 5; i++) s += i; s"},
    {"if (x > 1) 'big'; else 'small';", "", "big"}, // statements other than expressions complete empty
    {"try { throw 1; } catch (e) { e + 1; }", "", "2"},
    {"new Date(2020, 0, 15).getDate()"},
    {"Math.max(3, 7)"},
    {"parseInt('42px')"},
    {"'a,b,c'.split(',').length"},
    {"true && 'yes'"},
    {"String(1e21)"},
    {"throw 42"},
    {"throw 'oops'"},
    {"throw new Error('bad')"},
    {"throw new TypeError('worse')"},
    {"throw null"},
    {"throw {}"},
    {"undefined"},
};

} // namespace

TEST_F(JavaScriptConsoleTest, LinesPrintWhatDukGivesForThem)
{
    JavaScriptConsoleWindow console;
    console.resize(520, 300);
    console.show();
    EXPECT_EQ(console.objectName(), QStringLiteral("$ide_javascript_console_window"));
    EXPECT_TRUE(console.lineText(0).contains(QStringLiteral("1.0.0")));
    EXPECT_FALSE(console.hasContext());
    QStringList ours;
    for (const Line &line : lines)
        ours << run(console, QString::fromLatin1(line.text));
    EXPECT_EQ(hooks.contexts, 1);
    saveScreen(&console, QStringLiteral("javascript-console"));

    const QString duk = QStandardPaths::findExecutable(QStringLiteral("duk"));
    if (duk.isEmpty())
        KESTRUN_MISSING_TOOL() << "duk is not installed";
    // duk prints String(eval(line)) for each line in one global scope ("undefined" where the
    // console prints nothing), and for a throw what the console prints for it.
    QString program;
    for (const Line &line : lines)
        program += QStringLiteral("try { print(String(eval(%1))); } catch (e) { print(e instanceof Error ? e.message "
                                  ": 'Uncaught exception: ' + String(e)); }\n")
                       .arg(QString::fromLatin1(QByteArray("'") + QByteArray(line.text).replace('\'', "\\'") + "'"));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("lines.js")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(program.toUtf8());
    file.close();
    QProcess process;
    process.start(duk, {file.fileName()});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QStringList printed = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(printed.size(), qsizetype(std::size(lines)));
    for (size_t i = 0; i < std::size(lines); ++i) {
        const Line &line = lines[i];
        SCOPED_TRACE(line.text);
        const QString theirs = printed[qsizetype(i)] == QLatin1String("undefined") ? QString() : printed[qsizetype(i)];
        if (line.ours) {
            EXPECT_EQ(ours[qsizetype(i)], QString::fromLatin1(line.ours));
            EXPECT_EQ(theirs, QString::fromLatin1(line.duk));
        } else {
            EXPECT_EQ(ours[qsizetype(i)], theirs);
        }
    }
}

TEST_F(JavaScriptConsoleTest, SyntaxErrorsHostFailuresEchoAndTheContextsLife)
{
    JavaScriptConsoleWindow console;
    {
        std::unique_ptr<VeskPopupMenu> menu(console.contextMenu());
        for (QAction *action : menu->actions())
            EXPECT_NE(action->text(), QStringLiteral("History"));
    }
    const QString syntax = run(console, QStringLiteral("var = ;"));
    EXPECT_TRUE(syntax.startsWith(QStringLiteral("line 1:"))) << syntax.toStdString();
    EXPECT_EQ(run(console, QStringLiteral("Host.fail()")), QStringLiteral("no target is connected"));
    // Echo adds no line break of its own; the next prompt starts a line.
    EXPECT_EQ(run(console, QStringLiteral("Script.Echo('hi'); WScript.Echo(' there')")), QStringLiteral("hi there"));
    EXPECT_EQ(run(console, QStringLiteral("Script.Echo('line\\n')")), QStringLiteral("line"));
    // A script's Echo while a line is being typed goes above it; the typing is kept.
    QTest::keyClicks(&console, QStringLiteral("1 +"));
    console.echo(QStringLiteral("from a menu script\n"));
    QTest::keyClicks(&console, QStringLiteral(" 2"));
    EXPECT_EQ(console.lineText(console.lineCount() - 2), QStringLiteral("from a menu script"));
    EXPECT_EQ(console.lineText(console.lineCount() - 1), QStringLiteral(">1 + 2"));
    QTest::keyClick(&console, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return console.isInputActive(); }, 60000));
    EXPECT_EQ(console.lineText(console.lineCount() - 2), QStringLiteral("3"));
    {
        std::unique_ptr<VeskPopupMenu> menu(console.contextMenu());
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("History"))) << texts.join('|').toStdString();
    }
    run(console, QStringLiteral("kept = 1"));
    EXPECT_EQ(run(console, QStringLiteral("kept")), QStringLiteral("1"));
    console.deleteContext(); // a target was connected
    EXPECT_FALSE(console.hasContext());
    EXPECT_EQ(run(console, QStringLiteral("typeof kept")), QStringLiteral("undefined"));
    EXPECT_EQ(hooks.contexts, 2);
    EXPECT_EQ(hooks.actions.mid(0, 2), (QList<bool>{true, false}));
}

TEST_F(JavaScriptConsoleTest, ALineThatRunsOnEndsOnStopAndWhenTheWindowGoes)
{
    JavaScriptConsoleWindow console;
    console.show();
    // The line runs with the toolkit's events going on; Escape stops it.
    int rounds = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++rounds == 3)
            QTest::keyClick(&console, Qt::Key_Escape);
    });
    ticker.start(1);
    EXPECT_EQ(run(console, QStringLiteral("n = 0; for (;;) { n++; }")), QString());
    ticker.stop();
    EXPECT_GE(rounds, 3);
    EXPECT_FALSE(console.isRunning());
    EXPECT_NE(run(console, QStringLiteral("n")), QStringLiteral("0")); // the context goes on

    // deleteContext while the line runs waits for its end; stopScript ends it.
    QTimer::singleShot(1, &console, [&] {
        console.deleteContext();
        EXPECT_TRUE(console.hasContext());
        console.stopScript();
    });
    run(console, QStringLiteral("while (true) {}"));
    EXPECT_FALSE(console.hasContext());

    // A window closed while its line runs ends the line; nothing of it is used again.
    auto *doomed = new JavaScriptConsoleWindow;
    QPointer<JavaScriptConsoleWindow> watch(doomed);
    QTimer::singleShot(1, doomed, [doomed] { delete doomed; });
    QTest::keyClicks(doomed, QStringLiteral("for (;;) {}"));
    QTest::keyClick(doomed, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 60000));

    // Closing the last window (the IDE) ends a line that runs on.
    QTimer::singleShot(1, &console, [&] { emit qApp->lastWindowClosed(); });
    EXPECT_EQ(run(console, QStringLiteral("for (;;) {}")), QString());
}
