#pragma once

#include "install/engine/InstallConfigurationItem.h"
#include "install/engine/InstallCore.h"
#include "install/wizard/InstallPages.h"

#include <QObject>
#include <QTreeWidgetItem>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QTreeWidget;
class InstallCheckBoxDialog;

// One row of a check-list page: checking it chooses the item; the item's will-install state comes back.
class InstallConfigurationItemCheckBox : public QObject, public QTreeWidgetItem
{
    Q_OBJECT
public:
    InstallConfigurationItemCheckBox(const QString &text, const QString &description, InstallCheckBoxDialog *page,
                                     InstallConfigurationItem *item);
    QString description() const { return m_description; }
    InstallConfigurationItem *item() const { return m_item; }
    bool isOn() const { return checkState(0) == Qt::Checked; }
    // The check state changed, by the user or by the program.
    void stateChange(bool on);
    void setData(int column, int role, const QVariant &value) override;

public slots:
    void willInstallChanged(int state);

private:
    InstallConfigurationItem *m_item;
    QString m_description;
};

// A text page with a list of items to choose and the chosen row's description.
class InstallCheckBoxDialog : public InstallTextDialog
{
    Q_OBJECT
public:
    InstallCheckBoxDialog(InstallApplication *application, const QString &title, const QString &subtitle,
                          const QString &text, int state, const QString &nextText, const QString &backText,
                          const QString &helpText, const QString &cancelText);
    InstallConfigurationItemCheckBox *addItem(const QString &text, const QString &description,
                                              InstallConfigurationItem *item);
    int count() const;
    QTreeWidget *list() const { return m_list; }
    QString descriptionText() const;

public slots:
    void selectionChanged();

protected:
    // Rows for every shown item of the list that inherits className and passes accept.
    template <typename Text, typename Description, typename Accept>
    void addItems(const char *className, Text text, Description description, Accept accept)
    {
        QList<InstallConfigurationItem *> items;
        if (application() && application()->configurationList())
            application()->configurationList()->collectItems(className, items);
        for (InstallConfigurationItem *item : std::as_const(items)) {
            if (item->isShown() && accept(item))
                addItem(text(item), description(item), item);
        }
    }

private:
    QTreeWidget *m_list;
    QLabel *m_description;
};

class InstallAssociateFilesDialog : public InstallCheckBoxDialog
{
    Q_OBJECT
public:
    explicit InstallAssociateFilesDialog(InstallApplication *application);
};

// Offers the environment-variable items; this product has none, so the page stays empty and is skipped.
class InstallEnvironmentVariablesDialog : public InstallCheckBoxDialog
{
    Q_OBJECT
public:
    explicit InstallEnvironmentVariablesDialog(InstallApplication *application);
};

class InstallOptionalDialog : public InstallCheckBoxDialog
{
    Q_OBJECT
public:
    explicit InstallOptionalDialog(InstallApplication *application);
};

// The destination: typed into DestDir at every keystroke.
class InstallChooseDestinationDialog : public InstallWizardDialog
{
    Q_OBJECT
public:
    explicit InstallChooseDestinationDialog(InstallApplication *application);
    QLineEdit *lineEdit() const { return m_edit; }

public slots:
    void browse();
    void textChanged(const QString &text);

private:
    QLineEdit *m_edit;
};

class InstallProgramFolderDialog : public InstallWizardDialog
{
    Q_OBJECT
public:
    explicit InstallProgramFolderDialog(InstallApplication *application);
    QLineEdit *lineEdit() const { return m_edit; }

public slots:
    void textChanged(const QString &text);

private:
    QLineEdit *m_edit;
};

// Minimal, typical, full or custom: the application's mode.
class InstallConfigurationDialog : public InstallWizardDialog
{
    Q_OBJECT
public:
    explicit InstallConfigurationDialog(InstallApplication *application);
    QButtonGroup *buttons() const { return m_group; }

public slots:
    void update(int id);
    void installationModeChanged(InstallApplication::Mode mode);

private:
    QButtonGroup *m_group;
};
