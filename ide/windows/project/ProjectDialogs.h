#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

#include "ide/windows/project/BatchBuildConfigurationsDialog.h"
#include "ide/windows/project/MacroDialog.h"
#include "ide/windows/project/ProjectConfigurationsDialog.h"
#include "ide/windows/project/ProjectDependenciesDialog.h"

class ProjectElement;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The project dialogs the main window opens from its project commands. Each edits the loaded
// solution through the project system and reports its own errors.

// One choice of the new-file dialog: the file it makes is filled with the file template registered
// under its group, "/" and its name.
class NewFileTemplate : public QObject
{
    Q_OBJECT

public:
    NewFileTemplate(QObject *owner, const QString &extension, const QString &description, const QString &name,
                    const QString &group, const QPixmap &icon);

    const QString &extension() const { return m_extension; }
    const QString &description() const { return m_description; }
    const QString &name() const { return m_name; }
    const QString &group() const { return m_group; }
    const QPixmap &icon() const { return m_icon; }
    // Writes the template's text to the file (asking before replacing one); false when nothing was
    // written.
    bool create(const QString &path) const;

private:
    QString m_extension;
    QString m_description;
    QString m_name;
    QString m_group;
    QPixmap m_icon;
};

// File > New File: the groups of templates, the templates of the chosen group, the file's name and
// folder. Accepting makes the file, opens it and adds it to the project given (if any).
class NewFileDialog : public QDialog
{
    Q_OBJECT

public:
    // opener opens a made file in an editor.
    using Opener = std::function<void(const QString &path)>;
    NewFileDialog(QWidget *mainWindow, ProjectElement *project, Opener opener = {});
    ~NewFileDialog() override;

    void addTemplate(NewFileTemplate *fileTemplate);
    void setCurrentGroup(const QString &group);
    // The template chosen; null when none is.
    NewFileTemplate *currentTemplate() const;
    // The file accepting makes: folder, "/", name, ".", the template's extension.
    QString filePath() const;

    QListWidget *groupList() const { return m_groups; }
    QListWidget *templateList() const { return m_templates; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *folderEdit() const { return m_folder; }

public slots:
    void accept() override;

private slots:
    void showGroup();
    void browse();

private:
    ProjectElement *m_project;
    Opener m_opener;
    QList<NewFileTemplate *> m_all;
    QHash<QListWidgetItem *, NewFileTemplate *> m_shown;
    QListWidget *m_groups;
    QListWidget *m_templates;
    QLineEdit *m_name;
    QLineEdit *m_folder;
};
