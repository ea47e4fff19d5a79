#pragma once

#include "ide/windows/project/ProjectEditDialog.h"

#include <QDialog>

class ProjectItem;
class QAction;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// Per project and configuration, the projects it depends on, and the order the projects build in.
// Every change goes into one edit session of the project system: OK commits it, Cancel drops it.
class ProjectDependenciesDialog : public ProjectEditDialog<QDialog>
{
    Q_OBJECT

public:
    // showDependencies: the "Dependencies" page in front, else "Build Order". project may be null.
    ProjectDependenciesDialog(QWidget *parent, ProjectElement *project, bool showDependencies);

    QTabWidget *pages() const { return m_pages; }
    QTreeWidget *dependencyList() const { return m_dependencies; }
    QListWidget *buildOrderList() const { return m_order; }
    QAction *moveUpAction() const { return m_moveUp; }
    QAction *moveDownAction() const { return m_moveDown; }

    // A row whose project would close a cycle: its text ends so, and it cannot be checked.
    static QString cycleSuffix() { return QStringLiteral(" (would cause cycle)"); }

public slots:
    void accept() override { ProjectEditDialog::accept(); }
    void reject() override { ProjectEditDialog::reject(); }

private slots:
    void refresh();
    void refreshBuildOrder();
    void dependencyChanged(QTreeWidgetItem *row);
    void currentChanged(QTreeWidgetItem *row);
    void moveUp();
    void moveDown();
    void dependencySelected(QTreeWidgetItem *row);

private:
    void refreshDependencies();
    // Whether a dependency of the current project on candidate, set in the configuration, closes a
    // cycle in any configuration that value reaches.
    bool wouldCauseCycle(ProjectElement *candidate) const;
    void moveCurrent(bool up);

    QTabWidget *m_pages;
    QTreeWidget *m_dependencies;
    QListWidget *m_order;
    QAction *m_moveUp;
    QAction *m_moveDown;
    ProjectElement *m_project;
    ProjectItem *m_projectRow = nullptr;
    bool m_filling = false;
};
