#pragma once

#include "editors/codeedit/Edit.h"
#include "ide/mainwindow/DebugSession.h"
#include "ide/app/SessionFile.h"
#include "ide/mainwindow/EditorManager.h"
#include "project/FileTypeHandler.h"
#include "project/FileTypeRegistry.h"
#include "script/ESClass.h"

#include <QDate>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidgetList>

#include <functional>
#include <memory>

class BinaryEdit;
class CodeEdit;
class DropdownAction;
class ESContext;
class IdeScriptHooks;
class SymbolicDebuggerInterface;
class Edit;
class EditorLanguageRegistrar;
class FileDialog;
class FileType;
class QDialog;
class Frame;
class HelpPageView;
class PdfDocumentView;
class OutputLog;
class ProjectElement;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QMoveEvent;
class QResizeEvent;
class QSignalMapper;
class QFrame;
class QLabel;
class QMenu;
class QUndoWidget;
class QMdiArea;
class QSplitter;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TextIconLabel;
class UiHost;
struct DiagnosticData;
class VeskAction;
class VeskDockSite;
class VeskPopupMenu;
class VeskStatusBar;
class VeskTabGroup;

// What asks the user for a missing source file (caption, proposed name); the window's open dialog
// unless one is set. Empty: cancelled.
using SourceFileChooser = std::function<QString(const QString &caption, const QString &name)>;
void setSourceFileChooser(SourceFileChooser chooser);

// The IDE's main window: one per process, made by the start-up after the user-interface
// configuration and the environment settings exist. The constructor builds the layout, the
// window's own actions, menus and tool-bar widgets; start-up then fills menus and tool bars from the
// configuration, connects the action table and restores the layout.
class VeskWindow : public QMainWindow, public FileTypeHandler, public ESClass
{
    Q_OBJECT

public:
    VeskWindow();
    ~VeskWindow() override;

protected:
    // Goes first: the registry outlives the rest of the window's state.
    SessionObjectRegistry m_sessionObjects;

public:
    // The window's state and its helpers: only the window's own sources and their tests include
    // VeskWindowPrivate.h, which says what is in it.
    struct Private;
    const std::unique_ptr<Private> d;

    // ==== construction: construction, actions, menus, tool-bar widgets ====
public:
    // Sets the hidden flag (tool bars then stop recording their visibility), then hides.
    void hide();

    // Text the build command appends to "Build complete" for a built project; empty here.
    virtual QString buildResultText(ProjectElement *project, const QString &configuration);

    // Connects the action table to the window's slots and attaches the drop-down menus.
    virtual void createActions();
    // A dock window built after that step gets the window and action connections of its class.
    void connectLateWindow(QObject *window);
    // Fills the menu bar, menus and tool bars from the configuration.
    virtual void loadGUIConfiguration();

    VeskAction *insertMacroAction(const char *name, const QKeySequence &accelerator, const QString &word);
    VeskAction *insertCastMacroAction(const char *name, const QKeySequence &accelerator, const QString &word);

    // Fills the menu bar, the quick links and the tool bars; ( title, URL ) of the help system's
    // quick links, none here.
    virtual QList<QPair<QString, QString>> helpQuickLinks() const;
    // The objects of that class (or a subclass) the connection step wires to: the dock windows, the
    // help system, the debugger. Searches every top-level widget's tree and the application's children.
    virtual QList<QObject *> connectionPeers(const char *className) const;
    QWidget *targetLog() const;

    VeskStatusBar *veskStatusBar() const;
    VeskDockSite *dockSite(int index) const;
    FileTypeRegistry &fileTypes();
    int workspaceMode() const;
    DebuggerHost::RunState runState() const;

