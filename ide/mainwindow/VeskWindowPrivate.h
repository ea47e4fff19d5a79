#pragma once

// The main window's state, in the order it is made (and, reversed, destroyed): widgets of the
// window's frame, the browser history, the dock layout and its slide-out windows, and the owners of
// the editors, builds and debug session. Only the window's own sources see it.

#include "ide/mainwindow/DebugSessionWindowHost.h"
#include "ide/mainwindow/VeskWindow.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class VeskWindowCodeEditHost;

struct VeskWindow::Private
{
    explicit Private(VeskWindow *window);
    ~Private();
    Private(const Private &) = delete;
    Private &operator=(const Private &) = delete;

    VeskWindow *const q;
    FileTypeRegistry m_fileTypes{q};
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
    QRect m_normalGeometry;
    FileDialog *m_fileDialog = nullptr;
    QWidget *m_targetLog = nullptr;
    bool m_displayEnabled = false;
    QPointer<VeskTabGroup> m_documentTabGroup;
    QPointer<QWidget> m_lastFocusedEditor;
    QWidget *m_documentArea = nullptr;
    QSplitter *m_mainSplitter = nullptr;
    QSplitter *m_leftSplitter = nullptr;
    QSplitter *m_middleSplitter = nullptr;
    QSplitter *m_rightSplitter = nullptr;
    VeskDockSite *m_dockSites[7] = {};
    DropdownAction *m_newFileDropdown = nullptr;
    DropdownAction *m_pasteDropdown = nullptr;
    DropdownAction *m_debugDropdown = nullptr;
    DropdownAction *m_openFileDropdown = nullptr;
    DropdownAction *m_textSizeDropdown = nullptr;
    DropdownAction *m_windowListDropdown = nullptr;
    DropdownAction *m_veskWindowDropdown = nullptr;
    QPointer<QWidget> m_dockMenuWindow;
    QDialog *m_findFilesDialog = nullptr;
    std::function<QDialog *()> m_makeFindFilesDialog;
    QString m_highlightedLink;
    VeskStatusBar *m_statusBar = nullptr;
    QString m_sessionProject;
    int m_controlKeyHeld = 0;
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
    bool m_destroying = false;
    QSignalMapper *m_buildMapper = nullptr;
    int m_clockTimerId = 0;
    std::unique_ptr<UiHost> m_host;
    // The first document tab group is m_documentTabGroup and the browser m_webBrowser; the focus
    // order, the last document tab group and the last code editor are the editor manager's.
    QPointer<QMdiArea> m_mdiWorkspace;
    // Goes after the documents' connections end, before the window's children.
    std::unique_ptr<EditorManager> m_editorManager = std::make_unique<EditorManager>(q);
    // The context of every connection from a document to the window; declared last of the
    // documents' members so it goes first.
    std::unique_ptr<QObject> m_docsGuard;
    // Shared so that the window's other sources need not see the stand-in's class.
    std::shared_ptr<class ProjectSystemSolutionWindow> m_ownSolutionWindow;
    SolutionWindow *m_solutionWindow = nullptr;
    QStringList m_heldMessages;
    bool m_deliveringMessages = false;
    bool m_linkFromPage = false;
    std::unique_ptr<IdeScriptHooks> m_scriptHooks;
    QPointer<QUndoWidget> m_undoDropdown;
    QPointer<QUndoWidget> m_redoDropdown;
    VeskPopupMenu *m_dockMenu = nullptr;
    // The source editor's way to this window.
    std::unique_ptr<class VeskWindowCodeEditHost> m_codeEditHost;
    // Goes with the members, before the window's children: the host is uninstalled and the
    // watches on slide windows end before any child is deleted.
    struct HostGuard
    {
        explicit HostGuard(VeskWindow *window);
        ~HostGuard();
        class VeskWindowHost *host;
        QObject *slideWatch;
        class PaneTable *panes;
        QList<QObject *> watched;
    };
    struct SlideOrigin
    {
        VeskDockSite *site = nullptr;
        int tabIndex = -1;
        bool tabShown = false;
        bool wasCurrent = false;
    };
    QPointer<QWidget> m_currentDockWindow;
    SlideOrigin m_slidOrigin;
    QPointer<QAction> m_leaveFullScreenItem;
    QList<QPointer<QWidget>> m_visibleToolWindows;
    // Installed with the members, before the constructor builds the window, so the window's named
    // actions and widgets reach the registry through it.
    HostGuard m_hostGuard{q};
    QList<QWidget *> m_dockFocusOrder;
    std::unique_ptr<class BuildManager> m_buildManager;
    std::unique_ptr<DebugSession> m_debugSession = makeDebugSession(*q);
    // While the connection step runs: the objects of each class it asks for, found in one walk.
    const QHash<QByteArray, QList<QObject *>> *m_peerIndex = nullptr;

