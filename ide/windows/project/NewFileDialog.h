#pragma once

#include "foundation/Macros.h"
#include "ui/dialogs/VeskDialog.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

class ProjectElement;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TreeDialogListView;

// One choice of the new-file dialog: a category path, a name, a description, the extension of the
// files it makes and an icon. The text of a file it makes is the file template registered under
// its group, "/" and its name.
class NewFileTemplate : public QObject
{
    Q_OBJECT

public:
    NewFileTemplate(QObject *owner, const QString &extension, const QString &description, const QString &name,
                    const QString &group, const QPixmap &icon);

    virtual QString group() const { return m_group; }
    virtual QString name() const { return m_name; }
    virtual QString description() const { return m_description; }
    virtual QString extension() const { return m_extension; }
    virtual QPixmap pixmap() const { return m_icon; }
    // With a target the file joins it (asking when it is already there), gets the template's text
    // with the new element's build macros in configuration over macros expanded, and opens in the
    // editor; the new element is returned. Without a target the file is made empty and opened; the
    // result is null, as when the user declines.
    virtual ProjectElement *create(ProjectElement *target, const QString &path, const QString &configuration,
                                   MacroMap macros) const;

private:
    QString m_group;
    QString m_name;
    QString m_description;
    QString m_extension;
    QPixmap m_icon;
};

// File > New File: the categories of the templates, the templates of the chosen category, the new
// file's name and folder, and whether it joins the target (the solution, a project or a folder of
// it). The file is made once the dialog has closed as accepted.
class NewFileDialog : public VeskDialog
{
    Q_OBJECT

public:
    // target may be null; new project files are filled in configuration's build macros.
    NewFileDialog(QWidget *mainWindow, ProjectElement *target, const QString &configuration = QString());
    ~NewFileDialog() override;

    void addTemplate(NewFileTemplate *fileTemplate);
    // The template of the current icon; null when none is.
    NewFileTemplate *currentTemplate() const;

    TreeDialogListView *categoryList() const { return m_categories; }
    QListWidget *templateList() const { return m_templates; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *locationEdit() const { return m_location; }
    QLabel *descriptionLabel() const { return m_description; }
    QRadioButton *standaloneChoice() const { return m_standalone; }
    QRadioButton *projectChoice() const { return m_projectChoice; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void setCurrentGroup(const QString &group);
    void accept() override;

protected slots:
    void browseClicked();
    void onGroupChanged(QTreeWidgetItem *row);
    void onItemChanged(QListWidgetItem *item);
    void textChanged();

private:
    QList<NewFileTemplate *> m_all;
    // The icons shown, to their templates.
    QHash<QListWidgetItem *, NewFileTemplate *> m_shown;
    TreeDialogListView *m_categories;
    QListWidget *m_templates;
    QPushButton *m_ok;
    QLineEdit *m_name;
    QLineEdit *m_location;
    QLabel *m_description;
    ProjectElement *m_target;
    QString m_configuration;
    QRadioButton *m_standalone;
    QRadioButton *m_projectChoice;
};
