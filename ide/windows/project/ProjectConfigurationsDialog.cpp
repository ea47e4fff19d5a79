/*
 * Edits the configurations of the open solution and of solutions nested in it, as a tree beside a
 * checkable list of what the chosen configuration inherits. Choosing a row runs currentChanged,
 * which first has storeCurrent write the edits of the row being left and then loads the new one.
 * m_configuration names the element whose edits are pending and is null when there are none;
 * m_solution is the solution it belongs to. Adding or removing goes straight to the project
 * system, after which refreshTree rebuilds the rows with no row chosen.
 */
#include "ide/windows/project/ProjectConfigurationsDialog.h"

#include "ide/windows/project/ProjectDialogRows.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListView.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/options/ModalDialogProvider.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString &hiddenKey()
{
    static const QString key = QStringLiteral("hidden");
    return key;
}

// A solution row or one of its configuration rows.
class ConfigurationListViewItem : public VeskListViewItem
{
public:
    // Both constructors place the row after the given sibling, one at the top level and one under
    // a parent row, and leave the rest to setUp.
    ConfigurationListViewItem(QTreeWidget *list, QTreeWidgetItem *after, ProjectElement *element)
        : VeskListViewItem(list, after), m_element(element)
    {
        setUp();
    }
    ConfigurationListViewItem(QTreeWidgetItem *parent, QTreeWidgetItem *after, ProjectElement *element)
        : VeskListViewItem(parent, after), m_element(element)
    {
        setUp();
    }
    ProjectElement *element() const { return m_element; }

private:
    void setUp()
    {
        const bool solution = m_element->type() == ProjectElement::Solution;
        setText(0, m_element->displayName());
        setIcon(0, QIcon(solution ? *iconOpenSolution() : *iconConfigurations()));
        setExpanded(true);
    }

    // Points into the project tree; the row doesn't delete it, so rebuilding the rows leaves the
    // elements alone.
    ProjectElement *m_element;
};

// Gives null for a null row as well as for a row of another class, so callers can pass
// currentItem() straight in and test the result once.
ConfigurationListViewItem *configurationRow(QTreeWidgetItem *row)
{
    return dynamic_cast<ConfigurationListViewItem *>(row);
}

VeskListView *newConfigurationList(QWidget *parent, bool sorted)
{
    auto *list = new VeskListView(parent);
    list->setHeaderLabels({QStringLiteral("Configuration")});
    list->setHeaderHidden(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    list->header()->setStretchLastSection(true);
    // Column 0 sorts the inherits list by name; -1 leaves the tree in the order addSolutionItems
    // builds it.
    list->setSorting(sorted ? 0 : -1, true);
    return list;
}

} // namespace

ProjectConfigurationsDialog::ProjectConfigurationsDialog(QWidget *parent, ProjectElement *)
    : QDialog(parent)
{
    QVBoxLayout *outer = beginProjectDialog(this, QStringLiteral("project-configurations-dialog"),
                                            QStringLiteral("Project Configurations"), false);
    m_tree = newConfigurationList(this, false);
    m_inherits = newConfigurationList(this, true);
    m_inherits->setRootIsDecorated(false);
    QHBoxLayout *bottom = addListPair(outer, QStringLiteral("&Configurations:"), m_tree,
                                      QStringLiteral("&Inherits:"), m_inherits, false);
    m_hidden = new QCheckBox(QStringLiteral("Don't display in build configuration list"), this);
    bottom->addWidget(m_hidden);
    bottom->addStretch(100);
    m_new = new QPushButton(QStringLiteral("&New"), this);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    bottom->addWidget(m_new);
    bottom->addWidget(m_remove);
    bottom->addSpacing(5);
    bottom->addWidget(ok);

    // Only the tree and the buttons have slots. The inherit checks and the hidden box are not
    // connected: storeCurrent reads them later, so setting them from code writes nothing.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &ProjectConfigurationsDialog::currentChanged);
    connect(m_new, &QPushButton::clicked, this, &ProjectConfigurationsDialog::addClicked);
    connect(m_remove, &QPushButton::clicked, this, &ProjectConfigurationsDialog::deleteClicked);
    connect(ok, &QPushButton::clicked, this, &ProjectConfigurationsDialog::accept);
    refreshTree();
    resize(460, 320);
}

ProjectConfigurationsDialog::~ProjectConfigurationsDialog() = default;

// Adds a row for a solution, then its configurations, then any nested solutions by recursion.
// Elements of other types add nothing and are not searched. With configurations Debug and Release
// and one nested solution, the children come out as Debug, Release, nested solution.
void ProjectConfigurationsDialog::addSolutionItems(QTreeWidgetItem *parent, ProjectElement *element)
{
    if (!element || element->type() != ProjectElement::Solution)
        return;
    // The last sibling so far, so that the new row goes at the end; null when the level is still
    // empty.
    QTreeWidgetItem *after = parent ? (parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr)
                                    : (m_tree->topLevelItemCount() ? m_tree->topLevelItem(m_tree->topLevelItemCount() - 1)
                                                                   : nullptr);
    ConfigurationListViewItem *row = parent ? new ConfigurationListViewItem(parent, after, element)
                                            : new ConfigurationListViewItem(m_tree, after, element);
    QTreeWidgetItem *last = nullptr;
    const QMap<QString, ProjectElement *> &configurations = element->configurationMap();
    // The map is walked in key order. The common configuration gets no row, so it can't be removed
    // or hidden here.
    for (auto it = configurations.constBegin(); it != configurations.constEnd(); ++it)
        if (it.key() != ProjectSystem::commonConfiguration)
            last = new ConfigurationListViewItem(row, last, it.value());
    for (ProjectElement *c = element->firstChild(); c; c = c->nextSibling())
        addSolutionItems(row, c);
}

