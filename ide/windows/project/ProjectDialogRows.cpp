/*
 * Supplies what the project dialogs are put together from: lists, check rows, labelled columns and
 * the configuration box, plus the begin, commit and cancel of a project-system edit. The makers
 * return unfilled widgets owned by the given parent; addProjectRows then fills a projects list
 * from the element tree, fillConfigurationBox follows the chosen element, and checkedTexts reads a
 * check list back. The edit session calls the project system only when it passes between idle and
 * active, so a second begin or a second end does nothing.
 */
#include "ide/windows/project/ProjectDialogRows.h"

#include "ide/windows/project/ProjectItem.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/controls/VeskListView.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

ProjectCheckRow::ProjectCheckRow(QTreeWidget *list, QTreeWidgetItem *after, const QString &text, bool checked,
                                 ProjectElement *element)
    : QTreeWidgetItem(list, after), m_element(element)
{
    setText(0, text);
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // setCheckState goes through setData below, which sees a first state differ from no state at
    // all and marks the row changed. Without this reset every new row would report a change the
    // user never made.
    m_changed = false;
}

void ProjectCheckRow::setData(int column, int role, const QVariant &value)
{
    // The old value is read before the base class overwrites it, so writing the state the row
    // already has does not count. Checking a row and unchecking it again still leaves it marked
    // until clearChanged.
    if (role == Qt::CheckStateRole && column == 0 && data(0, role) != value)
        m_changed = true;
    QTreeWidgetItem::setData(column, role, value);
}

VeskListView *newProjectsList(QWidget *parent)
{
    auto *list = new VeskListView(parent);
    list->setHeaderLabels({QStringLiteral("Configuration")});
    list->setHeaderHidden(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFixedWidth(200);
    list->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    list->header()->setStretchLastSection(true);
    list->setSorting(0, true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

QTreeWidget *newCheckList(QWidget *parent, bool sorted)
{
    auto *list = new QTreeWidget(parent);
    list->setColumnCount(1);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(true);
    list->setSortingEnabled(sorted);
    if (sorted)
        list->sortByColumn(0, Qt::AscendingOrder);
    return list;
}

QVBoxLayout *beginProjectDialog(QDialog *dialog, const QString &name, const QString &title, bool framed)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    auto *outer = new QVBoxLayout(dialog);
    if (framed) {
        outer->setContentsMargins(5, 5, 5, 5);
        outer->setSpacing(4);
    }
    return outer;
}

void addListColumn(QBoxLayout *into, const QString &label, QTreeWidget *list, int margin)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(4);
    auto *l = new QLabel(label, list->parentWidget());
    l->setBuddy(list);
    layout->addWidget(l);
    layout->addWidget(list, 1);
    into->addLayout(layout);
}

QHBoxLayout *addListPair(QVBoxLayout *outer, const QString &firstLabel, QTreeWidget *first,
                         const QString &secondLabel, QTreeWidget *second, bool framed)
{
    auto *lists = new QHBoxLayout;
    if (framed) {
        lists->setContentsMargins(5, 5, 5, 5);
        lists->setSpacing(4);
    }
    outer->addLayout(lists, 1);
    addListColumn(lists, firstLabel, first);
    addListColumn(lists, secondLabel, second);
    outer->addSpacing(5);
    auto *bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    return bottom;
}

QComboBox *newConfigurationBox(QWidget *parent, bool fixedWidth)
{
    auto *box = new QComboBox(parent);
    if (fixedWidth)
        box->setFixedWidth(130);
    box->setDuplicatesEnabled(false);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void fillConfigurationBox(QComboBox *box, ProjectElement *element, int kinds, const QString &keep)
{
    box->clear();
    if (element)
        box->addItems(theProjectSystem->getConfigurationNames(element, kinds));
    // Qt makes the first name current when items enter an empty box, so that one stays chosen when
    // keep is empty or not among the names.
    if (!keep.isEmpty()) {
        const int at = box->findText(keep);
        if (at >= 0)
            box->setCurrentIndex(at);
    }
}

namespace {

// The last child of parent, or the last top-level row without a parent. Null means the level is
// empty, and a row inserted after null becomes its first.
QTreeWidgetItem *lastRow(QTreeWidget *list, QTreeWidgetItem *parent)
{
    if (parent)
        return parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr;
    return list->topLevelItemCount() ? list->topLevelItem(list->topLevelItemCount() - 1) : nullptr;
}

} // namespace

void addProjectRows(QTreeWidget *list, QTreeWidgetItem *parent, ProjectElement *element, ProjectElement *given,
                    ProjectItem **givenRow)
{
    if (!element || (element->type() != ProjectElement::Solution && element->type() != ProjectElement::Project))
        return;
    QTreeWidgetItem *after = lastRow(list, parent);
    auto *row = parent ? new ProjectItem(parent, after, element) : new ProjectItem(list, after, element);
    // givenRow is written only on a match, so the caller must set it beforehand to whatever should
    // mean "not found".
    if (element == given && givenRow)
        *givenRow = row;
    if (element->type() == ProjectElement::Solution)
        for (ProjectElement *c = element->firstChild(); c; c = c->nextSibling())
            addProjectRows(list, row, c, given, givenRow);
}

void showRow(QTreeWidget *list, QTreeWidgetItem *row)
{
    // Starts at the parent: the row itself is left open or closed as it was.
    for (QTreeWidgetItem *p = row->parent(); p; p = p->parent())
        p->setExpanded(true);
    list->setCurrentItem(row);
    list->scrollToItem(row);
}

ProjectElement *rowElement(QTreeWidgetItem *row)
{
    auto *r = dynamic_cast<ProjectItem *>(row);
    return r ? r->element() : nullptr;
}

QStringList checkedTexts(const QTreeWidget *list, bool *changed)
{
    QStringList texts;
    // Cleared first, since the loop only ever sets it to true and the caller's old value would
    // otherwise show through.
    if (changed)
        *changed = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        auto *row = dynamic_cast<ProjectCheckRow *>(list->topLevelItem(i));
        if (!row)
            continue;
        if (row->isChecked())
            texts << row->text(0);
        if (changed && row->changed())
            *changed = true;
    }
    return texts;
}

void ProjectEditSession::begin()
{
    // Without a project system the session stays idle, and a later commit or cancel has nothing to
    // end.
    if (!theProjectSystem || m_active)
        return;
    theProjectSystem->beginEdit();
    m_active = true;
}

void ProjectEditSession::commit()
{
    end(true);
}

void ProjectEditSession::cancel()
{
    end(false);
}

void ProjectEditSession::end(bool commit)
{
    if (!m_active)
        return;
    // Cleared before the project system is called, so each begin is ended once. After OK, for
    // example, commit ends the edit, and the cancels in the dialog's and the session's destructors
    // return at the check above.
    m_active = false;
    if (!theProjectSystem)
        return;
    if (commit)
        theProjectSystem->commitEdit();
    else
        theProjectSystem->cancelEdit();
}
