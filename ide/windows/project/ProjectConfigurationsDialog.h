#pragma once

#include <QDialog>

class ProjectElement;
class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class VeskListView;

// The solution's configurations: adding and removing them, hiding one from the build-configuration
// list, and choosing the configurations one inherits. Adding and removing change the solution at
// once; a configuration row's choices are written when another row is chosen or on OK.
class ProjectConfigurationsDialog : public QDialog
{
    Q_OBJECT

public:
    // element is not used: the dialog shows the whole open solution.
    ProjectConfigurationsDialog(QWidget *parent, ProjectElement *element);
    ~ProjectConfigurationsDialog() override;

    VeskListView *configurationTree() const { return m_tree; }
    VeskListView *inheritsList() const { return m_inherits; }
    QCheckBox *hiddenBox() const { return m_hidden; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *removeButton() const { return m_remove; }

public slots:
    void accept() override;

private slots:
    void currentChanged(QTreeWidgetItem *row);
    void addClicked();
    void deleteClicked();

private:
    void addSolutionItems(QTreeWidgetItem *parent, ProjectElement *element);
    void refreshTree();
    void storeCurrent();

    VeskListView *m_tree;
    VeskListView *m_inherits;
    QCheckBox *m_hidden;
    QPushButton *m_new;
    QPushButton *m_remove;
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_configuration = nullptr;
    bool m_refreshing = false;
};
