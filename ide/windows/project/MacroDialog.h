#pragma once

#include "ide/windows/project/ProjectEditDialog.h"
#include "ui/dialogs/VeskDialog.h"

class ProjectItem;
class PropertyClass;
class QTabWidget;
class QTextEdit;
class QTreeWidgetItem;
class VeskLabel;

// The macros $(name) references expand to, one "name=value" a line: the system's (read-only), the
// global ones of the environment, and with a solution open those of the solution or a project in
// a configuration, edited inside one edit session of the project system.
class MacroDialog : public ProjectEditDialog<VeskDialog>
{
    Q_OBJECT

public:
    MacroDialog(QWidget *parent, ProjectElement *project);

    QTabWidget *pages() const { return m_pages; }
    QTextEdit *systemText() const { return m_systemText; }
    QTextEdit *globalText() const { return m_globalText; }
    // Null without an open solution, as is the projects list.
    QTextEdit *projectText() const { return m_projectText; }
    VeskLabel *infoLabel() const { return m_info; }

public slots:
    // Also writes the global macros.
    void accept() override;
    void reject() override { ProjectEditDialog::reject(); }

protected slots:
    void tabChanged(int index);
    void configurationChanged();
    void projectTextChanged();
    void currentChanged(QTreeWidgetItem *row);

private:
    void storeProjectMacros();
    void loadProjectMacros();

    QTabWidget *m_pages;
    QTextEdit *m_systemText;
    QTextEdit *m_globalText;
    QWidget *m_projectPage = nullptr;
    QTextEdit *m_projectText = nullptr;
    VeskLabel *m_info;
    PropertyClass *m_macros = nullptr;
    bool m_modified = false;
    ProjectItem *m_projectRow = nullptr;
};