    void buildCentralWidget();
    void createListActions();
    void createInsertActions();
    void createNamedMenusAndWidgets();
    void createStatusBarPanes();
    void setInitialActionStates();
    void setRecordingActionStates();
    void attachDropdownMenus();
    void addLogs();
    // The objects of a connection row's class name: the main window's own parts by their names.
    QList<QObject *> windowPeers(const char *className) const;
    void connectWindows();
    void connectActions();
    void setInterfaceStyle(int style);
    QSize documentFrameSize() const;
    bool refuseSecondType(const Path &path, QWidget *existing);
    void registerMemoryMapFileTypes();
    void placeNewEditor(QWidget *window, Edit *edit, const QPixmap &icon, Edit::ModState modState, const Path &path,
                        bool addToRecent);
    // The context of every connection from a document to the window.
    QObject *docsGuard();
    // saveSession inside a close: a Cancel leaves by VeskCancelException.
    bool writeSession();
    void deliverHeldMessages();
    void displayHelpPage(const QString &url, bool addToHistory, bool raise);
    void updateBrowserHistory(bool addToHistory);
    QStringList choosePackageFiles(const QString &caption, const QString &accept);
    void installScriptHooks();
    void endRecording(bool keep);
    void fillHistoryMenu(VeskPopupMenu *menu, bool undo);
    int siteIndex(const VeskDockSite *site) const;
    void dockCurrentWindowAt(int site);
    class PropertyValue *visibilitySetting(QWidget *window);
    void hideSideSites();
    // Shows the site when it is hidden with shown windows in it (not a collapsed side column).
    void showOccupiedSite(int index);
    QWidget *frontPage(int site) const;
    void updateStatusBarPanes();
    void applyLargeIcons();
    void returnSlidWindow();
    void makeRoomFor(QSplitter *column, QWidget *window);
    void trackSlideWindow(QWidget *window);
    void forgetSlideWindow(QObject *window);
    void trackFocusIn(QWidget *widget);
    bool takeKeypadKey(QKeyEvent *event);
    void trackNormalGeometry();
    // The document window the print commands fall back on.
    QWidget *printDocumentWindow() const;
    // The options dialog at the named page, or at the last one shown when page is null.
    void runEnvironmentOptionsDialog(const QString *page);
    void runNewProjectDialogRequest(const struct NewProjectDialogRequest &request);
    // The project of the active-project box (else the solution's first), or null.
    ProjectElement *activeProjectElement() const;
    void connectBuildCommands();
    // Cut or copy to a new document.
    void selectionToNewDocument(bool cut);
    void fillActiveProjectCombo(ProjectElement *project);
    void setStatusPaneForState(DebuggerHost::RunState state);
    // The build pane's first cell while the counts are all 0: " Building ", " Built OK " or nothing.
    void showBuildState();

    bool isWindowHidden() const;
    // Set first by the destructor: the event filter then lets every event pass.
    bool isDestroying() const;
    QSignalMapper *buildMapper() const;
    QWidget *documentArea() const;
    FileDialog *fileDialog() const;
    // Made now if it was left to its maker.
    QDialog *findFilesDialog();
    int fullScreenMenuId() const;
    int webBrowserTextSize() const;
    // The focused code editor, else the last focused one; null when none.
    CodeEdit *currentCodeEdit() const;
    // Puts a document into the workspace in a frame of its own at (0, 0): the frame closes the
    // editor through the editor's close and goes with it.
    void moveDocumentToWorkspace(QWidget *window);
    void setBrowserWindow(QWidget *window);
    // A memory-map or section-placement file in the memory-map editor; a register description as a
    // datasheet (without a picture, the binary file's).
    bool openMemoryMapFile(const Path &path, bool showAddresses);
    // Before another solution opens: the current one closed, or false when the user kept it.
    bool closeSolutionForAnother();
    bool isDisplayEnabled() const;
    HelpPageView *existingHelpWindow() const;
    // True when the package was installed; failures and cancels are reported to the user.
    bool installPackageFile(const QString &fileName);
    // The latest drop-downs of "UndoMenu" and "RedoMenu"; they live in their menus.
    QUndoWidget *undoDropdown() const;
    QUndoWidget *redoDropdown() const;
    void setCurrentDockWindow(QWidget *window);
    bool isCollapsed() const;
    QWidget *pendingSlideWindow() const;
    QWidget *slidOutWindow() const;
    // The mouse is over the slid-out window: it stays out.
    void keepSlidWindowOpen();
    QFrame *collapseBar(bool left) const;
    QSplitter *mainSplitter() const;
    // The middle column: the document area above the Bottom site.
    QSplitter *centralSplitter() const;
    bool isControlKeyHeld() const;
    // The geometry of the window while it was last neither minimized, maximized nor full screen.
    QRect lastNormalGeometry() const;
    void locateDisassemblyAt(quint32 address);
};
