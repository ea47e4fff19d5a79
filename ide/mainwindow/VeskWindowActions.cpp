// The main window's own actions, named menus and tool-bar widgets, and the connection step that
// turns the action table into working commands.

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "ide/mainwindow/VeskWindowActions.h"

#include "build/BuildWindows.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/outputlog/OutputLog.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/BuildManager.h"
#include "ide/ui/DeferredWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/WindowAction.h"
#include "ide/windows/base/Pane.h"
#include "ui/base/DiagnosticData.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListBox.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/ProxyAction.h"
#include "ui/widgets/QuickLinkAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/VeskToolBar.h"
#include "ui/widgets/WindowHost.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaMethod>
#include <QSignalMapper>
#include <QToolButton>

// Builds the main window's insert and list actions, named menus, drop-downs, combo boxes and tool
// bars, then wires them to the rest of the program by name. Widgets and actions must exist before
// createActions() runs, because its steps dereference them and look up peers among live objects.
// The connection tables name classes, signals and slots as strings: peersByClass() finds the
// objects of a class, and connectBySignature() resolves the strings through Qt's meta-objects,
// reporting false when an end is missing. During a connection pass m_peerIndex points at the
// result of one shared walk; at other times connectionPeers() does a walk of its own. Insert
// actions carry their text in a property, which the slots read back from sender().
VeskAction *historyLinkActions[20] = {};
VeskAction *historyPlaceholderAction = nullptr;
// Indexes run from 0 to 19 while the object names count from 1, so entry 0 is ShowWindow1 and
// entry 19 is ShowWindow20. The entries are null until createListActions() has run.
VeskAction *windowListActions[20] = {};
VeskAction *windowListPlaceholderAction = nullptr;

namespace {

// Returns the bytes by value, so a caller that passes constData() on has to keep the array in a
// local first. Characters outside Latin-1 are lost, which makes this fit for object names but not
// for captions.
QByteArray latin(const QString &text)
{
    return text.toLatin1();
}

// A null pixmap gives an empty icon, so callers can pass an icon function's result without testing
// it.
QIcon iconOf(const QPixmap *pixmap)
{
    return pixmap ? QIcon(*pixmap) : QIcon();
}

// The argument an insert action hands to the editor.
const char *const argumentProperty = "veskArgument";

} // namespace

// ---- construction

void VeskWindow::Private::createListActions()
{
    // Entry i is named with i + 1, so index 0 becomes WebBrowserLink1. The actions start hidden
    // and without a URL; webBrowserHistory() takes the address from the action's text, so whoever
    // shows an entry has to set its text to the URL.
    for (int i = 0; i < 20; ++i) {
        const QByteArray name = latin(QStringLiteral("WebBrowserLink%1").arg(i + 1));
        auto *action = new VeskAction(q, name.constData());
        historyLinkActions[i] = action;
        action->setVisible(false);
        connect(action, &VeskAction::activated, q, &VeskWindow::webBrowserHistory);
    }
    // The placeholder has no slot connected and is disabled, so it can act as a plain label in the
    // menu when shown.
    historyPlaceholderAction = new VeskAction(QStringLiteral("(No History)"), QIcon(), QStringLiteral("(No History)"),
                                              QKeySequence(), q, "WebBrowserNoLinks");
    historyPlaceholderAction->setEnabled(false);
    historyPlaceholderAction->setVisible(false);

    for (int i = 0; i < 20; ++i) {
        const QByteArray name = latin(QStringLiteral("ShowWindow%1").arg(i + 1));
        auto *action = new VeskAction(q, name.constData(), true);
        windowListActions[i] = action;
        action->setVisible(false);
        // Stores the zero-based position, not the number in the object name: ShowWindow1 carries 0
        // and ShowWindow20 carries 19.
        action->setProperty(windowActionTagProperty, i);
        // A toggle action fires no activated(); its trigger selects the editor.
        connect(action, &QAction::triggered, q, &VeskWindow::selectEditorByIndex);
    }
    windowListPlaceholderAction = new VeskAction(QStringLiteral("(No Open Editors)"), QIcon(),
                                                 QStringLiteral("(No Open Editors)"), QKeySequence(), q,
                                                 "WindowNoOpenEditors");
    windowListPlaceholderAction->setEnabled(false);
    windowListPlaceholderAction->setVisible(false);
}

// Builds an action that types a fixed word. The text travels in the action itself, so one slot,
// insertMacroActivated(), serves all of these actions by reading the property of its sender.
VeskAction *VeskWindow::insertMacroAction(const char *name, const QKeySequence &accelerator, const QString &word)
{
    const QString text = QStringLiteral("Insert \"") + word + QLatin1Char('"');
    auto *action = new VeskAction(text, text, accelerator, this, name);
    action->setStatusTip(QStringLiteral("Insert \"%1\" at the cursor position.").arg(word));
    // The trailing space separates the word from what is typed next: the word const is inserted as
    // "const ", while the action's caption still reads Insert "const".
    const QString argument = word + QLatin1Char(' ');
    action->setMenuTextArgument(argument);
    action->setProperty(argumentProperty, argument);
    connect(action, &VeskAction::activated, this, &VeskWindow::insertMacroActivated);
    // Their chords work anywhere in the window, in a menu of the configuration or not.
    addAction(action);
    return action;
}

