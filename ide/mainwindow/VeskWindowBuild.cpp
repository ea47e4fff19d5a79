// The main window's side of building: the recent lists, the active project and configuration, the
// build commands behind the 28 build actions, cancelling, the build-status pane and the progress
// of long operations.
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowBuildSupport.h"

#include "build/BuildSystem.h"
#include "build/BuildWindows.h"
#include "build/ExportBuilder.h"
#include "build/VeskWindowBuilder.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/outputlog/OutputLog.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/HException.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/mainwindow/VeskWindowSolution.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/base/Pane.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/ProgressLabel.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>

using namespace buildsupport;

namespace {

// Build-log styles: the level in the low byte, then bold, not counted, scrolled into view, timed.
constexpr int LevelError = 4;
constexpr int StyleBold = 0x100;
constexpr int StyleNotCounted = 0x800;
constexpr int StyleEnsureVisible = 0x2000;
constexpr int StyleTimed = 0x4000;
constexpr int StyleProgress = 0x1000;

// The target and the way each of the 28 build commands runs.
enum class Target { Solution, ActiveProject, Selection };
enum class Way { Run, Clean, BatchClean, Export };
struct BuildCommand
{
    Target target;
    Way way;
    const char *group; // null: no group
    int options;       // 1 rebuild, 2 always, 4 clean, 16 this element only
    bool withDependencies;
    bool batch;
};

constexpr BuildCommand buildCommands[28] = {
    {Target::Solution, Way::Run, "Build solution", 0, false, false},
    {Target::Solution, Way::Run, "Rebuild solution", 3, false, false},
    {Target::Solution, Way::Clean, nullptr, 7, false, false},
    {Target::Solution, Way::Run, "Batch build solution", 0, true, true},
    {Target::Solution, Way::Run, "Batch rebuild solution", 3, true, true},
    {Target::Solution, Way::BatchClean, "Batch clean solution", 7, false, true},
    {Target::Solution, Way::Export, nullptr, 10, true, true},
    {Target::ActiveProject, Way::Run, "Build active project", 0, true, false},
    {Target::ActiveProject, Way::Run, "Rebuild active project", 3, true, false},
    {Target::ActiveProject, Way::Clean, nullptr, 7, true, false},
    {Target::ActiveProject, Way::Run, "Batch build active project", 0, true, true},
    {Target::ActiveProject, Way::Run, "Batch rebuild active project", 3, true, true},
    {Target::ActiveProject, Way::BatchClean, "Batch clean active project", 7, true, true},
    {Target::ActiveProject, Way::Export, nullptr, 10, true, true},
    {Target::Selection, Way::Run, nullptr, 2, false, false},
    {Target::Selection, Way::Run, nullptr, 18, false, false},
    {Target::Selection, Way::Run, "Build selection", 0, true, false},
    {Target::Selection, Way::Run, "Rebuild selection", 3, true, false},
    {Target::Selection, Way::Clean, nullptr, 7, true, false},
    {Target::Selection, Way::Export, nullptr, 10, true, false},
    {Target::Selection, Way::Run, "Batch build selection", 0, true, true},
    {Target::Selection, Way::Run, "Batch rebuild selection", 3, true, true},
    {Target::Selection, Way::Clean, nullptr, 7, true, true},
    {Target::Selection, Way::Export, nullptr, 10, true, true},
    {Target::Selection, Way::Run, "Build selection only", 0, false, false},
    {Target::Selection, Way::Run, "Rebuild selection only", 3, false, false},
    {Target::Selection, Way::Clean, nullptr, 7, false, false},
    {Target::Selection, Way::Export, nullptr, 10, true, false},
};

// The build state set for one build, and idle again however the build ends.
class BuildingState
{
public:
    explicit BuildingState(VeskWindow &window) : m_window(window) { m_window.setStatusDisplay(1); }
    ~BuildingState() { m_window.setStatusDisplay(0); }

private:
    VeskWindow &m_window;
};

// The log's clear, beginGroup with a style and the style-taking addMessage are the build log's
// own; the interface carries what the builder needs.
void clearLog(BuildLogInterface *log)
{
    if (auto *object = dynamic_cast<QObject *>(log))
        QMetaObject::invokeMethod(object, "clear", Qt::DirectConnection);
}

QString recentText(int index, const QString &name)
{
    return index < 9 ? QStringLiteral("&%1 %2").arg(index + 1).arg(name) : name;
}

QString numberedText(int index, const QString &name)
{
    return index < 9 ? QStringLiteral("&%1 ").arg(index + 1) + name : name;
}

} // namespace

