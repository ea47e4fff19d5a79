// The window's own actions, named menus and tool-bar widgets, the configuration it fills, and the
// connection step that wires the action table.

#include "VeskWindowFixture.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "build/BuildWindows.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/outputlog/OutputLog.h"
#include "ide/actions/ActionBuild.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/ui/WindowAction.h"
#include "ide/windows/base/Pane.h"
#include "ui/controls/VeskListBox.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/ProxyAction.h"
#include "ui/widgets/QuickLinkAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/VeskToolBar.h"

#include <QComboBox>
#include <QEventLoop>
#include <QMenuBar>
#include <QSignalMapper>
#include <QSignalSpy>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Stands in for the windows the connection step wires to: it has every signal and slot the step
// names for the project window and the bookmarks window.
class PeerWindow : public QWidget, public OutputPane
{
    Q_OBJECT

public:
    QStringList calls;

signals:
    void message(const QString &text);
    void activeConfigurationChanged(const QString &configuration);

public slots:
    void setActiveProject(const QString &name) { calls.append(QStringLiteral("setActiveProject ") + name); }
    void setActiveConfiguration(const QString &name) { calls.append(QStringLiteral("setActiveConfiguration ") + name); }
    void importSolution() { calls.append(QStringLiteral("importSolution")); }
    void nextBookmark() { calls.append(QStringLiteral("nextBookmark")); }

public:
    // The output window's page operations.
    void addLog(const QString &caption, QWidget *log) override
    {
        calls.append(QStringLiteral("addLog ") + caption + QLatin1Char(' ') + log->objectName());
    }
    void showLog(const QString &caption) override { calls.append(QStringLiteral("showLog ") + caption); }
    QStringList logNames() const override { return {}; }
    bool isCurrentLog(const QString &) const override { return false; }
    QWidget *widget() const override { return const_cast<PeerWindow *>(this); }
    QString displayName() const override { return windowTitle(); }
};

// A build log window as the build system sees it.
class BuildLogWidget : public QWidget, public BuildLogInterface
{
public:
    BuildLogWidget() { setObjectName(QStringLiteral("#Build_Log")); }
    void beginGroup(const QString &, int) override {}
    void endGroup(const QString &) override {}
    void addError(const QString &) override {}
    void addNote(const QString &) override {}
    void addMessage(const QString &, int) override {}
    void addSuccess(const QString &) override {}
    void processOutput(const QString &) override {}
    void setWorkingDirectory(const QString &) override {}
};

// A focusable widget with slots of the proxied commands.
class Recorder : public QWidget
{
    Q_OBJECT

public:
    Recorder() { setFocusPolicy(Qt::StrongFocus); }
    QStringList calls;

public slots:
    void save() { calls.append(QStringLiteral("save")); }
    void copy() { calls.append(QStringLiteral("copy")); }
};

// The main window with its peers found by class name and an editor to insert into.
class TestWindow : public VeskWindow
{
public:
    QMap<QByteArray, QList<QObject *>> peers;
    QList<QPair<QString, QString>> links;

    QList<QObject *> connectionPeers(const char *className) const override { return peers.value(className); }
    QList<QPair<QString, QString>> helpQuickLinks() const override { return links; }
    void setLastEditor(QWidget *editor) { d->m_lastFocusedEditor = editor; }
    void focusWindow(QWidget *window) override { focused.append(window); }
    QList<QWidget *> focused;
};

class VeskWindowActionsTest : public VeskWindowFixture
{
protected:
    std::unique_ptr<VeskWindow> makeWindow() override { return std::make_unique<TestWindow>(); }
    TestWindow &test() { return static_cast<TestWindow &>(window()); }

    template <typename T>
    T *named(const char *name)
    {
        return qobject_cast<T *>(GUIBuilder::namedObject(QString::fromLatin1(name)));
    }
};

