#pragma once

#include "ide/windows/sourcecontrol/SourceCodeControlOwner.h"
#include "ui/controls/VeskListViewItem.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class ProjectItem;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidgetItem;
class SourceCodeControlSystemProviderInterface;
class VeskListView;

// The source-control login: user, password and one of the provider's databases (or one typed).
class SourceCodeControlLoginDialog : public QDialog
{
    Q_OBJECT

public:
    // repositoryName is the provider's word for a database; an empty browse filter shows no "Browse".
    SourceCodeControlLoginDialog(QWidget *parent, const QString &user, const QString &password, const QString &database,
                                 const QStringList &databases, const QString &repositoryName, const QString &browseFilter);

    QLineEdit *userEdit() const { return m_userEdit; }
    QLineEdit *passwordEdit() const { return m_passwordEdit; }
    QComboBox *databaseCombo() const { return m_databaseCombo; }

public slots:
    void browse();

private:
    QLineEdit *m_userEdit;
    QLineEdit *m_passwordEdit;
    QComboBox *m_databaseCombo;
    QString m_repositoryName;
    QString m_browseFilter;
};

// The local folder and the repository folder mapped onto each other, "/" between components.
class SourceCodeControlRootMappingsDialog : public QDialog
{
    Q_OBJECT

public:
    SourceCodeControlRootMappingsDialog(QWidget *parent, const QString &localRoot, const QString &remoteRoot,
                                        SourceCodeControlSystemProviderInterface *provider);

    QLineEdit *localEdit() const { return m_localEdit; }
    QLineEdit *remoteEdit() const { return m_remoteEdit; }

public slots:
    void browseLocal();
    void browseRemote();

private:
    QLineEdit *m_localEdit;
    QLineEdit *m_remoteEdit;
    SourceCodeControlSystemProviderInterface *m_provider;
};

// "Add", "Check Out", ...; null for any other value.
QString sourceCodeControlOperationName(int operation);

// One file of the operation's list: its local path and its repository path, ticked at first.
class SourceCodeControlMultiDialogCheckBoxItem : public VeskListViewItem
{
public:
    SourceCodeControlMultiDialogCheckBoxItem(QTreeWidget *view, QTreeWidgetItem *after, ProjectItem *row);
    ProjectItem *row() const { return m_row; }
    bool isOn() const { return checkState(0) == Qt::Checked; }
    void setOn(bool on) { setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }

private:
    ProjectItem *m_row;
};

// The files an operation will act on, a comment (Add, Check Out, Check In) and, when the caller
// offers it, "Don't show this dialog again".
class SourceCodeControlMultiDialog : public QDialog
{
    Q_OBJECT

public:
    SourceCodeControlMultiDialog(QWidget *parent, int operation, bool offerInhibit);

    VeskListView *listView() const { return m_listView; }
    QLineEdit *commentEdit() const { return m_commentEdit; }
    QCheckBox *dontShowCheck() const { return m_dontShowCheck; }
    // The typed comment; null when none was typed over the prompt.
    QString comment() const;
    QList<SourceCodeControlMultiDialogCheckBoxItem *> items() const;

private:
    VeskListView *m_listView;
    QLineEdit *m_commentEdit = nullptr;
    QCheckBox *m_dontShowCheck = nullptr;
};

// What to do with a file that differs from the repository: overwrite it, leave it or (Get Latest)
// let the provider merge.
class SourceCodeControlDifferentDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice {
        Overwrite = SourceCodeControlHost::Overwrite,
        Leave = SourceCodeControlHost::Leave,
        UseProviderMerge = SourceCodeControlHost::UseProviderMerge
    };

    SourceCodeControlDifferentDialog(QWidget *parent, const QString &caption, const QString &text, bool offerMerge);

    int choice() const;
    void setChoice(int choice);
    bool applyToAll() const;
    QCheckBox *applyToAllCheck() const { return m_applyToAllCheck; }

private:
    QButtonGroup *m_choiceGroup;
    QCheckBox *m_applyToAllCheck;
};

class SourceCodeControlExplorer;

// A repository folder of the explorer; its subfolders are asked for when it first opens, its files
// when it is first selected.
class SourceCodeControlExplorerDirectoryItem : public VeskListViewItem
{
public:
    SourceCodeControlExplorerDirectoryItem(SourceCodeControlExplorer *explorer, QTreeWidget *view, const QString &name);
    SourceCodeControlExplorerDirectoryItem(SourceCodeControlExplorer *explorer, SourceCodeControlExplorerDirectoryItem *parent,
                                           QTreeWidgetItem *after, const QString &name);

    const QStringList &path() const { return m_path; }
    bool filesListed = false;
    bool populated = false;
    QStringList files;

    // Opening a row without children lists its folders first; a row that has none loses its mark.
    void setOpen(bool open);
    void updateIcon();

private:
    SourceCodeControlExplorer *m_explorer;
    QStringList m_path;
};

// Browses the provider's repository: folders on the left, the selected folder's files on the right.
class SourceCodeControlExplorer : public QDialog
{
    Q_OBJECT

public:
    SourceCodeControlExplorer(QWidget *parent, const QString &caption, SourceCodeControlSystemProviderInterface *provider);

    // The current folder's components; one empty component when there is none.
    QStringList selectedDirectory() const;
    // The current file's name; null when there is none.
    QString selectedFileName() const;
    void populateDirectory(SourceCodeControlExplorerDirectoryItem *row);
    // "New" of the context menu: a folder of that name below the row, then the row listed again.
    void createDirectory(SourceCodeControlExplorerDirectoryItem *row, const QString &name);
    // "Refresh" of the context menu.
    void refreshDirectory(SourceCodeControlExplorerDirectoryItem *row);

    VeskListView *directoryView() const { return m_directoryView; }
    VeskListView *fileView() const { return m_fileView; }
    SourceCodeControlSystemProviderInterface *provider() const { return m_provider; }

private slots:
    void directorySelected(QTreeWidgetItem *row);
    void contextMenuRequested(QTreeWidgetItem *row, const QPoint &point, int column);

private:
    void showProviderError();

    SourceCodeControlSystemProviderInterface *m_provider;
    VeskListView *m_directoryView;
    VeskListView *m_fileView;
};
