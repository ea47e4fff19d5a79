// The build manager without a main window: the build actions' commands by name against the action
// table's rows, and F7's command building, rebuilding and cleaning a copy of the staged sample with
// the tool chain, reported to the IDE's build log and to a recording host.

#include "ide/mainwindow/BuildManager.h"

#include "build/ARMBuildSetUp.h"
#include "build/ARMBuildSystem.h"
#include "build/BuildWindows.h"
#include "build/DiagnosticParser.h"
#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "foundation/Path.h"
#include "ide/actions/ActionBuild.h"
#include "ide/windows/tools/BuildLog.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"
#include "tools/testsupport/CopyTree.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The window side of a build, as a record of what the manager asked.
class RecordingHost : public BuildHost
{
public:
    QWidget *window() override { return nullptr; }
    bool queryStopDebugging() override
    {
        // Each request is appended in order, and tests compare whole lists, so a new entry
        // recorded here changes what they must expect.
        calls << QStringLiteral("query stop");
        return allowStop;
    }
    bool isDebugging() const override { return false; }
    void setBuilding(bool on) override { calls << (on ? QStringLiteral("building") : QStringLiteral("idle")); }
    ProjectElement *activeProject() const override { return project; }
    ProjectElement *selectedElement() const override { return selection; }
    QString buildConfiguration() const override { return configuration; }
    bool saveAll() override
    {
        calls << QStringLiteral("save all");
        return true;
    }
    bool saveSolution() override
    {
        calls << QStringLiteral("save solution");
        return true;
    }
    void clearBuildResults(ProjectElement *element) override
    {
        // A null element leaves the bare prefix with its trailing space, so a missing element
        // still shows in the record.
        calls << QStringLiteral("clear results ") + (element ? element->displayName() : QString());
    }
    void showBuildLog() override { calls << QStringLiteral("show log"); }
    void buildFinished(int result, const QString &line) override
    {
        // The result is filled in before the line is joined on, so a percent sign in the line
        // cannot be taken for a marker.
        calls << QStringLiteral("finished %1 ").arg(result) + line;
    }
    QString buildResultText(ProjectElement *element, const QString &config) override
    {
        // With no text set, the success lines stay bare, and the exact match on "finished 1 Build
        // complete" relies on that.
        if (resultText.isEmpty())
            return QString();
        // Both markers are replaced in one pass, so a name that itself contains %2 is not expanded
        // again. " - %1 in %2" with Hello and Cortex-M3 Debug gives " - Hello in Cortex-M3 Debug".
        return resultText.arg(element ? element->displayName() : QString(), config);
    }
    void hideOutputWindow() override { calls << QStringLiteral("hide output"); }
    void locateFirstError() override { calls << QStringLiteral("locate"); }
    void showExportedScript(const QString &script) override { exported = script; }
    void showPreprocessed(const Path &file) override { calls << QStringLiteral("preprocessed ") + file.fileName(); }
    void displayError(const QString &text) override { calls << QStringLiteral("error ") + text; }
    void message(const QString &text) override { calls << QStringLiteral("message ") + text; }
    void setBuildErrorCounts(int errors, int warnings, int notes) override
    {
        // The counts replace the previous ones and stay out of the call record, so the exact call
        // lists don't depend on when or how often they are reported.
        counts = {errors, warnings, notes};
    }

    QStringList calls;
    QString resultText; // %1 the element built, %2 the configuration
    bool allowStop = true;
    // Not owned here. The fixture sets it from the open solution, so it must not be used once that
    // solution is closed.
    ProjectElement *project = nullptr;
    ProjectElement *selection = nullptr;
    QString configuration = QStringLiteral("Cortex-M3 Debug");
    QString exported;
    QList<int> counts;
};

