/*
 * Builds the IDE's main window in a fixed order and gives the rest of the program access to its
 * state. The constructor publishes the global window pointer, installs a widget host if needed,
 * creates actions, registries and the central layout, then fills the status bar and links the
 * seven dock sites to the editor manager. State lives in the private struct behind d, which the
 * accessors read or use to reach the debug session. The status-bar commands write environment
 * settings, while one repeating timer drives the clock. The destructor withdraws the global
 * pointers and the host before d and the child widgets go.
 */
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "debuginfo/ObjectFileInterface.h"
#include "editors/codeedit/Edit.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/app/MainWindowRegistrations.h"
#include "ide/mainwindow/BuildManager.h"
#include "ide/mainwindow/LockKeys.h"
#include "ide/mainwindow/MainWindowFileTypes.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/mainwindow/VeskWindowBuildSupport.h"
#include "ide/mainwindow/VeskWindowCodeEditHost.h"
#include "ide/windows/toolcore/SourceBrowserSymbols.h"
#include "ide/scripting/IdeScriptHooks.h"
#include "ide/windows/base/SourceFileMap.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/UiHost.h"
#include "project/FileType.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/VeskTabGroup.h"
#include "ui/widgets/WindowHost.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTime>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <utility>

VeskWindow *veskWindow = nullptr;

namespace {

// Null selects the source editor's own registrar. The window constructor reads this once, so a
// registrar set later does not affect the registration already done.
EditorLanguageRegistrar *s_languageRegistrar = nullptr;

// A setting's text, or the fallback when the settings do not define it.
QString settingText(EnvironmentSetting setting, const QString &fallback)
{
    if (environmentSettings)
        if (EnvironmentPropertyValue *value = environmentSettings->value(setting))
            return value->valueText();
    return fallback;
}

bool settingBool(EnvironmentSetting setting, bool fallback)
{
    if (environmentSettings)
        if (EnvironmentPropertyValue *value = environmentSettings->value(setting))
            return value->boolValue();
    return fallback;
}

// Reads the Boolean setting and writes the opposite; the settings' change signal does the rest.
void invertSetting(EnvironmentSetting setting)
{
    if (environmentSettings)
        if (EnvironmentPropertyValue *value = environmentSettings->value(setting))
            value->setValue(!value->boolValue());
}

void writeSetting(EnvironmentSetting setting, bool on)
{
    // The comparison keeps a repeated command, such as hiding a hidden status bar, from writing
    // the value again. An undefined setting is left undefined.
    if (environmentSettings)
        if (EnvironmentPropertyValue *value = environmentSettings->value(setting))
            if (value->boolValue() != on)
                value->setValue(on);
}

} // namespace

void setEditorLanguageRegistrar(EditorLanguageRegistrar *registrar)
{
    s_languageRegistrar = registrar;
}

int interfaceStyleIndex(const QString &text)
{
    // The match is exact and case-sensitive. The constructor treats -1 like 0, so an unknown text
    // opens multiple windows, while an undefined setting becomes "Tabbed Windows" before it gets
    // here and gives 1.
    if (text == QLatin1String("Tabbed Windows"))
        return 1;
    if (text == QLatin1String("Single Window"))
        return 2;
    return text == QLatin1String("Multiple Windows") ? 0 : -1;
}