// Works like insertMacroAction() but connects to insertCastMacroActivated(), which passes the word
// to the editor's cast() instead of typing it.
VeskAction *VeskWindow::insertCastMacroAction(const char *name, const QKeySequence &accelerator, const QString &word)
{
    const QString text = QStringLiteral("Declare Or Cast To \"") + word + QLatin1Char('"');
    auto *action = new VeskAction(text, text, accelerator, this, name);
    // The single arg() call replaces both %1 markers, so for the word int the tip mentions "int"
    // first and "(int)" later.
    action->setStatusTip(QStringLiteral("Insert \"%1\" at the cursor position if no selection, or parenthesize "
                                        "selection and prefix that with \"(%1)\".")
                             .arg(word));
    // The bare word is handed over here, without the trailing space that insertMacroAction() adds.
    action->setMenuTextArgument(word);
    action->setProperty(argumentProperty, word);
    connect(action, &VeskAction::activated, this, &VeskWindow::insertCastMacroActivated);
    addAction(action);
    return action;
}

void VeskWindow::Private::createInsertActions()
{
    // One table row yields one action, and its cast flag picks which of the two factories makes it
    // and so which slot it ends in.
    for (const InsertActionRow &row : insertActionRows()) {
        const QKeySequence keys(QString::fromLatin1(row.accelerator));
        if (row.cast)
            q->insertCastMacroAction(row.name, keys, QString::fromLatin1(row.word));
        else
            q->insertMacroAction(row.name, keys, QString::fromLatin1(row.word));
    }
    // Built by hand because insertMacroAction() would append a space to the argument and put the
    // raw tab character into the caption. The shortcut is a two-step chord: Ctrl+Q, then Tab.
    auto *tab = new VeskAction(QStringLiteral("Insert Hard Tab"), QStringLiteral("Insert Hard &Tab"),
                               QKeySequence(QStringLiteral("Ctrl+Q, Tab")), q, "EditInsertHardTab");
    tab->setStatusTip(QStringLiteral("Insert a hard tab at the cursor position."));
    // Character 9 is the horizontal tab. The same string goes into the property, which
    // insertMacroActivated() reads.
    tab->setMenuTextArgument(QString(QChar(9)));
    tab->setProperty(argumentProperty, QString(QChar(9)));
    connect(tab, &VeskAction::activated, q, &VeskWindow::insertMacroActivated);
    q->addAction(tab);
}

