#pragma once

#include "ui/settings/widgets/WidgetInitializer.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QWidget>

class PropertyAcceptorInterface;
class PropertyValue;
class QTreeWidget;
class QTreeWidgetItem;
class VeskListView;

// The tree both workspace editors show: a row per workspace ("Normal", "Debug", "Full Screen"),
// under each "Docking Windows" and "Toolbars" with a check item per window bound to its visibility
// setting in that workspace, each level in the order of its names. The current workspace is open
// down to its windows and selected.
struct WorkspaceTree
{
    using Map = QMap<QObject *, PropertyValue *>;
    // Workspace codes 1, 2, 4 with their row texts.
    static const QList<QPair<int, QString>> &workspaces();
    // Fills the group rows and the check items of one workspace under its row; each check item
    // goes to acceptors when one is given. plainGroups makes the group rows list-view rows.
    static void addWorkspaceItems(QTreeWidget *list, const Map &map, QTreeWidgetItem *workspace, bool isCurrent,
                                  bool plainGroups, QList<PropertyAcceptorInterface *> *acceptors);
    static VeskListView *makeList(QWidget *parent);
};

// The page "Workspaces" of the options dialog, built on its first show; the options dialog's OK
// writes the check items.
class EnvironmentWorkspaceOptions : public QWidget, public WidgetInitializer
{
    Q_OBJECT

public:
    explicit EnvironmentWorkspaceOptions(QWidget *parent);
    ~EnvironmentWorkspaceOptions() override;

    void initialize() override;
    VeskListView *listView() const { return m_list; }

private:
    VeskListView *m_list = nullptr;
};

// The dialog of the main window's "Customize..." commands: the same tree, written by "&OK". Escape
// closes it without writing; it keeps no geometry.
class WorkspaceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WorkspaceDialog(QWidget *parent);
    ~WorkspaceDialog() override;

    VeskListView *listView() const { return m_list; }
    const QList<PropertyAcceptorInterface *> &acceptors() const { return m_acceptors; }

public slots:
    void accept() override;

private:
    VeskListView *m_list;
    QList<PropertyAcceptorInterface *> m_acceptors;
};
