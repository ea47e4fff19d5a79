// Building in the IDE: F7 on the sample against tessick, the recent lists in the settings store,
// the build log's counts and located diagnostics against the compiler's own report, Cancel.

#include "IdeSessionFixture.h"

#include "build/BuildWindows.h"
#include "ide/mainwindow/BuildManager.h"
#include "editors/codeedit/CodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/OutputWindow.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/widgets/ProgressLabel.h"
#include "ui/widgets/VeskAction.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QJsonArray>
#include <QMenu>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using idetest::binutil;
using idetest::runProgram;

// objdump's listing without its first lines, which name the file.
QString disassemblyOf(const QString &elf)
{
    const QString text = runProgram(binutil("objdump"), {QStringLiteral("-d"), elf}).out;
    return text.mid(text.indexOf(QStringLiteral("Disassembly of section")));
}

QString sectionsOf(const QString &elf)
{
    const QString text = runProgram(binutil("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), elf}).out;
    return text.mid(text.indexOf(QStringLiteral("Section Headers:")));
}

QStringList logLines(BuildLog &log)
{
    return log.allText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool logHas(BuildLog &log, const QString &line)
{
    for (const QString &l : logLines(log))
        if (l.trimmed().startsWith(line))
            return true;
    return false;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

class KestrunBuildTest : public IdeSessionFixture
{
};

TEST_F(KestrunBuildTest, F7BuildsTheConfigurationOfTheBoxAsTessickDoes)
{
    const QString ours = copySample(QStringLiteral("a"));
    const QString theirs = copySample(QStringLiteral("b"));
    openSample(ours, QStringLiteral("Cortex-M3 Debug"));
    VeskWindow &w = mainWindow();
    ASSERT_EQ(w.buildConfiguration(), QStringLiteral("Cortex-M3 Debug"));
    ASSERT_EQ(w.activeProjectText(), QStringLiteral("Hello"));
    // The configuration box offers the visible configurations only.
    EXPECT_EQ(w.configurationNames(), (QStringList{QStringLiteral("ARM7TDMI Debug"), QStringLiteral("ARM7TDMI Release"),
                                                   QStringLiteral("Cortex-M3 Debug"), QStringLiteral("Cortex-M3 Release")}));

    actionTable->BuildBuildProject->activate();
    ASSERT_TRUE(logHas(log(), QStringLiteral("Build complete"))) << log().allText().toStdString();
    EXPECT_EQ(w.runState(), 0);
    const QString elf = QFileInfo(ours).absolutePath() + QStringLiteral("/Cortex-M3 Debug/Hello.elf");
    ASSERT_TRUE(QFileInfo::exists(elf));

    const QString folder = QFileInfo(theirs).absolutePath();
    const idetest::ToolOutput tessick = runProgram(QStringLiteral(KESTRUN_STAGE_DIR "/bin/tessick"),
                                                   {QStringLiteral("Hello.vzp"), QStringLiteral("-config"),
                                                    QStringLiteral("Cortex-M3 Debug")},
                                                   folder);
    ASSERT_EQ(tessick.exitCode, 0) << tessick.err.toStdString();
    const QString reference = folder + QStringLiteral("/Cortex-M3 Debug/Hello.elf");
    EXPECT_EQ(disassemblyOf(elf), disassemblyOf(reference));
    EXPECT_EQ(sectionsOf(elf), sectionsOf(reference));

    // Nothing changed: up to date, and still a success for building before debugging.
    EXPECT_TRUE(w.build(7));
    EXPECT_TRUE(logHas(log(), QStringLiteral("Build up to date")));
    EXPECT_FALSE(logHas(log(), QStringLiteral("Build complete")));
}

TEST_F(KestrunBuildTest, TheBuildPaneSaysBuiltOkOnlyWhileASuccessfulBuildStands)
{
    const QString solution = copySample();
    openSample(solution, QStringLiteral("Cortex-M3 Debug"));
    VeskWindow &w = mainWindow();
    ASSERT_TRUE(showActive());
    auto *pane = w.veskStatusBar()->findChild<TextIconLabel *>(QStringLiteral("build-pane"));
    ASSERT_NE(pane, nullptr);
    const auto shows = [&](const QString &text) { return pane->segmentText(0) == text; };
    // Nothing built yet: nothing to report, though the solution's load ran in the build state.
    EXPECT_TRUE(shows(QString())) << pane->segmentText(0).toStdString();

    const auto pressF7 = [&](const char *result) {
        log().clear();
        QTest::keyClick(&w, Qt::Key_F7);
        return QTest::qWaitFor([&] { return logHas(log(), QString::fromLatin1(result)); }, 120000);
    };
    ASSERT_TRUE(pressF7("Build complete")) << log().allText().toStdString();
    EXPECT_TRUE(shows(QStringLiteral(" Built OK ")));

    // A source saved since: what was built may be out of date.
    const QString source = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    CodeEdit *edit = w.openTextFile(Path(source));
    ASSERT_NE(edit, nullptr);
    edit->insertPastedText(QStringLiteral("int broken(void) { return missing; }\n"));
    ASSERT_TRUE(edit->isModified());
    ASSERT_TRUE(w.saveAll());
    EXPECT_TRUE(shows(QString())) << pane->segmentText(0).toStdString();

    // A failed build shows its counts, and the idle state's " Built OK " does not come over them.
    ASSERT_TRUE(pressF7("Build failed")) << log().allText().toStdString();
    EXPECT_EQ(pane->segmentText(0), QStringLiteral(" 1 "));
    w.refreshStatusDisplay();
    EXPECT_EQ(pane->segmentText(0), QStringLiteral(" 1 "));

    // A clean leaves nothing built; closing the solution forgets its build.
    edit->undo();
    ASSERT_TRUE(w.saveAll());
    ASSERT_TRUE(pressF7("Build complete")) << log().allText().toStdString();
    EXPECT_TRUE(shows(QStringLiteral(" Built OK ")));
    w.build(9);
    EXPECT_TRUE(shows(QString())) << pane->segmentText(0).toStdString();
    ASSERT_TRUE(pressF7("Build complete")) << log().allText().toStdString();
    EXPECT_TRUE(shows(QStringLiteral(" Built OK ")));
    ASSERT_TRUE(w.queryCloseSolution(QStringLiteral("Close")));
    EXPECT_TRUE(shows(QString())) << pane->segmentText(0).toStdString();
}

TEST_F(KestrunBuildTest, CleanRemovesTheOutputsAndAFailedCleanSaysSo)
{
    const QString solution = copySample();
    openSample(solution, QStringLiteral("Cortex-M3 Debug"));
    VeskWindow &w = mainWindow();
    const QString elf = QFileInfo(solution).absolutePath() + QStringLiteral("/Cortex-M3 Debug/Hello.elf");
    ASSERT_TRUE(w.build(7));
    ASSERT_TRUE(QFileInfo::exists(elf));

    w.build(9); // Clean active project
    EXPECT_FALSE(QFileInfo::exists(elf));
    EXPECT_TRUE(logHas(log(), QStringLiteral("Remove "))) << log().allText().toStdString();
    EXPECT_FALSE(logHas(log(), QStringLiteral("Build "))) << log().allText().toStdString();
    EXPECT_FALSE(logHas(log(), QStringLiteral("Clean failed"))) << log().allText().toStdString();

    // An output that cannot be removed: a folder with a file in it where the program goes.
    ASSERT_TRUE(QDir().mkpath(elf));
    writeFile(elf + QStringLiteral("/kept"), "x");
    w.build(9);
    EXPECT_TRUE(logHas(log(), QStringLiteral("Cannot remove"))) << log().allText().toStdString();
    EXPECT_TRUE(logHas(log(), QStringLiteral("Clean failed"))) << log().allText().toStdString();
    EXPECT_FALSE(logHas(log(), QStringLiteral("Build "))) << log().allText().toStdString();
    EXPECT_EQ(w.runState(), 0);
}

TEST_F(KestrunBuildTest, CommandsWithoutTheirTargetOrWhileDebuggingBuildNothing)
{
    VeskWindow &w = mainWindow();
    // No solution: nothing is asked, nothing logged.
    EXPECT_FALSE(w.build(7));
    EXPECT_FALSE(w.build(28));
    EXPECT_FALSE(w.build(-1));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(log().allText().isEmpty());

    openSample(copySample());
    // Declining to stop the debugger leaves everything as it was.
    w.setStatusDisplay(DebuggerHost::Stopped);
    answerer = [](const WindowQuestion &q) { return q.title == QLatin1String("Stop Debugging?") ? int(VeskMessageBox::No) : 0; };
    EXPECT_FALSE(w.build(7));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("This operation will stop the debugger.\n\nDo you want to stop the debugger?"));
    EXPECT_EQ(w.runState(), DebuggerHost::Stopped);
    EXPECT_TRUE(log().allText().isEmpty());
    // While building only Cancel Build is offered.
    w.setStatusDisplay(DebuggerHost::Building);
    EXPECT_FALSE(actionTable->BuildBuildProject->isEnabled());
    EXPECT_TRUE(actionTable->BuildCancelBuild->isEnabled());
    w.setStatusDisplay(DebuggerHost::Idle);
    EXPECT_TRUE(actionTable->BuildBuildProject->isEnabled());
    EXPECT_FALSE(actionTable->BuildCancelBuild->isEnabled());
}

TEST_F(KestrunBuildTest, RecentListsKeepTheirLimitAndOrderInTheStore)
{
    VeskWindow &w = mainWindow();
    const QString folder = workPath(QStringLiteral("recent"));
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < 12; ++i) {
        files << folder + QStringLiteral("/file%1.c").arg(i);
        writeFile(files.last(), "x\n");
    }
    writeFile(folder + QStringLiteral("/FILE0.c"), "x\n");
    EnvironmentPropertyValue *limit = settings().value(EnvironmentSetting::MaxRecentFiles);
    struct Case
    {
        int limit;
        QStringList added;
        QStringList expected;
    };
    const Case cases[] = {
        // The newest first, the oldest dropped at the limit.
        {4, {files[0], files[1], files[2], files[3], files[4]}, {files[4], files[3], files[2], files[1]}},
        // One already third moves to the front; the length stays.
        {4, {files[0], files[1], files[2], files[0]}, {files[0], files[2], files[1]}},
        // Letter case counts.
        {4, {files[0], folder + QStringLiteral("/FILE0.c")}, {folder + QStringLiteral("/FILE0.c"), files[0]}},
        // A lowered limit keeps the newest.
        {2, {files[5], files[6], files[7]}, {files[7], files[6]}},
    };
    const QString store = EnvironmentSettings::storeFileName();
    for (const Case &c : cases) {
        settings().value(EnvironmentSetting::RecentFiles)->setValue(QStringList());
        limit->setValue(c.limit);
        for (const QString &file : c.added)
            VeskWindow::addRecentFile(Path(file));
        // As the store holds it, read by another program.
        const idetest::ToolOutput stored = runProgram(
            QStringLiteral("crudini"), {QStringLiteral("--get"), store, QStringLiteral("Tellwyn%20Associates%20Limited"),
                                        QStringLiteral("Kestrun%20for%20ARM\\Environment\\Recent%20Files")});
        ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
        QString value = stored.out.trimmed();
        if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        const QStringList list = value.split(QLatin1Char(';'));
        EXPECT_EQ(list, c.expected) << stored.out.toStdString();
    }

    // The menu numbers the first nine entries only, and drops files that have gone.
    limit->setValue(20);
    settings().value(EnvironmentSetting::RecentFiles)->setValue(QStringList());
    for (const QString &file : files)
        VeskWindow::addRecentFile(Path(file));
    QFile::remove(files[11]);
    auto *menu = qobject_cast<QMenu *>(GUIBuilder::namedObject(QStringLiteral("RecentFilesMenu")));
    ASSERT_NE(menu, nullptr);
    w.recentFilesMenuAboutToShow();
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    ASSERT_EQ(texts.size(), 12); // eleven files and the clear action
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("&1 "))) << texts[0].toStdString();
    EXPECT_TRUE(texts[8].startsWith(QStringLiteral("&9 ")));
    EXPECT_FALSE(texts[9].startsWith(QLatin1Char('&')));
    EXPECT_EQ(settings().value(EnvironmentSetting::RecentFiles)->stringListValue().size(), 11);
    for (const QString &file : files)
        QFile::remove(file);
    w.recentFilesMenuAboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("(No Files)"));
}