// ---- recent lists

void VeskWindow::addRecentProject(const QString &path)
{
    EnvironmentPropertyValue *list = envSetting(EnvironmentSetting::RecentProjects);
    EnvironmentPropertyValue *limit = envSetting(EnvironmentSetting::MaxRecentProjects);
    if (!list)
        return;
    const QString text = Path(path).path();
    QStringList entries = list->stringListValue();
    entries.removeAll(text);
    entries.prepend(text);
    const int max = limit ? qMax(1, limit->intValue()) : 4;
    while (entries.size() > max)
        entries.removeLast();
    list->setValue(entries);
}

void VeskWindow::pruneRecentLists()
{
    for (EnvironmentSetting which : {EnvironmentSetting::RecentProjects, EnvironmentSetting::RecentFiles}) {
        EnvironmentPropertyValue *list = envSetting(which);
        if (!list)
            continue;
        QStringList kept;
        for (const QString &entry : list->stringListValue())
            if (QFileInfo::exists(entry))
                kept << entry;
        if (kept != list->stringListValue())
            list->setValue(kept);
    }
}

static void fillRecentMenu(VeskWindow *window, QMenu *menu, EnvironmentSetting which, const char *clearAction,
                           void (VeskWindow::*selected)(int))
{
    window->pruneRecentLists();
    menu->clear();
    EnvironmentPropertyValue *list = envSetting(which);
    const QStringList entries = list ? list->stringListValue() : QStringList();
    if (!list || list->valueText().isEmpty() || entries.isEmpty()) {
        menu->addAction(QStringLiteral("(No Files)"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < entries.size(); ++i) {
        QAction *item = menu->addAction(recentText(i, shortenPath(entries[i], 40)));
        QObject::connect(item, &QAction::triggered, window, [window, selected, i] { (window->*selected)(i); });
    }
    menu->addSeparator();
    if (QAction *clear = actionNamed(clearAction))
        menu->addAction(clear);
}

void VeskWindow::recentFilesMenuAboutToShow()
{
    fillRecentMenu(this, m_recentFilesMenu, EnvironmentSetting::RecentFiles, "ClearRecentFilesList",
                   &VeskWindow::recentFileSelected);
}

void VeskWindow::recentProjectsMenuAboutToShow()
{
    fillRecentMenu(this, m_recentProjectsMenu, EnvironmentSetting::RecentProjects, "ClearRecentProjectsList",
                   &VeskWindow::recentProjectSelected);
}

void VeskWindow::recentFileSelected(int id)
{
    EnvironmentPropertyValue *list = envSetting(EnvironmentSetting::RecentFiles);
    const QStringList entries = list ? list->stringListValue() : QStringList();
    if (id >= 0 && id < entries.size())
        openFile(Path(entries[id]), true, Edit::Writable);
}

void VeskWindow::recentProjectSelected(int id)
{
    EnvironmentPropertyValue *list = envSetting(EnvironmentSetting::RecentProjects);
    const QStringList entries = list ? list->stringListValue() : QStringList();
    if (id >= 0 && id < entries.size())
        openSolution(entries[id]);
}

static void clearRecentList(QWidget *window, EnvironmentSetting which, const QString &title, const QString &text)
{
    if (askWindowQuestion(window, WindowQuestion::Warning, title, text, VeskMessageBox::Yes | VeskMessageBox::Default,
                          VeskMessageBox::No | VeskMessageBox::Escape)
        != VeskMessageBox::Yes)
        return;
    if (EnvironmentPropertyValue *list = envSetting(which))
        list->setValue(QStringList());
}

void VeskWindow::clearRecentFilesList()
{
    clearRecentList(this, EnvironmentSetting::RecentFiles, QStringLiteral("Confirm clear recent files"),
                    QStringLiteral("Are you sure you want to clear the recent files list?"));
}

void VeskWindow::clearRecentProjectsList()
{
    clearRecentList(this, EnvironmentSetting::RecentProjects, QStringLiteral("Confirm clear recent projects"),
                    QStringLiteral("Are you sure you want to clear the recent projects list?"));
}

// ---- active project and configuration

ProjectElement *VeskWindow::activeProject() const
{
    auto *window = const_cast<VeskWindow *>(this)->solutionWindow();
    return window && solutionIsOpen() ? window->activeProject() : nullptr;
}

ProjectElement *VeskWindow::selectedElement() const
{
    auto *window = const_cast<VeskWindow *>(this)->solutionWindow();
    return window && solutionIsOpen() ? window->currentElement() : nullptr;
}

QStringList VeskWindow::configurationNames() const
{
    if (!solutionIsOpen())
        return {};
    return theProjectSystem->getConfigurationNames(activeProject(), ProjectSystem::IncludeVisible);
}

void VeskWindow::fillActiveProjectCombo(ProjectElement *project)
{
    if (!m_activeProjectCombo)
        return;
    m_activeProjectCombo->clear();
    if (!solutionIsOpen())
        return;
    const QStringList names = theProjectSystem->projectNames();
    for (const QString &name : names)
        m_activeProjectCombo->addItem(QIcon(*iconProject()), name);
    const QString active = project ? theProjectSystem->projectNameOf(project) : QString();
    const int index = names.indexOf(active);
    m_activeProjectCombo->setCurrentIndex(index < 0 ? 0 : index);
    logEvent(QStringLiteral("project ") + m_activeProjectCombo->currentText());
}

void VeskWindow::activeProjectChanged(ProjectElement *project)
{
    fillActiveProjectCombo(project);
    setBuildConfiguration(buildConfiguration());
    const QString name = project && solutionIsOpen() ? theProjectSystem->projectNameOf(project) : QString();
    if (actionTable) {
        Actions &a = *actionTable;
        for (VeskAction *action : {static_cast<VeskAction *>(a.BuildBuildProject),
                                   static_cast<VeskAction *>(a.BuildRebuildProject),
                                   static_cast<VeskAction *>(a.BuildCleanProject),
                                   static_cast<VeskAction *>(a.BuildBatchBuildProject),
                                   static_cast<VeskAction *>(a.BuildBatchRebuildProject),
                                   static_cast<VeskAction *>(a.BuildBatchCleanProject),
                                   static_cast<VeskAction *>(a.ExportBatchBuildProject)})
            if (action)
                action->setMenuTextArgument(name);
    }
    invalidateCurrentExecutable();
    updateDebugActions();
    // The stand-in over the project system reports the change here, not through a project
    // window's signal: the source navigator hears it from here.
    for (QObject *navigator : connectionPeers("SourceBrowserWindow"))
        QMetaObject::invokeMethod(navigator, "invalidate");
}

void VeskWindow::setBuildConfiguration(const QString &name)
{
    m_sessionConfiguration = name;
    if (!m_buildConfigurationCombo || !solutionIsOpen())
        return;
    const QStringList names = configurationNames();
    QSignalBlocker blocker(m_buildConfigurationCombo);
    m_buildConfigurationCombo->clear();
    for (const QString &configuration : names)
        m_buildConfigurationCombo->addItem(QIcon(*iconConfigurations()), configuration);
    const int index = qMax(0, names.indexOf(name));
    m_buildConfigurationCombo->setCurrentIndex(index);
    if (SolutionWindow *window = solutionWindow(); window && index < names.size())
        window->setActiveConfiguration(names[index]);
    logEvent(QStringLiteral("configuration ") + m_buildConfigurationCombo->currentText());
    invalidateCurrentExecutable();
}

void VeskWindow::setActiveProject(const QString &name)
{
    if (SolutionWindow *window = solutionWindow()) {
        window->setActiveProject(name);
        activeProjectChanged(activeProject());
    }
}

void VeskWindow::activeProjectMenuAboutToShow()
{
    m_activeProjectMenu->clear();
    const QStringList names = solutionIsOpen() ? theProjectSystem->projectNames() : QStringList();
    if (names.isEmpty()) {
        m_activeProjectMenu->addAction(QStringLiteral("(No Projects)"))->setEnabled(false);
        return;
    }
    const QString current = activeProjectText();
    for (int i = 0; i < names.size(); ++i) {
        QAction *item = m_activeProjectMenu->addAction(numberedText(i, names[i]));
        item->setCheckable(true);
        item->setChecked(names[i] == current);
        connect(item, &QAction::triggered, this, [this, i] { activeProjectSelected(i); });
    }
}

void VeskWindow::activeProjectSelected(int id)
{
    const QStringList names = solutionIsOpen() ? theProjectSystem->projectNames() : QStringList();
    if (id >= 0 && id < names.size())
        setActiveProject(names[id]);
}

void VeskWindow::activeConfigurationMenuAboutToShow()
{
    m_buildConfigurationMenu->clear();
    const QStringList names = configurationNames();
    const QString current = buildConfiguration();
    for (int i = 0; i < names.size(); ++i) {
        QAction *item = m_buildConfigurationMenu->addAction(numberedText(i, names[i]));
        item->setCheckable(true);
        item->setChecked(names[i] == current);
        connect(item, &QAction::triggered, this, [this, i] { activeConfigurationSelected(i); });
    }
}

void VeskWindow::activeConfigurationSelected(int id)
{
    const QStringList names = configurationNames();
    if (id >= 0 && id < names.size())
        setBuildConfiguration(names[id]);
}

void VeskWindow::connectBuildCommands()
{
    connect(this, &VeskWindow::fileSaved, this, [](const Path &path) { logEvent(QStringLiteral("saved ") + path.fileName()); });
    // Without a project window of its own the stand-in over the project system takes the boxes'
    // choices: a project window connects them by name and reports back through activeProjectChanged.
    if (m_activeProjectCombo)
        connect(m_activeProjectCombo, &QComboBox::textActivated, this, &VeskWindow::setActiveProject);
    if (m_buildConfigurationCombo)
        connect(m_buildConfigurationCombo, &QComboBox::textActivated, this,
                [this](const QString &name) { setBuildConfiguration(name); });
}

// ---- building

void VeskWindow::clearAndShowBuildLog()
{
    clearLog(buildLog());
    if (envOn(EnvironmentSetting::ShowBuildLogOnBuild, true))
        showBuildLog();
}

bool VeskWindow::build(int code)
{
    if (!queryStopDebugging())
        return false;
    if (code < 0 || code >= 28)
        return false;
    const BuildCommand &command = buildCommands[code];
    ProjectElement *element = nullptr;
    if (solutionIsOpen()) {
        switch (command.target) {
        case Target::Solution:
            element = theProjectSystem->root();
            break;
        case Target::ActiveProject:
            element = activeProject();
            break;
        case Target::Selection:
            element = selectedElement();
            break;
        }
    }
    const QString group = command.group ? QString::fromLatin1(command.group) : QString();
    // Exceptions stop at the command: the build's state and log are put right, the IDE stays usable.
    try {
        switch (command.way) {
        case Way::Run:
            return runBuild(group, element, command.batch, command.options & 1, command.options & 2,
                            command.withDependencies, !(command.options & 16));
        case Way::Clean:
            if (!element)
                return true;
            if (SolutionWindow *window = solutionWindow())
                window->clearBuildResults(element);
            clearAndShowBuildLog();
            cleanBuild(QString(), element, command.batch, command.withDependencies);
            return true;
        case Way::BatchClean:
            if (!element)
                return true;
            clearAndShowBuildLog();
            if (BuildLogInterface *log = buildLog())
                log->beginGroup(group, 1);
            cleanBuild(QString(), element, true, command.withDependencies);
            if (BuildLogInterface *log = buildLog())
                log->endGroup(QString());
            return true;
        case Way::Export: {
            if (!element || !theBuildSystem)
                return true;
            ExportBuilder exporter;
            theBuildSystem->build(element, buildConfiguration(), &exporter, 10, true, command.batch);
            if (CodeEdit *edit = newUntitledTextFile(QStringLiteral("Untitled%1.sh")))
                edit->setText(exporter.script());
            return true;
        }
        }
    } catch (const HException &e) {
        if (BuildLogInterface *log = buildLog())
            log->addMessage(QString::fromStdString(e.message()), LevelError);
        displayError(QString::fromStdString(e.message()));
    }
    return false;
}

bool VeskWindow::runBuild(const QString &text, ProjectElement *element, bool batch, bool rebuild, bool always,
                          bool withDependencies, bool notLinkOnly)
{
    if (!solutionIsOpen() || !element || !theBuildSystem)
        return false;
    if (m_runState == 2 || m_runState == 3) {
        askWindowQuestion(this, WindowQuestion::Warning, QStringLiteral("Build"),
                          QStringLiteral("Cannot build while debugging"),
                          VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
        return false;
    }
    if (!saveAll())
        return false;
    if (envOn(EnvironmentSetting::BuildSaveProjectFileOnBuild, true)) {
        SolutionWindow *window = solutionWindow();
        if (!window || !window->saveSolution())
            return false;
    }
    clearAndShowBuildLog();
    BuildLogInterface *log = buildLog();
    if (!text.isEmpty() && log)
        log->beginGroup(text, StyleTimed | StyleBold);

    int result = BuildResultFailed;
    QString failure;
    {
        BuildingState building(*this);
        VeskWindowBuilder builder;
        const int options = (rebuild ? 1 : 0) + (always ? 2 : 0)
            + (envOn(EnvironmentSetting::BuildShowBuildInformation) ? 0 : 8) + (notLinkOnly ? 0 : 16);
        try {
            result = theBuildSystem->build(element, buildConfiguration(), &builder, options, withDependencies, batch);
        } catch (const HException &e) {
            failure = QString::fromStdString(e.message());
        }
        if (!failure.isEmpty() && log)
            log->addMessage(failure, LevelError);
        if (!text.isEmpty() && log)
            log->endGroup(QString());
        static const char *const results[] = {"Build up to date", "Build complete", "Build failed", "Build terminated"};
        const QString line = QString::fromLatin1(results[result]);
        if (log) {
            const bool error = result >= BuildResultFailed;
            log->addMessage(line, StyleEnsureVisible | StyleBold | (error ? LevelError | StyleNotCounted : 0));
        }
        m_sourceLineCachePath = Path();
        m_sourceLineCache.clear();
        for (CodeEdit *edit : codeEditors())
            markBuildMessages(edit);
        refreshEditors();
        if (result == BuildResultUpToDate || result == BuildResultBuilt)
            invalidateCurrentExecutable();
        emit message(line);
        logEvent(QStringLiteral("build ") + line);
    }
    if (result <= BuildResultBuilt && envOn(EnvironmentSetting::HideBuildLogOnSuccessfulBuild))
        if (QWidget *output = outputWindow())
            hideWindow(output);
    if (result == BuildResultFailed && envOn(EnvironmentSetting::BuildFindErrorAfterBuild, true))
        if (OutputPane *output = outputPane())
            output->goToNext();
    return result <= BuildResultBuilt;
}

void VeskWindow::cleanBuild(const QString &, ProjectElement *element, bool batch, bool withDependencies)
{
    if (!element || !theBuildSystem)
        return;
    int result = BuildResultFailed;
    QString failure;
    {
        BuildingState building(*this);
        VeskWindowBuilder builder;
        try {
            result = theBuildSystem->build(element, buildConfiguration(), &builder, 7, withDependencies, batch);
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
        log->addMessage(failure, LevelError);
    if (result == BuildResultFailed) {
        const QString text = QStringLiteral("Clean failed");
        if (log)
            log->addMessage(text, StyleEnsureVisible | StyleBold | LevelError | StyleNotCounted);
        emit message(text);
    }
}

void VeskWindow::buildActiveProject()
{
    if (actionTable && actionTable->BuildBuildProject && actionTable->BuildBuildProject->isEnabled())
        build(7);
}

void VeskWindow::buildAndDebug()
{
    if (build(7))
        debugStartActiveClicked();
}

void VeskWindow::buildAndRun()
{
    if (build(7))
        debugExecuteActiveClicked();
}

void VeskWindow::preprocess()
{
    ProjectElement *element = selectedElement();
    if (!element || !theBuildSystem)
        return;
    saveAll();
    VeskWindowBuilder builder;
    QString output;
    try {
        output = theBuildSystem->preprocessFile(element, buildConfiguration(), &builder);
    } catch (const HException &e) {
        displayError(QString::fromStdString(e.message()));
        return;
    }
    if (output.isEmpty())
        return;
    if (CodeEdit *edit = openTextFile(Path(output), true, Edit::Writable)) {
        const QDateTime onDisk = Path(output).lastModified();
        if (onDisk.isValid() && edit->lastModified().isValid() && onDisk > edit->lastModified())
            edit->load(Path(output));
    }
}

void VeskWindow::cancelBuild()
{
    // The builder waiting for the tool kills it once it sees the flag; the build then ends
    // "terminated".
    ::cancelBuild();
}

// ---- build-status pane and progress

void VeskWindow::setBuildErrorCounts(int errors, int warnings, int notes)
{
    m_buildCounts[0] = errors;
    m_buildCounts[1] = warnings;
    m_buildCounts[2] = notes;
    if (!m_buildPane)
        return;
    auto cell = [this](int index, bool shown, int count, const QPixmap *icon) {
        m_buildPane->setSegmentText(index, shown ? QStringLiteral(" %1 ").arg(count) : QString());
        m_buildPane->setSegmentIcon(index, shown ? QIcon(*icon) : QIcon());
    };
    cell(0, errors || warnings, errors, iconErrorCount());
    cell(1, warnings != 0, warnings, iconWarning());
    cell(2, notes != 0, notes, iconInfo());
    if (!errors && !warnings && !notes) {
        m_buildPane->setSegmentIcon(0, QIcon(*iconStatusArrow()));
        m_buildPane->setSegmentText(0, m_runState == 1 ? QStringLiteral(" Building ") : QString());
    }
    m_buildPane->setSegmentText(3, QString());
}

QString VeskWindow::progressDuration(qint64 ms)
{
    if (ms < 1000)
        return QStringLiteral("%1 ms").arg(ms);
    const qint64 tenths = (ms + 50) / 100;
    return QStringLiteral("%1.%2 s").arg(tenths / 10).arg(tenths % 10);
}

QString VeskWindow::progressRate(quint32 count, quint32 ms, const QString &unit)
{
    const quint32 rate = ms == 0 ? 0 : quint32(double(count) / (double(ms) * 0.001));
    return groupedNumber(rate) + QLatin1Char(' ') + unit + QStringLiteral("/sec");
}

QWidget *VeskWindow::progressLabel() const
{
    return m_progressLabel;
}

void VeskWindow::displayProgress(int done, int total, const char *title, const char *unit)
{
    displayProgress2(done, total, title, unit, dynamic_cast<BuildLogInterface *>(m_targetLog));
}

void VeskWindow::displayProgress2(int done, int total, const char *title, const char *unit, BuildLogInterface *log)
{
    if (!m_displayEnabled || !m_statusBar)
        return;
    const bool starts = title && *title;
    auto *label = qobject_cast<ProgressLabel *>(m_progressLabel.data());
    if (!label) {
        label = new ProgressLabel(m_statusBar, "progress-label");
        label->setFixedHeight(qMax(8, m_statusBar->height() - 4));
        m_statusBar->addWidget(label, 1);
        m_progressLabel = label;
    } else if (starts) {
        label->pushState();
    }
    label->show();
    m_statusBar->clearMessage();
    QElapsedTimer clock;
    if (starts) {
        label->setTotalSteps(total);
        label->setText(QString::fromLocal8Bit(title));
        m_progressTitle = QString::fromLocal8Bit(title);
        m_progressUnit = unit ? QString::fromLocal8Bit(unit) : QString();
        m_progressStartMs = QDateTime::currentMSecsSinceEpoch();
    }
    label->setProgress(done);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 3000);
    if (!m_progressLabel)
        return;
    if (starts && log)
        log->beginGroup(m_progressTitle, StyleProgress);
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - m_progressStartMs;
    if (done >= 0 && done < label->totalSteps()) {
        if (m_progressUnit.isEmpty() || elapsed <= 0 || done <= 0)
            return;
        const qint64 remaining = qint64(double(total - done) * double(elapsed) / double(done));
        if (remaining <= 0)
            return;
        label->setText(m_progressTitle + QLatin1Char(' ') + QChar(0x2014) + QLatin1Char(' ')
                       + progressDuration(remaining) + QStringLiteral(" remaining at ")
                       + progressRate(quint32(done), quint32(elapsed), m_progressUnit));
        label->repaint();
        return;
    }
    if (!m_progressTitle.isEmpty()) {
        QString text = m_progressTitle + QStringLiteral(" completed in ") + progressDuration(elapsed);
        if (!m_progressUnit.isEmpty())
            text += QLatin1Char(' ') + QChar(0x2014) + QLatin1Char(' ')
                + progressRate(quint32(label->totalSteps()), quint32(elapsed), m_progressUnit);
        if (log)
            log->endGroup(text);
    }
    if (!label->popState()) {
        delete label;
        m_progressLabel = nullptr;
    }
}

QWidget *VeskWindow::createTargetLog()
{
    return new OutputLog(this, "#Target_Log");
}

void VeskWindow::appendTargetLog(const QString &)
{
    if (m_targetLog)
        return;
    m_targetLog = createTargetLog();
    addPlainOutputLog(m_targetLog, QStringLiteral("&Target Log"));
}
