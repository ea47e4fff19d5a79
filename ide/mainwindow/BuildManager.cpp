#include "ide/mainwindow/BuildManager.h"

#include "ide/mainwindow/VeskWindowBuildSupport.h"

#include "build/BuildSystem.h"
#include "build/BuildWindows.h"
#include "build/ExportBuilder.h"
#include "build/VeskWindowBuilder.h"
#include "foundation/HException.h"
#include "foundation/Path.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QObject>

using namespace buildsupport;

namespace {

// The option sets of the commands.
constexpr BuildOptions Build{false, false, false, false};
constexpr BuildOptions Rebuild{true, true, false, false};
constexpr BuildOptions Clean{true, true, true, false};
constexpr BuildOptions Always{false, true, false, false};
constexpr BuildOptions Link{false, true, false, true};

// What the build system is given for a clean and for an export: every step forced, its outputs
// removed and no command run; every step forced without build information.
constexpr BuildFlags CleanOptions = BuildRemoveOutputs | BuildForce | BuildNoCommands;
constexpr BuildFlags ExportOptions = BuildForce | BuildQuiet;

constexpr bool WithDependencies = true;
constexpr bool Alone = false;
constexpr bool Batch = true;
constexpr bool Active = false;

using T = BuildTarget;
using W = BuildWay;
using A = Actions;

// Two pairs of actions share an object name; their members tell them apart.
const std::vector<BuildCommand> buildCommandTable = {
    {"BuildBuildSolution", &A::BuildBuildSolution, 0, T::Solution, W::Run, "Build solution", Build, Alone, Active},
    {"BuildRebuildSolution", &A::BuildRebuildSolution, 1, T::Solution, W::Run, "Rebuild solution", Rebuild, Alone,
     Active},
    {"BuildCleanSolution", &A::BuildCleanSolution, 2, T::Solution, W::Clean, nullptr, Clean, Alone, Active},
    {"BuildBatchBuildSolution", &A::BuildBatchBuildSolution, 3, T::Solution, W::Run, "Batch build solution", Build,
     WithDependencies, Batch},
    {"BuildBatchRebuildSolution", &A::BuildBatchRebuildSolution, 4, T::Solution, W::Run, "Batch rebuild solution",
     Rebuild, WithDependencies, Batch},
    {"BuildBatchCleanSolution", &A::BuildBatchCleanSolution, 5, T::Solution, W::BatchClean, "Batch clean solution",
     Clean, Alone, Batch},
    {"ExportBatchBuildSolution", &A::ExportBatchBuildSolution, 6, T::Solution, W::Export, nullptr, Always,
     WithDependencies, Batch},
    {"BuildBuildProject", &A::BuildBuildProject, 7, T::ActiveProject, W::Run, "Build active project", Build,
     WithDependencies, Active},
    {"BuildRebuildProject", &A::BuildRebuildProject, 8, T::ActiveProject, W::Run, "Rebuild active project", Rebuild,
     WithDependencies, Active},
    {"BuildCleanProject", &A::BuildCleanProject, 9, T::ActiveProject, W::Clean, nullptr, Clean, WithDependencies,
     Active},
    {"BuildBatchBuildProject", &A::BuildBatchBuildProject, 10, T::ActiveProject, W::Run, "Batch build active project",
     Build, WithDependencies, Batch},
    {"BuildBatchRebuildProject", &A::BuildBatchRebuildProject, 11, T::ActiveProject, W::Run,
     "Batch rebuild active project", Rebuild, WithDependencies, Batch},
    {"BuildBatchCleanProject", &A::BuildBatchCleanProject, 12, T::ActiveProject, W::BatchClean,
     "Batch clean active project", Clean, WithDependencies, Batch},
    {"ExportBatchBuildProject", &A::ExportBatchBuildProject, 13, T::ActiveProject, W::Export, nullptr, Always,
     WithDependencies, Batch},
    {"BuildCompile", &A::BuildCompile, 14, T::Selection, W::Run, nullptr, Always, Alone, Active},
    {"BuildLink", &A::BuildLink, 15, T::Selection, W::Run, nullptr, Link, Alone, Active},
    {"BuildBuildSelection", &A::BuildBuildSelection, 16, T::Selection, W::Run, "Build selection", Build,
     WithDependencies, Active},
    {"BuildRebuildSelection", &A::BuildRebuildSelection, 17, T::Selection, W::Run, "Rebuild selection", Rebuild,
     WithDependencies, Active},
    {"BuildCleanSelection", &A::BuildCleanSelection, 18, T::Selection, W::Clean, nullptr, Clean, WithDependencies,
     Active},
    {"ExportBuildSelection", &A::ExportBuildSelection, 19, T::Selection, W::Export, nullptr, Always, WithDependencies,
     Active},
    {"BatchBuildBuildSelection", &A::BatchBuildBuildSelection, 20, T::Selection, W::Run, "Batch build selection",
     Build, WithDependencies, Batch},
    {"BatchBuildRebuildSelectionOnly", &A::BatchBuildRebuildSelectionOnly, 21, T::Selection, W::Run,
     "Batch rebuild selection", Rebuild, WithDependencies, Batch},
    {"BatchBuildCleanSelection", &A::BatchBuildCleanSelection, 22, T::Selection, W::Clean, nullptr, Clean,
     WithDependencies, Batch},
    {"BatchExportBuildSelection", &A::BatchExportBuildSelection, 23, T::Selection, W::Export, nullptr, Always,
     WithDependencies, Batch},
    {"BuildBuildSelectionOnly", &A::BuildBuildSelectionOnly, 24, T::Selection, W::Run, "Build selection only", Build,
     Alone, Active},
    {"BuildRebuildSelectionOnly", &A::BuildRebuildSelectionOnly, 25, T::Selection, W::Run, "Rebuild selection only",
     Rebuild, Alone, Active},
    {"BuildCleanSelectionOnly", &A::BuildCleanSelectionOnly, 26, T::Selection, W::Clean, nullptr, Clean, Alone,
     Active},
    {"ExportBuildSelectionOnly", &A::ExportBuildSelectionOnly, 27, T::Selection, W::Export, nullptr, Always,
     WithDependencies, Active},
};

// The build state set for one build, and idle again however the build ends.
class BuildingState
{
public:
    explicit BuildingState(BuildHost &host) : m_host(host) { m_host.setBuilding(true); }
    ~BuildingState() { m_host.setBuilding(false); }

private:
    BuildHost &m_host;
};

} // namespace