    void setWebBrowserTextSize(int size);
    void setBuildErrorCounts(int errors, int warnings, int notes);
    void updateLockKeyPanes();

public slots:
    void insertMacroActivated();
    void insertCastMacroActivated();
    void logMenuAboutToShow();
    void toolbarMenuAboutToShow();
    void recentFilesMenuAboutToShow();
    void recentProjectsMenuAboutToShow();
    void activeProjectMenuAboutToShow();
    void activeConfigurationMenuAboutToShow();
    void undoMenuAboutToShow();
    void redoMenuAboutToShow();
    virtual void showStatusBarMenu(const QPoint &globalPos);
    void addNewFileToActiveProject();
    void webBrowserIncreaseTextSize();
    void webBrowserHistory();
    void callFrameSelected(int index);
    void locateDisassembly(const QString &text);
    void showURL(const QString &url);
    // Action commands.
    void addExistingFileToActiveProject();
    void addExistingFileToSelection();
    void addNewFileToSelection();
    void addNewProjectToSolution();
    void buildAndDebug();
    void buildAndRun();
    void cancelBuild();
    void cancelRecording();
    void clearRecentFilesList();
    void clearRecentProjectsList();
    void configurationsClicked();
    void debugAttachActiveClicked();
    void debugAttachSelectedClicked();
    void debugAutoStepToggled(bool on);
    void debugBreakClicked();
    void debugExecuteActiveClicked();
    void debugExecuteSelectedClicked();
    void debugFrameDownClicked();
    void debugFrameUpClicked();
    void debugGoClicked();
    void debugModeChanged();
    void debugResetActiveClicked();
    void debugResetSelectedClicked();
    virtual void debugRestartClicked();
    void debugRunToClicked();
    void debugSetNextStatementClicked();
    void debugShowNextClicked();
    void debugStartActiveClicked();
    void debugStartSelectedClicked();
    void debugStepIntoActiveClicked();
    void debugStepIntoClicked();
    void debugStepIntoSelectedClicked();
    void debugStepOutClicked();
    void debugStepOverClicked();
    // Stops the debug session; the debugging main window implements it.
    virtual void debugStopClicked();
    void debugToggleModeClicked();
    void debugVerifyActiveClicked();
    void debugVerifySelectedClicked();
    void downloadPackages();
    void helpFAQClicked();
    void helpHelpClicked();
    // Help > Contents: says so when no help is installed.
    void helpContentsClicked();
    void helpReload();
    void helpSupportClicked();
    void helpSyncContents();
    void hideStatusBar();
    void installPackage();
    void locateToAddress();
    void newBlankSolution();
    void newFile();
    void newProject();
    void pauseRecording(bool on);
    void playRecording();
    void projectBuildOrder();
    void projectDependencies();
    void replaceInFiles();
    void showBuildLog();
    void showStatusBar();
    void showTargetLog();
    void sourceDropBookmark();
    void sourceNavigateBack();
    void sourceNavigateForward();
    void startRecording();
    void stopRecording();
    void toggleBuildStatusDisplay();
    void toggleCapsLockStatusDisplay();
    void toggleCaretPositionStatusDisplay();
    void toggleInsertOverwriteStatusDisplay();
    void toggleNumLockStatusDisplay();
    void toggleReadOnlyStatusDisplay();
    void toggleScrollLockStatusDisplay();
    void toggleStatusBar();
    void toggleStatusBarFramePanes();
    void toggleStatusBarSizeGrip();
    void toggleTargetDeviceStatusDisplay();
    void toggleTimeDisplay();
    void toolBatchBuildConfigurationsClicked();
    void toolMacrosClicked();
    void unInstallPackage();
    void viewPackages();
    void viewWebBrowser();
    void webBrowserBack();
    void webBrowserDecreaseTextSize();
    void webBrowserForward();
    void webBrowserHome();
    void webBrowserLargerTextSize();
    void webBrowserLargestTextSize();
    void webBrowserMediumTextSize();
    void webBrowserOpenExternal();
    void webBrowserSmallerTextSize();
    void webBrowserSmallestTextSize();
    void whatsThis();

    // Receivers of the connection step.
    bool build(int code);
    void pasteText(const QString &text);
    void showHelpURL(const QString &url, const QStringList &keywords);
    void showPDFPage(const QString &file, int page);
    void showPDFDest(const QString &file, const QString &destination);
    void invalidateCurrentExecutable();
    void activeProjectChanged(ProjectElement *project);
    void breakpointHit();
    void exceptionThrown(const char *type, const char *text, bool &stop);
    void debugMessage(const char *text);
    void packageLoaded(const char *name);
    void packageDeleted(const char *name);
    void emit_invalidateDisplayWindows();
    void locateOutputLogResult(const DiagnosticData &data);

signals:
    void message(const QString &text);
    void currentExecutableChanged();
    void invalidateDisplayWindows();
    void fileLinesChanged(const Path &path, int line, int delta);
    void fileSaved(const Path &path);
    void stoppingDebugger();

protected:
    void timerEvent(QTimerEvent *event) override;

    // The status bar's run-state and activity panes, which the target's window fills.
    TextIconLabel *runStatePane() const;
    TextIconLabel *activityPane() const;



private:
    // ==== end construction ====

