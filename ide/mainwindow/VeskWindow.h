#pragma once

#include "ide/app/SessionFile.h"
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

#include <memory>

class CodeEdit;
class DropdownAction;
class Edit;
class EditorLanguageRegistrar;
class FileDialog;
class FindFilesDialog;
class Frame;
class OutputLog;
class ProjectElement;
class QComboBox;
class QSignalMapper;
class QFrame;
class QLabel;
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

    // ==== mw-core: construction, actions, menus, tool-bar widgets ====
public:
    // Sets the hidden flag (tool bars then stop recording their visibility), then hides.
    void hide();
    bool isWindowHidden() const { return m_windowHidden; }
    // Set first by the destructor: the event filter then lets every event pass.
    bool isDestroying() const { return m_destroying; }

    // Text the build command appends to "Build complete" for a built project; empty here.
    virtual QString buildResultText(ProjectElement *project, const QString &configuration);

    // Connects the action table to the window's slots and attaches the drop-down menus.
    virtual void createActions();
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
    QSignalMapper *buildMapper() const { return m_buildMapper; }
    OutputLog *targetLog() const { return m_targetLog; }

    VeskStatusBar *veskStatusBar() const { return m_statusBar; }
    VeskDockSite *dockSite(int index) const { return (index >= 0 && index < 7) ? m_dockSites[index] : nullptr; }
    const QWidgetList &tabGroups() const { return m_tabGroups; }
    QWidget *documentArea() const { return m_documentArea; }
    FileTypeRegistry &fileTypes() { return m_fileTypes; }
    FileDialog *fileDialog() const { return m_fileDialog; }
    FindFilesDialog *findFilesDialog() const { return m_findFilesDialog; }
    int fullScreenMenuId() const { return m_fullScreenMenuId; }
    int workspaceMode() const { return m_workspaceMode; }
    int runState() const { return m_runState; }
    int webBrowserTextSize() const { return m_webBrowserTextSize; }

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
    void debugRestartClicked();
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
    void searchForFile();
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
    void build(int code);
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

    // Members in construction order.
    int m_debugDisplayMode = 0;
    SessionObjectRegistry m_sessionObjects;
    FileTypeRegistry m_fileTypes;
    bool m_windowHidden = false;
    QToolButton *m_undoButton = nullptr;
    QToolButton *m_redoButton = nullptr;
    VeskPopupMenu *m_logMenu = nullptr;
    VeskPopupMenu *m_toolbarMenu = nullptr;
    VeskPopupMenu *m_recentFilesMenu = nullptr;
    VeskPopupMenu *m_recentProjectsMenu = nullptr;
    VeskPopupMenu *m_undoMenu = nullptr;
    VeskPopupMenu *m_redoMenu = nullptr;
    VeskPopupMenu *m_activeProjectMenu = nullptr;
    VeskPopupMenu *m_buildConfigurationMenu = nullptr;
    VeskPopupMenu *m_windowsMenu = nullptr;
    QComboBox *m_browserHistoryCombo = nullptr;
    QComboBox *m_activeProjectCombo = nullptr;
    QComboBox *m_buildConfigurationCombo = nullptr;
    QComboBox *m_callFrameCombo = nullptr;
    QComboBox *m_disassemblyLocateCombo = nullptr;
    TextIconLabel *m_runStatePane = nullptr;
    TextIconLabel *m_activityPane = nullptr;
    TextIconLabel *m_buildPane = nullptr;
    QLabel *m_overwritePane = nullptr;
    QLabel *m_readOnlyPane = nullptr;
    TextIconLabel *m_caretPane = nullptr;
    QLabel *m_capsLockPane = nullptr;
    QLabel *m_numLockPane = nullptr;
    QLabel *m_scrollLockPane = nullptr;
    QLabel *m_clockPane = nullptr;
    QPointer<QWidget> m_webBrowser;
    QString m_currentURL;
    QString m_lastShownURL;
    QStringList m_browserBack;
    QStringList m_browserForward;
    int m_webBrowserTextSize = 8;
    int m_workspaceMode = 1;
    int m_fullScreenMenuId = 0x12345678;
    int m_runState = 0;
    QRect m_normalGeometry;
    FileDialog *m_fileDialog = nullptr;
    OutputLog *m_targetLog = nullptr;
    bool m_displayEnabled = false;
    QMap<QString, QString> m_debugSearchFileMap;
    Path m_sourceLineCachePath;
    QStringList m_sourceLineCache;
    bool m_autoStepping = false;
    int m_selectedFrameIndex = -1;
    Frame *m_selectedFrame = nullptr;
    bool m_eventFilterBypass = false;
    QPointer<VeskTabGroup> m_documentTabGroup;
    QPointer<QWidget> m_lastFocusedEditor;
    QWidget *m_documentArea = nullptr;
    QSplitter *m_mainSplitter = nullptr;
    QSplitter *m_leftSplitter = nullptr;
    QSplitter *m_middleSplitter = nullptr;
    QSplitter *m_rightSplitter = nullptr;
    VeskDockSite *m_dockSites[7] = {};
    QWidgetList m_tabGroups;
    DropdownAction *m_newFileDropdown = nullptr;
    DropdownAction *m_pasteDropdown = nullptr;
    DropdownAction *m_debugDropdown = nullptr;
    DropdownAction *m_openFileDropdown = nullptr;
    DropdownAction *m_textSizeDropdown = nullptr;
    DropdownAction *m_windowListDropdown = nullptr;
    DropdownAction *m_veskWindowDropdown = nullptr;
    QPointer<QWidget> m_dockMenuWindow;
    QTime m_progressStart;
    QString m_progressText;
    QString m_progressDetail;
    QStringList m_debugSearchPath;
    bool m_ignoreMissingSources = false;
    bool m_useSearchFileMap = true;
    FindFilesDialog *m_findFilesDialog = nullptr;
    QString m_highlightedLink;
    VeskStatusBar *m_statusBar = nullptr;
    QList<QPair<Path, int>> m_sourceBack;
    QList<QPair<Path, int>> m_sourceForward;
    QString m_sessionConfiguration;
    QString m_sessionProject;
    QList<QWidget *> m_editorActivation;
    QList<QWidget *> m_editorActivationPending;
    int m_controlKeyHeld = 0;
    QWidget *m_lastCodeEditor = nullptr;
    QDate m_clockDate;
    QFrame *m_leftCollapseBar = nullptr;
    QVBoxLayout *m_leftCollapseLayout = nullptr;
    QFrame *m_rightCollapseBar = nullptr;
    QVBoxLayout *m_rightCollapseLayout = nullptr;
    bool m_collapsed = false;
    QTimer *m_slideTimer = nullptr;
    QTimer *m_unslideTimer = nullptr;
    QWidget *m_windowToSlide = nullptr;
    QWidget *m_slidWindow = nullptr;
    void *m_currentExecutable = nullptr;
    bool m_destroying = false;

    QSignalMapper *m_buildMapper = nullptr;

    // The focused code editor, else the last focused one; null when none.
    CodeEdit *currentCodeEdit() const;