BuildManager::BuildManager(std::unique_ptr<BuildHost> host) : m_host(std::move(host))
{
    setBuildManagerInterface(this);
}

BuildManager::~BuildManager()
{
    if (buildManagerInterface() == this)
        setBuildManagerInterface(nullptr);
}

const std::vector<BuildCommand> &BuildManager::commands()
{
    return buildCommandTable;
}

const BuildCommand *BuildManager::command(const QString &action)
{
    for (const BuildCommand &command : buildCommandTable)
        if (action == QLatin1String(command.action))
            return &command;
    return nullptr;
}

const BuildCommand *BuildManager::commandOfCode(int code)
{
    for (const BuildCommand &command : buildCommandTable)
        if (command.code == code)
            return &command;
    return nullptr;
}

bool BuildManager::run(const BuildCommand *command)
{
    if (!m_host->queryStopDebugging())
        return false;
    if (!command)
        return false;
    ProjectElement *element = nullptr;
    if (solutionIsOpen()) {
        switch (command->target) {
        case BuildTarget::Solution:
            element = theProjectSystem->root();
            break;
        case BuildTarget::ActiveProject:
            element = m_host->activeProject();
            break;
        case BuildTarget::Selection:
            element = m_host->selectedElement();
            break;
        }
    }
    const QString group = command->group ? QString::fromLatin1(command->group) : QString();
    const BuildOptions &options = command->options;
    // Exceptions stop at the command: the build's state and log are put right, the IDE stays usable.
    try {
        switch (command->way) {
        case BuildWay::Run:
            return runBuild(group, element, command->batch, options.rebuild, options.always,
                            command->withDependencies, !options.elementOnly);
        case BuildWay::Clean:
            if (!element)
                return true;
            m_host->clearBuildResults(element);
            clearAndShowBuildLog();
            cleanBuild(element, command->batch, command->withDependencies);
            return true;
        case BuildWay::BatchClean:
            if (!element)
                return true;
            clearAndShowBuildLog();
            if (BuildLogInterface *log = buildLog())
                log->beginGroup(group, 1);
            cleanBuild(element, true, command->withDependencies);
            if (BuildLogInterface *log = buildLog())
                log->endGroup(QString());
            return true;
        case BuildWay::Export: {
            if (!element || !theBuildSystem)
                return true;
            ExportBuilder exporter;
            theBuildSystem->build(element, m_host->buildConfiguration(), &exporter, ExportOptions, true,
                                  command->batch);
            m_host->showExportedScript(exporter.script());
            return true;
        }
        }
    } catch (const HException &e) {
        if (BuildLogInterface *log = buildLog())
            log->addMessage(QString::fromStdString(e.message()), LogError);
        m_host->displayError(QString::fromStdString(e.message()));
    }
    return false;
}