    // ==== documents: editors, opening, window list ====
public:
    // The editors' lookups, focus order, window list and close commands; the editor slots and
    // lookups below forward to it.
    EditorManager *editorManager() const;

    int interfaceStyle() const;
    // The mode the document area is in: 0 workspace, 1 tabbed, 2 single, -1 none yet.
    int documentStyle() const;
    VeskTabGroup *activeTabGroup(bool fallback) const;
    QWidget *activeDocumentWindow(bool fallback) const;
    Edit *activeEdit(bool fallback) const;
    CodeEdit *currentEdit(int mode) const;
    void editors(QList<Edit *> &list) const;
    QList<Edit *> editors() const;
    void codeEditors(QList<CodeEdit *> &list) const;
    QList<CodeEdit *> codeEditors() const;
    Edit *findEditor(const Path &path) const;
    CodeEdit *findCodeEditor(const Path &path, DebugModes::debugMode debugMode) const;
    CodeEdit *firstCodeEditorOfMode(DebugModes::debugMode debugMode) const;
    CodeEdit *findCodeEditorBySuffix(const Path &path, DebugModes::debugMode debugMode) const;
    CodeEdit *findCodeEditorByDebugPath(const Path &path) const;
    QList<QWidget *> documentWindowsByFocus();
    void clearExecutionMarkers();
    void moveCaptionedChildrenToTabGroup(const char *className);
    virtual void stepWindow(int step);
    virtual void stepTabGroup(int step);
    // Next/Previous Tab Group's eight places: three left sites, the documents, Bottom, three right.
    QList<VeskTabGroup *> tabGroupCycle() const;
    QMdiArea *mdiWorkspace() const;
    VeskTabGroup *firstTabGroup() const;
    VeskTabGroup *lastTabGroup() const;
    QWidget *browserWindow() const;

    static bool isPlainText(const Path &path);
    CodeEdit *newCodeEdit();
    CodeEdit *newHTMLEdit();
    BinaryEdit *newBinaryEdit();
    QStringList openFileNames(const QString &hint, const QString &fileName, const QString &caption,
                              const QString &defaultExtension);
    CodeEdit *newUntitledTextFile(const QString &pattern);
    BinaryEdit *newUntitledBinaryFile();
    void showSourcePosition(const Path &path, int line, int column, bool centre);
    static void addRecentFile(const Path &path);
    bool edit(FileType *type, const Path &path, int extra) override;


public slots:
    CodeEdit *lastCodeEdit() const;
    void updateEditor();
    void multipleDocumentInterface();
    void tabbedDocumentInterface();
    void singleDocumentInterface();
    void interfaceChanged();
    VeskTabGroup *newHorizontalTabGroup();
    virtual void windowNextClicked();
    virtual void windowPrevClicked();
    virtual void windowNextTabGroupClicked();
    virtual void windowPrevTabGroupClicked();
    void windowWindowsClicked();
    void fileCloseClicked();
    virtual void windowCloseAllClicked();
    virtual void closeAllUneditedWindows();
    virtual void closeOtherWindows();
    void editTabContextMenuRequested(QWidget *page, const QPoint &position);
    void addWindow(QWidget *window);
    void editorDestroyed(QObject *object);

    Edit *openFile(const Path &path, bool addToRecent = true, Edit::ModState modState = Edit::Writable);
    CodeEdit *openTextFile(const Path &path, bool addToRecent = true, Edit::ModState modState = Edit::Writable,
                           const QString &text = QString(), const QPixmap &icon = QPixmap());
    Edit *openBinaryFile(const Path &path, bool addToRecent = true, Edit::ModState modState = Edit::Writable,
                         const QPixmap &icon = QPixmap());
    Edit *openHTMLFile(const Path &path, bool addToRecent = true, Edit::ModState modState = Edit::Writable,
                       const QPixmap &icon = QPixmap());
    Edit *openDatasheetFile(const Path &path, bool addToRecent = true, const QPixmap &icon = QPixmap());
    void editFile(const Path &path, bool addToRecent = true);
    void fileOpenFileClicked();
    void fileOpenTextFileClicked();
    void fileOpenBinaryFileClicked();
    void fileOpenHTMLFileClicked();
    virtual void newBlankFile();
    virtual void pasteNewDocument();
    // The current code editor's selection (without one and with automatic selection, the caret's
    // line) in a new untitled document; a cut also takes it out of the editor (undoable there), the
    // clipboard left as it is.
    void cutToNewDocument();
    void copyToNewDocument();
    void goToHeader();
    void locateTextEditor(const QString &fileName, int column, int line);