void VeskWindow::Private::createNamedMenusAndWidgets()
{
    // A null caption leaves the menu untitled. Registration makes the menu known to GUIBuilder;
    // the Undo and Redo menus skip it because they are set straight on their tool buttons below.
    auto namedMenu = [this](const char *name, const char *caption, bool registered) {
        auto *menu = new VeskPopupMenu(q, name);
        if (caption)
            menu->setTitle(QString::fromUtf8(caption));
        if (registered)
            GUIBuilder::registerObject(menu);
        return menu;
    };

    // Like the other menus tied to aboutToShow here, this one has its slot run just before each
    // opening, which lets the contents follow the current state instead of being fixed at
    // start-up.
    m_logMenu = namedMenu("LogMenu", "&Logs", true);
    connect(m_logMenu, &QMenu::aboutToShow, q, &VeskWindow::logMenuAboutToShow);
    m_toolbarMenu = namedMenu("ToolbarMenu", "Tool&bars", true);
    connect(m_toolbarMenu, &QMenu::aboutToShow, q, &VeskWindow::toolbarMenuAboutToShow);

    m_statusBar = new VeskStatusBar(q, "vesk-window-status-bar");
    q->setStatusBar(m_statusBar);
    connect(m_statusBar, &VeskStatusBar::contextMenuRequested, q, &VeskWindow::showStatusBarMenu);

    m_recentFilesMenu = namedMenu("RecentFilesMenu", "Recent F&iles", true);
    connect(m_recentFilesMenu, &QMenu::aboutToShow, q, &VeskWindow::recentFilesMenuAboutToShow);
    m_recentProjectsMenu = namedMenu("RecentProjectsMenu", "Recent Pro&jects", true);
    connect(m_recentProjectsMenu, &QMenu::aboutToShow, q, &VeskWindow::recentProjectsMenuAboutToShow);

    // Makes a drop-down action with no shortcut and leaves two things to the caller: connecting
    // triggered() for the main part, and setting the popup. Most popups come later from
    // attachDropdownMenus(). The two help texts may be null and are then not set.
    auto dropdown = [this](const char *name, const char *text, const char *menuText, const QPixmap *icon,
                           const char *statusTip, const char *whatsThis) {
        auto *action = new DropdownAction(QString::fromUtf8(text), iconOf(icon), QString::fromUtf8(menuText),
                                          QKeySequence(), q, nullptr, name, false);
        if (statusTip)
            action->setStatusTip(QString::fromUtf8(statusTip));
        if (whatsThis)
            action->setWhatsThis(QString::fromUtf8(whatsThis));
        return action;
    };

    m_newFileDropdown = dropdown("FileNewFileDropdown", "New", "New...", iconBlankPage(),
                                 "Creates a new file from a template.", nullptr);
    connect(m_newFileDropdown, &QAction::triggered, q, &VeskWindow::addNewFileToActiveProject);

    m_pasteDropdown = dropdown("EditPasteDropdown", "Paste", "Paste", iconPaste(),
                               "Pastes the clipboard into the document.", nullptr);
    // The leading 1 is the code Qt's SLOT() macro puts before a slot signature, so this string
    // equals SLOT(paste()). connectActions() adds the same prefix when it makes proxies from its
    // table.
    auto *pasteProxy = new ProxyAction(q, "1paste()");
    connect(m_pasteDropdown, &QAction::triggered, pasteProxy, &ProxyAction::activated);

    m_debugDropdown = dropdown("DebugDropdown", "Breakpoints", "Breakpoints", iconBreakpointsWindow(),
                               "Displays the Breakpoints window.",
                               "<b>Breakpoints</b><p>Displays the <b>Breakpoints</b> window.");
    // The breakpoints window is looked up when the action fires: it may not exist yet.
    connect(m_debugDropdown, &QAction::triggered, q, [this] {
        // Outside a connection pass this call walks the program's objects again, which is
        // acceptable for a single user command. With no match, or a match that is not a widget,
        // focusWindow() is given null.
        const QList<QObject *> windows = q->connectionPeers("BreakpointWindow");
        q->focusWindow(windows.isEmpty() ? nullptr : qobject_cast<QWidget *>(windows.first()));
    });

    m_openFileDropdown = dropdown("FileOpenFileDropdown", "Open", "Open...", iconOpenFile(),
                                  "Opens an existing file.", nullptr);
    connect(m_openFileDropdown, &QAction::triggered, q, &VeskWindow::fileOpenFileClicked);

    m_textSizeDropdown = dropdown("WebBrowserTextSizeDropdown", "Increase Text Size", "Increase Text Size",
                                  iconBrowserIncreaseTextSize(), "Increases the size of the text in the browser.",
                                  "<b>Increase&nbsp;Text&nbsp;Size</b><p>Increases the size of the text in the browser.");
    connect(m_textSizeDropdown, &QAction::triggered, q, &VeskWindow::webBrowserIncreaseTextSize);

    // Makes a tool button whose face runs the slot through a proxy and whose arrow opens a menu
    // that the caller sets. It starts hidden, because an unplaced child would be drawn over the
    // window's other content.
    auto multiButton = [this](const char *name, const char *label, const QPixmap *icon, const char *slot) {
        auto *button = new QToolButton(q);
        button->setObjectName(QString::fromLatin1(name));
        // This mode splits the button, so a click on the face emits clicked() without opening the
        // menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setAutoRaise(true);
        button->setText(QString::fromLatin1(label));
        button->setToolTip(QString::fromLatin1(label));
        if (icon)
            button->setIcon(QIcon(*icon));
        button->hide();
        auto *proxy = new ProxyAction(q, slot);
        connect(button, &QToolButton::clicked, proxy, &ProxyAction::activated);
        GUIBuilder::registerObject(button);
        return button;
    };
    m_undoButton = multiButton("EditUndoMultiple", "Undo", iconUndo(), "1undo()");
    m_redoButton = multiButton("EditRedoMultiple", "Redo", iconRedo(), "1redo()");

    m_windowsMenu = new VeskPopupMenu(q);
    // Without a builder the menu stays empty, but it is still set as the popup below, so the
    // drop-down has a valid menu either way.
    if (GUIBuilder *builder = guiBuilder())
        builder->populate(m_windowsMenu, QStringLiteral("WindowsMenu"));
    m_windowListDropdown = dropdown("WindowListDropdown", "Windows", "&Windows", iconWindows(), nullptr, nullptr);
    m_windowListDropdown->setPopup(m_windowsMenu);
    connect(m_windowListDropdown, &QAction::triggered, q, &VeskWindow::windowWindowsClicked);
    // This drop-down gets both its popup and its triggered() connection in attachDropdownMenus().
    m_veskWindowDropdown = dropdown("VeskWindowDropdown", "Vesk Windows", "Vesk Windows", iconProjectExplorer(),
                                    nullptr, nullptr);

    m_activeProjectMenu = namedMenu("ActiveProjectMenu", nullptr, true);
    connect(m_activeProjectMenu, &QMenu::aboutToShow, q, &VeskWindow::activeProjectMenuAboutToShow);
    m_buildConfigurationMenu = namedMenu("BuildConfigurationMenu", nullptr, true);
    connect(m_buildConfigurationMenu, &QMenu::aboutToShow, q, &VeskWindow::activeConfigurationMenuAboutToShow);
    m_undoMenu = namedMenu("UndoMenu", "&Undo", false);
    connect(m_undoMenu, &QMenu::aboutToShow, q, &VeskWindow::undoMenuAboutToShow);
    m_undoButton->setMenu(m_undoMenu);
    m_redoMenu = namedMenu("RedoMenu", "&Redo", false);
    connect(m_redoMenu, &QMenu::aboutToShow, q, &VeskWindow::redoMenuAboutToShow);
    m_redoButton->setMenu(m_redoMenu);

    // Creates a hidden combo box with a custom list as its view. With fixed set, the width is
    // exact; otherwise it is a lower bound and the layout may widen the box, as for the call frame
    // box, which gets at least 220 pixels. Null tips are skipped.
    auto combo = [this](const char *name, bool editable, int width, bool fixed, const char *tip, const char *status,
                        const char *whatsThis) {
        auto *box = new QComboBox(q);
        box->setObjectName(QString::fromLatin1(name));
        // Shown where the configuration places it; unplaced it would sit over the tool bars.
        box->hide();
        // The drop-down list is a list box that widens to its longest entry. A list widget keeps
        // its own model, so the box takes that model before the list becomes its view.
        auto *list = new VeskListBox(box);
        box->setModel(list->model());
        box->setView(list);
        box->setEditable(editable);
        if (fixed)
            box->setFixedWidth(width);
        else
            box->setMinimumWidth(width);
        if (tip)
            box->setToolTip(QString::fromUtf8(tip));
        if (status)
            box->setStatusTip(QString::fromUtf8(status));
        if (whatsThis)
            box->setWhatsThis(QString::fromUtf8(whatsThis));
        return box;
    };
    // Without a focus policy the box does not take the keyboard focus on a click or by tabbing.
    // That matters to commands that ask currentCodeEdit() for their target, since it starts from
    // the focus widget.
    auto noFocusNoInsert = [](QComboBox *box) {
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setFocusPolicy(Qt::NoFocus);
    };

    m_activeProjectCombo = combo("BuildActiveProjectComboBox", false, 150, true, "Select Active Project",
                                 "Selects the active project.", nullptr);
    noFocusNoInsert(m_activeProjectCombo);
    m_activeProjectCombo->setDuplicatesEnabled(false);
    m_activeProjectCombo->setMaxVisibleItems(25);
    m_activeProjectCombo->hide();

    m_buildConfigurationCombo = combo("BuildConfigurationComboBox", false, 150, true, "Select Active Configuration",
                                      "Selects the configuration used to build projects.",
                                      "<b>Configuration</b><p>Selects the configuration used to build projects.");
    noFocusNoInsert(m_buildConfigurationCombo);
    m_buildConfigurationCombo->setDuplicatesEnabled(false);
    m_buildConfigurationCombo->hide();

    m_callFrameCombo = combo("DebugCallFrameComboBox", false, 220, false, nullptr, nullptr, nullptr);
    noFocusNoInsert(m_callFrameCombo);
    // Recursive calls list the same frame text more than once.
    m_callFrameCombo->setDuplicatesEnabled(true);
    // The signal activated() fires on a choice by the user and not when code changes the current
    // index, so refilling the box does not run callFrameSelected().
    connect(m_callFrameCombo, qOverload<int>(&QComboBox::activated), q, &VeskWindow::callFrameSelected);
    m_callFrameCombo->hide();

    // The one editable box here. It keeps its normal focus policy, unlike the others, because the
    // user has to type an address into it.
    m_disassemblyLocateCombo = combo("DebugDisassemblyLocateComboBox", true, 100, true, "Locate Disassembly",
                                     "Locates the disassembly tab to the given address.",
                                     "<b>Locate Disassembly</b><p>Locates the disassembly tab to the given address.");
    // A typed address becomes the new first item, and with duplicates enabled an address entered
    // twice is listed twice.
    m_disassemblyLocateCombo->setInsertPolicy(QComboBox::InsertAtTop);
    m_disassemblyLocateCombo->setDuplicatesEnabled(true);
    // Delivers the text itself, both for an address confirmed with Enter and for one picked from
    // the list.
    connect(m_disassemblyLocateCombo, &QComboBox::textActivated, q, &VeskWindow::locateDisassembly);
    m_disassemblyLocateCombo->hide();

    m_browserHistoryCombo = combo("WebBrowserHistoryComboBox", false, 220, true, "Browser History",
                                  "Shows the last URL visited and the browser history.",
                                  "<b>Browser History</b><p>Shows the last URL visited and the browser history.");
    noFocusNoInsert(m_browserHistoryCombo);
    m_browserHistoryCombo->setDuplicatesEnabled(false);
    connect(m_browserHistoryCombo, &QComboBox::textActivated, q, qOverload<const QString &>(&VeskWindow::showURL));

    for (QComboBox *box : {m_activeProjectCombo, m_buildConfigurationCombo, m_callFrameCombo,
                           m_disassemblyLocateCombo, m_browserHistoryCombo})
        GUIBuilder::registerObject(box);
}

