#pragma once

#include "install/engine/InstallConfigurationItem.h"
#include "install/wizard/InstallWizard.h"

#include <QObject>
#include <QTreeWidgetItem>

class QLabel;
class QMenu;
class QProgressBar;
class QTreeWidget;

// One row of the feature tree: the item's name and whether it will be installed.
class CustomItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT
public:
    CustomItem(QTreeWidget *list, InstallConfigurationItem *item);
    CustomItem(CustomItem *parent, InstallConfigurationItem *item);
    InstallConfigurationItem *item() const { return m_item; }
    // Which of the two icons the row shows.
    bool showsSelected() const { return m_selected; }

public slots:
    void update();

private:
    void connectItem();

    InstallConfigurationItem *m_item;
    bool m_selected = false;
};

// The whole tree of features, switched on and off through a small menu on the icon.
class InstallCustomSetupDialog : public InstallWizardDialog, public InstallConfigurationItemBuilder
{
    Q_OBJECT
public:
    enum MenuEntry { InstallFeature = 0, InstallFeatureTree = 1, RemoveFeature = 2 };

    explicit InstallCustomSetupDialog(InstallApplication *application);
    void *buildItem(void *parent, InstallConfigurationItem *item) override;
    QTreeWidget *list() const { return m_list; }
    QString descriptionText() const;
    // The menu the last click opened (null before), for the tests.
    QMenu *lastMenu() const { return m_menu; }

public slots:
    void onSelection(QTreeWidgetItem *row);
    void mouseButtonClicked(int button, QTreeWidgetItem *row, const QPoint &position, int column);
    void popupSelected(int id);
    void update() { update(nullptr); }
    void update(CustomItem *row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The rows follow willInstallChanged, which a mode change does not send below an item whose own
    // answer stayed: shown, they are drawn from the items again.
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidget *m_list;
    QLabel *m_description;
    QMenu *m_menu = nullptr;
};

// Follows a running install, removal or check: the item in progress, its own progress and the total.
class InstallProgressDialog : public InstallWizardDialog
{
    Q_OBJECT
public:
    enum Mode { Install = 0, Removal = 1, Repair = 3, Check = 4 };

    InstallProgressDialog(InstallApplication *application, const QString &title, const QString &subtitle);
    int mode() const { return m_mode; }
    int done() const { return m_done; }
    bool showsCurrent() const { return m_showCurrent; }
    QProgressBar *currentBar() const { return m_currentBar; }
    QProgressBar *totalBar() const { return m_totalBar; }
    QString itemText() const;
    QString taskText() const;

public slots:
    void show();
    void starting(InstallConfigurationItem *item);
    void finished(InstallConfigurationItem *item);
    void skipped(int count);
    void setTask(const QString &text);
    void setMode(int mode);
    void update();
    void showCurrentProgress(bool on);

private:
    void disconnectItem();

    int m_mode = Install;
    QLabel *m_item;
    QLabel *m_task;
    QLabel *m_currentLabel;
    QProgressBar *m_currentBar;
    QProgressBar *m_totalBar;
    int m_done = 0;
    bool m_showCurrent = true;
    QList<QMetaObject::Connection> m_itemConnections;
};
