// The threads window over a project's threads.js while the test program is stopped.

#include "WindowsSession.h"

#include "debugger/core/Frames.h"
#include "foundation/FileUtil.h"
#include "ide/windows/debug/ThreadsWindow.h"
#include "project/ProjectElement.h"
#include "debugger/base/ARMRegisters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A project holding one file, threads.js, with the text.
struct ScriptProject
{
    // The tree is project, folder, file, so the window has to find threads.js one level below the
    // top. The text is written before the tree is built, so the path names an existing file from
    // the start.
    explicit ScriptProject(const QString &text) : project(QStringLiteral("Project"))
    {
        write(text);
        auto *folder = new ProjectElement(QStringLiteral("Folder"));
        auto *file = new ProjectElement(QStringLiteral("File"));
        file->setFileNameRaw(dir.filePath(QStringLiteral("threads.js")), false);
        folder->appendChild(file);
        project.appendChild(folder);
    }
    // Truncating means a second call replaces the whole script while the path in the project tree
    // stays the same. The reload test relies on this.
    void write(const QString &text)
    {
        QFile file(dir.filePath(QStringLiteral("threads.js")));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
    }
    // The directory is deleted with this object, so the script stays on disk only while the
    // ScriptProject lives.
    QTemporaryDir dir;
    ProjectElement project;
};

// Flattens the tree depth first into one string per row, two spaces of indent per level and the
// three columns joined by slashes. A thread at depth 1 gives "  1/10/running"; a queue with only
// its first column filled gives "Ready//".
QStringList rows(QTreeWidget *list)
{
    QStringList out;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *row, int depth) {
        out << QString(depth * 2, QLatin1Char(' ')) + row->text(0) + QLatin1Char('/') + row->text(1) + QLatin1Char('/')
                + row->text(2);
        for (int i = 0; i < row->childCount(); ++i)
            walk(row->child(i), depth + 1);
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        walk(list->topLevelItem(i), 0);
    return out;
}

} // namespace

