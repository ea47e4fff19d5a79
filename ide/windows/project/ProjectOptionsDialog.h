#pragma once

#include "ide/windows/project/ProjectDialogRows.h"
#include "ui/dialogs/VeskDialog.h"

#include <memory>

class ProjectElement;
class ProjectOutlineListView;
class ProjectPropertyOperations;
class PropertyListView;
class PropertyValueList;
class QComboBox;
class QPushButton;
class QTreeWidget;
class VeskLabel;

// The properties of any element of the open solution in one configuration at a time, in the
// property grid. All edits go into one edit session over the whole tree: OK commits every one,
// Cancel drops them all; moving between elements and configurations commits nothing.
class ProjectOptionsDialog : public VeskDialog
{
    Q_OBJECT

public:
    // current: the active project, whose configurations the combo offers; its row is selected when
    // the project window has no current row. configuration: the one shown first when offered.
    ProjectOptionsDialog(QWidget *parent, ProjectElement *current, const QString &configuration);
    ~ProjectOptionsDialog() override;

    ProjectOutlineListView *outline() const { return m_outline; }
    QComboBox *configurationBox() const { return m_configurations; }
    PropertyListView *propertyGrid() const { return m_grid; }
    VeskLabel *descriptionLabel() const { return m_description; }

public slots:
    void accept() override;
    void reject() override;

protected slots:
    void currentChanged();
    void updateDescription();

private:
    ProjectOutlineListView *m_outline;
    QComboBox *m_configurations;
    PropertyListView *m_grid;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    VeskLabel *m_description;
    std::unique_ptr<ProjectPropertyOperations> m_operations;
    // The list the grid shows.
    std::unique_ptr<PropertyValueList> m_list;
    ProjectEditSession m_edit;
};