TEST_F(KestrunBuildTest, BuildLogCountsEqualTheCompilersReportAndLocateNextOpensEachLine)
{
    const QString solution = copySample();
    const QString folder = QFileInfo(solution).absolutePath();
    const QString main = folder + QStringLiteral("/src/main.c");
    // Unconditional diagnostics, so the compiler's own report needs none of the build's options.
    writeFile(main, "#include <stdio.h>\n"
                    "#warning \"first warning\"\n"
                    "int main(void)\n"
                    "{\n"
                    "  undeclared_one = 1;\n"
                    "#warning \"second warning\"\n"
                    "  return undeclared_two;\n"
                    "}\n");
    openSample(solution);
    VeskWindow &w = mainWindow();
    EXPECT_FALSE(w.build(7));
    EXPECT_TRUE(logHas(log(), QStringLiteral("Build failed")));

    const idetest::ToolOutput report = runProgram(
        QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")),
        {QStringLiteral("-fsyntax-only"), QStringLiteral("-fdiagnostics-format=json"), QStringLiteral("-mcpu=cortex-m3"),
         QStringLiteral("-mthumb"), main});
    const QJsonArray diagnostics = QJsonDocument::fromJson(report.err.toUtf8()).array();
    ASSERT_FALSE(diagnostics.isEmpty()) << report.err.toStdString();
    // The report nests some diagnostics as children of the one before them; in the order the compiler
    // printed them, parent first.
    int errors = 0, warnings = 0;
    QList<int> lines;
    std::function<void(const QJsonArray &)> walk = [&](const QJsonArray &list) {
        for (const QJsonValue &d : list) {
            const QJsonObject o = d.toObject();
            const QString kind = o.value(QStringLiteral("kind")).toString();
            errors += kind == QLatin1String("error");
            warnings += kind == QLatin1String("warning");
            const QJsonArray where = o.value(QStringLiteral("locations")).toArray();
            lines << where.first().toObject().value(QStringLiteral("caret")).toObject().value(QStringLiteral("line")).toInt();
            walk(o.value(QStringLiteral("children")).toArray());
        }
    };
    walk(diagnostics);
    EXPECT_EQ(w.buildManager().lastCounts().errors, errors);
    EXPECT_EQ(w.buildManager().lastCounts().warnings, warnings);

    // The failed build located its first diagnostic; EditLocateNext walks on through the others,
    // each opening main.c at its line.
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            actionTable->EditLocateNext->activate();
        CodeEdit *edit = w.currentEdit(1);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->path().fileName(), QStringLiteral("main.c"));
        EXPECT_EQ(edit->caret().line + 1, lines[i]) << i;
    }
    // A picture of the failed build for the record.
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-build-errors.png")));
}