TEST(ThreadsWindow, TheScriptFillsQueuesAndThreadsAndAThreadShowsItsRegisters)
{
    windowstest::StoppedProgram program("windows_m3_O0", "DEEPEST");
    // The caller's registers stand for a second thread's saved ones.
    const ARMRegisters &caller = *theDebugger->frame(2)->registers;
    QStringList words;
    // Registers 0 to 16 make 17 words, the fewest that Threads.add accepts. They are kept as text,
    // so words[15] can still be compared after the debugger's view has changed.
    for (int n = 0; n <= 16; ++n)
        words << QString::number(caller.currentRegister(n));
    // The counter shows how often update() has run, and the closing 42 checks that a value left by
    // the top-level code adds no row.
    ScriptProject script(QStringLiteral("var calls = 0;\n"
                                        "function update() {\n"
                                        "  ++calls;\n"
                                        "  Threads.clear();\n"
                                        "  Threads.newqueue('Ready');\n"
                                        "  Threads.add(1, 10, 'running', [%1]);\n"
                                        "  Threads.add(2, 5, 'ready', null);\n"
                                        "  Threads.newqueue('Calls ' + calls);\n"
                                        "}\n"
                                        "42;\n")
                             .arg(words.join(QLatin1Char(','))));
    ThreadsWindow threads;
    threads.resize(400, 300);
    threads.show();
    emit program.session.startingDebugger(&script.project, QStringLiteral("Debug"));
    program.session.select(0);
    // Threads go under the queue made last before them, so both sit in Ready and the second queue
    // stays empty. "Calls 1" also shows that starting the session did not run update() by itself.
    EXPECT_EQ(rows(threads.list()), (QStringList{"Ready//", "  1/10/running", "  2/5/ready", "Calls 1//"}));
    EXPECT_TRUE(threads.list()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(threads.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-threads-window.png")));
    // The script's globals live on from one refresh to the next.
    program.session.select(0);
    EXPECT_EQ(threads.list()->topLevelItem(1)->text(0), QStringLiteral("Calls 2"));
    // A thread without registers does nothing; one with registers becomes the debugger's view.
    QTreeWidgetItem *ready = threads.list()->topLevelItem(0);
    // The second child is thread 2, added with null for its registers, so no reselection may be
    // counted.
    emit threads.list()->itemDoubleClicked(ready->child(1), 0);
    EXPECT_EQ(program.session.reselections, 0);
    // This refreshes the list, so the row pointer taken above must not be used afterwards; the
    // checks below look the rows up again.
    emit threads.list()->itemDoubleClicked(ready->child(0), 0);
    EXPECT_EQ(program.session.reselections, 1);
    // (the refresh made the rows again: the thread's new row is the current one)
    ASSERT_NE(threads.list()->currentItem(), nullptr);
    EXPECT_EQ(threads.list()->currentItem(), threads.list()->topLevelItem(0)->child(0));
    EXPECT_EQ(threads.list()->currentItem()->text(0), QStringLiteral("1"));
    // Frame 0 now holds the program counter that frame 2 had before the double click.
    EXPECT_EQ(theDebugger->frame(0)->registers->currentRegister(15), words[15].toUInt());
    emit program.session.stoppingDebugger();
    EXPECT_EQ(threads.list()->topLevelItemCount(), 0);
}

TEST(ThreadsWindow, ScriptErrorsShortRegisterArraysAndLoopsEndInARow)
{
    windowstest::StoppedProgram program("windows_m3_O0", "DEEPEST");
    // Each row is the expected text of the first top-level row. In the last case no queue is made,
    // so the threads themselves become top-level rows and "a" comes first.
    const struct
    {
        const char *script;
        const char *row;
    } cases[] = {
        {"function update() { throw 'oops'; }", "Uncaught exception: oops"},
        {"function update() { throw new Error('bad'); }", "bad"},
        {"function update() { Threads.add(1, 2, 'x', [1, 2, 3]); }",
         "Threads.add: the registers need at least 17 words, not 3"},
        {"function update() { for (;;) {} }", "threads.js stopped: it ran more than 2000000 instructions"},
        {"function update() { Threads.add('a', 1, 2, null); Threads.add('b', 3, 4, null); }", "a"},
    };
    // A new project and window for each case keep one script's rows and globals out of the next.
    for (const auto &c : cases) {
        ScriptProject script(QString::fromLatin1(c.script));
        ThreadsWindow threads;
        threads.show();
        emit program.session.startingDebugger(&script.project, QStringLiteral("Debug"));
        program.session.select(0);
        ASSERT_GE(threads.list()->topLevelItemCount(), 1) << c.script;
        // Errors the engine raises carry the script line in front.
        const QString row = threads.list()->topLevelItem(0)->text(0);
        // Accepts the bare message or one with a prefix ending in a colon and a space, such as
        // "<position>: bad".
        EXPECT_TRUE(row == QLatin1String(c.row) || row.endsWith(QStringLiteral(": ") + QLatin1String(c.row)))
            << c.script << " got " << row.toStdString();
    }
}

TEST(ThreadsWindow, LoadFindsTheInstallationsScripts)
{
    windowstest::StoppedProgram program("windows_m3_O0", "DEEPEST");
    // An installation whose folder holds a script of its own.
    QTemporaryDir installation;
    // The installation directory is the parent of bin, so the path passed below needs this folder,
    // though no program file has to exist in it.
    QDir(installation.path()).mkpath(QStringLiteral("bin"));
    QFile helper(installation.filePath(QStringLiteral("rtos.js")));
    ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
    helper.write("function describe() { Threads.add('from the installation', 0, '', null); }\n");
    // Closing flushes the text to disk before the window's script loads it.
    helper.close();
    const QString before = installDir();
    initInstallDirs(installation.filePath(QStringLiteral("bin/program")).toLocal8Bit().constData(), 1);
    ASSERT_EQ(installDir(), QDir(installation.path()).canonicalPath());

    ScriptProject script(QStringLiteral("load('rtos.js'); function update() { Threads.clear(); describe(); }"));
    ThreadsWindow threads;
    threads.show();
    emit program.session.startingDebugger(&script.project, QStringLiteral("Debug"));
    program.session.select(0);
    EXPECT_EQ(rows(threads.list()), QStringList{QStringLiteral("from the installation/0/")});
    // The installation directory is shared by the whole process, so the earlier one is put back
    // for later tests.
    initInstallDirs((before + QStringLiteral("/bin/program")).toLocal8Bit().constData(), 1);
}

TEST(ThreadsWindow, ReloadReadsTheChangedScript)
{
    windowstest::StoppedProgram program("windows_m3_O0", "DEEPEST");
    ScriptProject script(QStringLiteral("function update() { Threads.clear(); Threads.add('old', 0, '', null); }"));
    ThreadsWindow threads;
    threads.show();
    emit program.session.startingDebugger(&script.project, QStringLiteral("Debug"));
    program.session.select(0);
    EXPECT_EQ(threads.list()->topLevelItem(0)->text(0), QStringLiteral("old"));
    script.write(QStringLiteral("function update() { Threads.clear(); Threads.add('new', 0, '', null); }"));
    // A refresh runs the script already loaded, so the changed file has no effect yet.
    program.session.select(0);
    EXPECT_EQ(threads.list()->topLevelItem(0)->text(0), QStringLiteral("old"));
    // Reloading also refreshes the list: the new row is expected without another select().
    threads.reload();
    EXPECT_EQ(threads.list()->topLevelItem(0)->text(0), QStringLiteral("new"));
}
