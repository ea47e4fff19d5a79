// The product's main window and the session file beside a solution: the element the window keeps
// its properties in, the bundled sample's own choice of project and configuration, and the caption
// once the session's editors are back.

#include "IdeSessionFixture.h"

#include "editors/binaryedit/BinaryEdit.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "script/ESContext.h"
#include "ide/windows/targets/ElfDwarfKestrunWindow.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>
#include <QDialog>
#include <QDomDocument>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened gives empty bytes, the same as an empty file.
// QDomDocument::setContent refuses those, so a session that was never written fails at the
// caller's ASSERT_TRUE and not here.
QByteArray sessionFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves this helper alone: the
// calling test is marked failed but carries on. Truncate drops whatever session an earlier pass
// left, and the QFile destructor closes the file, so the bytes are written out before a caller
// opens the solution.
void writeSessionFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Only the folder comes from the argument. The file name is fixed, so this fits the solution
// copySample() gives and not one that keeps its session under another name.
QString sessionOf(const QString &solution)
{
    return QFileInfo(solution).absolutePath() + QStringLiteral("/Hello.vzs");
}

} // namespace

class KestrunSessionTest : public IdeSessionFixture
{
};

TEST_F(KestrunSessionTest, TheSampleOpensWithItsProgramActive)
{
    const QString solution = copySample();
    VeskWindow &w = mainWindow();
    // The test writes no session first, so the project and configuration checked below are not
    // values it supplied.
    w.openSolution(solution);
    EXPECT_EQ(w.activeProjectText(), QStringLiteral("Hello"));
    EXPECT_EQ(w.buildConfiguration(), QStringLiteral("Cortex-M3 Debug"));
    // F7 builds the program.
    EXPECT_EQ(actionTable->BuildBuildProject->text(), QStringLiteral("&Build Hello"));
}

TEST_F(KestrunSessionTest, TheWindowKeepsItsPropertiesUnderTheARMWindowsName)
{
    const QString solution = copySample();
    const QString session = sessionOf(solution);
    VeskWindow &w = mainWindow();
    // Each as a session written by the window would hold it.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Board"), QStringLiteral("ARM7TDMI Release")},
        {QStringLiteral("Hello"), QStringLiteral("Cortex-M3 Release")},
    };
    // Each pair differs from the Hello and Cortex-M3 Debug that the test above expects without a
    // written session: the first in both values, the second in the configuration. Falling back to
    // that choice therefore fails in either pass. The second pass also overwrites the session the
    // first one left.
    for (const auto &[project, configuration] : cases) {
        SCOPED_TRACE(project.toStdString());
        writeSessionFile(session, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Kestrun_for_ARM_Session_File>\n"
                            "<session>\n <Files/>\n <ARMKestrunWindow activeProject=\""
                                + project.toUtf8() + "\" buildConfiguration=\"" + configuration.toUtf8()
                                + "\"/>\n</session>\n");
        w.openSolution(solution);
        EXPECT_EQ(w.activeProjectText(), project);
        EXPECT_EQ(w.buildConfiguration(), configuration);
        // The file is read back only after the close, when the window has let go of the solution.
        w.closeSolution();

        QDomDocument document;
        ASSERT_TRUE(document.setContent(sessionFileBytes(session)));
        const QDomElement root = document.documentElement();
        EXPECT_TRUE(root.firstChildElement(QStringLiteral("KestrunMainWindow")).isNull());
        // A missing element comes back null, and attribute() on a null element gives an empty
        // string. The two comparisons then fail with a readable message and nothing crashes.
        const QDomElement element = root.firstChildElement(QStringLiteral("ARMKestrunWindow"));
        EXPECT_EQ(element.attribute(QStringLiteral("activeProject")), project);
        EXPECT_EQ(element.attribute(QStringLiteral("buildConfiguration")), configuration);
    }
}