// "main slot()" / "proxy slot()" rows of the action table: object name to slot.
QMap<QString, QString> rowsWith(const char *prefix, bool *toggledOut = nullptr)
{
    QMap<QString, QString> rows;
    int count = 0;
    const ActionRow *all = actionRows(&count);
    const QByteArray lead = QByteArray(prefix) + ' ';
    for (int i = 0; i < count; ++i) {
        const QByteArray activation(all[i].activation);
        if (!activation.startsWith(lead))
            continue;
        QByteArray slot = activation.mid(lead.size());
        const int end = slot.indexOf(')');
        slot = slot.left(end + 1);
        rows.insert(QString::fromLatin1(all[i].objectName), QString::fromLatin1(slot));
    }
    (void)toggledOut;
    return rows;
}

} // namespace

TEST_F(VeskWindowActionsTest, ListActionsAreNumberedFromOneAndTaggedFromZero)
{
    VeskWindow &w = window();
    for (int i = 0; i < 20; ++i) {
        const QString link = QStringLiteral("WebBrowserLink%1").arg(i + 1);
        const QString show = QStringLiteral("ShowWindow%1").arg(i + 1);
        ASSERT_NE(historyLinkActions[i], nullptr);
        EXPECT_EQ(historyLinkActions[i]->objectName(), link);
        EXPECT_FALSE(historyLinkActions[i]->isVisible());
        EXPECT_EQ(named<VeskAction>(qPrintable(link)), historyLinkActions[i]);
        ASSERT_NE(windowListActions[i], nullptr);
        EXPECT_EQ(windowListActions[i]->objectName(), show);
        EXPECT_TRUE(windowListActions[i]->isCheckable());
        EXPECT_FALSE(windowListActions[i]->isVisible());
        EXPECT_EQ(windowListActions[i]->property(windowActionTagProperty).toInt(), i);
        EXPECT_TRUE(QObject::disconnect(windowListActions[i], &QAction::triggered, &w, &VeskWindow::selectEditorByIndex));
        EXPECT_TRUE(QObject::disconnect(historyLinkActions[i], &VeskAction::activated, &w, &VeskWindow::webBrowserHistory));
    }
    EXPECT_EQ(windowListActions[0]->property(windowActionTagProperty).toInt(), 0);
    EXPECT_EQ(windowListActions[19]->property(windowActionTagProperty).toInt(), 19);
    for (auto [placeholder, text] : {std::pair{historyPlaceholderAction, "(No History)"},
                                     std::pair{windowListPlaceholderAction, "(No Open Editors)"}}) {
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->text(), QString::fromLatin1(text));
        EXPECT_FALSE(placeholder->isEnabled());
        EXPECT_FALSE(placeholder->isVisible());
    }
    EXPECT_EQ(historyPlaceholderAction->objectName(), QStringLiteral("WebBrowserNoLinks"));
    EXPECT_EQ(windowListPlaceholderAction->objectName(), QStringLiteral("WindowNoOpenEditors"));
}

TEST_F(VeskWindowActionsTest, InsertActionsTypeTheirWordIntoTheCurrentEditor)
{
    TestWindow &w = test();
    CodeEdit edit;
    w.setLastEditor(&edit);
    struct Case
    {
        const char *action;
        const char *keys;
        const char *text;
        bool select;         // the editor's text is selected first
        const char *result;  // the editor's text afterwards
    };
    const Case cases[] = {
        {"EditDeclareVolatile", "Ctrl+Q, Ctrl+O", "Insert \"volatile\"", false, "volatile x"},
        {"EditDeclareConst", "Ctrl+Q, Ctrl+K", "Insert \"const\"", false, "const x"},
        {"EditDeclareExtern", "Ctrl+Q, Ctrl+X", "Insert \"extern\"", false, "extern x"},
        {"EditDeclareCastInt", "Ctrl+Q, Ctrl+I", "Declare Or Cast To \"int\"", true, "(int)(x)"},
        {"EditDeclareCastVoid", "Ctrl+Q, Ctrl+V", "Declare Or Cast To \"void\"", true, "(void)(x)"},
        {"EditDeclareCastUnsigned", "Ctrl+Q, Ctrl+U", "Declare Or Cast To \"unsigned\"", false, "unsigned x"},
        {"EditInsertHardTab", "Ctrl+Q, Tab", "Insert Hard &Tab", false, "\tx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        auto *action = named<VeskAction>(c.action);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->parent(), &w);
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(c.keys)));
        EXPECT_EQ(action->text(), QString::fromUtf8(c.text));
        edit.setText(QStringLiteral("x"));
        if (c.select)
            edit.selectAll();
        else
            edit.setCaretPosition(0, 0);
        action->activate();
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.result));
    }
    EXPECT_EQ(named<VeskAction>("EditDeclareCastShort")->statusTip(),
              QStringLiteral("Insert \"short\" at the cursor position if no selection, or parenthesize selection and "
                             "prefix that with \"(short)\"."));
    EXPECT_EQ(named<VeskAction>("EditDeclareConst")->statusTip(), QStringLiteral("Insert \"const\" at the cursor position."));
    EXPECT_EQ(named<VeskAction>("EditInsertHardTab")->statusTip(),
              QStringLiteral("Insert a hard tab at the cursor position."));

    // Without an editor nothing happens.
    w.setLastEditor(nullptr);
    named<VeskAction>("EditDeclareVolatile")->activate();
}