// What a build command runs and with what, in the Part's own words for a row of its table.
QString described(const BuildCommand &c)
{
    // Both word tables are indexed by the enumerator's integer value, so their order has to follow
    // the order of the enumerators.
    static const char *const targets[] = {"solution", "active project", "selection"};
    static const char *const ways[] = {"runBuild", "clean", "batch clean", "export"};
    // The flags are summed as bits: rebuild 1, always 2, clean 4, export 8, element only 16. A
    // command with always and element only gives 2 + 16 = 18, and an export with always gives 2 +
    // 8 = 10.
    int options = 0;
    if (c.options.rebuild)
        options += 1;
    if (c.options.always)
        options += 2;
    if (c.options.clean)
        options += 4;
    // This bit comes from the way the command runs, not from its option flags, so an export shows
    // up twice in the text: as the word and as 8.
    if (c.way == BuildWay::Export)
        options += 8;
    if (c.options.elementOnly)
        options += 16;
    // The three texts fill %1 to %3 together, then the sum takes %4 and the last two words %5 and
    // %6. A command without a group prints "-", which keeps the number of fields the same.
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(QLatin1String(targets[int(c.target)]), QLatin1String(ways[int(c.way)]),
             c.group ? QString::fromLatin1(c.group) : QStringLiteral("-"))
        .arg(options)
        .arg(c.withDependencies ? QStringLiteral("deps") : QStringLiteral("alone"),
             c.batch ? QStringLiteral("batch") : QStringLiteral("active"));
}

} // namespace

