#pragma once

#include "ide/windows/project/ProjectDialogRows.h"
#include <QDialog>

class ProjectElement;
class QComboBox;
class QTreeWidgetItem;
class VeskListView;

// For the solution or one project, the configurations a batch build of it builds; the choice is
// stored in a configuration of its own, inside one edit session of the project system.
class BatchBuildConfigurationsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BatchBuildConfigurationsDialog(QWidget *parent);
    ~BatchBuildConfigurationsDialog() override;

    VeskListView *projectsList() const { return m_projects; }
    VeskListView *configurationList() const { return m_list; }
    QComboBox *configurationBox() const { return m_configurations; }

public slots:
    void accept() override;
    void reject() override;

private slots:
    void refresh();
    void currentChanged(QTreeWidgetItem *row);
    void batchBuildChanged(QTreeWidgetItem *row);

private:
    ProjectElement *m_current = nullptr;
    QString m_configuration;
    VeskListView *m_projects;
    VeskListView *m_list;
    QComboBox *m_configurations;
    ProjectEditSession m_edit;
    bool m_filling = false;
};
