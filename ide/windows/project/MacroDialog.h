#pragma once

#include "ide/windows/project/ProjectDialogRows.h"
#include "ui/dialogs/VeskDialog.h"

class ProjectElement;
class ProjectItem;
class PropertyClass;
class QComboBox;
class QTabWidget;
class QTextEdit;
class QTreeWidgetItem;
class VeskLabel;
class VeskListView;

// The macros $(name) references expand to, one "name=value" a line: the system's (read-only), the
// global ones of the environment, and with a solution open those of the solution or a project in
// a configuration, edited inside one edit session of the project system.
class MacroDialog : public VeskDialog
{
    Q_OBJECT

public:
    MacroDialog(QWidget *parent, ProjectElement *project);
    ~MacroDialog() override;

    QTabWidget *pages() const { return m_pages; }
    QTextEdit *systemText() const { return m_systemText; }
    QTextEdit *globalText() const { return m_globalText; }
    // Null without an open solution, as are the projects list.
    QTextEdit *projectText() const { return m_projectText; }
    VeskListView *projectsList() const { return m_projects; }
    QComboBox *configurationBox() const { return m_configurations; }
    VeskLabel *infoLabel() const { return m_info; }

public slots:
    void accept() override;
    void reject() override;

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
    VeskListView *m_projects = nullptr;
    QTextEdit *m_projectText = nullptr;
    VeskLabel *m_info;
    QComboBox *m_configurations;
    ProjectElement *m_current = nullptr;
    QString m_configuration;
    PropertyClass *m_macros = nullptr;
    bool m_modified = false;
    ProjectItem *m_projectRow = nullptr;
    ProjectEditSession m_edit;
};
