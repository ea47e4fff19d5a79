// The main window's side of building: the recent lists, the active project and configuration, the
// main window as the host of the build manager and the slots that reach it, cancelling, the
// build-status pane and the progress of long operations.
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "ide/mainwindow/VeskWindowBuildSupport.h"

#include "build/BuildSystem.h"
#include "build/BuildWindows.h"
#include "build/VeskWindowBuilder.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/outputlog/OutputLog.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/BuildManager.h"
#include "ide/mainwindow/DebugSession.h"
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

using namespace buildsupport;

namespace {

// The first nine entries get a digit mnemonic, so index 0 with "a.vsk" becomes "&1 a.vsk"; from
// index 9 on the name stands alone, since a mnemonic is a single key. The name is substituted
// last, so a percent sign in it is not taken for a placeholder.
QString recentText(int index, const QString &name)
{
    return index < 9 ? QStringLiteral("&%1 %2").arg(index + 1).arg(name) : name;
}

// Gives the same labels as recentText(), but appends the name instead of substituting it.
QString numberedText(int index, const QString &name)
{
    return index < 9 ? QStringLiteral("&%1 ").arg(index + 1) + name : name;
}

// The progress texts: a duration to the nearest 100 ms from a second on, a rate per second.
QString progressDuration(qint64 ms)
{
    if (ms < 1000)
        return QStringLiteral("%1 ms").arg(ms);
    // Integer arithmetic in tenths, rounded half up: 1949 ms gives 19 and "1.9 s", 1950 ms gives
    // 20 and "2.0 s".
    const qint64 tenths = (ms + 50) / 100;
    return QStringLiteral("%1.%2 s").arg(tenths / 10).arg(tenths % 10);
}

QString progressRate(quint32 count, quint32 ms, const QString &unit)
{
    // A run of 0 ms reports a rate of 0 instead of dividing by zero. The cast drops the fraction:
    // 3 items in 2000 ms is 1.5, shown as 1.
    const quint32 rate = ms == 0 ? 0 : quint32(double(count) / (double(ms) * 0.001));
    return groupedNumber(rate) + QLatin1Char(' ') + unit + QStringLiteral("/sec");
}

} // namespace

// ---- recent lists

void VeskWindow::addRecentProject(const QString &path)
{
    // Keeps the list newest first and free of duplicates. Without the list setting nothing is
    // recorded; without the limit setting the limit is 4.
    EnvironmentPropertyValue *list = envSetting(EnvironmentSetting::RecentProjects);
    EnvironmentPropertyValue *limit = envSetting(EnvironmentSetting::MaxRecentProjects);
    if (!list)
        return;
    const QString text = Path(path).path();
    QStringList entries = list->stringListValue();
    // Removing before prepending moves a known project to the front: A, B, C with B added becomes
    // B, A, C.
    entries.removeAll(text);
    entries.prepend(text);
    // The lower bound of 1 keeps the entry just added and stops the loop below from calling
    // removeLast() on an empty list when the setting is zero or negative. With a limit of 3,
    // adding D to A, B, C gives D, A, B.
    const int max = limit ? qMax(1, limit->intValue()) : 4;
    while (entries.size() > max)
        entries.removeLast();
    list->setValue(entries);
}

// Drops entries whose file no longer exists. It touches the disk once per entry, and it runs each
// time a recent menu is about to open.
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
        // The setting is written only when something was dropped, so opening a menu normally
        // leaves it untouched.
        if (kept != list->stringListValue())
            list->setValue(kept);
    }
}