private:
    void buildCentralWidget();
    void createListActions();
    void createInsertActions();
    void createNamedMenusAndWidgets();
    void createStatusBarPanes();
    void setInitialActionStates();
    void setRecordingActionStates();
    void attachDropdownMenus();
    void addLogs();
    void connectWindows();
    void connectActions();
    int m_clockTimerId = 0;
    std::unique_ptr<UiHost> m_host;
    // ==== end mw-core ====

    // ==== mw-docs: editors, opening, window list ====
public:
    void multipleDocumentInterface();
    void tabbedDocumentInterface();
    void singleDocumentInterface();
public slots:
    void selectEditorByIndex();
    void closeAllUneditedWindows();
    void closeOtherWindows();
    void fileCloseClicked();
    void fileOpenBinaryFileClicked();
    void fileOpenFileClicked();
    void fileOpenHTMLFileClicked();
    void fileOpenTextFileClicked();
    void fileSaveAllAndExit();
    void fileSaveAllClicked();
    void interfaceChanged();
    void newBlankFile();
    void newHorizontalTabGroup();
    void pasteNewDocument();
    void windowCloseAllClicked();
    void windowNextClicked();
    void windowNextTabGroupClicked();
    void windowPrevClicked();
    void windowPrevTabGroupClicked();
    void windowWindowsClicked();
    // ==== end mw-docs ====

    // ==== mw-sol: solution, session, routing, messages ====
public slots:
    void showMessage(const QString &text);
    void displayError(const QString &text);
    void buildInformationClicked();
    void closeSolution();
    void customize();
    void exit();
    void fileOpenSolutionClicked();
    void findInFiles();
    void findInProjectDirectoryFiles();
    void helpAboutClicked();
    void keyboardMapClicked();
    void openSolutionFromSourceCodeControl();
    void toolConfigureClicked();
    void toolOptionsClicked();
    void viewEditorProperties();
    // ==== end mw-sol ====

    // ==== mw-dock: docking, modes, layout ====
