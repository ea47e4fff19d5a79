#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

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

// The dependencies of each project of the solution, and the build order they give.
class ProjectDependenciesDialog : public QDialog
{
    Q_OBJECT

public:
    // dependenciesFirst: the dependencies page in front, else "Build Order".
    ProjectDependenciesDialog(QWidget *parent, ProjectElement *project, bool dependenciesFirst);
    ~ProjectDependenciesDialog() override;

    QTabWidget *pages() const { return m_pages; }
    QComboBox *projectBox() const { return m_projectBox; }
    QTreeWidget *dependencyList() const { return m_dependencies; }
    QListWidget *buildOrderList() const { return m_order; }

public slots:
    void accept() override;

private slots:
    void showProject();
    void dependencyChanged();
    void refreshBuildOrder();

private:
    ProjectElement *selectedProject() const;

    QTabWidget *m_pages;
    QComboBox *m_projectBox;
    QTreeWidget *m_dependencies;
    QListWidget *m_order;
    // The edited dependencies by project name, written on OK.
    QHash<QString, QStringList> m_edited;
    bool m_filling = false;
};

// The solution's configurations: add, rename and remove.
class ProjectConfigurationsDialog : public QDialog
{
    Q_OBJECT

public:
    ProjectConfigurationsDialog(QWidget *parent, ProjectElement *element);
    ~ProjectConfigurationsDialog() override;

    QListWidget *configurationList() const { return m_list; }
    // The operations of the buttons, the names given.
    bool addConfiguration(const QString &name);
    bool renameConfiguration(const QString &from, const QString &to);
    void removeConfiguration(const QString &name);

private slots:
    void addClicked();
    void renameClicked();
    void removeClicked();

private:
    void fill();

    ProjectElement *m_solution;
    QListWidget *m_list;
};

// The project's macros, one "name=value" a line.
class MacroDialog : public QDialog
{
    Q_OBJECT

public:
    MacroDialog(QWidget *parent, ProjectElement *project);
    ~MacroDialog() override;

    QPlainTextEdit *editor() const { return m_edit; }

public slots:
    void accept() override;

private:
    ProjectElement *m_project;
    QPlainTextEdit *m_edit;
};

// The configurations a batch build of the solution builds.
class BatchBuildConfigurationsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BatchBuildConfigurationsDialog(QWidget *parent);
    ~BatchBuildConfigurationsDialog() override;

    QListWidget *configurationList() const { return m_list; }

public slots:
    void accept() override;

private:
    QListWidget *m_list;
};