void BuildManager::clearAndShowBuildLog()
{
    if (BuildLogInterface *log = buildLog())
        log->clear();
    if (envOn(EnvironmentSetting::ShowBuildLogOnBuild, true))
        m_host->showBuildLog();
}

bool BuildManager::runBuild(const QString &text, ProjectElement *element, bool batch, bool rebuild, bool always,
                            bool withDependencies, bool notLinkOnly)
{
    if (!solutionIsOpen() || !element || !theBuildSystem)
        return false;
    if (m_host->isDebugging()) {
        askWindowQuestion(m_host->window(), WindowQuestion::Warning, QStringLiteral("Build"),
                          QStringLiteral("Cannot build while debugging"),
                          VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
        return false;
    }
    if (!m_host->saveAll())
        return false;
    if (envOn(EnvironmentSetting::BuildSaveProjectFileOnBuild, true) && !m_host->saveSolution())
        return false;
    clearAndShowBuildLog();
    BuildLogInterface *log = buildLog();
    if (!text.isEmpty() && log)
        log->beginGroup(text, LogTimed | LogBold);

    int result = BuildResultFailed;
    QString failure;
    {
        BuildingState building(*m_host);
        VeskWindowBuilder builder;
        const BuildFlags options = (rebuild ? BuildRemoveOutputs : 0) | (always ? BuildForce : 0)
            | (envOn(EnvironmentSetting::BuildShowBuildInformation) ? 0 : BuildQuiet)
            | (notLinkOnly ? 0 : BuildThisElementOnly);
        try {
            result = theBuildSystem->build(element, m_host->buildConfiguration(), &builder, options, withDependencies,
                                           batch);
        } catch (const HException &e) {
            failure = QString::fromStdString(e.message());
        }
        if (!failure.isEmpty() && log)
            log->addMessage(failure, LogError);
        if (!text.isEmpty() && log)
            log->endGroup(QString());
        static const char *const results[] = {"Build up to date", "Build complete", "Build failed", "Build terminated"};
        QString line = QString::fromLatin1(results[result]);
        if (result <= BuildResultBuilt)
            line += m_host->buildResultText(element, m_host->buildConfiguration());
        if (log) {
            const bool error = result >= BuildResultFailed;
            log->addMessage(line, LogEnsureVisible | LogBold | (error ? LogError | LogNotCounted : 0));
        }
        // Before the build state ends: the status display it shows then says how the build went.
        m_lastBuildSucceeded = result <= BuildResultBuilt;
        m_host->buildFinished(result, line);
    }
    if (result <= BuildResultBuilt && envOn(EnvironmentSetting::HideBuildLogOnSuccessfulBuild))
        m_host->hideOutputWindow();
    if (result == BuildResultFailed && envOn(EnvironmentSetting::BuildFindErrorAfterBuild, true))
        m_host->locateFirstError();
    return result <= BuildResultBuilt;
}

void BuildManager::cleanBuild(ProjectElement *element, bool batch, bool withDependencies)
{
    if (!element || !theBuildSystem)
        return;
    int result = BuildResultFailed;
    QString failure;
    // A clean leaves nothing built.
    m_lastBuildSucceeded = false;
    {
        BuildingState building(*m_host);
        VeskWindowBuilder builder;
        try {
            result = theBuildSystem->build(element, m_host->buildConfiguration(), &builder, CleanOptions,
                                           withDependencies, batch);
            if (builder.reportedError() && result != BuildResultCancelled)
                result = BuildResultFailed;
        } catch (const HException &e) {
            failure = QString::fromStdString(e.message());
        }
    }
    // The log holds what the build system reported; a clean that left files behind or threw also
    // says so, where a successful one adds no result line.
    BuildLogInterface *log = buildLog();
    if (!failure.isEmpty() && log)
        log->addMessage(failure, LogError);
    if (result == BuildResultFailed) {
        const QString text = QStringLiteral("Clean failed");
        if (log)
            log->addMessage(text, LogEnsureVisible | LogBold | LogError | LogNotCounted);
        m_host->message(text);
    }
}

void BuildManager::preprocess()
{
    ProjectElement *element = m_host->selectedElement();
    if (!element || !theBuildSystem)
        return;
    m_host->saveAll();
    VeskWindowBuilder builder;
    QString output;
    try {
        output = theBuildSystem->preprocessFile(element, m_host->buildConfiguration(), &builder);
    } catch (const HException &e) {
        m_host->displayError(QString::fromStdString(e.message()));
        return;
    }
    if (!output.isEmpty())
        m_host->showPreprocessed(Path(output));
}

void BuildManager::setBuildErrorCounts(int errors, int warnings, int notes)
{
    m_host->setBuildErrorCounts(errors, warnings, notes);
}
