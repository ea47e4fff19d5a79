#pragma once

#include "ui/dialogs/VeskDialog.h"

#include <QString>
#include <QStringList>

#include <QTreeWidgetItem>

class ProjectElement;
class ProjectItem;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QDialog;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class VeskListView;

// What the project dialogs share: the projects list of project-tree rows, the check rows of their
// choice lists and the configuration combo box (their OK and Cancel buttons: addOkCancel).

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

// Names and titles the modal dialog and gives it its column layout, framed: 5 wide margins and 4
// between its rows.
QVBoxLayout *beginProjectDialog(QDialog *dialog, const QString &name, const QString &title, bool framed);

// A column of the list under its label (the label's buddy), appended to into; the list stretches.
void addListColumn(QBoxLayout *into, const QString &label, QTreeWidget *list, int margin = 5);

// Two such columns side by side, filling the dialog's column, and 5 below them the dialog's bottom
// row, which is returned; framed gives the lists' row 5 wide margins and 4 between the columns.
QHBoxLayout *addListPair(QVBoxLayout *outer, const QString &firstLabel, QTreeWidget *first,
                         const QString &secondLabel, QTreeWidget *second, bool framed);

// The configuration combo box of a dialog's button row: not editable, each name once, without focus,
// 130 wide unless not fixedWidth.
QComboBox *newConfigurationBox(QWidget *parent, bool fixedWidth = true);
// Refills the box with the element's configurations of the kinds (ProjectSystem's Include flags;
// none without an element) and makes keep current when it is among them.
void fillConfigurationBox(QComboBox *box, ProjectElement *element, int kinds, const QString &keep);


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
    void end(bool commit);

    bool m_active = false;
};
