/*
 * Lets the user tick, project by project, the configurations that a batch build includes. Choosing
 * a project or an entry of the combo box refills the checklist from theProjectSystem, and a tick
 * writes the whole set of checked names back at once, without waiting for OK. Both directions go
 * by m_current and m_configuration, and m_filling keeps rows being filled in from being taken for
 * the user's ticks.
 */
#include "ide/windows/project/BatchBuildConfigurationsDialog.h"

#include "ide/windows/project/ProjectDialogRows.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/controls/VeskListView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

BatchBuildConfigurationsDialog::BatchBuildConfigurationsDialog(QWidget *parent)
    : ProjectEditDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    QVBoxLayout *outer =
        beginProjectDialog(this, QStringLiteral("batch-build-dialog"), QStringLiteral("Batch Build"), true);
    m_projects = newProjectsList(this);
    m_list = newProjectsList(this);
    m_list->setRootIsDecorated(false);
    QHBoxLayout *bottom = addListPair(outer, QStringLiteral("&Projects:"), m_projects,
                                      QStringLiteral("&Configurations:"), m_list, true);
    m_configurations = newConfigurationBox(this);
    bottom->addWidget(m_configurations);
    bottom->addStretch(100);
    addOkCancel(bottom, this);

    connect(m_configurations, &QComboBox::textActivated, this, &BatchBuildConfigurationsDialog::refresh);
    connect(m_projects, &QTreeWidget::currentItemChanged, this, &BatchBuildConfigurationsDialog::currentChanged);
    connect(m_list, &QTreeWidget::itemChanged, this, &BatchBuildConfigurationsDialog::batchBuildChanged);

    m_configuration = ProjectSystem::commonConfiguration;
    if (theProjectSystem && theProjectSystem->root()) {
        addProjectRows(m_projects, nullptr, theProjectSystem->root());
        // Filling the list must not choose a row: the user does.
        m_projects->setCurrentItem(nullptr);
        if (m_projects->topLevelItemCount())
            m_projects->topLevelItem(0)->setExpanded(true);
        // Begun before a tick can reach the project system, and only when there is a root project
        // to edit.
        m_edit.begin();
    }
    resize(470, 330);
}

void BatchBuildConfigurationsDialog::currentChanged(QTreeWidgetItem *row)
{
    chooseRow(row, ProjectSystem::IncludeCommon | ProjectSystem::IncludeHidden | ProjectSystem::IncludeVisible);
    refresh();
}

void BatchBuildConfigurationsDialog::refresh()
{
    // Building the rows can emit itemChanged, and batchBuildChanged would then store a half-filled
    // list over the real one.
    m_filling = true;
    m_list->clear();
    m_configuration = m_configurations->currentText();
    if (m_current) {
        const QStringList chosen = theProjectSystem->getBatchBuildConfigurations(m_current, m_configuration);
        for (const QString &name : theProjectSystem->getConfigurationNames(m_current, ProjectSystem::IncludeVisible)) {
            auto *row = new ProjectCheckRow(m_list, nullptr, name, chosen.contains(name));
            // The tick just set is the stored state, so it must not count as a change by the user.
            row->clearChanged();
        }
    }
    m_filling = false;
}

void BatchBuildConfigurationsDialog::batchBuildChanged(QTreeWidgetItem *)
{
    if (m_filling || !m_current)
        return;
    bool changed = false;
    // The names replace the stored set as a whole, so all the checked rows are gathered, not just
    // the one that changed.
    const QStringList names = checkedTexts(m_list, &changed);
    if (changed)
        theProjectSystem->setBatchBuildConfigurations(m_current, m_configuration, names);
}