TEST_F(VeskWindowActionsTest, NamedMenusAndWidgetsAreFoundByNameExceptTheUndoAndRedoLists)
{
    VeskWindow &w = window();
    struct MenuCase
    {
        const char *name;
        const char *title;
        void (VeskWindow::*slot)();
    };
    const MenuCase menus[] = {
        {"LogMenu", "&Logs", &VeskWindow::logMenuAboutToShow},
        {"ToolbarMenu", "Tool&bars", &VeskWindow::toolbarMenuAboutToShow},
        {"RecentFilesMenu", "Recent F&iles", &VeskWindow::recentFilesMenuAboutToShow},
        {"RecentProjectsMenu", "Recent Pro&jects", &VeskWindow::recentProjectsMenuAboutToShow},
        {"ActiveProjectMenu", "", &VeskWindow::activeProjectMenuAboutToShow},
        {"BuildConfigurationMenu", "", &VeskWindow::activeConfigurationMenuAboutToShow},
    };
    for (const MenuCase &m : menus) {
        SCOPED_TRACE(m.name);
        auto *menu = named<VeskPopupMenu>(m.name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->parent(), &w);
        EXPECT_EQ(menu->title(), QString::fromUtf8(m.title));
        EXPECT_TRUE(QObject::disconnect(menu, &QMenu::aboutToShow, &w, m.slot));
    }
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("UndoMenu")), nullptr);
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("RedoMenu")), nullptr);
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("WindowsMenu")), nullptr);

    for (const char *name : {"EditUndoMultiple", "EditRedoMultiple"}) {
        SCOPED_TRACE(name);
        auto *button = named<QToolButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isHidden());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->autoRaise());
        ASSERT_NE(button->menu(), nullptr);
        EXPECT_EQ(button->menu()->objectName(), qstrcmp(name, "EditUndoMultiple") == 0 ? QStringLiteral("UndoMenu")
                                                                                        : QStringLiteral("RedoMenu"));
    }

    // The windows list is reachable only through its drop-down, filled from the configuration.
    auto *windows = named<DropdownAction>("WindowListDropdown");
    ASSERT_NE(windows, nullptr);
    ASSERT_NE(windows->popup(), nullptr);
    EXPECT_TRUE(windows->popup()->objectName().isEmpty());
    EXPECT_EQ(windows->popup()->actions().size(), builder().makeMenu(QStringLiteral("WindowsMenu"))->actions().size());

    struct ComboCase
    {
        const char *name;
        bool editable;
        int minimum, maximum;
        bool hidden;
        const char *toolTip;
        bool focus;
        bool duplicates;
    };
    const ComboCase combos[] = {
        {"BuildActiveProjectComboBox", false, 150, 150, true, "Select Active Project", false, false},
        {"BuildConfigurationComboBox", false, 150, 150, true, "Select Active Configuration", false, false},
        {"DebugCallFrameComboBox", false, 220, QWIDGETSIZE_MAX, true, "", false, true},
        {"DebugDisassemblyLocateComboBox", true, 100, 100, true, "Locate Disassembly", true, true},
        // No tool bar of the configuration places the history box; shown unplaced it sat over the tool bars.
        {"WebBrowserHistoryComboBox", false, 220, 220, true, "Browser History", false, false},
    };
    for (const ComboCase &c : combos) {
        SCOPED_TRACE(c.name);
        auto *box = named<QComboBox>(c.name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isEditable(), c.editable);
        EXPECT_EQ(box->minimumWidth(), c.minimum);
        EXPECT_EQ(box->maximumWidth(), c.maximum);
        EXPECT_EQ(box->isHidden(), c.hidden);
        EXPECT_EQ(box->toolTip(), QString::fromLatin1(c.toolTip));
        EXPECT_EQ(box->focusPolicy() != Qt::NoFocus, c.focus);
        EXPECT_EQ(box->duplicatesEnabled(), c.duplicates);
        // Entries go into the box's list box, which shows them.
        auto *list = qobject_cast<VeskListBox *>(box->view());
        ASSERT_NE(list, nullptr);
        box->addItems({QStringLiteral("main"), QStringLiteral("0x00000100")});
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("0x00000100"));
        box->setCurrentIndex(1);
        EXPECT_EQ(box->currentText(), QStringLiteral("0x00000100"));
    }
    // The history list opens as wide as its longest URL, wider than the box.
    auto *history = named<QComboBox>("WebBrowserHistoryComboBox");
    const QString url = QStringLiteral("file:///usr/share/kestrun/html/reference/debugger/breakpoints/expressions.htm");
    history->addItem(url);
    w.show();
    history->showPopup();
    EXPECT_GE(history->view()->width(), history->view()->fontMetrics().horizontalAdvance(url));
    EXPECT_GT(history->view()->width(), history->width());
    history->hidePopup();
    EXPECT_EQ(named<QComboBox>("DebugDisassemblyLocateComboBox")->insertPolicy(), QComboBox::InsertAtTop);
    EXPECT_TRUE(QObject::disconnect(named<QComboBox>("DebugCallFrameComboBox"), qOverload<int>(&QComboBox::activated),
                                    &w, &VeskWindow::callFrameSelected));
    EXPECT_TRUE(QObject::disconnect(named<QComboBox>("WebBrowserHistoryComboBox"), &QComboBox::textActivated, &w,
                                    qOverload<const QString &>(&VeskWindow::showURL)));
    EXPECT_TRUE(QObject::disconnect(w.veskStatusBar(), &VeskStatusBar::contextMenuRequested, &w,
                                    &VeskWindow::showStatusBarMenu));
}

