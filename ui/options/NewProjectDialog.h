#pragma once

#include "project/NewProjectTemplateFile.h"
#include "ui/dialogs/VeskDialog.h"

#include <QHash>
#include <QList>
#include <QValidator>

class NewProjectHost;
class NewProjectTemplate;
class ProjectElement;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidgetItem;
class TreeDialogListView;

// File > New Project: a tree of groups ("&Project Types:"), the templates of the selected group
// and icons of its sub-groups ("&Templates:"), the template's description, a new or the current
// solution, the project's name and location. The templates are those of the installed templates
// file, grouped in one of four ways, and the ones the main window adds; accepting creates the
// solution and the project through the chosen template.
class NewProjectDialog : public VeskDialog
{
    Q_OBJECT

public:
    enum Grouping { ByDevice = 0, ByFamily = 1, ByManufacturer = 2, Alphabetically = 3 };

    // What the dialog and its wizards make is shown through the host (null: the defaults, which
    // close the solution without a question and show nothing).
    explicit NewProjectDialog(QWidget *parent, ProjectElement *solution = nullptr, NewProjectHost *host = nullptr);
    ~NewProjectDialog() override;

    // Lists a template of the main window (not owned); it stays through changes of grouping.
    void addTemplate(NewProjectTemplate *projectTemplate);
    // The named configuration template of the file in the solution, as the wizard makes them.
    void applyConfiguration(ProjectElement *solution, ProjectElement *project, const QString &name);

    int grouping() const { return m_grouping; }
    ProjectElement *solution() const { return m_solution; }
    NewProjectHost *host() const { return m_host; }
    const QList<NewProjectTemplate *> &templates() const { return m_templates; }
    // The template of the current icon; null for a folder icon or none.
    NewProjectTemplate *currentTemplate() const;
    // The default name of a template: its name with " " as "_", "+" as "p" and any other character
    // the name field refuses as "_", then "_" and the first number from 1 that no project of the
    // solution is named with.
    static QString defaultName(const QString &templateName, ProjectElement *solution);
    // Why the name field's validator refuses a name in that state.
    static QString nameRefusal(QValidator::State state);

    TreeDialogListView *groupTree() const { return m_tree; }
    QListWidget *iconView() const { return m_icons; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *locationEdit() const { return m_location; }
    QLabel *descriptionLabel() const { return m_description; }
    // Says why a name is refused; hidden while the name is acceptable.
    QLabel *nameHintLabel() const { return m_nameHint; }
    QRadioButton *newSolutionButton() const { return m_newSolution; }
    QRadioButton *addToSolutionButton() const { return m_addToSolution; }
    QPushButton *okButton() const { return m_ok; }
    QToolButton *groupingButton(int grouping) const { return m_groupingButtons[grouping]; }

public slots:
    void setCurrentPage(const QString &page, const QString &entry);
    void accept() override;

private slots:
    void browseClicked();
    void onGroupChanged(QTreeWidgetItem *group);
    void refresh();
    void iconDoubleClicked(QListWidgetItem *icon);
    void deviceToggled(bool on);
    void familyToggled(bool on);
    void manufacturerToggled(bool on);
    void alphabeticToggled(bool on);

private:
    void groupingToggled(int grouping, bool on);
    void reloadTemplates();
    void listTemplate(NewProjectTemplate *projectTemplate);
    void showNameHint(const QString &text);

    NewProjectTemplateFile m_file;
    QList<NewProjectTemplate *> m_templates;      // listed, in the order added
    QList<NewProjectTemplate *> m_ownTemplates;   // the main window's, kept across groupings
    QList<NewProjectTemplate *> m_fileTemplates;  // made from the file, children of the dialog
    QHash<QListWidgetItem *, NewProjectTemplate *> m_iconTemplates;
    QHash<QListWidgetItem *, QTreeWidgetItem *> m_folderIcons;
    TreeDialogListView *m_tree;
    QListWidget *m_icons;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QLineEdit *m_name;
    QLineEdit *m_location;
    QPushButton *m_browse;
    QLabel *m_description;
    QLabel *m_nameHint;
    QRadioButton *m_newSolution;
    QRadioButton *m_addToSolution;
    ProjectElement *m_solution;
    NewProjectHost *m_host;
    bool m_showingTemplates = false;
    bool m_nameEdited = false;
    bool m_locationEdited = false;
    QToolButton *m_groupingButtons[4] = {};
    int m_grouping = ByFamily;
};