VeskWindow::VeskWindow()
    : QMainWindow(nullptr), ESClass("Vesk"), d(std::make_unique<Private>(this))
{
    // The members above are initialised; children that read the process pointer come next.
    veskWindow = this;
    setAcceptDrops(true);
    // Named actions and widgets reach the configuration's registry through the installed host.
    if (!dynamic_cast<UiHost *>(windowHost())) {
        // A UiHost already installed is kept and m_host stays null, which is how the destructor
        // knows whether it has a host of its own to remove.
        d->m_host = std::make_unique<UiHost>();
        setWindowHost(d->m_host.get());
    }

    actionTable = new Actions(this);
    d->installScriptHooks();
    d->m_codeEditHost = std::make_unique<VeskWindowCodeEditHost>(this);
    // The source editors find functions and symbols with the source navigator's parser and model.
    setSourceSymbols(&sourceBrowserSymbols());
    d->m_buildManager = makeWindowBuildManager(*this);

    d->createListActions();
    d->createInsertActions();

    d->m_webBrowserTextSize = 8;
    d->m_workspaceMode = 1;
    d->m_fullScreenMenuId = 0x12345678;
    d->m_currentURL = QString();

    registerMainWindowFileTypes(d->m_fileTypes, this, makeMainWindowFileType);
    d->registerMemoryMapFileTypes();
    registerEditorLanguages(s_languageRegistrar ? *s_languageRegistrar : VeskCodeEdit::languageRegistrar());

    // The seven dock sites are created here; the tab-group loop further down dereferences them, so
    // this has to run first.
    d->buildCentralWidget();

    switch (interfaceStyleIndex(settingText(EnvironmentSetting::InterfaceStyle, QStringLiteral("Tabbed Windows")))) {
    case 1:
        tabbedDocumentInterface();
        break;
    case 2:
        singleDocumentInterface();
        break;
    default:
        multipleDocumentInterface();
        break;
    }

    d->createNamedMenusAndWidgets();
    d->setInitialActionStates();
    d->createStatusBarPanes();

    const bool statusBarOn = settingBool(EnvironmentSetting::StatusBar, true);
    actionTable->ToggleStatusBar->setChecked(statusBarOn);
    d->m_statusBar->setVisible(statusBarOn);

    connect(this, &VeskWindow::message, this, &VeskWindow::showMessage);

    d->m_fileDialog = new FileDialog(this);
    // The clock shows minutes, so ticks a third of a second apart keep it behind by about that
    // much at most. The id is kept because timerEvent() and the destructor identify the timer by
    // it.
    d->m_clockTimerId = startTimer(333);
    addMainWindowFileFilters(*d->m_fileDialog);

    setWebBrowserTextSize(8);

    // Groups are added as the three left sites, the document group after index 2, then Bottom and
    // the three right sites. That matches the eight places of Next/Previous Tab Group; without a
    // document tab group only seven are added.
    for (int i = 0; i < 7; ++i) {
        d->m_editorManager->addTabGroup(d->m_dockSites[i]->tabGroup());
        if (i == 2 && d->m_documentTabGroup)
            d->m_editorManager->addTabGroup(d->m_documentTabGroup.data());
        connect(d->m_dockSites[i], &VeskDockSite::tabContextMenuRequested, this, &VeskWindow::dockTabContextMenuRequested);
        connect(d->m_dockSites[i], &VeskDockSite::tabHidden, this, &VeskWindow::hideWindow);
    }

    d->setRecordingActionStates();

    applyBackupDepthSetting();

    // Both timers are only prepared here. Being single-shot, each start gives one call 500 ms
    // later, and starting again within that time restarts the wait.
    d->m_slideTimer = new QTimer(this);
    d->m_slideTimer->setObjectName(QStringLiteral("slide-timer"));
    d->m_slideTimer->setSingleShot(true);
    d->m_slideTimer->setInterval(500);
    connect(d->m_slideTimer, &QTimer::timeout, this, &VeskWindow::slideWindowNow);
    d->m_unslideTimer = new QTimer(this);
    d->m_unslideTimer->setObjectName(QStringLiteral("unslide-timer"));
    d->m_unslideTimer->setSingleShot(true);
    d->m_unslideTimer->setInterval(500);
    connect(d->m_unslideTimer, &QTimer::timeout, this, &VeskWindow::unslideNow);
}

VeskWindow::Private::Private(VeskWindow *window) : q(window) {}
VeskWindow::Private::~Private() = default;

VeskWindow::~VeskWindow()
{
    // This body runs while d and the child widgets still exist. d is destroyed after it and the
    // remaining children last, in the QWidget base, so a child's destructor must not rely on d.
    // The flag goes up first so that code called during the steps below can ask isDestroying().
    d->m_destroying = true;
    if (d->m_clockTimerId)
        killTimer(d->m_clockTimerId);
    // The loop variable is a reference to the array slot, so the global itself is cleared; the
    // actions are not deleted here.
    for (VeskAction *&a : historyLinkActions)
        a = nullptr;
    for (VeskAction *&a : windowListActions)
        a = nullptr;
    historyPlaceholderAction = nullptr;
    windowListPlaceholderAction = nullptr;
    // A table that is a child of this window is deleted later with the other children, so the
    // global must not keep pointing to it. A table with another parent is left in place, as is
    // veskWindow when it names another window.
    if (actionTable && actionTable->parent() == this)
        actionTable = nullptr;
    if (veskWindow == this)
        veskWindow = nullptr;
    // The manager was made with a reference to this window, so it is released while the window's
    // state still exists.
    d->m_buildManager.reset();
    // m_host dies with d, so it has to be uninstalled before that; a different host installed in
    // the meantime stays.
    if (d->m_host && windowHost() == d->m_host.get())
        setWindowHost(nullptr);
}