TEST_F(KestrunSessionTest, TheCaptionNamesTheRestoredEditorOnceTheSolutionIsOpen)
{
    const QString solution = copySample();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    // The record is written by hand with main.c as the one selected file. Its y is the caret line
    // counted from 0, so 3 is the fourth line.
    writeSessionFile(sessionOf(solution),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Kestrun_for_ARM_Session_File>\n<session>\n"
               " <Files>\n  <SessionOpenFile useTextEdit=\"1\" selected=\"1\" x=\"0\" y=\"3\" path=\""
                   + main.toUtf8()
                   + "\" codecName=\"UTF-8\"/>\n </Files>\n"
                     " <ARMKestrunWindow activeProject=\"Hello\" buildConfiguration=\"Cortex-M3 Debug\"/>\n"
                     "</session>\n");
    VeskWindow &w = mainWindow();
    // As at start-up: the solution opens before the window is shown.
    w.openSolution(solution);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - main.c"))) << w.windowTitle().toStdString();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Showing the window brings activation and focus changes, so the caption is checked again
    // after them.
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - main.c"))) << w.windowTitle().toStdString();
    // The solution is opened a second time below from the session as this close leaves it, not
    // from the text written above.
    w.closeSolution();
    EXPECT_FALSE(w.windowTitle().contains(QStringLiteral("main.c"))) << w.windowTitle().toStdString();

    // Opened while a dialog of the window that stays open (find in files) has the focus.
    QDialog chooser(&w);
    // The dialog owns the line edit. The dialog itself is on the stack and is destroyed at the end
    // of the test, which also takes it off the window's list of children.
    auto *name = new QLineEdit(&chooser);
    chooser.show();
    QApplication::setActiveWindow(&chooser);
    name->setFocus();
    // Focus may arrive only once events are processed. Without this wait the solution could open
    // before the dialog has the focus, and the case would not be exercised.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == name; }, 5000));
    w.openSolution(solution);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - main.c"))) << w.windowTitle().toStdString();
}

TEST_F(KestrunSessionTest, BinaryEditorsAndProgramViewsReopenAsTheyWereAndTheSourceKeepsItsDebugPath)
{
    const QString solution = copySample();
    const QString folder = QFileInfo(solution).absolutePath();
    const QString main = folder + QStringLiteral("/src/main.c");
    const QString elf = folder + QStringLiteral("/side.elf");
    const QString image = folder + QStringLiteral("/side.bin");
    // QFile::copy does not overwrite, so this relies on a sample folder that has no side.elf yet.
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEBUGGER_TEST_PROGRAMS "/side_m3_O0.elf"), elf));
    ASSERT_EQ(idetest::runProgram(idetest::binutil("objcopy"), {QStringLiteral("-O"), QStringLiteral("binary"), elf, image})
                  .exitCode,
              0);
    // This differs from the real path of main.c, so a session that stored the file's own path in
    // its place would be noticed.
    const QString debugName = QStringLiteral("/build/Hello/src/main.c");

    VeskWindow &w = mainWindow();
    w.openSolution(solution);
    // The image in the binary editor, though its name would open it as a load file.
    ASSERT_NE(dynamic_cast<BinaryEdit *>(w.openBinaryFile(Path(image), false)), nullptr);
    // The program is opened through its file type, which returns no editor, so the view is then
    // looked up by the program's path. The cast proves that it is a disassembly view.
    FileType *type = FileType::findByFileName(w.fileTypes(), Path(elf));
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->open(Path(elf), 0));
    auto *view = dynamic_cast<ElfDisassemblyCodeEdit *>(w.findCodeEditorByDebugPath(Path(elf)));
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->lineCount(), 12);
    // The column comes first, then the line: (2, 12) is saved as y="12", and (1, 3) for the source
    // below as y="3".
    view->setCaretPosition(2, 12);
    // The source is opened last, which makes it the current editor. The table below relies on that
    // order when it expects selected="1" for main.c alone.
    auto *source = qobject_cast<VeskCodeEdit *>(w.openTextFile(Path(main), false));
    ASSERT_NE(source, nullptr);
    source->setCaretPosition(1, 3);
    source->setDebugPath(Path(debugName));
    w.closeSolution();

    QDomDocument document;
    ASSERT_TRUE(document.setContent(sessionFileBytes(sessionOf(solution))));
    // One element per registered window in key order, the two that keep nothing empty.
    QStringList order;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        order << e.tagName();
    // The comparison is exact, so a window that adds an element to the session, drops one or
    // changes its key has to be matched here.
    EXPECT_EQ(order, (QStringList{"Autos", "Bookmarks", "Breakpoints", "ExecutionCountWindow", "Memory1", "Memory2",
                                  "Memory3", "Memory4", "Project", "Register1", "Register2", "Register3", "Register4",
                                  "SourceNavigatorWindow", "TraceWindow", "Watch1", "Watch2", "Watch3", "Watch4",
                                  "Files", "ARMKestrunWindow"}));
    // That both elements exist is settled by the list above, since a null element has no children
    // or attributes either.
    for (const char *empty : {"SourceNavigatorWindow", "ExecutionCountWindow"}) {
        const QDomElement e = document.documentElement().firstChildElement(QLatin1String(empty));
        EXPECT_FALSE(e.hasChildNodes()) << empty;
        EXPECT_TRUE(e.attributes().isEmpty()) << empty;
    }
    // Keying the records by path leaves their order in the file open.
    QMap<QString, QDomElement> records;
    const QDomElement files = document.documentElement().firstChildElement(QStringLiteral("Files"));
    for (QDomElement e = files.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        records.insert(e.attribute(QStringLiteral("path")), e);
    ASSERT_EQ(records.size(), 3);
    // The program view has both editor flags at 0, as it is neither a text nor a binary editor.
    // For debugPath, an empty string matches an attribute that is empty or absent, while nullptr
    // means it is not compared.
    const struct
    {
        QString path;
        const char *useTextEdit, *useBinaryEdit, *selected, *y, *debugPath;
    } cases[] = {
        {main, "1", "0", "1", "3", "/build/Hello/src/main.c"},
        {image, "0", "1", "0", "0", ""},
        {elf, "0", "0", "0", "12", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_TRUE(records.contains(c.path));
        const QDomElement record = records.value(c.path);
        EXPECT_EQ(record.attribute(QStringLiteral("useTextEdit")), QLatin1String(c.useTextEdit));
        EXPECT_EQ(record.attribute(QStringLiteral("useBinaryEdit")), QLatin1String(c.useBinaryEdit));
        EXPECT_EQ(record.attribute(QStringLiteral("selected")), QLatin1String(c.selected));
        EXPECT_EQ(record.attribute(QStringLiteral("y")), QLatin1String(c.y));
        if (c.debugPath) {
            EXPECT_EQ(record.attribute(QStringLiteral("debugPath")), QLatin1String(c.debugPath));
        }
    }

    // Reopening asks nothing: a box that shows is noted and closed.
    QStringList boxes;
    // A modal box runs its own event loop inside openSolution(), and the timer fires in that loop.
    // Closing the box there lets the call return, so an unexpected question becomes a failure and
    // not a hang.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&boxes] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            // The title is taken before close(), as the box may be gone afterwards.
            boxes << box->windowTitle();
            box->close();
        }
    });
    guard.start(50);
    w.openSolution(solution);
    guard.stop();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(", ").toStdString();
    EXPECT_NE(dynamic_cast<BinaryEdit *>(w.findEditor(Path(image))), nullptr);
    // The close ended the earlier editors, so both pointers are looked up again before use.
    view = dynamic_cast<ElfDisassemblyCodeEdit *>(w.findCodeEditorByDebugPath(Path(elf)));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->caret().line, 12); // a view gets no position back
    source = dynamic_cast<VeskCodeEdit *>(w.findEditor(Path(main)));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->caret().line, 3);
    // The editor was found by its real path, yet it still carries the other path as its debug
    // path.
    EXPECT_EQ(source->debugPath(), Path(debugName));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - main.c"))) << w.windowTitle().toStdString();
    // The questions collected in asked are checked apart from the boxes the timer caught.
    EXPECT_TRUE(asked.isEmpty());
}