TEST_F(VeskWindowActionsTest, DropdownActionsCarryTheirTextsAndCommands)
{
    VeskWindow &w = window();
    struct Case
    {
        const char *name;
        const char *text;
        const char *menuText;
        const char *statusTip;
        void (VeskWindow::*slot)(); // null: not a window slot
    };
    const Case cases[] = {
        {"FileNewFileDropdown", "New", "New...", "Creates a new file from a template.", &VeskWindow::addNewFileToActiveProject},
        {"EditPasteDropdown", "Paste", "Paste", "Pastes the clipboard into the document.", nullptr},
        {"DebugDropdown", "Breakpoints", "Breakpoints", "Displays the Breakpoints window.", nullptr},
        {"FileOpenFileDropdown", "Open", "Open...", "Opens an existing file.", &VeskWindow::fileOpenFileClicked},
        {"WebBrowserTextSizeDropdown", "Increase Text Size", "Increase Text Size",
         "Increases the size of the text in the browser.", &VeskWindow::webBrowserIncreaseTextSize},
        {"WindowListDropdown", "Windows", "&Windows", "", &VeskWindow::windowWindowsClicked},
        {"VeskWindowDropdown", "Vesk Windows", "Vesk Windows", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *action = named<DropdownAction>(c.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->parent(), &w);
        EXPECT_FALSE(action->isCheckable());
        EXPECT_EQ(action->text(), QString::fromLatin1(c.menuText));
        EXPECT_EQ(action->iconText(), QString::fromLatin1(c.text));
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(c.statusTip));
        EXPECT_FALSE(action->icon().isNull());
        if (c.slot) {
            EXPECT_TRUE(QObject::disconnect(action, &QAction::triggered, &w, c.slot));
        }
    }
    EXPECT_EQ(named<DropdownAction>("DebugDropdown")->whatsThis(),
              QStringLiteral("<b>Breakpoints</b><p>Displays the <b>Breakpoints</b> window."));
}