void VeskWindow::Private::buildCentralWidget()
{
    auto *central = new QWidget(q);
    auto *vertical = new QVBoxLayout(central);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->addSpacing(2);
    auto *horizontal = new QHBoxLayout;

    auto makeBar = [central](QVBoxLayout *&layout) {
        auto *bar = new QFrame(central);
        bar->setFixedWidth(24);
        bar->hide();
        layout = new QVBoxLayout(bar);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(1);
        return bar;
    };
    m_leftCollapseBar = makeBar(m_leftCollapseLayout);
    m_rightCollapseBar = makeBar(m_rightCollapseLayout);

    m_mainSplitter = new QSplitter(Qt::Horizontal, central);
    m_mainSplitter->setChildrenCollapsible(false);
    auto column = [this]() {
        auto *splitter = new QSplitter(Qt::Vertical, m_mainSplitter);
        splitter->setChildrenCollapsible(false);
        return splitter;
    };
    static const char *const siteNames[7] = {"TopLeft", "MiddleLeft", "BottomLeft", "Bottom",
                                             "TopRight", "MiddleRight", "BottomRight"};
    // A splitter takes its children in the order they are created, so making the columns left,
    // middle, right fixes their places, and the same goes for the sites inside each. The index
    // into siteNames is also the number dockSite() takes: 3 is Bottom, 4 is TopRight.
    m_leftSplitter = column();
    for (int i = 0; i < 3; ++i)
        m_dockSites[i] = new VeskDockSite(1, m_leftSplitter, siteNames[i]);
    m_middleSplitter = column();
    m_dockSites[3] = new VeskDockSite(0, m_middleSplitter, siteNames[3]);
    m_rightSplitter = column();
    for (int i = 4; i < 7; ++i)
        m_dockSites[i] = new VeskDockSite(1, m_rightSplitter, siteNames[i]);

    for (int i = 0; i < 7; ++i) {
        connect(m_dockSites[i], &VeskDockSite::dockedWidget, q, &VeskWindow::dockedWidget);
        connect(m_dockSites[i], &VeskDockSite::undockedWidget, q, &VeskWindow::undockedWidget);
    }

    horizontal->addWidget(m_leftCollapseBar);
    horizontal->addWidget(m_mainSplitter);
    horizontal->addWidget(m_rightCollapseBar);
    vertical->addLayout(horizontal, 100);
    q->setCentralWidget(central);
}

// Needs m_statusBar, which becomes the parent of each label. The panes line up in the order they
// are added, so moving a block here moves its pane on the bar.
void VeskWindow::Private::createStatusBarPanes()
{
    const QColor mid = q->palette().color(QPalette::Mid);
    auto add = [this](QWidget *pane) { m_statusBar->addPermanentWidget(pane, 0); };
    auto textLabel = [this](const char *name) {
        auto *label = new TextIconLabel(m_statusBar, QString::fromLatin1(name));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };
    auto plainLabel = [this](const char *name, int width, const char *text) {
        auto *label = new QLabel(QString::fromLatin1(text), m_statusBar);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(width);
        return label;
    };
    auto dim = [&mid](QLabel *label) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, mid);
        label->setPalette(p);
    };

    m_runStatePane = textLabel("run-state-pane");
    m_runStatePane->setSegmentIcon(0, QIcon(*iconStatusGrey()));
    add(m_runStatePane);

    m_activityPane = textLabel("activity-pane");
    m_activityPane->setSegmentIcon(0, QIcon(*iconHourglass()));
    add(m_activityPane);
    m_activityPane->hide();

    m_buildPane = textLabel("build-pane");
    add(m_buildPane);
    q->setBuildErrorCounts(0, 0, 0);

    m_overwritePane = plainLabel("overwrite-pane", 30, "OVR");
    dim(m_overwritePane);
    add(m_overwritePane);
    m_readOnlyPane = plainLabel("read-only-pane", 35, "READ");
    dim(m_readOnlyPane);
    add(m_readOnlyPane);

    m_caretPane = new TextIconLabel(m_statusBar, QStringLiteral("caret-pane"));
    m_caretPane->setFixedWidth(100);
    add(m_caretPane);

    m_capsLockPane = plainLabel("caps-lock-pane", 30, "CAP");
    add(m_capsLockPane);
    m_numLockPane = plainLabel("num-lock-pane", 30, "NUM");
    add(m_numLockPane);
    m_scrollLockPane = plainLabel("scroll-lock-pane", 30, "SCR");
    add(m_scrollLockPane);
    // updateLockKeyPanes() skips panes that are null, so it is called only after all three labels
    // exist; called earlier, it would leave the missing ones without their first colour.
    q->updateLockKeyPanes();

    m_clockPane = plainLabel("clock-pane", 40, "00:00");
    add(m_clockPane);
}

