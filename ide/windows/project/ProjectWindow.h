#pragma once

#include "build/BuildWindows.h"
#include "ide/app/SessionFile.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class FileTypeRegistry;
class Path;
class ProjectItem;
class ProjectListView;
class ProjectPropertyOperations;
class PropertyClass;
class PropertyListViewItem;
class QMenu;
class QToolBar;
class QTreeWidgetItem;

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
class ProjectWindow : public QWidget, public SessionObject, public ProjectWindowInterface
{
    Q_OBJECT

public:
    explicit ProjectWindow(QWidget *parent = nullptr);
    ~ProjectWindow() override;

    // The source-control login; the password as stored, enciphered.
    struct Login
    {
        QString provider;
        QString database;
        QString user;
        QString password;
        QString localRoot;
        QString repositoryRoot;
    };
    const Login &login() const { return m_login; }
    bool isSourceCodeControlOpen() const { return m_sourceCodeControlOpen; }

    ProjectListView *listView() const { return m_listView; }
    // The file types behind the rows' icons and the open commands.
    static void setFileTypes(const FileTypeRegistry *registry);

    // The solution's life: reading fills the tree, closing empties it before the elements go.
    bool loadSolution(const QString &path);
    void closeSolution();
    // False when the file could not be written.
    bool saveSolution();

    // Rows of the tree.
    ProjectItem *findItem(ProjectElement *element) const;
    ProjectItem *currentItem() const;
    ProjectElement *currentElement() const;
    ProjectItem *activeProjectItem() const { return m_activeItem; }
    ProjectElement *activeProject() const;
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

    // The context menu of a row as it would be shown; the caller owns it.
    QMenu *buildContextMenu(ProjectItem *row);

signals:
    void message(const QString &text);
    void warning(const QString &text);
    void activeProjectChanged(ProjectElement *project);
    void activeConfigurationChanged(const QString &name);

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
    bool newFolderAvailable() const;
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
    // Logs out of the source-control provider and forgets the connection.
    void closeSourceCodeControlSystem();
    // Connect and Open Solution From while a provider is loaded; Disconnect and the explorer while
    // connected; the file commands wait for an item of the tree to act on.
    void updateSourceCodeControlActions();

protected slots:
    void newFolderClicked();
    void importDirectory();
    void open();
    void doubleClick();
    void openAsText();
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
    void rememberFileItem(ProjectItem *row);
    void pushUndo(ProjectItem *parentRow, ProjectItem *row, const QString &name, ProjectUndoOperation operation);
    QString buildConfiguration() const;

private:
    ProjectItem *findNode(ProjectElement *element, QTreeWidgetItem *first) const;
    // Puts a removed row back under its parent row and its element back under the parent element,
    // or takes both out again.
    void restore(ProjectItem *parentRow, ProjectItem *row);
    void takeOut(ProjectItem *parentRow, ProjectItem *row);
    void swapName(ProjectUndoRecord *record);
    void deleteRemovedItems();
    void refreshBuildMarks(ProjectElement *first);
    void clearBuildMarks(ProjectElement *element);
    void updateEditActions(ProjectItem *row);
    void showProperties(ProjectItem *row);
    void reportLoadFailure(const QString &text, const QString &badFile, int line, int column);
    bool readSolutionFiles(const QString &path, const std::function<void()> &read);

    ProjectListView *m_listView = nullptr;
    QToolBar *m_toolBar = nullptr;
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
    Login m_login;
    bool m_sourceCodeControlOpen = false;
};

// The program's project window; the main window's createProjectWindow sets it.
extern ProjectWindow *theProjectWindow;