TEST_F(VeskWindowActionsTest, InitialActionStates)
{
    window();
    Actions &a = *actionTable;
    EXPECT_TRUE(a.DebugSourceMode->isChecked());
    // The browser starts at text size 8, the medium size.
    EXPECT_TRUE(a.WebBrowserMediumTextSize->isChecked());
    EXPECT_FALSE(a.WebBrowserLargestTextSize->isChecked());
    struct Case
    {
        QAction *action;
        bool enabled;
    };
    const Case cases[] = {
        {a.JavaScriptStopScript, false}, {a.EditUndo, false},           {a.EditRedo, false},
        {a.EditUndoAll, false},          {a.EditRedoAll, false},        {a.MacroStartRecording, true},
        {a.MacroPlayRecording, true},    {a.MacroPauseRecording, false}, {a.MacroStopRecording, false},
        {a.MacroCancelRecording, false}, {a.SourceBrowserForward, false}, {a.SourceBrowserBack, false},
        {a.WindowDockHide, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.action->isEnabled(), c.enabled) << c.action->objectName().toStdString();
    // No docked window is current before the first focus change.
    EXPECT_EQ(a.WindowDockHide->menuText(), QStringLiteral("&Hide"));
}

TEST_F(VeskWindowActionsTest, ConfigurationFillsMenuBarQuickLinksAndToolBars)
{
    TestWindow &w = test();
    w.links = {{QStringLiteral("&Tutorial"), QStringLiteral("file:///tutorial.htm")}};
    w.loadGUIConfiguration();
    EXPECT_FALSE(w.menuBar()->actions().isEmpty());
    auto *links = named<VeskPopupMenu>("QuickLinksMenu");
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(links->actions().size(), 1);
    auto *link = qobject_cast<QuickLinkAction *>(links->actions().first());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("&Tutorial"));
    EXPECT_EQ(link->statusTip(), QStringLiteral("Display the Tutorial in the browser."));
    EXPECT_EQ(link->whatsThis(), QStringLiteral("<b>Tutorial</b><p>Display the Tutorial in the browser."));
    EXPECT_TRUE(QObject::disconnect(link, &QuickLinkAction::urlSelected, &w, qOverload<const QString &>(&VeskWindow::showURL)));

    QStringList bars;
    for (VeskToolBar *bar : w.findChildren<VeskToolBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        bars.append(bar->objectName());
        EXPECT_EQ(w.toolBarArea(bar), Qt::TopToolBarArea);
    }
    EXPECT_EQ(bars, builder().toolBarNames());
    EXPECT_FALSE(bars.isEmpty());
}

TEST_F(VeskWindowActionsTest, EveryMainAndProxyRowOfTheActionTableIsWired)
{
    VeskWindow &w = window();
    w.createActions();
    // Both tables list the same commands: the action table's rows and the connection step's.
    const QMap<QString, QString> mainRows = rowsWith("main");
    QMap<QString, QString> wired;
    for (const ActionConnectionRow &row : mainActionConnections())
        wired.insert(QString::fromLatin1(row.action), QString::fromLatin1(row.slot));
    EXPECT_EQ(wired, mainRows);
    EXPECT_EQ(mainActionConnections().size(), 152u);

    for (const ActionConnectionRow &row : mainActionConnections()) {
        SCOPED_TRACE(row.action);
        QAction *action = actionNamed(row.action);
        ASSERT_NE(action, nullptr);
        const QByteArray slot = QMetaObject::normalizedSignature(row.slot);
        ASSERT_GE(w.metaObject()->indexOfSlot(slot.constData()), 0) << "no slot " << row.slot;
        if (row.toggled) {
            EXPECT_TRUE(action->isCheckable());
        }
        const QByteArray signal = QByteArray("2") + actionSignal(row);
        EXPECT_EQ(signal == "2triggered(bool)", !row.toggled && action->isCheckable());
        EXPECT_TRUE(QObject::disconnect(action, signal.constData(), &w, QByteArray('1' + slot).constData()));
    }

    const QMap<QString, QString> proxyRows = rowsWith("proxy");
    QMap<QString, QString> proxied;
    for (const ActionConnectionRow &row : proxyActionConnections())
        proxied.insert(QString::fromLatin1(row.action), QString::fromLatin1(row.slot));
    EXPECT_EQ(proxied, proxyRows);
    EXPECT_EQ(proxyActionConnections().size(), 125u);
    QSet<QByteArray> proxySlots;
    for (ProxyAction *proxy : w.findChildren<ProxyAction *>())
        proxySlots.insert(proxy->slot());
    for (const ActionConnectionRow &row : proxyActionConnections())
        EXPECT_TRUE(proxySlots.contains('1' + QMetaObject::normalizedSignature(row.slot))) << row.action;
}