void VeskWindow::Private::setInitialActionStates()
{
    // Needs a filled action table and the two tool buttons from createNamedMenusAndWidgets(), as
    // both are dereferenced without a test.
    Actions &a = *actionTable;
    a.DebugSourceMode->setChecked(true);
    // No docked window is current until the focus first lands in one.
    for (QAction *action : {static_cast<QAction *>(a.JavaScriptStopScript), static_cast<QAction *>(a.WindowDockHide),
                            static_cast<QAction *>(a.EditUndo),
                            static_cast<QAction *>(a.EditRedo), static_cast<QAction *>(a.EditUndoAll),
                            static_cast<QAction *>(a.EditRedoAll)})
        action->setEnabled(false);
    // The multi-step buttons are separate widgets, not views of EditUndo and EditRedo, so
    // disabling those actions does not reach them. Code that changes one state has to change the
    // other as well.
    m_undoButton->setEnabled(false);
    m_redoButton->setEnabled(false);
}

void VeskWindow::Private::setRecordingActionStates()
{
    // Sets the idle state, with nothing being recorded: starting and playing are possible, while
    // pausing, stopping and cancelling are not. The source browser's two navigation actions begin
    // disabled too.
    Actions &a = *actionTable;
    a.MacroStartRecording->setEnabled(true);
    a.MacroPauseRecording->setEnabled(false);
    a.MacroStopRecording->setEnabled(false);
    a.MacroPlayRecording->setEnabled(true);
    a.MacroCancelRecording->setEnabled(false);
    a.SourceBrowserForward->setEnabled(false);
    a.SourceBrowserBack->setEnabled(false);
}

