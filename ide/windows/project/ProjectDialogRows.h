#pragma once

#include <QString>
#include <QStringList>

#include <QTreeWidgetItem>

class ProjectElement;
class ProjectItem;
class QTreeWidget;
class VeskListView;

// Lists the project dialogs share: the projects list of project-tree rows, and the check rows of
// their choice lists.

// A check-box row that notes every change of its state, whoever makes it.
class ProjectCheckRow : public QTreeWidgetItem
{
public:
    ProjectCheckRow(QTreeWidget *list, QTreeWidgetItem *after, const QString &text, bool checked,
                    ProjectElement *element = nullptr);

    bool isChecked() const { return checkState(0) == Qt::Checked; }
    ProjectElement *element() const { return m_element; }
    bool changed() const { return m_changed; }
    void clearChanged() { m_changed = false; }
    void setData(int column, int role, const QVariant &value) override;

private:
    ProjectElement *m_element;
    bool m_changed = false;
};

// The "&Projects:" list: one hidden-header column, single selection, fixed width 200; its rows are
// not renamed in place.
VeskListView *newProjectsList(QWidget *parent);
// A one-column check list with its header hidden.
QTreeWidget *newCheckList(QWidget *parent, bool sorted);

// A project-tree row for the element when it is a solution or a project, appended after the last
// row at its level; a solution's children follow in child order, a project's are not visited. The
// row of given is stored in givenRow.
void addProjectRows(QTreeWidget *list, QTreeWidgetItem *parent, ProjectElement *element,
                    ProjectElement *given = nullptr, ProjectItem **givenRow = nullptr);
// Makes the row visible (its parents opened) and current.
void showRow(QTreeWidget *list, QTreeWidgetItem *row);

// The element of a projects-list row, or null.
ProjectElement *rowElement(QTreeWidgetItem *row);

// The texts of the checked rows, top to bottom, and whether any row changed.
QStringList checkedTexts(const QTreeWidget *list, bool *changed = nullptr);

// A dialog's edit of the project system: begun when the dialog fills, committed by OK, cancelled by
// Cancel or when the dialog goes without either.
class ProjectEditSession
{
public:
    ProjectEditSession() = default;
    ProjectEditSession(const ProjectEditSession &) = delete;
    ProjectEditSession &operator=(const ProjectEditSession &) = delete;
    ~ProjectEditSession() { cancel(); }

    void begin();
    void commit();
    void cancel();
    bool active() const { return m_active; }

private:
    bool m_active = false;
};