// A breakpoint a script sets by file and line is a row of the breakpoints window like any other:
// the session keeps it, enabled or disabled, and the next session has it back.
TEST_F(KestrunSessionTest, BreakpointsAScriptSetsAreKeptInTheSession)
{
    const QString solution = copySample();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    VeskWindow &w = mainWindow();
    w.openSolution(solution);
    ASSERT_NE(breakpointWindow, nullptr);
    {
        // The block destroys the script context before the solution closes, so the breakpoints
        // have to outlast the script that set them.
        ESContext context;
        ESContext::create(nullptr, &context);
        w.initScriptContext(&context);
        const ESCompletion done = context.evaluate(
            QStringLiteral("Breakpoint.enable('%1', 41); Breakpoint.enable('%1', 42); Breakpoint.disable('%1', 42);")
                .arg(main));
        // A script that throws completes with another type, so a failed call stops the test here.
        ASSERT_EQ(done.type, ESCompletion::Normal);
    }
    w.closeSolution();
    QDomDocument document;
    ASSERT_TRUE(document.setContent(sessionFileBytes(sessionOf(solution))));
    const QDomElement kept = document.documentElement().firstChildElement(QStringLiteral("Breakpoints"));
    EXPECT_EQ(kept.elementsByTagName(QStringLiteral("BreakpointListItem")).count(), 2);

    w.openSolution(solution);
    // The states are asked for with the same file and line numbers the script used, now from the
    // reopened session.
    EXPECT_EQ(breakpointWindow->breakpointState(main, 41, DebugModes::SourceMode), LineBreakpoints::Enabled);
    EXPECT_EQ(breakpointWindow->breakpointState(main, 42, DebugModes::SourceMode), LineBreakpoints::Disabled);
}