TEST_F(VeskWindowActionsTest, ActivatingAnActionReachesItsSlot)
{
    VeskWindow &w = window();
    w.createActions();
    Actions &a = *actionTable;
    struct Case
    {
        QAction *action;
        EnvironmentSetting setting;
    };
    // Status-bar commands invert their settings; twice leaves them as they were.
    const Case cases[] = {{a.ToggleStatusBar, EnvironmentSetting::StatusBar},
                          {a.ToggleTimeStatus, EnvironmentSetting::StatusBarShowTime},
                          {a.ToggleCapsLockStatus, EnvironmentSetting::StatusBarShowCapsLock},
                          {a.ToggleStatusBarSizeGrip, EnvironmentSetting::StatusBarShowSizeGrip}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        const bool before = settings().value(c.setting)->boolValue();
        c.action->trigger();
        EXPECT_EQ(settings().value(c.setting)->boolValue(), !before);
        c.action->trigger();
        EXPECT_EQ(settings().value(c.setting)->boolValue(), before);
    }
    a.HideStatusBar->trigger();
    EXPECT_FALSE(settings().value(EnvironmentSetting::StatusBar)->boolValue());
    QSignalSpy changes(&settings(), &EnvironmentSettings::settingChanged);
    a.HideStatusBar->trigger();
    EXPECT_EQ(changes.count(), 0);
    a.ShowStatusBar->trigger();
    EXPECT_TRUE(settings().value(EnvironmentSetting::StatusBar)->boolValue());

    // The build commands go through one mapper with their codes.
    ASSERT_NE(w.d->buildMapper(), nullptr);
    QSignalSpy mapped(w.d->buildMapper(), &QSignalMapper::mappedInt);
    a.BuildBuildProject->activate();
    a.ExportBuildSelectionOnly->activate();
    QTRY_COMPARE(mapped.count(), 2);
    EXPECT_EQ(mapped.at(0).at(0).toInt(), 7);
    EXPECT_EQ(mapped.at(1).at(0).toInt(), 27);
    EXPECT_TRUE(QObject::disconnect(w.d->buildMapper(), &QSignalMapper::mappedInt, &w, &VeskWindow::build));
}

TEST_F(VeskWindowActionsTest, BuildChosenInsideANestedLoopRunsAfterTheLoopEnds)
{
    VeskWindow &w = window();
    w.createActions();
    QSignalSpy mapped(w.d->buildMapper(), &QSignalMapper::mappedInt);
    // The outer loop stands for the main loop, the inner one for a context menu's.
    int insideMenu = -1;
    QEventLoop main;
    QTimer::singleShot(0, &main, [&] {
        QEventLoop menu;
        QTimer::singleShot(0, &menu, [&] {
            actionTable->BuildBuildProject->activate();
            insideMenu = mapped.count();
            menu.quit();
        });
        menu.exec();
        QTimer::singleShot(0, &main, &QEventLoop::quit);
    });
    main.exec();
    EXPECT_EQ(insideMenu, 0);
    QTRY_COMPARE(mapped.count(), 1);
    EXPECT_EQ(mapped.at(0).at(0).toInt(), 7);
}

TEST_F(VeskWindowActionsTest, ProxiedCommandsReachTheFocusedWidget)
{
    VeskWindow &w = window();
    w.createActions();
    Recorder recorder;
    recorder.show();
    recorder.activateWindow();
    recorder.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&recorder));
    ASSERT_EQ(QApplication::focusWidget(), &recorder);
    actionTable->FileSave->activate();
    actionTable->EditCopy->activate();
    actionTable->EditCut->activate(); // the recorder has no cut(): nothing happens
    EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("save"), QStringLiteral("copy")}));
}