void ProjectConfigurationsDialog::refreshTree()
{
    // Clearing the tree can change the current row, and without this flag currentChanged would run
    // in the middle of the rebuild and store edits from lists that are being emptied.
    m_refreshing = true;
    m_tree->clear();
    m_inherits->clear();
    if (theProjectSystem && theProjectSystem->root())
        addSolutionItems(nullptr, theProjectSystem->root());
    m_tree->setCurrentItem(nullptr);
    m_refreshing = false;
    // No row is current after a rebuild, so there is nothing to add to, remove or hide until one
    // is chosen.
    m_new->setEnabled(false);
    m_remove->setEnabled(false);
    m_hidden->setEnabled(false);
}

void ProjectConfigurationsDialog::currentChanged(QTreeWidgetItem *row)
{
    if (m_refreshing)
        return;
    // Must come before the list is cleared and before m_configuration and m_solution change, since
    // it reads all three to save the row being left.
    storeCurrent();
    m_inherits->clear();
    ConfigurationListViewItem *r = configurationRow(row);
    if (!r) {
        m_configuration = nullptr;
        return;
    }
    if (r->element()->type() == ProjectElement::Solution) {
        m_new->setEnabled(true);
        m_remove->setEnabled(false);
        m_hidden->setEnabled(false);
        // Does not touch the configuration just left: storeCurrent has already run, and
        // m_configuration becomes null on the next line.
        m_hidden->setChecked(false);
        m_configuration = nullptr;
        m_solution = r->element();
        return;
    }
    m_new->setEnabled(false);
    m_remove->setEnabled(true);
    m_hidden->setEnabled(true);
    m_hidden->setChecked(r->element()->hasProperty(hiddenKey()));
    m_configuration = r->element();
    // Configuration rows are made only under a solution row, so the parent is there and gives the
    // solution.
    m_solution = configurationRow(r->parent())->element();
    const QString own = m_configuration->displayName();
    const QStringList inherited = theProjectSystem->inheritedConfigurations(m_solution, own);
    for (const QString &name : theProjectSystem->getConfigurationNames(m_solution, ProjectSystem::IncludeHidden)) {
        // A configuration can't inherit itself. If Release inherits Base in a solution that also
        // has Debug, the list shows Base checked and Debug unchecked, with no row for Release.
        if (name == own)
            continue;
        auto *check = new ProjectCheckRow(m_inherits, nullptr, name, inherited.contains(name));
        // The check state set while loading must not count as an edit, or storeCurrent would write
        // the list back for a row that was merely visited.
        check->clearChanged();
    }
}

void ProjectConfigurationsDialog::storeCurrent()
{
    if (!m_configuration)
        return;
    bool changed = false;
    const QStringList checked = checkedTexts(m_inherits, &changed);
    if (changed)
        theProjectSystem->setInheritedConfigurations(m_solution, m_configuration->displayName(), checked);
    // The presence of the property is what hides the configuration; its value is not looked at
    // here. Writing only on a difference leaves the element untouched when the box still matches
    // it.
    const bool hidden = m_configuration->hasProperty(hiddenKey());
    if (m_hidden->isChecked() && !hidden)
        m_configuration->setProperty(hiddenKey(), QStringLiteral("Yes"));
    else if (!m_hidden->isChecked() && hidden)
        m_configuration->removeProperty(hiddenKey());
}

void ProjectConfigurationsDialog::addClicked()
{
    ConfigurationListViewItem *row = configurationRow(m_tree->currentItem());
    if (!row || row->element()->type() != ProjectElement::Solution)
        return;
    ProjectElement *solution = row->element();
    bool confirmed = false;
    const QString name = modalDialogProvider()->text(this, QStringLiteral("Add Configuration"),
                                                     QStringLiteral("Configuration Name:"), QString(), &confirmed);
    if (!confirmed || name.isEmpty())
        return;
    // A second configuration of a name would replace the first in the solution's table.
    if (name == ProjectSystem::commonConfiguration || solution->configurationElement(name)) {
        modalDialogProvider()->warning(this, QStringLiteral("Error"),
                                       QStringLiteral("The configuration ") + name + QStringLiteral(" already exists."));
        return;
    }
    theProjectSystem->newConfiguration(solution, name, false);
    m_configuration = nullptr;
    refreshTree();
}

void ProjectConfigurationsDialog::deleteClicked()
{
    ConfigurationListViewItem *row = configurationRow(m_tree->currentItem());
    if (!row || row->element()->type() != ProjectElement::Configuration)
        return;
    const QString name = row->text(0);
    ProjectElement *solution = configurationRow(row->parent())->element();
    // No is both the default and the Escape answer, so a removal takes a deliberate Yes.
    VeskMessageBox question(QStringLiteral("Confirm removal"),
                            QStringLiteral("Remove the configuration ") + name
                                + QStringLiteral(" and its settings in every project, folder and file?"),
                            VeskMessageBox::Question, VeskMessageBox::Yes,
                            VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape, 0, nullptr, this);
    if (modalDialogProvider()->exec(&question) != VeskMessageBox::Yes)
        return;
    // The chosen row's element is the one about to be removed. Forgetting it first drops its
    // pending edits and keeps a later storeCurrent from using the pointer.
    m_configuration = nullptr;
    theProjectSystem->removeConfiguration(solution, name);
    refreshTree();
}

void ProjectConfigurationsDialog::accept()
{
    // Saves the row still chosen; rows visited earlier were saved when they were left.
    storeCurrent();
    QDialog::accept();
}