    void updateEditInfo(Edit *edit);
    void updateEditInfo();
    virtual void refreshEditors();
    bool saveAll();
    void fileSaveAllClicked();
    void fileSaveAllAndExit();
    void refreshWindowActions();
    void selectEditorByIndex();
    virtual void editorFocused();
    virtual void editorRenamed(Edit *edit);
    virtual void editorSaved(Edit *edit);
    // The clipboard ring's paste: pasteText(const QString&), declared with the connection step's
    // receivers, hands its text here.
    void pasteTextIntoEditor(const QString &text);

private:
    void tabDocumentInterface(int style);


    // ==== end documents ====

    // ==== solution: solution, session, routing, messages ====
public:
    Q_PROPERTY(QString buildConfiguration READ buildConfiguration WRITE setBuildConfiguration)
    Q_PROPERTY(QString activeProject READ activeProjectText WRITE setActiveProjectText)
    Q_PROPERTY(QString fileDialogInitialDirectory READ fileDialogInitialDirectory
                   WRITE setFileDialogInitialDirectory)
    Q_PROPERTY(QString fileDialogDefaultFilter READ fileDialogDefaultFilter WRITE setFileDialogDefaultFilter)

public:
    // Closes the loaded solution (asking first), then loads the file and the session beside it.
    void openSolution(const QString &path);
    // True when the solution may be closed, and then it has been; false when refused or declined.
    // A Cancel in the session-file question leaves by VeskCancelException.
    virtual bool queryCloseSolution(const QString &caption);
    // The session file of the loaded solution; empty without one.
    QString sessionFileName() const;
    // The project explorer's side of the solution; a stand-in over the project system until one is
    // set. The window does not own an explorer that is set.
    class SolutionWindow *solutionWindow();
    void setSolutionWindow(class SolutionWindow *window);
    DebuggerHost::RunState debugState() const;

    // Stored properties written to and read from the session file.
    QString buildConfiguration() const;
    void setBuildConfiguration(const QString &name);
    QString activeProjectText() const;
    void setActiveProjectText(const QString &name);
    QString fileDialogInitialDirectory() const;
    void setFileDialogInitialDirectory(const QString &folder);
    QString fileDialogDefaultFilter() const;
    void setFileDialogDefaultFilter(const QString &name);

    // One existing file chosen in the window's open dialog; empty when cancelled.
    QString openFileName(const QString &hint, const QString &fileName, const QString &caption,
                         const QString &extension);

    // Opening a file by its type: a package is installed, a binary file goes to the binary editor,
    // any other to the code editor; a solution is loaded.
    bool view(class FileType *type, const Path &path, int extra) override;
    bool load(FileType *type, const Path &path, int extra) override;
    virtual void runNewProjectDialog(ProjectElement *solution, bool emptySolution);

    // Sets and shows the run state: 0 idle, 1 building, 2 running, 3 stopped (VeskWindowDebug.cpp).
    virtual void setStatusDisplay(DebuggerHost::RunState state);
    // Installs one package file; with reportSuccess a status note names it (VeskWindowPackages.cpp).
    virtual void installPackage(const QString &fileName, bool reportSuccess);

public slots:
    void fileOpenSolutionClicked();
    void openSolutionFromSourceCodeControl();
    void openLastProject();
    virtual void setCurrentProject(const QString &path);
    void closeSolution();
    // False when no session was written: Ignore or Cancel after a failure.
    bool saveSession();
    // Closes the window, which asks about the solution first.
    void exit();
    void enableDisplay(bool enable);

    void showMessage(const QString &text);
    void showNote(const QString &text);
    void showWarning(const QString &text);
    void showError(const QString &text);
    void displayError(const QString &text);

    void toolDiffClicked();
    void keyboardMapClicked();
    void viewEditorProperties();
    void toolOptionsClicked();
    // The external tools dialog lives with the tool windows, above this library: the product's
    // window opens it.
    virtual void toolConfigureClicked();
    void findInFiles();
    void findInProjectDirectoryFiles();
    void helpAboutClicked();
    virtual void buildInformationClicked();
    void customize();