void VeskWindow::hide()
{
    // QWidget::hide() is not virtual, so the flag is set only when hide() is called on a
    // VeskWindow; a call through a QWidget pointer or setVisible(false) passes it by. It is set
    // before hiding so that code run by the hiding already sees it.
    d->m_windowHidden = true;
    QMainWindow::hide();
}

QString VeskWindow::buildResultText(ProjectElement *, const QString &)
{
    return QString();
}

void VeskWindow::updateLockKeyPanes()
{
    const LockKeys keys = lockKeyStates();
    const std::pair<QLabel *, bool> panes[] = {{d->m_capsLockPane, keys.caps}, {d->m_numLockPane, keys.num},
                                               {d->m_scrollLockPane, keys.scroll}};
    for (const auto &[pane, on] : panes) {
        if (!pane)
            continue;
        QPalette p = pane->palette();
        // Colours come from the window's palette and not the pane's own, since an earlier call may
        // have left the pane's text in Mid.
        p.setColor(QPalette::WindowText, palette().color(on ? QPalette::WindowText : QPalette::Mid));
        pane->setPalette(p);
    }
}

void VeskWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != d->m_clockTimerId) {
        QMainWindow::timerEvent(event);
        return;
    }
    if (!d->m_clockPane)
        return;
    // Time and date come from one reading, so the tooltip changes on the same tick that turns
    // 23:59 into 00:00. The long date text is rebuilt only when the date differs from the stored
    // one.
    const QDateTime now = QDateTime::currentDateTime();
    d->m_clockPane->setText(now.time().toString(QStringLiteral("hh:mm")));
    if (d->m_clockDate != now.date()) {
        d->m_clockDate = now.date();
        d->m_clockPane->setToolTip(QLocale().toString(d->m_clockDate, QLocale::LongFormat));
    }
}

// Status-bar commands: each writes its setting, which the window follows.
void VeskWindow::hideStatusBar() { writeSetting(EnvironmentSetting::StatusBar, false); }
void VeskWindow::showStatusBar() { writeSetting(EnvironmentSetting::StatusBar, true); }
// Toggling starts from the stored setting and not from what is on screen, so two toggles restore
// the first value. hideStatusBar() and showStatusBar() can be repeated without further effect.
void VeskWindow::toggleBuildStatusDisplay() { invertSetting(EnvironmentSetting::StatusBarShowBuildStatus); }
void VeskWindow::toggleCapsLockStatusDisplay() { invertSetting(EnvironmentSetting::StatusBarShowCapsLock); }
void VeskWindow::toggleCaretPositionStatusDisplay() { invertSetting(EnvironmentSetting::StatusBarShowCaretPos); }
void VeskWindow::toggleInsertOverwriteStatusDisplay() { invertSetting(EnvironmentSetting::StatusBarShowInsertMode); }
void VeskWindow::toggleNumLockStatusDisplay() { invertSetting(EnvironmentSetting::StatusBarShowNumLock); }
void VeskWindow::toggleReadOnlyStatusDisplay() { invertSetting(EnvironmentSetting::StatusBarShowReadOnly); }
void VeskWindow::toggleScrollLockStatusDisplay() { invertSetting(EnvironmentSetting::StatusBarShowScrollLock); }
void VeskWindow::toggleStatusBar() { invertSetting(EnvironmentSetting::StatusBar); }
void VeskWindow::toggleStatusBarFramePanes() { invertSetting(EnvironmentSetting::StatusBarFramePanes); }
void VeskWindow::toggleStatusBarSizeGrip() { invertSetting(EnvironmentSetting::StatusBarShowSizeGrip); }
void VeskWindow::toggleTargetDeviceStatusDisplay() { invertSetting(EnvironmentSetting::StatusBarShowTarget); }
void VeskWindow::toggleTimeDisplay() { invertSetting(EnvironmentSetting::StatusBarShowTime); }
void VeskWindow::whatsThis() { QWhatsThis::enterWhatsThisMode(); }

bool VeskWindow::Private::isWindowHidden() const
{
    return m_windowHidden;
}

bool VeskWindow::Private::isDestroying() const
{
    return m_destroying;
}

QSignalMapper *VeskWindow::Private::buildMapper() const
{
    return m_buildMapper;
}

QWidget *VeskWindow::targetLog() const
{
    return d->m_targetLog;
}