// ---- slots the constructor connects

CodeEdit *VeskWindow::Private::currentCodeEdit() const
{
    // Walking up the parents finds the editor even when the focus is in a child widget inside it.
    // If the focus is elsewhere, such as in a tool window, the search goes on to the last focused
    // editor and then to the host's active one.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto *edit = qobject_cast<CodeEdit *>(w))
            return edit;
    if (auto *edit = qobject_cast<CodeEdit *>(m_lastFocusedEditor.data()))
        return edit;
    // The result is null when the active edit is absent or is not a CodeEdit, so callers have to
    // test it.
    return qobject_cast<CodeEdit *>(windowHost()->activeEdit(1));
}

void VeskWindow::insertMacroActivated()
{
    // sender() is null when the slot is called as a plain function, and the call then does
    // nothing. The slot works only through a signal from an action that carries the argument
    // property.
    QObject *action = sender();
    CodeEdit *edit = d->currentCodeEdit();
    if (!action || !edit)
        return;
    edit->insertTypedText(action->property(argumentProperty).toString());
}

void VeskWindow::insertCastMacroActivated()
{
    QObject *action = sender();
    CodeEdit *edit = d->currentCodeEdit();
    if (!action || !edit)
        return;
    // Passes the bare word stored by insertCastMacroAction(), for example int, and leaves the
    // handling of a selection to the editor.
    edit->cast(action->property(argumentProperty).toString());
}

void VeskWindow::showStatusBarMenu(const QPoint &globalPos)
{
    GUIBuilder *builder = guiBuilder();
    if (!builder)
        return;
    // The unique_ptr owns the menu, and exec() returns only after the menu has closed, so it lives
    // as long as it is on screen and is freed on return.
    std::unique_ptr<VeskPopupMenu> menu = builder->makeMenu(QStringLiteral("StatusBarMenu"), this);
    menu->clearAccelerators();
    menu->exec(globalPos);
}

// Filled by the parts of the window that own their contents; empty until then.

void VeskWindow::webBrowserHistory()
{
    // The action's visible text doubles as the address. A sender that is not a VeskAction, or no
    // sender at all, is ignored.
    if (auto *action = qobject_cast<VeskAction *>(sender()))
        showURL(action->text());
}

// ---- receivers of the connection step; they do nothing until their parts of the window exist

void VeskWindow::pasteText(const QString &text)
{
    pasteTextIntoEditor(text);
}
// The bool reference is left as the caller set it.
void VeskWindow::exceptionThrown(const char *, const char *, bool &) {}
void VeskWindow::packageDeleted(const char *) {}
void VeskWindow::emit_invalidateDisplayWindows()
{
    emit invalidateDisplayWindows();
}

// ---- configuration and connection step

void VeskWindow::loadGUIConfiguration()
{
    // The menu is made and registered before the builder fills the menu bar, so its name is
    // already known by then. This part also runs when there is no builder.
    auto *links = new VeskPopupMenu(this, "QuickLinksMenu");
    GUIBuilder::registerObject(links);
    for (const auto &[title, url] : helpQuickLinks()) {
        auto *link = new QuickLinkAction(url, title, QIcon(), title, QKeySequence(), links, nullptr);
        QString plain = title;
        // The title marks its keyboard mnemonic with an ampersand, which would show up literally
        // in the tips. A title such as "Language &Reference" gives "Display the Language Reference
        // in the browser."
        plain.remove(QLatin1Char('&'));
        link->setStatusTip(QStringLiteral("Display the ") + plain + QStringLiteral(" in the browser."));
        link->setWhatsThis(QStringLiteral("<b>") + plain + QStringLiteral("</b><p>Display the ") + plain
                           + QStringLiteral(" in the browser."));
        connect(link, &QuickLinkAction::urlSelected, this, qOverload<const QString &>(&VeskWindow::showURL));
        links->addAction(link);
    }
    GUIBuilder *builder = guiBuilder();
    if (!builder)
        return;
    builder->populate(menuBar(), QStringLiteral("MainMenuBar"));
    // The bars are added to the top area in the order the builder lists them. Each bar's object
    // name is also the key under which its content is looked up.
    for (const QString &name : builder->toolBarNames()) {
        const QByteArray objectName = latin(name);
        auto *bar = new VeskToolBar(this, objectName.constData());
        builder->populate(bar, name);
        addToolBar(Qt::TopToolBarArea, bar);
    }
}