    void handleMessage(const QString &message);

protected:
    void closeEvent(class QCloseEvent *event) override;
    void keyPressEvent(class QKeyEvent *event) override;
    // Asks about each modified code editor; those answered No are collected, not yet discarded.
    bool querySaveCodeEditors(QList<QPointer<QWidget>> &discarded);
    bool querySaveSolution();

private:
    friend class VeskWindowSessionHost;

public:
    // Puts the solution at the head of the recent projects (VeskWindowBuild.cpp).
    void addRecentProject(const QString &path);
    // ==== end solution ====

    // ==== help: help and web pages, PDF documents, packages, file types ====
public:
    // The dispatcher (HelpUrl.h says what an address means); pages go to the help window, made
    // on first use. Links from pages reach it through helpLinkClicked.
    void showURL(const QString &url, bool addToHistory, bool raise = true);
    HelpPageView *helpWindow();
    // The viewer of that file (exact name), made and added to the document area when none shows it.
    PdfDocumentView *pdfViewer(const QString &fileName);
    void dynamicPage(const QString &url, QString &title, QString &text);
    QString currentURL() const;
    QString loadedURL() const;
    const QStringList &backList() const;
    const QStringList &forwardList() const;

    // Adds or removes the include of a package's index file in a master file of the installation;
    // false when the user chose Cancel after an error.
    bool registerInclude(bool add, const QString &folder, const QString &masterFile, const QString &rootTag,
                         const QString &registeredFile, bool createIfMissing);
    bool updatePackageInclude(bool add, const QString &folder, const QString &masterFile, const QString &rootTag,
                              const QString &registeredFile, bool createIfMissing);

public slots:
    void externalBrowserShowURL(const QString &url);
    void externalBrowserShowRedirect(const QString &key);
    void sendMail(const QString &address, const QString &subject, const QString &body);
    void previewText(const QString &html);
    void webBrowserContextMenuRequested(const QPoint &globalPos);
    void helpWindowDestroyed();
    void linkHighlighted(const QString &link);
    // A link activated in the help window: made absolute against the page on show.
    void helpLinkClicked(const QString &link);
    void runFile(const Path &path);

public:
    // Run and compile of a file type: nothing to do here, done exactly when a project file is
    // given. (Build keeps the handler's answer: its name is the build command's slot.)
    bool run(FileType *type, const Path &path, int extra) override;
    bool compile(FileType *type, const Path &path, int extra) override;

private:
    // ==== end help ====

    // ==== scripts: script contexts, the "Vesk" object, keyboard macros (VeskWindowScripts.cpp) ====
public:
    // Equips an IDE script context, the script system's and the JavaScript console's: "Vesk",
    // "Script" and "WScript" (Echo writes to the installed JavaScript console), "Breakpoint" (the
    // breakpoints window's) and "Debug" over scriptDebugger(). The context keeps the objects'
    // classes as long as it lives.
    virtual void initScriptContext(ESContext *context);
    // "Vesk" with Delay and SetError; the installation folder joins the folders load searches.
    virtual ESObject *defineScriptObject(ESContext *context);
    // Delay waits at most 60 seconds and ends early on a stop request; SetError throws its text.
    void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    // The debugger the scripts' "Debug" object drives: the program's debugger, while there is one.
    virtual SymbolicDebuggerInterface *scriptDebugger() const;

private:
    // ==== end scripts ====

    // ==== menus: undo and redo drop-downs, logs, tool bars, dock area (VeskWindowMenus.cpp) ====
public:
    // One item per tool bar with a caption, checked while it is shown.
    void addToolBarItems(QMenu *menu);
    // The configuration's "ViewMenu", made once, at that place.
    bool showDockMenu(const QPoint &globalPos);

public slots:
    // Undoes (redoes) steps + 1 steps of the current code editor.
    void undoMultiple(int steps);
    void redoMultiple(int steps);
    void logWindowSelected(int id);

protected:
    QMenu *createPopupMenu() override;

private:
    // ==== end menus ====

    // ==== navigation: source navigation history (VeskWindowNavigation.cpp) ====
public:
    using SourcePosition = EditorManager::SourcePosition;
    // Records where the caret of the current code editor is, then shows the target centred.
    void navigateToSourcePosition(const SourcePosition &target);

private:
    // ==== end navigation ====