VeskStatusBar *VeskWindow::veskStatusBar() const
{
    return d->m_statusBar;
}

VeskDockSite *VeskWindow::dockSite(int index) const
{
    // Valid indices are 0 to 6; 7, the number used for floating, and -1 give null, so callers must
    // check the result.
    return (index >= 0 && index < 7) ? d->m_dockSites[index] : nullptr;
}

QWidget *VeskWindow::Private::documentArea() const
{
    return m_documentArea;
}

FileTypeRegistry &VeskWindow::fileTypes()
{
    return d->m_fileTypes;
}

FileDialog *VeskWindow::Private::fileDialog() const
{
    return m_fileDialog;
}

QDialog *VeskWindow::Private::findFilesDialog()
{
    // std::exchange empties the maker before running it, so a maker runs at most once, and a
    // nested call made while it runs finds none and returns null instead of building a second
    // dialog.
    if (!m_findFilesDialog && m_makeFindFilesDialog)
        q->setFindFilesDialog(std::exchange(m_makeFindFilesDialog, nullptr)());
    return m_findFilesDialog;
}

int VeskWindow::Private::fullScreenMenuId() const
{
    return m_fullScreenMenuId;
}

int VeskWindow::workspaceMode() const
{
    return d->m_workspaceMode;
}

DebuggerHost::RunState VeskWindow::runState() const
{
    // Needs a debug session, as do the other getters that forward to it. debugState() returns the
    // same value.
    return d->m_debugSession->runState();
}

int VeskWindow::Private::webBrowserTextSize() const
{
    return m_webBrowserTextSize;
}

EditorManager *VeskWindow::editorManager() const
{
    return d->m_editorManager.get();
}

bool VeskWindow::Private::isDisplayEnabled() const
{
    return m_displayEnabled;
}

DebuggerHost::RunState VeskWindow::debugState() const
{
    return d->m_debugSession->runState();
}

QString VeskWindow::currentURL() const
{
    return d->m_currentURL;
}

QString VeskWindow::loadedURL() const
{
    return d->m_lastShownURL;
}

const QStringList &VeskWindow::backList() const
{
    // This is a reference to the live list: later changes to the history show through it, so a
    // caller that needs a fixed state takes a copy.
    return d->m_browserBack;
}

const QStringList &VeskWindow::forwardList() const
{
    return d->m_browserForward;
}

QWidget *VeskWindow::currentDockWindow() const
{
    return d->m_currentDockWindow;
}

void VeskWindow::Private::setCurrentDockWindow(QWidget *window)
{
    m_currentDockWindow = window;
}

bool VeskWindow::Private::isCollapsed() const
{
    return m_collapsed;
}

QWidget *VeskWindow::Private::pendingSlideWindow() const
{
    return m_windowToSlide;
}

QWidget *VeskWindow::Private::slidOutWindow() const
{
    return m_slidWindow;
}

QFrame *VeskWindow::Private::collapseBar(bool left) const
{
    return left ? m_leftCollapseBar : m_rightCollapseBar;
}

QSplitter *VeskWindow::Private::mainSplitter() const
{
    return m_mainSplitter;
}

QSplitter *VeskWindow::Private::centralSplitter() const
{
    // This is the middle of the three columns, which buildCentralWidget() creates with the Bottom
    // dock site as its only child.
    return m_middleSplitter;
}

const QList<QWidget *> &VeskWindow::dockFocusOrder() const
{
    return d->m_dockFocusOrder;
}

bool VeskWindow::Private::isControlKeyHeld() const
{
    return m_controlKeyHeld != 0;
}

QRect VeskWindow::Private::lastNormalGeometry() const
{
    return m_normalGeometry;
}

SymbolicDebuggerInterface::debugMode VeskWindow::debugMode() const
{
    return d->m_debugSession->displayMode();
}

DebugSession *VeskWindow::debugSession() const
{
    return d->m_debugSession.get();
}

int VeskWindow::currentFrameIndex() const
{
    return d->m_debugSession->currentFrameIndex();
}

QStringList VeskWindow::debugSearchPath() const
{
    return d->m_debugSession->sourceFolders();
}

bool VeskWindow::useMatchingRootDirectories() const
{
    return d->m_debugSession->matchesSourceRoots();
}

bool VeskWindow::ignoreMissingSourceFiles() const
{
    return d->m_debugSession->ignoresMissingSources();
}

TextIconLabel *VeskWindow::runStatePane() const
{
    return d->m_runStatePane;
}

TextIconLabel *VeskWindow::activityPane() const
{
    return d->m_activityPane;
}