namespace {

// The project window's side of the builder, which cancels the build as soon as the named project's
// own steps begin: its first tool is then running.
class CancellingProjectWindow : public ProjectWindowInterface
{
public:
    explicit CancellingProjectWindow(VeskWindow &window, QString project) : m_window(window), m_project(std::move(project)) {}
    void beginBuild(ProjectElement *element) override
    {
        if (element && element->displayName() == m_project)
            QTimer::singleShot(0, &m_window, [this] { m_window.cancelBuild(); });
    }
    void endBuild(ProjectElement *) override {}
    void setOutputFiles(ProjectElement *, const QStringList &) override {}

private:
    VeskWindow &m_window;
    QString m_project;
};

} // namespace

TEST_F(KestrunBuildTest, CancelEndsTheBuildTerminatedWithoutOutput)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    ProjectWindowInterface *before = projectWindow();
    CancellingProjectWindow cancelling(w, QStringLiteral("Hello"));
    setProjectWindow(&cancelling);
    const bool built = w.build(7);
    setProjectWindow(before);
    EXPECT_FALSE(built);
    EXPECT_TRUE(logHas(log(), QStringLiteral("Build terminated"))) << log().allText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(solution).absolutePath() + QStringLiteral("/Cortex-M3 Debug/Hello.elf")));
    EXPECT_EQ(w.runState(), 0);
    // The build state is idle again: the window may close.
    EXPECT_TRUE(w.queryCloseSolution(QStringLiteral("Close")));
}