namespace {

// The objects of each of the classes (or a subclass), in one walk over every top-level widget's tree
// and the application's children, each object once and in the order of that walk.
QHash<QByteArray, QList<QObject *>> peersByClass(const QList<QByteArray> &classNames)
{
    // Parallel to classNames: lists[i] collects the objects for classNames[i], in the order they
    // are met.
    QList<QList<QObject *>> lists(classNames.size());
    // The names each class is or derives from, worked out once a class: the objects are thousands,
    // their classes a few hundred. No class of the program declares interfaces, so the meta-object
    // chain is what inherits() reads.
    QHash<const QMetaObject *, QList<int>> matches;
    // Files one object under the names its class matches. An object can land in several lists:
    // with QObject and QWidget requested, a QLabel goes into both.
    auto consider = [&](QObject *object) {
        // A dock window not built yet answers for its class: connected to, it remembers an invalidate().
        const QMetaObject *meta = object->metaObject();
        // Compares for the exact class, not a subclass, which is what makes the static_cast below
        // valid.
        if (meta == &DeferredWindow::staticMetaObject)
            meta = static_cast<DeferredWindow *>(object)->windowClass();
        auto it = matches.constFind(meta);
        if (it == matches.constEnd()) {
            QList<int> names;
            for (int i = 0; i < classNames.size(); ++i)
                for (const QMetaObject *m = meta; m; m = m->superClass())
                    if (classNames.at(i) == m->className()) {
                        names.append(i);
                        break;
                    }
            // An empty result is stored too, so further objects of a class that matches nothing
            // cost one hash lookup instead of another climb up the chain.
            it = matches.insert(meta, names);
        }
        // The contains() test is needed because an object can be reached more than once. A dialog
        // with a parent is itself a top-level widget and also turns up among its parent's
        // children; a second entry would double its connections.
        for (int i : *it)
            if (!lists[i].contains(object))
                lists[i].append(object);
    };
    for (QWidget *top : QApplication::topLevelWidgets()) {
        consider(top);
        for (QObject *child : top->findChildren<QObject *>())
            consider(child);
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        for (QObject *child : app->findChildren<QObject *>())
            consider(child);
    QHash<QByteArray, QList<QObject *>> found;
    // Each requested name gets an entry even if its list is empty. connectionPeers() can then tell
    // "no such object" from "not indexed" and does not start a new walk for the former.
    for (int i = 0; i < classNames.size(); ++i)
        found.insert(classNames.at(i), lists.at(i));
    return found;
}

} // namespace

// Answers from the shared index while a PeerIndexScope is alive and covers the name, and otherwise
// walks the objects afresh. The index is a snapshot: an object created during the scope does not
// appear in it.
QList<QObject *> VeskWindow::connectionPeers(const char *className) const
{
    const QByteArray name(className);
    if (d->m_peerIndex) {
        if (auto it = d->m_peerIndex->find(name); it != d->m_peerIndex->end())
            return *it;
    }
    return peersByClass({name}).value(name);
}

// Gives the drop-downs their popups, so createNamedMenusAndWidgets() must have run first. The
// window list is left out because its menu is set there. Without a builder the popups are attached
// empty.
void VeskWindow::Private::attachDropdownMenus()
{
    GUIBuilder *builder = guiBuilder();
    auto attach = [this, builder](const char *menuName, DropdownAction *action) {
        auto *menu = new VeskPopupMenu(q);
        if (builder)
            builder->populate(menu, QString::fromLatin1(menuName));
        action->setPopup(menu);
    };
    attach("NewMenu", m_newFileDropdown);
    attach("OpenMenu", m_openFileDropdown);
    attach("PasteMenu", m_pasteDropdown);
    attach("DebugWindowsMenu", m_debugDropdown);
    attach("VeskWindowMenu", m_veskWindowDropdown);
    // The project window is looked up once, here, and not when the action fires as with the
    // breakpoints window. The match may be a DeferredWindow answering for that class. Without any
    // match the WindowAction is made with a null target.
    const QList<QObject *> explorers = q->connectionPeers("ProjectWindow");
    auto *explorer = new WindowAction(q, explorers.isEmpty() ? nullptr : qobject_cast<QWidget *>(explorers.first()));
    connect(m_veskWindowDropdown, &QAction::triggered, explorer, &WindowAction::focus);
    attach("WebBrowserTextSizeMenu", m_textSizeDropdown);
}

void VeskWindow::Private::addLogs()
{
    OutputPane *output = q->outputPane();
    const QString buildCaption = QStringLiteral("&Build Log");
    // The cast gives null both for a missing log and for one that is not a widget, so one test
    // covers both cases.
    if (auto *log = dynamic_cast<QWidget *>(buildLog())) {
        q->addOutputLog(log, buildCaption);
        // The log is selected by its caption, so this has to be the same string that
        // addOutputLog() was given.
        if (output)
            output->showLog(buildCaption);
    }
    connect(m_buildPane, &VeskLabel::doubleClicked, q, &VeskWindow::showBuildLog);
    // An existing target log is kept, so it is created at most once. It is made even without an
    // output pane; adding it to the pane is what depends on one.
    if (!m_targetLog)
        m_targetLog = q->createTargetLog();
    if (output)
        output->addLog(QStringLiteral("&Target Log"), m_targetLog);
}

// Picks the signal for a table row: toggled(bool) if the row asks for it, triggered(bool) for a
// checkable action, and activated() otherwise. An unknown action also yields activated(), which
// does no harm because connectBySignature() rejects a null sender.
const char *actionSignal(const ActionConnectionRow &row)
{
    if (row.toggled)
        return "toggled(bool)";
    // A toggle action emits no activated(): its command runs on every trigger instead.
    QAction *action = actionNamed(row.action);
    return action && action->isCheckable() ? "triggered(bool)" : "activated()";
}

namespace {

// The index of the method of that signature, tried as written first: the tables write them normalized.
int methodIndex(const QMetaObject *meta, const char *signature, int (QMetaObject::*find)(const char *) const)
{
    // The member pointer chooses between looking up signals and slots. Normalizing is done only if
    // the text as written is not found: "showURL(const QString &)" becomes "showURL(QString)", the
    // form in which meta-objects store it.
    const int index = (meta->*find)(signature);
    return index >= 0 ? index : (meta->*find)(QMetaObject::normalizedSignature(signature).constData());
}

} // namespace

// Connects by bare signatures, without the 1 or 2 prefix of SLOT() and SIGNAL(). It returns false
// for a null end, an unknown signal or slot, or argument lists that do not fit; the callers here
// ignore the result, so a misspelled table row shows up as a command that does nothing.
bool connectBySignature(QObject *sender, const char *signal, QObject *receiver, const char *slot)
{
    if (!sender || !receiver)
        return false;
    const QMetaObject *from = sender->metaObject();
    const int signalIndex = methodIndex(from, signal, &QMetaObject::indexOfSignal);
    if (signalIndex < 0)
        return false;
    const QMetaObject *to = receiver->metaObject();
    int slotIndex = methodIndex(to, slot, &QMetaObject::indexOfSlot);
    // The target may be a signal instead of a slot, in which case the receiver passes the call on
    // by emitting it.
    if (slotIndex < 0)
        slotIndex = methodIndex(to, slot, &QMetaObject::indexOfSignal);
    if (slotIndex < 0)
        return false;
    // Qt accepts a target with fewer arguments than the signal, so triggered(bool) can drive a
    // slot that takes none.
    return bool(QObject::connect(sender, from->method(signalIndex), receiver, to->method(slotIndex)));
}

namespace {

// While it lives, the window's connection peers of the classes named are those of one walk over all
// of the program's objects: connecting makes no objects and removes none, and every walk visits all.
class PeerIndexScope
{
public:
    // Takes the caller's pointer by reference, does the walk, then aims the pointer at its own
    // index. That pointer must outlive the scope.
    PeerIndexScope(const QList<QByteArray> &classNames, const QHash<QByteArray, QList<QObject *>> *&slot)
        : m_index(peersByClass(classNames)), m_slot(slot)
    {
        m_slot = &m_index;
    }
    // Resets the pointer to null and not to an earlier value, so two scopes on the same pointer
    // must not be nested: the inner one would switch off the outer one's index.
    ~PeerIndexScope() { m_slot = nullptr; }
    // A copy would leave the pointer aimed at the wrong object's index, and the first of the two
    // destroyed would clear it for both.
    PeerIndexScope(const PeerIndexScope &) = delete;
    PeerIndexScope &operator=(const PeerIndexScope &) = delete;

private:
    const QHash<QByteArray, QList<QObject *>> m_index;
    const QHash<QByteArray, QList<QObject *>> *&m_slot;
};

void addClassName(QList<QByteArray> &names, const char *name)
{
    const QByteArray className(name);
    if (!names.contains(className))
        names.append(className);
}

} // namespace

// Resolves a name from the window table. Two are aliases, "main" and "statusbar", and two are
// object names of combo boxes, which a search by class would not find; the rest are treated as
// class names.
QList<QObject *> VeskWindow::Private::windowPeers(const char *className) const
{
    if (qstrcmp(className, "main") == 0)
        return {q};
    if (qstrcmp(className, "statusbar") == 0)
        return {m_statusBar};
    if (qstrcmp(className, "BuildConfigurationComboBox") == 0)
        return {m_buildConfigurationCombo};
    if (qstrcmp(className, "BuildActiveProjectComboBox") == 0)
        return {m_activeProjectCombo};
    return q->connectionPeers(className);
}

// Makes the table's window-to-window connections. Qt does not merge repeated connections, so
// running this twice would make each slot run twice per signal.
void VeskWindow::Private::connectWindows()
{
    QList<QByteArray> classNames;
    for (const WindowConnectionRow &row : windowConnectionRows()) {
        // Aliases such as "main" are collected too, but windowPeers() answers them before the
        // index is asked.
        addClassName(classNames, row.sender);
        addClassName(classNames, row.receiver);
    }
    // Must stay alive through the loops below; without it each connectionPeers() call would walk
    // all the objects again.
    const PeerIndexScope index(classNames, m_peerIndex);
    // Every sender of a row is joined to every receiver: two senders and three receivers make six
    // connections.
    for (const WindowConnectionRow &row : windowConnectionRows())
        for (QObject *sender : windowPeers(row.sender))
            for (QObject *receiver : windowPeers(row.receiver))
                connectBySignature(sender, row.signal, receiver, row.slot);
}

// Makes the table connections for one window created after createActions(). Call it once for such
// a window, and not for one that the first pass already connected, or its slots run more than once
// per signal.
void VeskWindow::connectLateWindow(QObject *window)
{
    if (!window)
        return;
    QList<QByteArray> classNames;
    for (const WindowConnectionRow &row : windowConnectionRows()) {
        // Gathers only the names at the other end of rows that concern this window, since the
        // window itself is already at hand.
        if (window->inherits(row.sender))
            addClassName(classNames, row.receiver);
        if (window->inherits(row.receiver))
            addClassName(classNames, row.sender);
    }
    const PeerIndexScope index(classNames, d->m_peerIndex);
    for (const WindowConnectionRow &row : windowConnectionRows()) {
        if (window->inherits(row.sender))
            for (QObject *receiver : d->windowPeers(row.receiver))
                connectBySignature(window, row.signal, receiver, row.slot);
        // Covers the rows that target this window. A row sent by "main" is handled here, because
        // windowPeers() turns that name into the main window.
        if (window->inherits(row.receiver))
            for (QObject *sender : d->windowPeers(row.sender))
                connectBySignature(sender, row.signal, window, row.slot);
    }
    for (const ActionConnectionRow &row : windowActionConnections())
        if (window->inherits(row.receiver))
            connectBySignature(actionNamed(row.action), actionSignal(row), window, row.slot);
}

void VeskWindow::Private::connectActions()
{
    Actions &a = *actionTable;

    // Many build actions share one slot: the mapper turns the action that fired into its command
    // code and emits that code to build().
    m_buildMapper = new QSignalMapper(q);
    connect(m_buildMapper, &QSignalMapper::mappedInt, q, &VeskWindow::build);
    // Each command holds a member pointer into Actions, which picks the matching action out of the
    // table.
    for (const BuildCommand &command : BuildManager::commands()) {
        DeferredVeskAction *action = a.*command.member;
        m_buildMapper->setMapping(action, command.code);
        connect(action, &DeferredVeskAction::deferredActivated, m_buildMapper, qOverload<>(&QSignalMapper::map));
    }

    for (const ActionConnectionRow &row : mainActionConnections())
        connectBySignature(actionNamed(row.action), actionSignal(row), q, row.slot);
    // Help > Contents belongs to the help contents window; without help installed the main
    // window says so instead of nothing happening.
    connectBySignature(actionNamed("HelpContents"), "activated()", q, "helpContentsClicked()");
    QList<QByteArray> classNames;
    for (const ActionConnectionRow &row : windowActionConnections())
        addClassName(classNames, row.receiver);
    const PeerIndexScope index(classNames, m_peerIndex);
    for (const ActionConnectionRow &row : windowActionConnections()) {
        QAction *action = actionNamed(row.action);
        // Asks connectionPeers() directly, not windowPeers(), so receivers in this table must be
        // real class names; "main" would not resolve here.
        for (QObject *receiver : q->connectionPeers(row.receiver))
            connectBySignature(action, actionSignal(row), receiver, row.slot);
    }
    for (const ActionConnectionRow &row : proxyActionConnections()) {
        QAction *action = actionNamed(row.action);
        // Checked before the proxy is made, so an unknown action does not leave an unused proxy
        // behind as a child of the window.
        if (!action)
            continue;
        // Adds the prefix that ProxyAction's slot string carries, as in "1paste()" above.
        // Normalizing first means stray spaces in the table do no harm: "paste( )" becomes
        // "1paste()".
        const QByteArray slot = '1' + QMetaObject::normalizedSignature(row.slot);
        auto *proxy = new ProxyAction(q, slot.constData());
        connectBySignature(action, actionSignal(row), proxy, "activated()");
    }
}

// Runs the connection step, once and in this order. The logs come before the two table passes
// because peers are looked up among objects that exist at that moment. The drop-downs, status bar
// and combo boxes must already have been created.
void VeskWindow::createActions()
{
    d->connectBuildCommands();
    d->attachDropdownMenus();
    d->addLogs();
    d->connectWindows();
    d->connectActions();
}

