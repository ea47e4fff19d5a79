#include "ide/windows/project/BatchBuildConfigurationsDialog.h"

#include "ide/windows/project/ProjectDialogRows.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/controls/VeskListView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BatchBuildConfigurationsDialog::BatchBuildConfigurationsDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("batch-build-dialog"));
    setWindowTitle(QStringLiteral("Batch Build"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(4);
    auto *lists = new QHBoxLayout;
    lists->setContentsMargins(5, 5, 5, 5);
    lists->setSpacing(4);
    outer->addLayout(lists, 1);
    const auto column = [&](const QString &label, VeskListView *list) {
        auto *layout = new QVBoxLayout;
        layout->setContentsMargins(5, 5, 5, 5);
        layout->setSpacing(4);
        auto *l = new QLabel(label, this);
        l->setBuddy(list);
        layout->addWidget(l);
        layout->addWidget(list, 1);
        lists->addLayout(layout);
    };
    m_projects = newProjectsList(this);
    m_list = newProjectsList(this);
    m_list->setRootIsDecorated(false);
    column(QStringLiteral("&Projects:"), m_projects);
    column(QStringLiteral("&Configurations:"), m_list);
    outer->addSpacing(5);
    auto *bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    m_configurations = new QComboBox(this);
    m_configurations->setFixedWidth(130);
    m_configurations->setDuplicatesEnabled(false);
    m_configurations->setInsertPolicy(QComboBox::NoInsert);
    m_configurations->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(m_configurations);
    bottom->addStretch(100);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    connect(m_configurations, &QComboBox::textActivated, this, &BatchBuildConfigurationsDialog::refresh);
    connect(m_projects, &QTreeWidget::currentItemChanged, this, &BatchBuildConfigurationsDialog::currentChanged);
    connect(m_list, &QTreeWidget::itemChanged, this, &BatchBuildConfigurationsDialog::batchBuildChanged);
    connect(ok, &QPushButton::clicked, this, &BatchBuildConfigurationsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &BatchBuildConfigurationsDialog::reject);

    m_configuration = ProjectSystem::commonConfiguration;
    if (theProjectSystem && theProjectSystem->root()) {
        addProjectRows(m_projects, nullptr, theProjectSystem->root());
        // Filling the list must not choose a row: the user does.
        m_projects->setCurrentItem(nullptr);
        if (m_projects->topLevelItemCount())
            m_projects->topLevelItem(0)->setExpanded(true);
        m_edit.begin();
    }
    resize(470, 330);
}

BatchBuildConfigurationsDialog::~BatchBuildConfigurationsDialog()
{
    m_edit.cancel();
}

void BatchBuildConfigurationsDialog::currentChanged(QTreeWidgetItem *row)
{
    m_current = rowElement(row);
    m_configurations->clear();
    if (m_current)
        m_configurations->addItems(theProjectSystem->getConfigurationNames(
            m_current, ProjectSystem::IncludeCommon | ProjectSystem::IncludeHidden | ProjectSystem::IncludeVisible));
    if (!m_configuration.isEmpty()) {
        const int at = m_configurations->findText(m_configuration);
        if (at >= 0)
            m_configurations->setCurrentIndex(at);
    }
    refresh();
}

void BatchBuildConfigurationsDialog::refresh()
{
    m_filling = true;
    m_list->clear();
    m_configuration = m_configurations->currentText();
    if (m_current) {
        const QStringList chosen = theProjectSystem->getBatchBuildConfigurations(m_current, m_configuration);
        for (const QString &name : theProjectSystem->getConfigurationNames(m_current, ProjectSystem::IncludeVisible)) {
            auto *row = new ProjectCheckRow(m_list, nullptr, name, chosen.contains(name));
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
    const QStringList names = checkedTexts(m_list, &changed);
    if (changed)
        theProjectSystem->setBatchBuildConfigurations(m_current, m_configuration, names);
}

void BatchBuildConfigurationsDialog::accept()
{
    m_edit.commit();
    QDialog::accept();
}

void BatchBuildConfigurationsDialog::reject()
{
    m_edit.cancel();
    QDialog::reject();
}