TEST_F(VeskWindowActionsTest, WindowsAndTheirActionsAreWiredByClass)
{
    TestWindow &w = test();
    PeerWindow project;
    PeerWindow bookmarks;
    w.peers.insert("ProjectWindow", {&project});
    w.peers.insert("BookmarksWindow", {&bookmarks});
    w.createActions();

    emit project.message(QStringLiteral("Project loaded"));
    EXPECT_EQ(w.veskStatusBar()->currentMessage(), QStringLiteral("Project loaded"));

    auto *configurations = named<QComboBox>("BuildConfigurationComboBox");
    configurations->addItems({QStringLiteral("Debug"), QStringLiteral("Release")});
    emit configurations->textActivated(QStringLiteral("Release"));
    auto *projects = named<QComboBox>("BuildActiveProjectComboBox");
    emit projects->textActivated(QStringLiteral("blinky"));

    actionTable->ProjectAddLinkToSolution->activate();
    actionTable->BookmarkNext->activate();
    EXPECT_EQ(project.calls, (QStringList{QStringLiteral("setActiveConfiguration Release"),
                                          QStringLiteral("setActiveProject blinky"), QStringLiteral("importSolution")}));
    EXPECT_EQ(bookmarks.calls, QStringList{QStringLiteral("nextBookmark")});
    EXPECT_TRUE(QObject::disconnect(&bookmarks, SIGNAL(message(QString)), &w, SLOT(showMessage(QString))));

    // The drop-down menus hang on their actions, filled from the configuration.
    const std::pair<const char *, const char *> menus[] = {
        {"FileNewFileDropdown", "NewMenu"},       {"FileOpenFileDropdown", "OpenMenu"},
        {"EditPasteDropdown", "PasteMenu"},       {"DebugDropdown", "DebugWindowsMenu"},
        {"VeskWindowDropdown", "VeskWindowMenu"}, {"WebBrowserTextSizeDropdown", "WebBrowserTextSizeMenu"},
    };
    for (const auto &[action, menu] : menus) {
        SCOPED_TRACE(action);
        auto *dropdown = named<DropdownAction>(action);
        ASSERT_NE(dropdown->popup(), nullptr);
        EXPECT_EQ(dropdown->popup()->actions().size(),
                  builder().makeMenu(QString::fromLatin1(menu))->actions().size());
    }
    // The target log is made once, named for the output window.
    ASSERT_NE(w.targetLog(), nullptr);
    EXPECT_EQ(w.targetLog()->objectName(), QStringLiteral("#Target_Log"));
}

TEST_F(VeskWindowActionsTest, BuildAndTargetLogsBecomeOutputPages)
{
    TestWindow &w = test();
    PeerWindow output;
    BuildLogWidget buildLogWindow;
    setBuildLog(&buildLogWindow);
    w.peers.insert("OutputWindow", {&output});
    w.createActions();
    setBuildLog(nullptr);
    EXPECT_EQ(output.calls, (QStringList{QStringLiteral("addLog &Build Log #Build_Log"), QStringLiteral("showLog &Build Log"),
                                         QStringLiteral("addLog &Target Log #Target_Log")}));
}

TEST_F(VeskWindowActionsTest, BreakpointsAndExplorerButtonsFocusTheirWindows)
{
    TestWindow &w = test();
    auto *breakpoints = named<DropdownAction>("DebugDropdown");
    // Before the breakpoints window exists the button focuses nothing.
    breakpoints->trigger();
    PeerWindow breakpointWindow;
    PeerWindow explorer;
    w.peers.insert("BreakpointWindow", {&breakpointWindow});
    w.peers.insert("ProjectWindow", {&explorer});
    breakpoints->trigger();
    EXPECT_EQ(w.focused, (QList<QWidget *>{nullptr, &breakpointWindow}));

    w.createActions();
    const QList<WindowAction *> windowActions = w.findChildren<WindowAction *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(windowActions.size(), 1);
    EXPECT_EQ(windowActions.first()->window(), &explorer);
    EXPECT_TRUE(QObject::disconnect(named<DropdownAction>("VeskWindowDropdown"), &QAction::triggered,
                                    windowActions.first(), &WindowAction::focus));
}

#include "VeskWindowActionsTest.moc"