    // ==== docking: docking, modes, layout ====
public:
    // Dock sites: 0 TopLeft, 1 MiddleLeft, 2 BottomLeft, 3 Bottom, 4 TopRight, 5 MiddleRight,
    // 6 BottomRight; 7 is Floating (in no site).
    // Registers a dock window: last page of the site with its tab not shown, and its site and
    // per-workspace visibility settings defined.
    virtual void dockWindow(QWidget *window, int site, bool showInEditing, bool showInDebug, bool showInFullScreen);
    // A dock window built in the place of its stand-in: its tab, shown or not and current or not,
    // and its site and visibility settings.
    void replaceDockWindow(QWidget *standIn, QWidget *window);
    // The dock windows' panes as start-up hands them over, by registry name.
    class PaneTable &panes() const;
    // Moves the window into the site at the tab position (-1 appends) with its tab shown, and
    // stores the site.
    virtual void placeWindow(QWidget *window, int site, int position);
    // Every dock window of the current workspace to its stored site.
    void placeWindows();
    virtual void focusEdit(Edit *edit);
    QWidget *currentDockWindow() const;
    // The dock site that holds the focus; null when none does.
    VeskDockSite *activeDockSite() const;
    // Reparents every captioned descendant of that class into the multiple-window area.
    void moveCaptionedChildrenToWorkspace(const char *className);

    // Workspace 1 Editing, 2 Debug, 4 Full Screen.
    void setWorkspaceMode(int mode);
    QMap<QObject *, class PropertyValue *> &currentDockVisibilities();
    QList<QWidget *> visibleToolWindows();

    // Side bars of the collapsed mode: one button per shown dock window with an icon.
    void rebuildSlideBars();
    void updateCollapsedBars();
    // Buttons of one site's windows; a separator goes before them when an earlier site of the
    // strip gave buttons. Returns the number added.
    int addSlideButtons(VeskDockSite *site, QFrame *strip, QVBoxLayout *layout, bool &separatorPending);

    void applySplitterSizes();
    void restoreSplitterSizes();
    void saveDockSiteFronts();
    void restoreDockSiteFronts();
    // The start-up step "Restoring Layout...": tool bars, panes, geometry, window state, dock
    // windows, fronts and splitters; from here on the window follows every setting change.
    void restoreLayout();

public slots:
    virtual void focusWindow(QWidget *window);
    void showWindow(QWidget *window);
    virtual void showWindow(QWidget *window, bool activate);
    virtual void hideWindow(QWidget *window);
    void updateWindowVisibilities();
    void dockTopLeft();
    void dockMiddleLeft();
    void dockBottomLeft();
    void dockBottom();
    void dockTopRight();
    void dockMiddleRight();
    void dockBottomRight();
    void dockHide();
    void dockTabContextMenuRequested(QWidget *window, const QPoint &globalPos);
    void dockedWidget(VeskDockSite *site, QWidget *window);
    void undockedWidget(VeskDockSite *site, QWidget *window);
    void tileVertically();
    void tileHorizontally();
    void cascade();
    virtual void slideWindow(QWidget *window);
    virtual void slideWindowNow();
    virtual void unslide();
    virtual void unslideNow();
    void defaultLayout();
    void reverseLayout();
    void toggleCollapse();
    void viewFullScreenToggled(bool on);
    void exitFullScreenMode();
    void floatClosed(class VeskFloatingWindow *floating);
    virtual void settingChanged(const QString &key);

protected:
    void changeEvent(QEvent *event) override;

private:


    // ==== end docking ====

    // ==== state: GUI state, events, printing ====
public:
    // Feeds an editor's messages, state changes, tips, help and clipboard texts to the status bar,
    // this window, the settings and the clipboard ring.
    void connectCodeEditor(CodeEdit *editor);
    // The application-wide filter: focus tracking, the Control key, the keypad cut and copy keys.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Dock windows, the most recently focused first; dockWindowsByFocus also lists the windows
    // shown in the current workspace that were never focused, and drops the hidden ones.
    const QList<QWidget *> &dockFocusOrder() const;
    QList<QWidget *> dockWindowsByFocus();

public slots:
    void updateGUI();
    void updateGUI(QWidget *widget);
    virtual void saveSettings();
    virtual void clearClipboard();
    virtual void pageSetup();
    virtual void print();
    virtual void printPreview();
    // Applies the stored colour scheme to the code editors and the text logs.
    void updateColorScheme();

protected:
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:


    // ==== end state ====