// Rebuilds the menu at each opening. Items carry an index, not a path, and the selected slot looks
// that index up in the setting again, so the menu must be filled from the list as it stands after
// pruning.
static void fillRecentMenu(VeskWindow *window, QMenu *menu, EnvironmentSetting which, const char *clearAction,
                           void (VeskWindow::*selected)(int))
{
    window->pruneRecentLists();
    // The items made below by text belong to the menu, so clear() deletes them together with their
    // connections; nothing piles up from one opening to the next.
    menu->clear();
    EnvironmentPropertyValue *list = envSetting(which);
    const QStringList entries = list ? list->stringListValue() : QStringList();
    // An empty list yields one disabled placeholder and returns early, so the clear action is not
    // offered either.
    if (!list || list->valueText().isEmpty() || entries.isEmpty()) {
        menu->addAction(QStringLiteral("(No Files)"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < entries.size(); ++i) {
        // Only the label is shortened; the full path stays in the setting and is what gets opened.
        QAction *item = menu->addAction(recentText(i, shortenPath(entries[i], 40)));
        QObject::connect(item, &QAction::triggered, window, [window, selected, i] { (window->*selected)(i); });
    }
    menu->addSeparator();
    if (QAction *clear = actionNamed(clearAction))
        menu->addAction(clear);
}

void VeskWindow::recentFilesMenuAboutToShow()
{
    fillRecentMenu(this, d->m_recentFilesMenu, EnvironmentSetting::RecentFiles, "ClearRecentFilesList",
                   &VeskWindow::recentFileSelected);
}

void VeskWindow::recentProjectsMenuAboutToShow()
{
    fillRecentMenu(this, d->m_recentProjectsMenu, EnvironmentSetting::RecentProjects, "ClearRecentProjectsList",
                   &VeskWindow::recentProjectSelected);
}

void VeskWindow::recentFileSelected(int id)
{
    EnvironmentPropertyValue *list = envSetting(EnvironmentSetting::RecentFiles);
    const QStringList entries = list ? list->stringListValue() : QStringList();
    // The list is read afresh, so the index is checked against its present size; one that no
    // longer fits is ignored.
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
    // Any answer but Yes leaves the list as it is. Return chooses Yes and Escape chooses No.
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
    // Null when there is no solution window or no open solution, so callers must expect null. The
    // cast is there because solutionWindow() is called on a non-const window.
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
    // With no open solution the list is empty, which the configuration menu and its slot take as
    // nothing to choose.
    if (!solutionIsOpen())
        return {};
    return theProjectSystem->getConfigurationNames(activeProject(), ProjectSystem::IncludeVisible);
}

void VeskWindow::Private::fillActiveProjectCombo(ProjectElement *project)
{
    if (!m_activeProjectCombo)
        return;
    // Cleared before the solution is checked, so closing a solution leaves the box empty.
    m_activeProjectCombo->clear();
    if (!solutionIsOpen())
        return;
    const QStringList names = theProjectSystem->projectNames();
    for (const QString &name : names)
        m_activeProjectCombo->addItem(QIcon(*iconProject()), name);
    const QString active = project ? theProjectSystem->projectNameOf(project) : QString();
    const int index = names.indexOf(active);
    // A null or unknown project gives index -1, and the box then shows the first name. This alters
    // only the box, not the solution window's active project.
    m_activeProjectCombo->setCurrentIndex(index < 0 ? 0 : index);
    logEvent(QStringLiteral("project ") + m_activeProjectCombo->currentText());
}

// Brings all that depends on the active project into line with it: both boxes, the build action
// texts, the current executable, the debug actions and the source navigators. A null project is
// allowed and gives the actions an empty name.
void VeskWindow::activeProjectChanged(ProjectElement *project)
{
    d->fillActiveProjectCombo(project);
    // Refills the configuration box for the new project, keeping the current name if that project
    // has it. Going from a project with Debug and Release, set to Release, to one with only Debug
    // selects Debug.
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
    // Needed here too, because setBuildConfiguration() returns before its own invalidation when
    // there is no box or no open solution.
    invalidateCurrentExecutable();
    updateDebugActions();
    // The stand-in over the project system reports the change here, not through a project
    // window's signal: the source navigator hears it from here.
    for (QObject *navigator : connectionPeers("SourceBrowserWindow"))
        if (auto *pane = dynamic_cast<SourceNavigatorPane *>(navigator))
            pane->invalidate();
}

// Refills the box from the active project's configurations, selects the given name and passes the
// choice on to the solution window. An unknown name falls back to the first configuration, so
// callers may pass one that belongs to another project.
void VeskWindow::setBuildConfiguration(const QString &name)
{
    if (!d->m_buildConfigurationCombo || !solutionIsOpen())
        return;
    const QStringList names = configurationNames();
    // Without the blocker, clearing and refilling would emit index changes for passing states that
    // nobody chose.
    QSignalBlocker blocker(d->m_buildConfigurationCombo);
    d->m_buildConfigurationCombo->clear();
    for (const QString &configuration : names)
        d->m_buildConfigurationCombo->addItem(QIcon(*iconConfigurations()), configuration);
    // indexOf() returns -1 for an unknown name, which becomes 0. With no configurations the index
    // is still 0, hence the size check before names[index] is read.
    const int index = qMax(0, names.indexOf(name));
    d->m_buildConfigurationCombo->setCurrentIndex(index);
    if (SolutionWindow *window = solutionWindow(); window && index < names.size())
        window->setActiveConfiguration(names[index]);
    logEvent(QStringLiteral("configuration ") + d->m_buildConfigurationCombo->currentText());
    invalidateCurrentExecutable();
}

void VeskWindow::setActiveProject(const QString &name)
{
    if (SolutionWindow *window = solutionWindow()) {
        window->setActiveProject(name);
        // The project is read back from the window instead of being looked up by name, so the
        // boxes show what the window really made active.
        activeProjectChanged(activeProject());
    }
}

void VeskWindow::activeProjectMenuAboutToShow()
{
    d->m_activeProjectMenu->clear();
    const QStringList names = solutionIsOpen() ? theProjectSystem->projectNames() : QStringList();
    if (names.isEmpty()) {
        d->m_activeProjectMenu->addAction(QStringLiteral("(No Projects)"))->setEnabled(false);
        return;
    }
    // The check mark goes by name, so it follows the text of the active project and not a position
    // in the list.
    const QString current = activeProjectText();
    for (int i = 0; i < names.size(); ++i) {
        QAction *item = d->m_activeProjectMenu->addAction(numberedText(i, names[i]));
        item->setCheckable(true);
        item->setChecked(names[i] == current);
        connect(item, &QAction::triggered, this, [this, i] { activeProjectSelected(i); });
    }
}

void VeskWindow::activeProjectSelected(int id)
{
    // The names are fetched again because the solution may have changed since the menu was filled;
    // an index out of range does nothing.
    const QStringList names = solutionIsOpen() ? theProjectSystem->projectNames() : QStringList();
    if (id >= 0 && id < names.size())
        setActiveProject(names[id]);
}

void VeskWindow::activeConfigurationMenuAboutToShow()
{
    // Unlike the project menu, this one has no placeholder: without configurations it stays empty.
    d->m_buildConfigurationMenu->clear();
    const QStringList names = configurationNames();
    const QString current = buildConfiguration();
    for (int i = 0; i < names.size(); ++i) {
        QAction *item = d->m_buildConfigurationMenu->addAction(numberedText(i, names[i]));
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

void VeskWindow::Private::connectBuildCommands()
{
    // A save withdraws " Built OK ": the manager forgets its success first, since showBuildState()
    // asks it for the text. Saves made while a build is running are left out, so they do not
    // disturb the state of that build.
    connect(q, &VeskWindow::fileSaved, q, [this](const Path &path) {
        logEvent(QStringLiteral("saved ") + path.fileName());
        // What was built may be out of date now.
        if (m_buildManager && m_buildManager->lastBuildSucceeded() && q->runState() != DebuggerHost::Building) {
            m_buildManager->forgetLastBuild();
            showBuildState();
        }
    });
    // Without a project window of its own the stand-in over the project system takes the boxes'
    // choices: a project window connects them by name and reports back through activeProjectChanged.
    if (m_activeProjectCombo)
        connect(m_activeProjectCombo, &QComboBox::textActivated, q, &VeskWindow::setActiveProject);
    // textActivated comes only from a choice by the user, so refilling the box in code does not
    // call back into setBuildConfiguration().
    if (m_buildConfigurationCombo)
        connect(m_buildConfigurationCombo, &QComboBox::textActivated, q,
                [this](const QString &name) { q->setBuildConfiguration(name); });
}

// ---- building

// The main window as the host of its builds.
class WindowBuildHost : public BuildHost
{
public:
    // Keeps a plain reference, so the window must outlive the host and the build manager that
    // holds it.
    explicit WindowBuildHost(VeskWindow &window) : m_window(window) {}

    QWidget *window() override { return &m_window; }
    bool queryStopDebugging() override { return m_window.queryStopDebugging(); }
    bool isDebugging() const override { return m_window.debugSession()->isDebugging(); }
    void setBuilding(bool on) override { m_window.setStatusDisplay(on ? DebuggerHost::Building : DebuggerHost::Idle); }
    ProjectElement *activeProject() const override { return m_window.activeProject(); }
    ProjectElement *selectedElement() const override { return m_window.selectedElement(); }
    QString buildConfiguration() const override { return m_window.buildConfiguration(); }
    bool saveAll() override { return m_window.saveAll(); }
    bool saveSolution() override
    {
        // Without a solution window this reports failure, not success, to the build manager.
        SolutionWindow *window = m_window.solutionWindow();
        return window && window->saveSolution();
    }
    void clearBuildResults(ProjectElement *element) override
    {
        if (SolutionWindow *window = m_window.solutionWindow())
            window->clearBuildResults(element);
    }
    void showBuildLog() override { m_window.showBuildLog(); }
    void buildFinished(int result, const QString &line) override
    {
        // Forgets the session's source lines, marks the new messages in each open editor, and only
        // then refreshes the editors, so that a single refresh shows all the marks.
        m_window.d->m_debugSession->forgetSourceLines();
        for (CodeEdit *edit : m_window.codeEditors())
            m_window.editorManager()->markBuildMessages(edit);
        m_window.refreshEditors();
        // Only these two results invalidate the current executable; after any other result it is
        // left as it was.
        if (result == BuildResultUpToDate || result == BuildResultBuilt)
            m_window.invalidateCurrentExecutable();
        emit m_window.message(line);
        logEvent(QStringLiteral("build ") + line);
    }
    QString buildResultText(ProjectElement *element, const QString &configuration) override
    {
        return m_window.buildResultText(element, configuration);
    }
    void hideOutputWindow() override
    {
        // There may be no output window, in which case nothing needs hiding.
        if (QWidget *output = m_window.outputWindow())
            m_window.hideWindow(output);
    }
    void locateFirstError() override
    {
        if (OutputPane *output = m_window.outputPane())
            output->goToNext();
    }
    void showExportedScript(const QString &script) override
    {
        if (CodeEdit *edit = m_window.newUntitledTextFile(QStringLiteral("Untitled%1.sh")))
            edit->setText(script);
    }
    void showPreprocessed(const Path &file) override
    {
        if (CodeEdit *edit = m_window.openTextFile(file, true, Edit::Writable)) {
            // The file may already be open with the text of an earlier run, so it is loaded again
            // when the disk copy is newer: opened at 10:00 and rewritten at 10:05, it is reloaded.
            // If either time is invalid they cannot be compared and the editor keeps its text.
            const QDateTime onDisk = file.lastModified();
            if (onDisk.isValid() && edit->lastModified().isValid() && onDisk > edit->lastModified())
                edit->load(file);
        }
    }
    void displayError(const QString &text) override { m_window.displayError(text); }
    void message(const QString &text) override { emit m_window.message(text); }
    void setBuildErrorCounts(int errors, int warnings, int notes) override
    {
        m_window.setBuildErrorCounts(errors, warnings, notes);
    }

private:
    VeskWindow &m_window;
};

// The manager is given ownership of the host, and the caller owns the manager. The window passed
// in must stay alive for as long as both.
std::unique_ptr<BuildManager> makeWindowBuildManager(VeskWindow &window)
{
    return std::make_unique<BuildManager>(std::make_unique<WindowBuildHost>(window));
}

BuildManager &VeskWindow::buildManager() const
{
    // Must not be called before the manager is set. Code that can run earlier, such as
    // setBuildErrorCounts() and displayProgress2(), tests the pointer itself.
    return *d->m_buildManager;
}

void VeskWindow::clearAndShowBuildLog()
{
    d->m_buildManager->clearAndShowBuildLog();
}

bool VeskWindow::build(int code)
{
    // The code is a position in the list from buildActions(), 0 to 27, so reordering that list
    // changes what a code runs. The result tells buildAndDebug() and buildAndRun() whether to go
    // on.
    return d->m_buildManager->run(BuildManager::commandOfCode(code));
}

bool VeskWindow::runBuild(const QString &text, ProjectElement *element, bool batch, bool rebuild, bool always,
                          bool withDependencies, bool notLinkOnly)
{
    return d->m_buildManager->runBuild(text, element, batch, rebuild, always, withDependencies, notLinkOnly);
}

void VeskWindow::cleanBuild(const QString &, ProjectElement *element, bool batch, bool withDependencies)
{
    d->m_buildManager->cleanBuild(element, batch, withDependencies);
}

void VeskWindow::buildActiveProject()
{
    // A direct call would bypass the menu, so the action's enabled state is checked here; when it
    // is disabled or absent, nothing is built.
    if (actionTable && actionTable->BuildBuildProject && actionTable->BuildBuildProject->isEnabled())
        build(7);
}

void VeskWindow::buildAndDebug()
{
    // The debugger starts only if the build reports success, so a failed build does not lead to
    // debugging an old executable.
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
    d->m_buildManager->preprocess();
}

// The leading :: is essential: an unqualified call would find this member again and recurse
// without end.
void VeskWindow::cancelBuild()
{
    // The builder waiting for the tool kills it once it sees the flag; the build then ends
    // "terminated".
    ::cancelBuild();
}

// ---- build-status pane and progress

void VeskWindow::setBuildErrorCounts(int errors, int warnings, int notes)
{
    // The counts go to the manager even when there is no pane to show them.
    if (d->m_buildManager)
        d->m_buildManager->setLastCounts({errors, warnings, notes});
    if (!d->m_buildPane)
        return;
    // A hidden cell gets empty text and an empty icon, which wipes what an earlier build left
    // there. The icon is dereferenced only for a shown cell.
    auto cell = [this](int index, bool shown, int count, const QPixmap *icon) {
        d->m_buildPane->setSegmentText(index, shown ? QStringLiteral(" %1 ").arg(count) : QString());
        d->m_buildPane->setSegmentIcon(index, shown ? QIcon(*icon) : QIcon());
    };
    // The error cell is shown for warnings as well, so 0 errors and 3 warnings read " 0 " and " 3
    // ", while 3 notes alone fill only the third cell.
    cell(0, errors || warnings, errors, iconErrorCount());
    cell(1, warnings != 0, warnings, iconWarning());
    cell(2, notes != 0, notes, iconInfo());
    // Must follow the cells: the build state shares segment 0 with the error count, and the call
    // for cell 0 would erase it.
    if (!errors && !warnings && !notes)
        d->showBuildState();
    d->m_buildPane->setSegmentText(3, QString());
}

void VeskWindow::Private::showBuildState()
{
    if (!m_buildPane)
        return;
    // " Built OK " only for a build that ran and succeeded: not before any build, nor after a
    // failed, cancelled or clean one, nor once a file was saved since.
    const bool building = q->runState() == DebuggerHost::Building;
    // A running build takes precedence, so the success of the previous one does not show while the
    // next is under way.
    const bool built = !building && m_buildManager && m_buildManager->lastBuildSucceeded();
    m_buildPane->setSegmentIcon(0, building || built ? QIcon(*iconStatusArrow()) : QIcon());
    m_buildPane->setSegmentText(0, building ? QStringLiteral(" Building ")
                                            : built ? QStringLiteral(" Built OK ") : QString());
}

void VeskWindow::displayProgress(int done, int total, const char *title, const char *unit)
{
    // The cast gives null when there is no target log or it is not a build log; progress is then
    // shown without a log group.
    displayProgress2(done, total, title, unit, dynamic_cast<BuildLogInterface *>(d->m_targetLog));
}

// A report with a title starts a run, one without continues it, and one whose done lies outside 0
// to total - 1 ends it. The total counts only at the start: 0 of 200 with a title, then 50 and 200
// without one, make a complete run.
void VeskWindow::displayProgress2(int done, int total, const char *title, const char *unit, BuildLogInterface *log)
{
    if (!d->m_displayEnabled || !d->m_statusBar || !d->m_buildManager)
        return;
    BuildManager::Progress &progress = d->m_buildManager->progress();
    const bool starts = title && *title;
    auto *label = qobject_cast<ProgressLabel *>(progress.label.data());
    if (!label) {
        label = new ProgressLabel(d->m_statusBar, "progress-label");
        // The status bar keeps 3 pixels above its items and 2 below: a label of its height less 4
        // made it a pixel taller at each run (another for a run started before it shrank back),
        // moving and repainting the whole window every time.
        label->setFixedHeight(qMax(8, d->m_statusBar->height() - 5));
        d->m_statusBar->addWidget(label, 1);
        progress.label = label;
    } else if (starts) {
        // A titled report while a label exists is a run inside another: the label's state is saved
        // here and restored by popState() when the inner run ends.
        label->pushState();
    }
    label->show();
    d->m_statusBar->clearMessage();
    QElapsedTimer clock;
    // Later reports bring neither title, unit nor total, so these are kept now, together with the
    // start time from which elapsed time is measured.
    if (starts) {
        label->setTotalSteps(total);
        label->setText(QString::fromLocal8Bit(title));
        progress.title = QString::fromLocal8Bit(title);
        progress.unit = unit ? QString::fromLocal8Bit(unit) : QString();
        progress.startMs = QDateTime::currentMSecsSinceEpoch();
    }
    label->setProgress(done);
    // Lets the window repaint during a long operation that does not return to the event loop. User
    // input is held back so that no click or key starts another command in the middle of it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 3000);
    // Events handled above may have brought a report that ended the run and deleted the label, so
    // the local pointer must not be used until this is checked.
    if (!progress.label)
        return;
    // Only the starting report opens a group. The report that ends the run must be given the log
    // too, or the group stays open.
    if (starts && log)
        log->beginGroup(progress.title, LogCollapse); // folded once the run ends
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - progress.startMs;
    // A total of 0 fails this test at once, so such a run starts and completes in the same call.
    if (done >= 0 && done < label->totalSteps()) {
        // An estimate needs a unit, some elapsed time and some work done; the last also guards the
        // division by done.
        if (progress.unit.isEmpty() || elapsed <= 0 || done <= 0)
            return;
        // A report that continues a run carries no total of its own (a target sends -1).
        const qint64 remaining = qint64(double(label->totalSteps() - done) * double(elapsed) / double(done));
        if (remaining <= 0)
            return;
        // At 50 of 200 after 1000 ms, 150 * 1000 / 50 leaves 3000 ms, so the label reads "3.0 s
        // remaining at 50" and the unit per second.
        label->setText(progress.title + QLatin1Char(' ') + QChar(0x2014) + QLatin1Char(' ')
                       + progressDuration(remaining) + QStringLiteral(" remaining at ")
                       + progressRate(quint32(done), quint32(elapsed), progress.unit));
        // Paints at once, since the caller may stay busy for some time before events are processed
        // again.
        label->repaint();
        return;
    }
    // The closing text goes to the log, not the label. Its rate covers the whole run: 200 steps in
    // 4000 ms give 50 per second.
    if (!progress.title.isEmpty()) {
        QString text = progress.title + QStringLiteral(" completed in ") + progressDuration(elapsed);
        if (!progress.unit.isEmpty())
            text += QLatin1Char(' ') + QChar(0x2014) + QLatin1Char(' ')
                + progressRate(quint32(label->totalSteps()), quint32(elapsed), progress.unit);
        if (log)
            log->endGroup(text);
    }
    // False means no outer run is waiting, so the label goes and the pointer is cleared for the
    // next run to make a new one. Otherwise the label stays with the outer run's state.
    if (!label->popState()) {
        delete label;
        progress.label = nullptr;
    }
}

QWidget *VeskWindow::createTargetLog()
{
    return new OutputLog(this, "#Target_Log");
}

void VeskWindow::appendTargetLog(const QString &)
{
    // The log is created once, on first need, and later calls return here. Until m_targetLog is
    // set, displayProgress() has no log to write groups to.
    if (d->m_targetLog)
        return;
    d->m_targetLog = createTargetLog();
    addPlainOutputLog(d->m_targetLog, QStringLiteral("&Target Log"));
}