// A download's progress as a target reports it: a start with its title and total, then counts
// without a total, until the count reaches the start's total.
TEST_F(KestrunBuildTest, ProgressShowsTheTimeRemainingAndEndsItsRunInTheTargetLog)
{
    openSample(copySample());
    VeskWindow &w = mainWindow();
    auto *targetLog = qobject_cast<BuildLog *>(w.targetLog());
    ASSERT_NE(targetLog, nullptr);
    targetLog->clear();
    auto label = [&w] { return w.veskStatusBar()->findChild<ProgressLabel *>(QStringLiteral("progress-label")); };

    w.displayProgress(0, 4000, "Programming", "bytes");
    ASSERT_NE(label(), nullptr);
    EXPECT_FALSE(label()->isHidden());
    EXPECT_EQ(label()->text(), QStringLiteral("Programming"));
    EXPECT_EQ(label()->totalSteps(), 4000);
    QThread::msleep(200);
    w.displayProgress(1000, -1, nullptr, nullptr);
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->progress(), 1000);
    static const QRegularExpression running(QStringLiteral(
        "^Programming \\x{2014} (\\d+ ms|\\d+\\.\\d s) remaining at \\d{1,3}(,\\d{3})* bytes/sec$"));
    EXPECT_TRUE(running.match(label()->text()).hasMatch()) << label()->text().toStdString();

    w.displayProgress(4000, -1, nullptr, nullptr);
    EXPECT_EQ(label(), nullptr);
    static const QRegularExpression finished(QStringLiteral(
        "^Programming completed in (\\d+ ms|\\d+\\.\\d s) \\x{2014} \\d{1,3}(,\\d{3})* bytes/sec$"));
    bool logged = false;
    for (const QString &line : logLines(*targetLog))
        logged = logged || finished.match(line.trimmed()).hasMatch();
    EXPECT_TRUE(logged) << targetLog->allText().toStdString();
}

// A download and its verify as F5 runs them: each run makes its label anew, the next one before the
// window has laid out again. The status bar keeps its height, so nothing else in the window moves.
TEST_F(KestrunBuildTest, ProgressRunsOneAfterAnotherLeaveTheStatusBarsHeight)
{
    openSample(copySample());
    VeskWindow &w = mainWindow();
    w.show();
    QCoreApplication::processEvents();
    VeskStatusBar *bar = w.veskStatusBar();
    const int height = bar->height();
    for (const char *run : {"Downloading", "Verifying", "Downloading"}) {
        SCOPED_TRACE(run);
        w.displayProgress(0, 100, run, "bytes");
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->height(), height);
        w.displayProgress(100, -1, nullptr, nullptr);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->height(), height);
}
