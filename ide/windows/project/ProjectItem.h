#pragma once

#include "foundation/Path.h"
#include "ide/windows/sourcecontrol/SourceCodeControlConnection.h"
#include "ui/controls/VeskListView.h"
#include "ui/controls/VeskListViewItem.h"

#include <QMimeData>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <initializer_list>

class FileType;
class FileTypeRegistry;
class ProjectElement;
class PropertyValueList;

// The kind of a project tree row.
enum ProjectItemKind { Solution = 0, Project = 1, Folder = 2, File = 3, Configuration = 4, OutputFile = 5, Label = 6 };

enum SourceCodeControlState { SourceCodeControlNone = 0, SourceCodeControlUnknown = 1, Controlled = 2, NotControlled = 3 };

// One row of a project tree. It refers to its element and never owns it.
class ProjectItem : public VeskListViewItem
{
public:
    ProjectItem(QTreeWidget *parent, QTreeWidgetItem *after, ProjectElement *element);
    ProjectItem(QTreeWidgetItem *parent, QTreeWidgetItem *after, ProjectElement *element);
    // An OutputFile row (text is its path) or a Label row (text is shown).
    ProjectItem(QTreeWidgetItem *parent, const QString &text, int kind);

    ProjectElement *element() const { return m_element; }
    void setElement(ProjectElement *element);
    int kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    void updateText();
    // The file in native form: solution and file rows their element's, output files their own.
    QString filePath() const;

    unsigned codeSize() const { return m_codeSize; }
    unsigned dataSize() const { return m_dataSize; }
    void setCodeSize(unsigned size);
    void setDataSize(unsigned size);

    // A solution row is edited under its plain name.
    void startRename(int column);
    void cancelRename(int column);

    SourceCodeControlState sourceCodeControlState() const { return m_state; }
    void resetSourceCodeControlStatus();
    // The provider's answer for the row's file: its state, Status cell (red while different) and
    // the checked-out mark of its icon.
    void setSourceCodeControlStatus(const SourceCodeControlFileStatus &status);
    const SourceCodeControlFileStatus &sourceCodeControlStatus() const { return m_status; }

    // The icon of column 0 as the row's state gives it; rows of a tree without a registry use no
    // file-type icons.
    QPixmap pixmap(int column) const;
    void updateIcon();

    PropertyValueList *propertyValues(const QString &configuration) const;

    // A row moved by hand keeps its place among its siblings when the tree sorts again: placed
    // rows come in their places, before any row that was never placed; -1 is unplaced.
    int place() const { return m_place; }
    void setPlace(int place) { m_place = place; }

    bool operator<(const QTreeWidgetItem &other) const override;

    // Column positions shared by every tree: 0 = not shown.
    static int codeColumn;
    static int statusColumn;
    // The file types of the icons; the build configuration that decides "excluded from build".
    static const FileTypeRegistry *fileTypes;
    static QString buildConfiguration;

private:
    void setSize(unsigned &stored, unsigned size, int column);

    QString m_name;
    ProjectElement *m_element = nullptr;
    Path m_path;
    FileType *m_fileType = nullptr;
    int m_kind = Label;
    unsigned m_codeSize = 0;
    unsigned m_dataSize = 0;
    int m_place = -1;
    SourceCodeControlState m_state = SourceCodeControlNone;
    SourceCodeControlFileStatus m_status;
};

// A tree of a solution's elements.
class ProjectOutlineListView : public VeskListView
{
    Q_OBJECT
public:
    explicit ProjectOutlineListView(QWidget *parent = nullptr);

    using Filter = bool (*)(ProjectElement *);
    void populate(Filter filter);
    void addElementItems(ProjectElement *first, ProjectItem *parent, Filter filter);
    void addConfigurationItems(ProjectItem *parent, ProjectElement *solution, Filter filter);
    ProjectItem *addConfigurationsNode(ProjectItem *item);
    void removeConfigurationsNode(ProjectItem *item);

    // The row of the element, searched depth first from the row given (and its later siblings) or
    // from the top; null without one.
    ProjectItem *findRow(const ProjectElement *element, QTreeWidgetItem *first = nullptr) const;
    ProjectItem *projectItem(QTreeWidgetItem *item) const { return static_cast<ProjectItem *>(item); }
    ProjectItem *topItem() const { return topLevelItemCount() ? projectItem(topLevelItem(0)) : nullptr; }
};

bool isNotConfiguration(ProjectElement *element);
bool isSolutionOrConfiguration(ProjectElement *element);

// Whether the row is one of the kinds (ProjectItemKind); false without a row.
bool isRowOfKind(const ProjectItem *row, std::initializer_list<int> kinds);
// A solution row of a solution linked into another.
bool isLinkedSolutionRow(const ProjectItem *row);

// The drag object of a tree row: its format "x-tellwyn/tellwyn-project-item"; its payload, the
// element as the solution file writes it, answers "tellwyn.project.xml" and "text/plain". A file
// row also carries its file as a url, so that an editor or the main window it is dropped on opens it;
// they refuse the other rows.
class ProjectItemDrag : public QMimeData
{
    Q_OBJECT
public:
    static const char *const format;
    ProjectItemDrag(ProjectItem *row, QWidget *source);

    QString payload() const { return m_payload; }
    QWidget *source() const { return m_source; }
    // The row dragged, while it lives.
    ProjectItem *row() const;

    QStringList formats() const override;
    bool hasFormat(const QString &name) const override;

protected:
    QVariant retrieveData(const QString &name, QMetaType type) const override;

private:
    QString m_payload;
    QPointer<QWidget> m_source;
    QPersistentModelIndex m_row;
    bool m_hasFile = false;
};

// The project window's tree. Rows of projects, folders and files are dragged onto the solution,
// project or folder that is to hold them.
class ProjectListView : public ProjectOutlineListView
{
    Q_OBJECT
public:
    explicit ProjectListView(QWidget *parent = nullptr);

    // The drag object for the selected row (null without one).
    QMimeData *dragObject() const;
    ProjectItem *rowOf(const QModelIndex &index) const { return projectItem(itemFromIndex(index)); }
    QModelIndex indexOfRow(ProjectItem *row) const { return indexFromItem(row); }

    // In-place editing of column 0; the row renamed is the one given, wherever the current row goes.
    void beginRename(QTreeWidgetItem *item);

signals:
    void message(const QString &text);
    void itemRenamed(QTreeWidgetItem *item, int column);
    void returnPressed(QTreeWidgetItem *item);
    void contextMenuRequested(QTreeWidgetItem *item, const QPoint &position, int column);
    // A row of this tree was dropped onto target.
    void rowDropped(ProjectItem *row, ProjectItem *target);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    bool dropMimeData(QTreeWidgetItem *parent, int index, const QMimeData *data, Qt::DropAction action) override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QPersistentModelIndex m_renaming;
};
