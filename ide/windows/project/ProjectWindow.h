#pragma once

#include "build/BuildWindows.h"
#include "ide/app/SessionFile.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/base/Pane.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class FileTypeRegistry;
class ObjectFileInterface;
class Path;
class ProjectItem;
class ProjectListView;
class ProjectPropertyOperations;
class PropertyClass;
class PropertyListViewItem;
class PropertyValueList;
class QAction;
class QMenu;
class QToolBar;
class QTreeWidgetItem;
class EnvironmentPropertyValue;
class SourceCodeControlConnection;
class SourceCodeControlHost;
class SourceCodeControlOwner;
struct SourceCodeControlFile;

// One undoable edit of the tree.
enum ProjectUndoOperation { Removed = 0, Added = 1, NameChanged = 2 };

struct ProjectUndoRecord
{
    ProjectItem *parentRow = nullptr; // NameChanged: the renamed row
    ProjectItem *row = nullptr;
    QString name;
    ProjectUndoOperation operation = Added;
};

// The project explorer: the solution's projects, folders and files as a tree, the active project
// and configuration, the editing commands of the tree and the solution's loading and saving. The
// session keeps the source-control login while one is open. The IDE's builder tells it each
// element's output files.
class ProjectWindow : public QWidget, public SessionObject, public ProjectWindowInterface, public SourceControlPane,
                      public ProjectPane
{
    Q_OBJECT

public:
    explicit ProjectWindow(QWidget *parent = nullptr);
    ~ProjectWindow() override;

    // The source-control connection: login and roots, never a stored password.
    SourceCodeControlConnection &sourceCodeControl() const;
    // The provider, the connection and the file operations the tree's rows are handed to.
    SourceCodeControlOwner &sourceCodeControlOwner() const { return *m_sourceControl; }
    bool isSourceCodeControlOpen() const;

    ProjectListView *listView() const { return m_listView; }
    // The file types behind the rows' icons and the open commands.
    static void setFileTypes(const FileTypeRegistry *registry);

    // The solution's life: reading fills the tree, closing empties it before the elements go.
    bool loadSolution(const QString &path);
    void closeSolution();
    // False when the file could not be written.
    bool saveSolution() override;
    // The file's row made current and shown.
    void selectFile(const Path &path) override { showFile(path); }
    // The row of the solution's file at that path asks its state again (after an editor saved it).
    void updateSourceCodeControlStatus(const Path &path) override;
    // Closes and reopens the solution of that path when its owner agrees (the main window asks
    // first); without one the window reloads it itself.
    void setSolutionReloader(std::function<void(const QString &)> reload) { m_reloadSolution = std::move(reload); }

    // Rows of the tree.
    ProjectItem *findItem(ProjectElement *element) const;
    ProjectItem *currentItem() const;
    ProjectElement *currentElement() const override;
    ProjectItem *activeProjectItem() const { return m_activeItem; }
    ProjectElement *activeProject() const override;
    const QString &configuration() const { return m_configuration; }
    ProjectItem *addItems(ProjectElement *first, ProjectItem *parent);
    ProjectItem *findItemByNames(ProjectItem *first, const QStringList &names, int index) const;
    static bool hasChildNamed(ProjectElement *element, const QString &name);
    static ProjectItem *findItemOfKind(ProjectItem *first, int kind);
    static bool isDescendant(ProjectItem *top, ProjectItem *row);
    void showFile(const Path &path);
    void removeRememberedItem(ProjectItem *row);

    // Additions that can be undone.
    ProjectItem *addFiles(ProjectItem *row, const QString &path);
    ProjectItem *addFolder(ProjectItem *parentRow, const QString &name, const QString &filter);
    ProjectItem *addProject(ProjectElement *project);
    // What the new-project dialog made: a new solution's rows at the top of the tree, a new
    // project's row under its solution's (made current, the active project).
    void showNewSolution(ProjectElement *solution);
    ProjectItem *showNewElement(ProjectElement *element);
    // The row of an element that another command added to the solution, made current; undo takes
    // the element out again.
    ProjectItem *addedElement(ProjectElement *element);
    // A row dragged onto a solution, project or folder row: moved there as cut and paste would move
    // it (two undo steps), the clipboard kept; false when that row cannot hold it.
    bool dropRow(ProjectItem *row, ProjectItem *target);
    // The directory's files as a folder of its name under parent, its sub-directories as folders in it.
    void importDirectoryTree(ProjectElement *parent, const QString &directory, QSet<QString> &visited);
    int undoCount() const { return m_undoList.size(); }
    int redoCount() const { return m_redoList.size(); }

    // What the builder reports: the output files of each element built, kept until cleared.
    void beginBuild(ProjectElement *element) override;
    void endBuild(ProjectElement *element) override;
    void setOutputFiles(ProjectElement *element, const QStringList &files) override;
    QStringList outputFiles(ProjectElement *element) const { return m_outputFiles.value(element); }
    // Drops the build marks of the element and the elements below it; all of them for null.
    void clearBuildResults(ProjectElement *element);
    ProjectItem *outputFilesNode(ProjectElement *element) const;

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

    // A row's state as the provider gives it; nothing unless connected.
    void updateSourceCodeControlStatus(ProjectItem *row);
    void queryChildStatuses(ProjectItem *row);
    void resetSourceCodeControlStatusTree(ProjectItem *row);
    static int countFileRows(ProjectItem *row);
    // Login, a repository solution chosen in the explorer, the roots, then the solution loaded and
    // fetched; its local path in solutionPath.
    bool openSolutionFromSourceControl(QString &solutionPath);

    // The context menu of a row as it would be shown; the caller owns it.
    QMenu *buildContextMenu(ProjectItem *row);
    // The window's own actions by object name ("ProjectFileOpenBinary", "CopyFileToProject", ...),
    // and the Options menu's toggles ("ProjectExplorerShowSizes", ...).
    QAction *ownAction(const QString &objectName) const;
    QMenu *optionsMenu() const { return m_optionsMenu; }

signals:
    void message(const QString &text);
    void warning(const QString &text);
    void activeProjectChanged(ProjectElement *project);
    void activeConfigurationChanged(const QString &name);
    // Progress of a source-control operation: (0, total, title, null) starts it, (done, 0, null,
    // null) for each file, (total, 0, null, null) ends it.
    void progress(int done, int total, const char *title, const char *unit);

public slots:
    ProjectItem *selectNode(ProjectElement *element);
    ProjectItem *getTopProjectItem() const;
    bool canUndo() const { return !m_undoList.isEmpty(); }
    bool canRedo() const { return !m_redoList.isEmpty(); }
    bool canCut() const { return canCopy(); }
    bool canCopy() const;
    bool canPaste() const;
    bool canRename() const;
    bool canDelete() const { return canCopy(); }
    bool newFolderAvailable() const override;
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void rename();
    void del();
    void remove() { del(); }
    void removeSelectedItem();
    void setActiveProject();
    void setActiveProject(ProjectItem *item);
    void setActiveProject(const QString &name);
    void setActiveProject(ProjectElement *element);
    void setActiveConfiguration(const QString &name);
    void refresh();
    void fileSaved(const Path &path);
    // Links an existing solution into the current row's solution.
    void importSolution();
    // Source control: the login and root mappings, logging out, asking every row again.
    void openSourceCodeControlSystem();
    void closeSourceCodeControlSystem() override;
    void refreshSourceCodeControlStatus();
    // Connect and Open Solution From while a provider is loaded; Disconnect and the explorer while
    // connected; the file commands as the current row's state allows.
    void updateSourceCodeControlActions() override;
    // The file commands on the current row, alone or with every file below it.
    void addToSourceControl();
    void checkOut();
    void checkInTo();
    void undoCheckOut();
    void getLatest();
    void addToSourceControlRecursive();
    void checkOutRecursive();
    void checkInToRecursive();
    void undoCheckOutRecursive();
    void getLatestRecursive();
    // The current file beside its repository version, in the difference dialog or the user's tool.
    void showDifferences();
    // The current file, its repository version and their common version through the merge tool.
    void merge();
    void showSourceCodeControlExplorer();
    // The current file's state asked afresh of the provider, shown in a box.
    void showSourceCodeControlFileStatus();
    // False when nothing was done or the user cancelled.
    bool executeSourceCodeControlOperation(int operation, ProjectItem *row, bool recursive, EnvironmentPropertyValue *inhibit);
    // Offers to reload the solution when one of its files changed on disk since the last look.
    void checkProjectChanged();
    // The current file row or solution row in the favorites window.
    void addToFavorites();
    // Runs the current file row's script; with the tree focused the Run Script command comes here.
    void runScript() { run(); }
    // The documentation page generated for the current file, project or solution, in the browser.
    void viewJavadoc();
    // The display options: each writes its setting; the tree follows through settingChanged.
    void setSortIndicatorDisplay(bool on);
    void setSizeDisplay(bool on);
    void setOutputFilesDisplay(bool on);
    void setDependenciesDisplay(bool on);
    void setConfigurationsDisplay(bool on);
    void setShowSourceCodeControlStatus(bool on);

protected slots:
    void newFolderClicked();
    // The current row among its siblings; only the tree's rows move, never the solution's elements.
    void moveTopClicked();
    void moveBottomClicked();
    void moveUpClicked();
    void moveDownClicked();
    void importDirectory();
    void open();
    void doubleClick();
    void edit();
    void run();
    void openAsText();
    void openAsBinary();
    void openAsHTML();
    void openAsDatasheet();
    void openInWebBrowser();
    // The file manager on the folder of the row's file.
    void openInExplorer();
    void disassemble();
    void preprocess();
    void showBuildInformation();
    void excludeFromBuild(bool on);
    // Copies a file from outside its project into the project directory and points the element at it.
    void copyFileLocally();
    void settingChanged(const QString &key);
    virtual void currentChanged(QTreeWidgetItem *item);
    virtual void contextMenuRequested(QTreeWidgetItem *row, const QPoint &position, int column);
    void itemRenamed(QTreeWidgetItem *row, int column);
    void valueChanged(PropertyListViewItem *item);
    void editProjectFileAsText();
    void saveProjectFileAs();

protected:
    // The entries a subclass adds to a row's menu; the base adds none.
    virtual QMenu *addContextMenuItems(QMenu *menu, ProjectItem *row, const QString &configuration);
    // A question in a warning box: the button pressed (VeskMessageBox codes).
    virtual int ask(const QString &caption, const QString &text, int button0, int button1 = 0, int button2 = 0);
    // "Cannot save solution": 0 Ignore, 1 Overwrite, 2 Cancel.
    virtual int askCannotSave(const QString &text);
    // A save-as file name; empty when cancelled.
    virtual QString saveFileName(const QString &caption, const QString &start, const QString &filter);
    // The reader of an output file's code and data sizes; none in the base.
    virtual ObjectFileInterface *createObjectFileInterface(const Path &path);
    // Starts the file manager (xdg-open) on a folder; false when it could not be started.
    virtual bool startFileManager(const QString &folder);
    void rememberFileItem(ProjectItem *row);
    // The window's tool bar, where a subclass adds its own entries.
    QToolBar *toolBar() const { return m_toolBar; }
    void pushUndo(ProjectItem *parentRow, ProjectItem *row, const QString &name, ProjectUndoOperation operation);
    QString buildConfiguration() const;

private:
    ProjectItem *findNode(ProjectElement *element, QTreeWidgetItem *first) const;
    // Puts a removed row back under its parent row and its element back under the parent element,
    // or takes both out again.
    void restore(ProjectItem *parentRow, ProjectItem *row);
    void takeOut(ProjectItem *parentRow, ProjectItem *row);
    void swapName(ProjectUndoRecord *record);
    // Takes the last record of from, undoes it (back) or does it again, and keeps it in to.
    void replay(QList<ProjectUndoRecord *> &from, QList<ProjectUndoRecord *> &to, bool back);
    // Takes the row out and inserts it again at index among its siblings, which keep the order shown.
    void placeRow(ProjectItem *row, int index);
    // The current row one place down, or to the bottom, among its siblings.
    void moveRowDown(bool toBottom);
    void deleteRemovedItems();
    void refreshBuildMarks(ProjectElement *first);
    void clearBuildMarks(ProjectElement *element);
    void updateEditActions(ProjectItem *row);
    // Compile and Disassemble as the row's element or file allows.
    void updateBuildActions(ProjectItem *row);
    void showProperties(ProjectItem *row);
    void createOwnActions();
    // The tool bar's build button with its menu of the build commands.
    void addBuildDropdown();
    void updateSizeColumns(bool on);
    // Whether the Options toggle of that object name is on.
    bool shows(const char *toggle) const;
    void setDisplay(const char *toggle, bool on);
    // Opens the row's file in the main window's editor of that kind.
    void openWith(EditorsInterface::OpenAs kind);
    // Hands the row's file to the editors (nothing without a row or a file), the row remembered
    // as the last file row when asked.
    void handRowFile(ProjectItem *row, bool remember, const std::function<void(EditorsInterface *, const Path &)> &hand);
    void reportLoadFailure(const QString &text, const QString &badFile, int line, int column);
    bool readSolutionFiles(const QString &path, const std::function<void()> &read);

    ProjectListView *m_listView = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_optionsMenu = nullptr;
    QAction *m_excludeFromBuildAction = nullptr;
    ProjectItem *m_activeItem = nullptr;
    QString m_configuration;
    PropertyClass *m_configurationsClass = nullptr;
    std::unique_ptr<ProjectPropertyOperations> m_operations;
    QList<ProjectUndoRecord *> m_undoList;
    QList<ProjectUndoRecord *> m_redoList;
    QSet<ProjectItem *> m_removedItems;
    ProjectElement *m_clipboardElement = nullptr;
    QList<ProjectItem *> m_fileItems;
    QMap<ProjectElement *, QStringList> m_outputFiles;
    // Source control
    friend class ProjectWindowSourceControlHost;
    void fillSourceCodeControlDialog(QList<SourceCodeControlFile> &files, int operation, ProjectItem *row, bool recursive);
    void runSourceCodeControlCommand(int operation, bool recursive);
    void showSourceCodeControlError();
    bool saveRowIfModified(ProjectItem *row);
    void queryShownStatuses(ProjectItem *row);
    void updateStatusColumn();
    bool showsSourceCodeControlStatus() const;
    // The read-only source-control values of a controlled file row.
    void appendSourceCodeControlValues(ProjectItem *row, PropertyValueList *list);
    // The row's properties in the build configuration, with its source-control values and the
    // configuration chooser; null when the row has none.
    PropertyValueList *shownProperties(ProjectItem *row);
    void sourceCodeControlProgress(int done, int total);
    void makeSourceCodeControl();

    QMap<QString, qint64> solutionFileTimes() const;

    std::unique_ptr<SourceCodeControlHost> m_sourceControlHost;
    std::unique_ptr<SourceCodeControlOwner> m_sourceControl;
    QMap<QString, qint64> m_solutionFileTimes;
    std::function<void(const QString &)> m_reloadSolution;
    int m_fillProgress = 0;
};

// The program's project window; the main window's createProjectWindow sets it.
extern ProjectWindow *theProjectWindow;