    // ==== tool windows: output pages, find in files, bookmarks (VeskWindowToolWindows.cpp) ====
public:
    // The find-in-files dialog of the tool windows, reached by name (setFindText, setFolder,
    // stopSearch); its message signal goes to the status bar. The window owns it.
    void setFindFilesDialog(QDialog *dialog);
    // The same, made by the maker when first asked for (find in files), not at start.
    void setFindFilesDialogMaker(std::function<QDialog *()> make);
    // The dock window "Output", or null.
    QWidget *outputWindow() const;
    // The output window as a pane: the one handed over under "OutputWindow", else the first output
    // window below the application's windows; null when there is none.
    class OutputPane *outputPane() const;
    // Adds the log as a page of the output window and connects it: located results open their file
    // at their line, its messages go to the status bar, and the edits of files reach its line
    // tracker. addPlainOutputLog leaves out the error, warning and note texts.
    void addOutputLog(QWidget *log, const QString &caption);
    void addPlainOutputLog(QWidget *log, const QString &caption);
    // Raises the page of that caption and shows the output window.
    void showOutputLog(const QString &caption);
    // Every source editor below the window, in object-tree order.
    QList<CodeEdit *> openCodeEdits() const;
    // Asks the running searches to stop; true when one was running, and then the close is tried
    // again once it has ended.
    bool stopSearches();

public slots:
    // An editor's line count changed: fileLinesChanged with its file.
    void editorLinesChanged(int line, int delta);
    // ==== end tool windows ====

    // ==== option, workspace and project dialogs (VeskWindowProjectDialogs.cpp) ====
public:
    // A new options dialog over the window, for the caller to run and delete.
    virtual class EnvironmentOptionsDialog *createEnvironmentOptionsDialog();
    // The source editor's option pages, for the options dialogs.
    class EditorOptionPages *editorOptionPages() const;
    // The new-file dialog for a file that joins the project (none: no project).
    virtual void newFileTemplates(ProjectElement *project);
    // Files chosen in the open dialog join the project; nothing without one.
    virtual void addExistingItems(ProjectElement *project);

public slots:
    void viewEnvironmentOptionsDialog(const QString &page);

private:
    // ==== end option, workspace and project dialogs ====

    // ==== build and debug: recent lists, build commands, debug commands and locating
    // (VeskWindowBuild.cpp, VeskWindowDebug.cpp, VeskWindowLocate.cpp, VeskWindowDebugSource.cpp) ====
public:
    Q_PROPERTY(QStringList debugSearchPath READ debugSearchPath WRITE setDebugSearchPath)
    Q_PROPERTY(QStringList debugSearchFileMap READ debugSearchFileMap WRITE setDebugSearchFileMap)

    // Recent lists and the active project and configuration.
    void pruneRecentLists();
    // The project window's active project, and the element of its current item; null when none.
    ProjectElement *activeProject() const;
    ProjectElement *selectedElement() const;
    // The visible configurations of the active project's solution, "Common" when there are none.
    QStringList configurationNames() const;

    // Building. runBuild and cleanBuild take the configuration of the tool bar's box.
    bool runBuild(const QString &text, ProjectElement *element, bool batch, bool rebuild, bool always,
                  bool withDependencies, bool notLinkOnly);
    void cleanBuild(const QString &text, ProjectElement *element, bool batch, bool withDependencies);
    void clearAndShowBuildLog();
    // The builds' owner: the command table behind the build actions and its runs.
    class BuildManager &buildManager() const;
    // Progress reports of long operations; a report with a title starts a run, nested in a running
    // one. The log (may be null) gets a group per run.
    void displayProgress2(int done, int total, const char *title, const char *unit, class BuildLogInterface *log);
    // The log page "&Target Log"; the debugging main window makes a build log of it.
    virtual QWidget *createTargetLog();

    // Debugging. The start operations are the debugging main window's; here they do nothing.
    virtual void startDebugging(ProjectElement *project, const QString &configuration, bool reset, bool load,
                                bool stepInto);
    virtual void startWithoutDebugging(ProjectElement *project, const QString &configuration);
    virtual void verifyDownload(ProjectElement *project, const QString &configuration);
    // Called back by startDebugging once the program is on the target, before it runs.
    void beginDebugging(ProjectElement *project);
    void endDebugging();
    // While debugging, asks whether to stop the debugger and stops it; false when declined.
    virtual bool queryStopDebugging();
    // What the selected or connected target can do; the debugging main window answers.
    virtual bool isTargetConnected() const { return false; }
    virtual bool isTargetSelected() const { return false; }
    virtual bool targetCanDebug() const { return true; }
    virtual bool targetCanAttach() const { return true; }
    virtual bool targetCanRun() const { return true; }
    virtual bool targetCanLoad() const { return true; }
    virtual bool targetCanAccessMemory() const { return true; }
    virtual bool targetCanVerify() const { return true; }
    virtual bool hasTarget() const { return false; }
    SymbolicDebuggerInterface::debugMode debugMode() const;
    // The debug session: its start commands, run state and selected frame.
    DebugSession *debugSession() const;
    // The selected frame, only while running or stopped.
    class Frame *currentFrame() const;
    int currentFrameIndex() const;
    void updateCallStackCombo(int index);
    virtual void clearCallStack();
    void refreshStatusDisplay();
    // Switches to the workspace mode unless it is current.
    void switchWorkspaceForDebug(int mode);

