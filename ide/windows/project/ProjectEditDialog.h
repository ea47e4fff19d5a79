#pragma once

#include "ide/windows/project/ProjectDialogRows.h"

#include <QString>

class ProjectElement;
class QComboBox;
class VeskListView;

// A project dialog that edits the open solution inside one edit session of the project system,
// over its projects list (the solution row and its project rows) and a configuration combo box: OK
// commits the session, Cancel drops it, as does the dialog going without either. Dialog is the
// dialog class it is made on (QDialog or VeskDialog).
template <class Dialog>
class ProjectEditDialog : public Dialog
{
public:
    VeskListView *projectsList() const { return m_projects; }
    QComboBox *configurationBox() const { return m_configurations; }

    void accept() override
    {
        m_edit.commit();
        Dialog::accept();
    }
    void reject() override
    {
        m_edit.cancel();
        Dialog::reject();
    }

protected:
    using Dialog::Dialog;
    ~ProjectEditDialog() override { m_edit.cancel(); }

    // The element of the row becomes the current one; the box offers its configurations of the
    // kinds (ProjectSystem's Include flags), the one in use kept when among them.
    void chooseRow(QTreeWidgetItem *row, int kinds)
    {
        m_current = rowElement(row);
        fillConfigurationBox(m_configurations, m_current, kinds, m_configuration);
    }

    VeskListView *m_projects = nullptr;
    QComboBox *m_configurations = nullptr;
    // The element of the list's current row; null before the first choice.
    ProjectElement *m_current = nullptr;
    // The configuration the dialog shows and edits.
    QString m_configuration;
    ProjectEditSession m_edit;
};