public:
    // Dock sites: 0 TopLeft, 1 MiddleLeft, 2 BottomLeft, 3 Bottom, 4 TopRight, 5 MiddleRight,
    // 6 BottomRight; 7 is Floating (in no site).
    // Registers a dock window: last page of the site with its tab not shown, and its site and
    // per-workspace visibility settings defined.
    virtual void dockWindow(QWidget *window, int site, bool showInEditing, bool showInDebug, bool showInFullScreen);
    // Moves the window into the site at the tab position (-1 appends) with its tab shown, and
    // stores the site.
    virtual void placeWindow(QWidget *window, int site, int position);
    // Every dock window of the current workspace to its stored site.
    void placeWindows();
    virtual void focusEdit(Edit *edit);
    QWidget *currentDockWindow() const { return m_currentDockWindow; }
    void setCurrentDockWindow(QWidget *window) { m_currentDockWindow = window; }
    // Reparents every captioned descendant of that class into the multiple-window area.
    void moveCaptionedChildrenToWorkspace(const char *className);

    // Workspace 1 Editing, 2 Debug, 4 Full Screen.
    void setWorkspaceMode(int mode);
    QMap<QObject *, class PropertyValue *> &currentDockVisibilities();
    QList<QWidget *> visibleToolWindows();
    bool isCollapsed() const { return m_collapsed; }
    static bool isLayoutSwitching() { return s_layoutSwitching; }

    // Side bars of the collapsed mode: one button per shown dock window with an icon.
    void rebuildSlideBars();
    void updateCollapsedBars();
    // Buttons of one site's windows; a separator goes before them when an earlier site of the
    // strip gave buttons. Returns the number added.
    int addSlideButtons(VeskDockSite *site, QFrame *strip, QVBoxLayout *layout, bool &separatorPending);
    QWidget *pendingSlideWindow() const { return m_windowToSlide; }
    QWidget *slidOutWindow() const { return m_slidWindow; }
    QFrame *collapseBar(bool left) const { return left ? m_leftCollapseBar : m_rightCollapseBar; }
    QSplitter *mainSplitter() const { return m_mainSplitter; }
    // The middle column: the document area above the Bottom site.
    QSplitter *centralSplitter() const { return m_middleSplitter; }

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
    // Goes with the members, before the window's children: the host is uninstalled and the
    // watches on slide windows end before any child is deleted.
    struct HostGuard
    {
        explicit HostGuard(VeskWindow *window);
        ~HostGuard();
        class VeskWindowHost *host;
        QObject *slideWatch;
        QList<QObject *> watched;
    };
    struct SlideOrigin
    {
        VeskDockSite *site = nullptr;
        int tabIndex = -1;
        bool tabShown = false;
        bool wasCurrent = false;
    };
    int siteIndex(const VeskDockSite *site) const;
    void dockCurrentWindowAt(int site);
    class PropertyValue *visibilitySetting(QWidget *window);
    void hideSideSites();
    QWidget *frontPage(int site) const;
    void updateStatusBarPanes();
    void applyLargeIcons();
    void returnSlidWindow();
    void makeRoomFor(QSplitter *column, QWidget *window);
    void trackSlideWindow(QWidget *window);
    void forgetSlideWindow(QObject *window);

    QPointer<QWidget> m_currentDockWindow;
    SlideOrigin m_slidOrigin;
    QPointer<QAction> m_leaveFullScreenItem;
    QList<QPointer<QWidget>> m_visibleToolWindows;
    static bool s_layoutSwitching;
    // Last member: the host is installed once the window is built and goes before its children.
    HostGuard m_hostGuard{this};

    // from mw-docs, until it lands
public:
    void refreshEditors();
public slots:
    // from mw-state, until it lands
    void updateGUI(QWidget *widget);
    void updateColorScheme();
    // ==== end mw-dock ====

    // ==== mw-state: GUI state, events, printing ====
public slots:
    virtual void clearClipboard();
    virtual void pageSetup();
    virtual void print();
    virtual void printPreview();
    // ==== end mw-state ====
};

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
EditorLanguageRegistrar *editorLanguageRegistrar();

// "Environment/General/Interface Style" as an index: 0 multiple windows, 1 tabbed, 2 single; -1
// for any other text.
int interfaceStyleIndex(const QString &text);
