#include "ide/mainwindow/VeskWindow.h"

#include "ide/actions/Actions.h"
#include "ide/mainwindow/FindFilesDialog.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QFrame>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

VeskWindow *veskWindow = nullptr;

VeskWindow::VeskWindow()
    : QMainWindow(nullptr), ESClass("Vesk"), m_fileTypes(this)
{
    veskWindow = this;
    setAcceptDrops(true);
    actionTable = new Actions(this);
    buildCentralWidget();
    m_statusBar = new VeskStatusBar(this, "vesk-window-status-bar");
    setStatusBar(m_statusBar);
    m_slideTimer = new QTimer(this);
    m_slideTimer->setObjectName(QStringLiteral("slide-timer"));
    m_unslideTimer = new QTimer(this);
    m_unslideTimer->setObjectName(QStringLiteral("unslide-timer"));
}

VeskWindow::~VeskWindow()
{
    if (actionTable && actionTable->parent() == this)
        actionTable = nullptr;
    if (veskWindow == this)
        veskWindow = nullptr;
}

void VeskWindow::buildCentralWidget()
{
    auto *central = new QWidget(this);
    auto *vertical = new QVBoxLayout(central);
    vertical->setContentsMargins(0, 0, 0, 0);
    auto *horizontal = new QHBoxLayout;
    m_mainSplitter = new QSplitter(Qt::Horizontal, central);
    m_leftSplitter = new QSplitter(Qt::Vertical, m_mainSplitter);
    m_middleSplitter = new QSplitter(Qt::Vertical, m_mainSplitter);
    m_rightSplitter = new QSplitter(Qt::Vertical, m_mainSplitter);
    for (int i = 0; i < 7; ++i) {
        QSplitter *column = i < 3 ? m_leftSplitter : i == 3 ? m_middleSplitter : m_rightSplitter;
        m_dockSites[i] = new VeskDockSite(i == 3 ? 0 : 1, column);
    }
    horizontal->addWidget(m_mainSplitter);
    vertical->addLayout(horizontal, 100);
    setCentralWidget(central);
}

void VeskWindow::hide()
{
    m_windowHidden = true;
    QMainWindow::hide();
}