    // Locating the debugger's position.
    void locateEditor(class Frame *frame);
    CodeEdit *openDebugSourceEditor(const Path &file);
    CodeEdit *createDebugSourceEditor(const Path &file);
    CodeEdit *showDisassembly(const QString &range, quint32 address, bool flag);
    // The object file of the active project's executable, made on first use; null when none.
    class ObjectFileInterface *currentExecutable();
    virtual class ObjectFileInterface *createObjectFileInterface(const Path &path);

    // Finding source files for the debugger.
    Path findDebugSourceFile(const Path &file);
    // Line `line` (from 1) of a source file; a null text when it cannot be read or has no such line.
    QString sourceLine(const Path &file, int line);
    Path searchDebugSourcePath(const Path &file, const QStringList &folders);
    QStringList debugSearchPath() const;
    void setDebugSearchPath(const QStringList &path);
    QStringList debugSearchFileMap() const;
    void setDebugSearchFileMap(const QStringList &map);
    bool useMatchingRootDirectories() const;
    bool ignoreMissingSourceFiles() const;
    using SourceFileChooser = ::SourceFileChooser;

public slots:
    void recentFileSelected(int id);
    void recentProjectSelected(int id);
    void activeProjectSelected(int id);
    void activeConfigurationSelected(int id);
    void setActiveProject(const QString &name);
    void buildActiveProject();
    void preprocess();
    void appendTargetLog(const QString &text);
    void displayProgress(int done, int total, const char *title, const char *unit);

    void updateDebugActions();
    void checkDebugDisplays();
    // Breakpoints changed: every source editor works its marks out again.
    void breakpointsChanged();
    void resetCard();
    void newBreakpoint();
    void debugEditSearchPaths();
    void dataTipRequested(CodeEdit *edit, int line, const QString &text);
    void marginTipRequested(CodeEdit *edit, int line);

signals:
    // A debug session starts for the project and configuration: the debugger windows prepare.
    void startingDebugger(ProjectElement *project, const QString &configuration);

private:
    friend class WindowBuildHost;
    // The stop shown again: breakpoint states, the call stack, the autos, frame 0 selected.
    void updateDebugState();

    // ==== end build and debug ====
};

// The window's helpers that need no window.
// The question asked when an open file changed on disk (and here too, with modifiedHere).
QString reloadQuestionText(const Path &path, bool modifiedHere);
// The help window's text size after one step up (step > 0) or down from size.
int nextTextSize(int size, int step);
// The maker's redirect address of a key; the endpoint is a setting of the installation
// (KESTRUN_REDIRECT_ENDPOINT) unless one is set here.
QString redirectAddress(const QString &key);
void setRedirectEndpoint(const QString &endpoint);
// With KESTRUN_EVENT_LOG naming a file, one line per build result, located position, saved file,
// chosen project and configuration and program exit is appended to it, for the scripts that
// drive the IDE and the tests that watch them.
void logEvent(const QString &line);

// The process's main window, set as soon as its constructor has initialised its members.
extern VeskWindow *veskWindow;

// The window's list actions, filled by its constructor: the browser history links with the
// placeholder shown when there is no history, and the open-editor list with its placeholder.
extern VeskAction *historyLinkActions[20];
extern VeskAction *historyPlaceholderAction;
extern VeskAction *windowListActions[20];
extern VeskAction *windowListPlaceholderAction;

// Where the constructor registers the colouring parsers and the syntax checker: the source
// editor's registries unless another registrar was set (null restores them).
void setEditorLanguageRegistrar(EditorLanguageRegistrar *registrar);

// "Environment/General/Interface Style" as an index: 0 multiple windows, 1 tabbed, 2 single; -1
// for any other text.
int interfaceStyleIndex(const QString &text);
