/*
 * Edits which projects the chosen project depends on, per configuration, and shows the build order
 * that follows. The dependencies are one property whose value is project names joined by
 * semicolons, and the order of the checked rows is the order stored. Choosing a project or a
 * configuration refills both pages; checking or moving a row goes through dependencyChanged, which
 * writes the property at once and recomputes the order. m_filling is set while code rebuilds the
 * rows, so that those changes are not taken for the user's.
 */
#include "ide/windows/project/ProjectDependenciesDialog.h"

#include "ide/windows/project/ProjectDialogRows.h"
#include "ide/windows/project/ProjectItem.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListView.h"
#include "ui/widgets/VeskToolBar.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString &dependenciesKey()
{
    static const QString key = QStringLiteral("project_dependencies");
    return key;
}

QStringList splitNames(const QString &value)
{
    // Skipping empty parts makes an empty value an empty list instead of a list with one empty
    // name; "A;;B" gives A and B.
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QAction *newMoveAction(QWidget *parent, const char *text, const char *menuText, const char *name,
                       QPixmap *(*icon)(), const char *tip)
{
    auto *action = new QAction(QIcon(*icon()), QString::fromLatin1(menuText), parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setIconText(QString::fromLatin1(text));
    action->setToolTip(QString::fromLatin1(text));
    action->setStatusTip(QString::fromLatin1(tip));
    action->setWhatsThis(QStringLiteral("<b>") + QString::fromLatin1(text) + QStringLiteral("</b><p>")
                         + QString::fromLatin1(tip));
    // Stays disabled until dependencySelected finds a row that can move that way.
    action->setEnabled(false);
    return action;
}

} // namespace

ProjectDependenciesDialog::ProjectDependenciesDialog(QWidget *parent, ProjectElement *project, bool showDependencies)
    : ProjectEditDialog(parent), m_project(project)
{
    QVBoxLayout *outer = beginProjectDialog(this, QStringLiteral("project-dependencies-dialog"),
                                            QStringLiteral("Project Dependencies"), true);

    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    outer->addLayout(top, 1);
    m_projects = newProjectsList(this);
    addListColumn(top, QStringLiteral("&Projects:"), m_projects, 0);
    m_pages = new QTabWidget(this);
    m_pages->setFocusPolicy(Qt::StrongFocus);
    top->addWidget(m_pages, 1);

    auto *dependencies = new QWidget;
    auto *dependenciesLayout = new QVBoxLayout(dependencies);
    dependenciesLayout->setContentsMargins(5, 5, 5, 5);
    dependenciesLayout->setSpacing(4);
    auto *heading = new QHBoxLayout;
    dependenciesLayout->addLayout(heading);
    auto *dependsLabel = new QLabel(QStringLiteral("&Depends on:"), dependencies);
    heading->addWidget(dependsLabel);
    heading->addStretch();
    auto *tools = new QToolBar(QStringLiteral("Project Dependencies Toolbar"), dependencies);
    setUpWindowToolBar(tools, QStringLiteral("project-dependencies-toolbar"));
    tools->setFloatable(false);
    heading->addWidget(tools);
    m_moveDown = newMoveAction(this, "Move Down", "Move &Down", "project-dependencies-move-down", iconMoveDown,
                               "Move dependency down one.");
    m_moveUp = newMoveAction(this, "Move Up", "Move &Up", "project-dependencies-move-up", iconMoveUp,
                             "Move dependency up one.");
    tools->addAction(m_moveDown);
    tools->addAction(m_moveUp);
    m_dependencies = newCheckList(dependencies, false);
    m_dependencies->setHeaderLabels({QStringLiteral("Project")});
    dependsLabel->setBuddy(m_dependencies);
    dependenciesLayout->addWidget(m_dependencies, 1);
    m_pages->addTab(dependencies, QStringLiteral("Dependencies"));

    auto *order = new QWidget;
    auto *orderLayout = new QVBoxLayout(order);
    orderLayout->setContentsMargins(5, 5, 5, 5);
    orderLayout->setSpacing(4);
    orderLayout->addWidget(new QLabel(QStringLiteral("Projects build in this order:"), order));
    m_order = new QListWidget(order);
    orderLayout->addWidget(m_order, 1);
    orderLayout->addWidget(new QLabel(QStringLiteral("Use the dependencies tab to change the build order."), order));
    m_pages->addTab(order, QStringLiteral("Build Order"));

    auto *bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    m_configurations = newConfigurationBox(this);
    bottom->addWidget(m_configurations);
    bottom->addStretch();
    addOkCancel(bottom, this);

    // textActivated fires on a user's choice and not when code changes the box, so currentChanged
    // does its own refresh after chooseRow.
    connect(m_configurations, &QComboBox::textActivated, this, &ProjectDependenciesDialog::refresh);
    connect(m_pages, &QTabWidget::currentChanged, this, &ProjectDependenciesDialog::refreshBuildOrder);
    connect(m_dependencies, &QTreeWidget::itemChanged, this, &ProjectDependenciesDialog::dependencyChanged);
    connect(m_projects, &QTreeWidget::currentItemChanged, this, &ProjectDependenciesDialog::currentChanged);
    connect(m_moveUp, &QAction::triggered, this, &ProjectDependenciesDialog::moveUp);
    connect(m_moveDown, &QAction::triggered, this, &ProjectDependenciesDialog::moveDown);
    connect(m_dependencies, &QTreeWidget::currentItemChanged, this, &ProjectDependenciesDialog::dependencySelected);

    // refreshBuildOrder passes this on, so it needs a value before the first row is shown;
    // refreshDependencies later replaces it with the box's text.
    m_configuration = ProjectSystem::commonConfiguration;
    if (theProjectSystem && theProjectSystem->root()) {
        addProjectRows(m_projects, nullptr, theProjectSystem->root(), m_project, &m_projectRow);
        m_edit.begin();
    }
    if (m_projectRow)
        showRow(m_projects, m_projectRow);
    m_pages->setCurrentIndex(showDependencies ? 0 : 1);
    // Page 0 is current from the start, so choosing it sends no tab signal; the order is filled
    // here whichever page opens.
    refreshBuildOrder();
    resize(560, 380);
}

void ProjectDependenciesDialog::currentChanged(QTreeWidgetItem *row)
{
    // Comes first because both refreshes work from the chosen row. refreshDependencies then goes
    // before refreshBuildOrder, which uses the m_configuration it sets.
    chooseRow(row, ProjectSystem::IncludeCommon | ProjectSystem::IncludeVisible);
    refreshDependencies();
    refreshBuildOrder();
}

void ProjectDependenciesDialog::refresh()
{
    refreshDependencies();
    refreshBuildOrder();
}

// Tells whether making m_current depend on candidate would close a loop, which is so when
// candidate already depends on m_current, directly or through others. If B depends on A, then B is
// refused while A is being edited. Needs a non-null m_current and an up-to-date m_configuration.
bool ProjectDependenciesDialog::wouldCauseCycle(ProjectElement *candidate) const
{
    // A value set in a configuration reaches that configuration, the ones inheriting it and, for
    // "Common", all of them; the cycle is checked in each.
    QStringList reached{m_configuration};
    ProjectElement *solution = m_current->findSolution();
    for (const QString &name : theProjectSystem->getConfigurationNames(
             m_current, ProjectSystem::IncludeCommon | ProjectSystem::IncludeHidden | ProjectSystem::IncludeVisible)) {
        if (name == m_configuration)
            continue;
        // With Debug being edited and Release inheriting it, both are checked; a loop in either
        // one refuses the candidate.
        if (m_configuration == ProjectSystem::commonConfiguration
            || (solution && theProjectSystem->inheritedConfigurations(solution, name).contains(m_configuration)))
            reached << name;
    }
    for (const QString &configuration : std::as_const(reached))
        if (theProjectSystem->getAllDependencies(candidate, configuration).contains(m_current))
            return true;
    return false;
}

// Fills the list in two passes: the stored dependencies, checked and in stored order, then the
// remaining projects in the map's key order. With "Net;Core" stored for App and a further project
// Ui, the rows are Net, Core, Ui, the last one unchecked. A solution has no dependencies of its
// own and leaves the list empty.
void ProjectDependenciesDialog::refreshDependencies()
{
    m_filling = true;
    m_dependencies->clear();
    if (!m_current || m_current->type() == ProjectElement::Solution) {
        // Each way out must reset the flag, or later checks by the user would be ignored.
        m_filling = false;
        return;
    }
    // Read before the rows are made, because the stored value and wouldCauseCycle both depend on
    // it.
    m_configuration = m_configurations->currentText();
    const PropertyClass *cls = theProjectSystem->findNodeProperty(dependenciesKey());
    const QStringList own = splitNames(theProjectSystem->getLocalPropertyValue(m_current, cls, m_configuration));
    QTreeWidgetItem *last = nullptr;
    // A stored name that matches no project gets no row.
    for (const QString &name : own)
        if (ProjectElement *found = theProjectSystem->findProjectByName(m_current, name))
            last = new ProjectCheckRow(m_dependencies, last, name, true, found);
    const QMap<QString, ProjectElement *> &projects = theProjectSystem->projectsByName(theProjectSystem->root());
    for (auto it = projects.constBegin(); it != projects.constEnd(); ++it) {
        ProjectElement *p = it.value();
        if (p == m_current)
            continue;
        const QString name = theProjectSystem->projectNameOf(p);
        if (wouldCauseCycle(p)) {
            auto *row = new ProjectCheckRow(m_dependencies, last, name + cycleSuffix(), false, p);
            // The row stays visible to explain why the project can't be chosen, but it can't be
            // checked.
            row->setFlags(row->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
            last = row;
        } else if (!own.contains(name)) {
            last = new ProjectCheckRow(m_dependencies, last, name, false, p);
        }
    }
    m_filling = false;
}

// Rebuilds the whole value from the rows, top to bottom: Net checked, Core unchecked and Ui
// checked give "Net;Ui". The cycle marks need no refill, since a new dependency of m_current can't
// make another project start depending on m_current.
void ProjectDependenciesDialog::dependencyChanged(QTreeWidgetItem *row)
{
    if (m_filling || !m_current)
        return;
    QStringList names;
    for (int i = 0; i < m_dependencies->topLevelItemCount(); ++i) {
        // The cast relies on the list holding nothing but ProjectCheckRow rows, which is all that
        // refreshDependencies and moveCurrent put there.
        auto *r = static_cast<ProjectCheckRow *>(m_dependencies->topLevelItem(i));
        if (r->isChecked())
            names << theProjectSystem->projectNameOf(r->element());
    }
    const QString joined = names.join(QLatin1Char(';'));
    const PropertyClass *cls = theProjectSystem->findNodeProperty(dependenciesKey());
    if (joined != theProjectSystem->getPropertyValue(m_current, cls, m_configuration))
        theProjectSystem->setPropertyValue(m_current, dependenciesKey(), m_configuration, joined);
    dependencySelected(row);
    refreshBuildOrder();
}

void ProjectDependenciesDialog::dependencySelected(QTreeWidgetItem *row)
{
    auto *r = dynamic_cast<ProjectCheckRow *>(row);
    if (!r)
        return;
    const int at = m_dependencies->indexOfTopLevelItem(r);
    // Only checked rows have a place in the stored order, so only they can move. Of three rows, a
    // checked first one can go down, a checked last one up, and a checked middle one both ways.
    m_moveUp->setEnabled(r->isChecked() && at > 0);
    m_moveDown->setEnabled(r->isChecked() && at + 1 < m_dependencies->topLevelItemCount());
}

// Moves the current row one place by deleting it and making a copy at the new place, then stores
// the new order. A move past either end does nothing.
void ProjectDependenciesDialog::moveCurrent(bool up)
{
    auto *row = dynamic_cast<ProjectCheckRow *>(m_dependencies->currentItem());
    if (!row)
        return;
    const int at = m_dependencies->indexOfTopLevelItem(row);
    const int to = up ? at - 1 : at + 1;
    if (to < 0 || to >= m_dependencies->topLevelItemCount())
        return;
    // Everything the copy needs is read before the row is deleted.
    const QString text = row->text(0);
    ProjectElement *element = row->element();
    const bool checked = row->isChecked();
    m_filling = true;
    delete row;
    // Indexes are counted with the old row gone. In A, B, C, moving A down gives to = 1; B is then
    // at 0, and the copy goes after it: B, A, C. Moving B up gives to = 0, so there is no row to
    // follow.
    QTreeWidgetItem *after = to > 0 ? m_dependencies->topLevelItem(to - 1) : nullptr;
    auto *moved = new ProjectCheckRow(m_dependencies, after, text, checked, element);
    if (!after) {
        // A row made after none is appended; the first place is taken by moving it there.
        m_dependencies->takeTopLevelItem(m_dependencies->indexOfTopLevelItem(moved));
        m_dependencies->insertTopLevelItem(0, moved);
    }
    m_dependencies->setCurrentItem(moved);
    m_filling = false;
    // Called by hand because the signals sent during the move were ignored, and only after
    // m_filling is reset, since it would return at once otherwise.
    dependencyChanged(moved);
}

void ProjectDependenciesDialog::moveUp()
{
    moveCurrent(true);
}

void ProjectDependenciesDialog::moveDown()
{
    moveCurrent(false);
}

void ProjectDependenciesDialog::refreshBuildOrder()
{
    m_order->clear();
    if (!m_current)
        return;
    QString cycle;
    // getBuildOrder runs once, before the first pass, so cycle has its final value when it is
    // tested after the loop.
    for (ProjectElement *p : theProjectSystem->getBuildOrder(m_current, m_configuration, &cycle))
        m_order->addItem(theProjectSystem->projectNameOf(p));
    // A cycle in the stored solution is broken where it closes; say where.
    if (!cycle.isEmpty())
        m_order->addItem(QStringLiteral("Cyclic dependency: ") + cycle);
}
