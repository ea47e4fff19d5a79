#pragma once

#include "ide/windows/project/ProjectEditDialog.h"

#include <QDialog>

class QTreeWidgetItem;
class VeskListView;

// For the solution or one project, the configurations a batch build of it builds; the choice is
// stored in a configuration of its own, inside one edit session of the project system.
class BatchBuildConfigurationsDialog : public ProjectEditDialog<QDialog>
{
    Q_OBJECT

public:
    explicit BatchBuildConfigurationsDialog(QWidget *parent);

    VeskListView *configurationList() const { return m_list; }

public slots:
    void accept() override { ProjectEditDialog::accept(); }
    void reject() override { ProjectEditDialog::reject(); }

private slots:
    void refresh();
    void currentChanged(QTreeWidgetItem *row);
    void batchBuildChanged(QTreeWidgetItem *row);

private:
    VeskListView *m_list;
    bool m_filling = false;
};