QString VeskWindow::buildResultText(ProjectElement *, const QString &) { return QString(); }
void VeskWindow::createActions() {}
void VeskWindow::loadGUIConfiguration() {}
VeskAction *VeskWindow::insertMacroAction(const char *, const QKeySequence &, const QString &) { return nullptr; }
VeskAction *VeskWindow::insertCastMacroAction(const char *, const QKeySequence &, const QString &) { return nullptr; }
void VeskWindow::setWebBrowserTextSize(int size) { m_webBrowserTextSize = size; }
void VeskWindow::setBuildErrorCounts(int, int, int) {}
void VeskWindow::updateLockKeyPanes() {}
void VeskWindow::insertMacroActivated() {}
void VeskWindow::insertCastMacroActivated() {}
void VeskWindow::logMenuAboutToShow() {}
void VeskWindow::toolbarMenuAboutToShow() {}
void VeskWindow::recentFilesMenuAboutToShow() {}
void VeskWindow::recentProjectsMenuAboutToShow() {}
void VeskWindow::activeProjectMenuAboutToShow() {}
void VeskWindow::activeConfigurationMenuAboutToShow() {}
void VeskWindow::undoMenuAboutToShow() {}
void VeskWindow::redoMenuAboutToShow() {}
void VeskWindow::showStatusBarMenu(const QPoint &) {}
void VeskWindow::addNewFileToActiveProject() {}
void VeskWindow::webBrowserIncreaseTextSize() {}
void VeskWindow::webBrowserHistory() {}
void VeskWindow::callFrameSelected(int) {}
void VeskWindow::locateDisassembly(const QString &) {}
void VeskWindow::showURL(const QString &) {}
void VeskWindow::timerEvent(QTimerEvent *event) { QMainWindow::timerEvent(event); }
void VeskWindow::addExistingFileToActiveProject() {}
void VeskWindow::addExistingFileToSelection() {}
void VeskWindow::addNewFileToSelection() {}
void VeskWindow::addNewProjectToSolution() {}
void VeskWindow::buildAndDebug() {}
void VeskWindow::buildAndRun() {}
void VeskWindow::cancelBuild() {}
void VeskWindow::cancelRecording() {}
void VeskWindow::clearRecentFilesList() {}
void VeskWindow::clearRecentProjectsList() {}
void VeskWindow::configurationsClicked() {}
void VeskWindow::debugAttachActiveClicked() {}
void VeskWindow::debugAttachSelectedClicked() {}
void VeskWindow::debugAutoStepToggled(bool) {}
void VeskWindow::debugBreakClicked() {}
void VeskWindow::debugExecuteActiveClicked() {}
void VeskWindow::debugExecuteSelectedClicked() {}
void VeskWindow::debugFrameDownClicked() {}
void VeskWindow::debugFrameUpClicked() {}
void VeskWindow::debugGoClicked() {}
void VeskWindow::debugModeChanged() {}
void VeskWindow::debugResetActiveClicked() {}
void VeskWindow::debugResetSelectedClicked() {}
void VeskWindow::debugRestartClicked() {}
void VeskWindow::debugRunToClicked() {}
void VeskWindow::debugSetNextStatementClicked() {}
void VeskWindow::debugShowNextClicked() {}
void VeskWindow::debugStartActiveClicked() {}
void VeskWindow::debugStartSelectedClicked() {}
void VeskWindow::debugStepIntoActiveClicked() {}
void VeskWindow::debugStepIntoClicked() {}
void VeskWindow::debugStepIntoSelectedClicked() {}
void VeskWindow::debugStepOutClicked() {}
void VeskWindow::debugStepOverClicked() {}
void VeskWindow::debugStopClicked() {}
void VeskWindow::debugToggleModeClicked() {}
void VeskWindow::debugVerifyActiveClicked() {}
void VeskWindow::debugVerifySelectedClicked() {}
void VeskWindow::downloadPackages() {}
void VeskWindow::helpFAQClicked() {}
void VeskWindow::helpHelpClicked() {}
void VeskWindow::helpReload() {}
void VeskWindow::helpSupportClicked() {}
void VeskWindow::helpSyncContents() {}
void VeskWindow::hideStatusBar() {}
void VeskWindow::installPackage() {}
void VeskWindow::locateToAddress() {}
void VeskWindow::newBlankSolution() {}
void VeskWindow::newFile() {}
void VeskWindow::newProject() {}
void VeskWindow::pauseRecording(bool) {}
void VeskWindow::playRecording() {}
void VeskWindow::projectBuildOrder() {}
void VeskWindow::projectDependencies() {}
void VeskWindow::replaceInFiles() {}
void VeskWindow::searchForFile() {}
void VeskWindow::showBuildLog() {}
void VeskWindow::showStatusBar() {}
void VeskWindow::showTargetLog() {}
void VeskWindow::sourceDropBookmark() {}
void VeskWindow::sourceNavigateBack() {}
void VeskWindow::sourceNavigateForward() {}
void VeskWindow::startRecording() {}
void VeskWindow::stopRecording() {}
void VeskWindow::toggleBuildStatusDisplay() {}
void VeskWindow::toggleCapsLockStatusDisplay() {}
void VeskWindow::toggleCaretPositionStatusDisplay() {}
void VeskWindow::toggleInsertOverwriteStatusDisplay() {}
void VeskWindow::toggleNumLockStatusDisplay() {}
void VeskWindow::toggleReadOnlyStatusDisplay() {}
void VeskWindow::toggleScrollLockStatusDisplay() {}
void VeskWindow::toggleStatusBar() {}
void VeskWindow::toggleStatusBarFramePanes() {}
void VeskWindow::toggleStatusBarSizeGrip() {}
void VeskWindow::toggleTargetDeviceStatusDisplay() {}
void VeskWindow::toggleTimeDisplay() {}
void VeskWindow::toolBatchBuildConfigurationsClicked() {}
void VeskWindow::toolMacrosClicked() {}
void VeskWindow::unInstallPackage() {}
void VeskWindow::viewPackages() {}
void VeskWindow::viewWebBrowser() {}
void VeskWindow::webBrowserBack() {}
void VeskWindow::webBrowserDecreaseTextSize() {}
void VeskWindow::webBrowserForward() {}
void VeskWindow::webBrowserHome() {}
void VeskWindow::webBrowserLargerTextSize() {}
void VeskWindow::webBrowserLargestTextSize() {}
void VeskWindow::webBrowserMediumTextSize() {}
void VeskWindow::webBrowserOpenExternal() {}
void VeskWindow::webBrowserSmallerTextSize() {}
void VeskWindow::webBrowserSmallestTextSize() {}
void VeskWindow::whatsThis() {}