TEST(BuildCommands, EachBuildActionHasItsCommandByNameWithTheCodeItsRowGives)
{
    // Every row of the build step that names a build code has the command of its member, and the
    // codes 0 to 27 are given once each.
    int count = 0;
    const ActionRow *rows = actionRows(&count);
    QSet<int> codes;
    for (int i = 0; i < count; ++i) {
        const QByteArray activation(rows[i].activation);
        if (!activation.startsWith("build "))
            continue;
        // Skips the six characters of "build ", so "build 17" gives 17. Text that is no number
        // converts to 0 and then fails the comparison below unless the command's code is 0 too.
        const int code = activation.mid(6).toInt();
        const BuildCommand *command = BuildManager::command(QString::fromLatin1(rows[i].member));
        // Fatal, because the next check dereferences the pointer.
        ASSERT_NE(command, nullptr) << rows[i].member;
        EXPECT_EQ(command->code, code) << rows[i].member;
        // This compares addresses, not contents: lookup by name and lookup by code must lead to
        // the same table entry.
        EXPECT_EQ(BuildManager::commandOfCode(code), command) << code;
        codes.insert(code);
    }
    // A set keeps a repeated code once, so 28 means 28 different codes. As each matched its own
    // command and the table has 28 entries, no command is left without a row.
    EXPECT_EQ(codes.size(), 28);
    EXPECT_EQ(BuildManager::commands().size(), 28u);
    // One past the highest code and one below the lowest must both give null rather than a
    // neighbouring entry.
    EXPECT_EQ(BuildManager::commandOfCode(28), nullptr);
    EXPECT_EQ(BuildManager::commandOfCode(-1), nullptr);
    // The pairs that share an object name are told apart by their members.
    EXPECT_EQ(BuildManager::command(QStringLiteral("BuildRebuildSelection"))->code, 17);
    EXPECT_EQ(BuildManager::command(QStringLiteral("BuildRebuildSelectionOnly"))->code, 25);
    EXPECT_EQ(BuildManager::command(QStringLiteral("ExportBuildSelection"))->code, 19);
    EXPECT_EQ(BuildManager::command(QStringLiteral("ExportBuildSelectionOnly"))->code, 27);

    // A few rows of the table of commands, target to batch flag.
    const struct
    {
        const char *action;
        // The fields are target, way, group or "-", the sum of the option bits, dependencies and
        // batch flag, as described() writes them. Clean solution's 7 is rebuild 1 + always 2 +
        // clean 4.
        const char *expected;
    } cases[] = {
        {"BuildBuildSolution", "solution runBuild Build solution 0 alone active"},
        {"BuildCleanSolution", "solution clean - 7 alone active"},
        {"BuildBatchCleanSolution", "solution batch clean Batch clean solution 7 alone batch"},
        {"BuildBuildProject", "active project runBuild Build active project 0 deps active"},
        {"BuildBatchRebuildProject", "active project runBuild Batch rebuild active project 3 deps batch"},
        {"BuildCompile", "selection runBuild - 2 alone active"},
        {"BuildLink", "selection runBuild - 18 alone active"},
        {"BatchExportBuildSelection", "selection export - 10 deps batch"},
        {"BuildRebuildSelectionOnly", "selection runBuild Rebuild selection only 3 alone active"},
        {"ExportBuildSelectionOnly", "selection export - 10 deps active"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(described(*BuildManager::command(QString::fromLatin1(c.action))), QString::fromLatin1(c.expected))
            << c.action;
}

// Gives each test its own manager, log and temporary copy of the sample, so tests can break
// sources and build into the folder without changing the staged files.
class BuildManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in here makes the framework skip the test body but still run TearDown,
        // which therefore has to cope with members that were not yet created.
        ASSERT_TRUE(m_dir.isValid());
        installEnvironmentSettings(m_settings);
        m_buildSystem = std::make_unique<ARMBuildSystem>(QStringList());
        setUpARMBuild(*m_buildSystem);
        setDirectoryMacros(QStringLiteral(KESTRUN_STAGE_DIR));
        m_log = std::make_unique<BuildLog>(nullptr, "#Build_Log");
        m_log->setDiagnosticParser(new GCCDiagnosticParser);
        setBuildLog(m_log.get());
        auto host = std::make_unique<RecordingHost>();
        // The plain pointer is taken before ownership moves to the manager; afterwards it serves
        // to read the record and change the answers while the manager lives.
        m_host = host.get();
        m_manager = std::make_unique<BuildManager>(std::move(host));

        m_folder = m_dir.filePath(QStringLiteral("Hello"));
        ASSERT_TRUE(copyTree(QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello"), m_folder));
        m_projects.openSolution(m_folder + QStringLiteral("/Hello.vzp"));
        // The manager already exists at this point; it learns of the project by asking the host
        // when a command runs.
        m_host->project = m_projects.findProjectByName(m_projects.root(), QStringLiteral("Hello"));
        ASSERT_NE(m_host->project, nullptr);
    }

    void TearDown() override
    {
        // The manager goes first, while the log, projects and build system it works with still
        // exist. One test has already reset it, and a second reset does nothing.
        m_manager.reset();
        // The global pointer is cleared before the log it refers to is destroyed.
        setBuildLog(nullptr);
        m_log.reset();
        m_projects.closeSolution();
        m_buildSystem.reset();
        // The settings are a member of the fixture and die with it, so the global pointers must
        // not outlast the test.
        kestrunEnvironmentSettings = nullptr;
        environmentSettings = nullptr;
    }

    // Matches the start of a trimmed line, so "Build complete" also finds "Build complete - Hello
    // in Cortex-M3 Debug". A check that no text follows needs the host's record instead.
    bool logHas(const QString &line) const
    {
        for (const QString &l : m_log->allText().split(QLatin1Char('\n')))
            if (l.trimmed().startsWith(line))
                return true;
        return false;
    }

    // The folder name repeats the host's default configuration; changing one without the other
    // makes the existence checks look in the wrong place.
    QString program() const { return m_folder + QStringLiteral("/Cortex-M3 Debug/Hello.elf"); }

    // Declared first and so destroyed last: the folder is removed after the members that may still
    // refer to files in it.
    QTemporaryDir m_dir;
    ARMKestrunEnvironmentSettings m_settings;
    ARMProjectSystem m_projects;
    std::unique_ptr<ARMBuildSystem> m_buildSystem;
    std::unique_ptr<BuildLog> m_log;
    std::unique_ptr<BuildManager> m_manager;
    RecordingHost *m_host = nullptr;
    QString m_folder;
};

TEST_F(BuildManagerTest, F7sCommandBuildsTheActiveProjectThenFindsItUpToDateAndCleanRemovesIt)
{
    EXPECT_EQ(buildManagerInterface(), m_manager.get());
    ASSERT_TRUE(m_manager->run(QStringLiteral("BuildBuildProject"))) << m_log->allText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(program()));
    EXPECT_TRUE(logHas(QStringLiteral("Build complete"))) << m_log->allText().toStdString();
    // The whole order counts: the stop question precedes the saving, saving precedes the build,
    // and the result is reported before the window returns to idle.
    EXPECT_EQ(m_host->calls, (QStringList{"query stop", "save all", "save solution", "show log", "building",
                                          "finished 1 Build complete", "idle"}));
    EXPECT_EQ(m_host->counts, (QList<int>{0, 0, 0}));

    // Nothing changed: up to date, still a success.
    m_host->calls.clear();
    EXPECT_TRUE(m_manager->run(QStringLiteral("BuildBuildProject")));
    EXPECT_TRUE(logHas(QStringLiteral("Build up to date")));
    // The first run's line is gone, so the log holds the text of the latest run and not a history.
    EXPECT_FALSE(logHas(QStringLiteral("Build complete")));
    // Result 0 stands for nothing to do, 1 for built and 2 for failed; run() returns true for the
    // first two.
    EXPECT_TRUE(m_host->calls.contains(QStringLiteral("finished 0 Build up to date")));

    m_host->calls.clear();
    EXPECT_TRUE(m_manager->run(QStringLiteral("BuildCleanProject")));
    EXPECT_FALSE(QFileInfo::exists(program()));
    // Cleaning saves nothing and reports no finished line, but clears the project's results before
    // the log is shown.
    EXPECT_EQ(m_host->calls, (QStringList{"query stop", "clear results Hello", "show log", "building", "idle"}));
    EXPECT_FALSE(logHas(QStringLiteral("Clean failed"))) << m_log->allText().toStdString();
}

// The main window's text for the project built follows a success line, never a failure.
TEST_F(BuildManagerTest, TheWindowsTextForTheProjectFollowsASuccessLine)
{
    // Begins with its own separator because the text is joined directly to the success line.
    m_host->resultText = QStringLiteral(" - %1 in %2");
    ASSERT_TRUE(m_manager->run(QStringLiteral("BuildBuildProject"))) << m_log->allText().toStdString();
    const QString built = QStringLiteral("Build complete - Hello in ") + m_host->configuration;
    EXPECT_TRUE(logHas(built)) << m_log->allText().toStdString();
    EXPECT_TRUE(m_host->calls.contains(QStringLiteral("finished 1 ") + built));
    ASSERT_TRUE(m_manager->run(QStringLiteral("BuildBuildProject")));
    EXPECT_TRUE(logHas(QStringLiteral("Build up to date - Hello in ") + m_host->configuration));

    QFile main(m_folder + QStringLiteral("/src/main.c"));
    ASSERT_TRUE(main.open(QIODevice::Append));
    main.write("\nint broken(void) { return undeclared_name; }\n");
    main.close();
    EXPECT_FALSE(m_manager->run(QStringLiteral("BuildBuildProject")));
    // The window's text is still set here, so the exact match shows that a failure line goes
    // without it.
    EXPECT_TRUE(m_host->calls.contains(QStringLiteral("finished 2 Build failed")));
}

TEST_F(BuildManagerTest, AFailedBuildCountsItsErrorsAndLocatesTheFirst)
{
    QFile main(m_folder + QStringLiteral("/src/main.c"));
    ASSERT_TRUE(main.open(QIODevice::Append));
    main.write("\nint broken(void) { return undeclared_name; }\n");
    // Closing writes out the buffered text, so the compiler sees the broken function when the
    // build starts.
    main.close();

    EXPECT_FALSE(m_manager->run(QStringLiteral("BuildBuildProject")));
    EXPECT_TRUE(logHas(QStringLiteral("Build failed"))) << m_log->allText().toStdString();
    EXPECT_TRUE(m_host->calls.contains(QStringLiteral("finished 2 Build failed")));
    // Being last, the jump to the error comes after the result has been reported.
    EXPECT_EQ(m_host->calls.last(), QStringLiteral("locate"));
    // The build log's counts reach the host through the manager.
    ASSERT_EQ(m_host->counts.size(), 3);
    // A lower bound, since the number of errors reported for one bad line is up to the compiler.
    EXPECT_GE(m_host->counts[0], 1);
}

TEST_F(BuildManagerTest, NoCommandOrADeclinedStopBuildsNothing)
{
    // Even an unknown name gets as far as the stop question, but nothing is saved, shown or built
    // after it.
    EXPECT_FALSE(m_manager->run(QStringLiteral("NoSuchAction")));
    EXPECT_EQ(m_host->calls, QStringList{QStringLiteral("query stop")});
    m_host->calls.clear();
    m_host->allowStop = false;
    EXPECT_FALSE(m_manager->run(QStringLiteral("BuildBuildProject")));
    EXPECT_EQ(m_host->calls, QStringList{QStringLiteral("query stop")});
    EXPECT_FALSE(QFileInfo::exists(program()));
    // The log was new for this test, so it being empty covers both refused runs.
    EXPECT_TRUE(m_log->allText().isEmpty());

    // The manager leaves no counts receiver behind.
    m_manager.reset();
    EXPECT_EQ(buildManagerInterface(), nullptr);
}
