#pragma once

#include "ide/windows/base/Pane.h"
#include "ui/controls/VeskListViewItem.h"

#include <QList>
#include <QWidget>

class DropdownAction;
class Edit;
class QActionGroup;
class QToolBar;
class VeskAction;
class VeskListView;

// The row of one open editor: its name, and when shown its line count and size, which sort by
// number.
class WindowListViewItem : public VeskListViewItem
{
public:
    using VeskListViewItem::VeskListViewItem;

    Edit *edit = nullptr;
    bool operator<(const QTreeWidgetItem &other) const override;
};

// A group row of the grouped list: a kind of file, its folder icon open or closed with the row.
class SimpleFolderItem : public VeskListViewItem
{
public:
    SimpleFolderItem(QTreeWidget *view, QTreeWidgetItem *after, const QString &label);

    QVariant data(int column, int role) const override;
};

// The dock window "Windows": the open editors with their names, modified marks, line counts and
// sizes, flat in alphabetical order or grouped by kind of file. The selected ones are saved,
// closed or activated from its tool bar. Its options are environment settings.
class WindowsWindow : public QWidget, public DocumentListPane
{
    Q_OBJECT

public:
    WindowsWindow(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    bool isGrouped() const { return m_grouped; }
    VeskListView *listView() const { return m_list; }
    QList<Edit *> selectedEditors() const;
    WindowListViewItem *itemOf(Edit *edit) const;
    VeskAction *activateAction() const { return m_activate; }
    VeskAction *saveAction() const { return m_save; }
    VeskAction *closeAction() const { return m_close; }
    VeskAction *groupAction() const { return m_group; }
    VeskAction *alphabeticalAction() const { return m_alphabetical; }
    VeskAction *sortIndicatorAction() const { return m_sortIndicator; }
    VeskAction *sizesAction() const { return m_sizes; }

public slots:
    void refresh() override;
    void sortAlphabetically();
    void groupByType();

protected slots:
    void close();
    void save();
    void print();
    void activate();
    void selectionChanged();
    void setSortIndicatorDisplay(bool on);
    void setSizeDisplay(bool on);
    void settingChanged(const QString &key);

private:
    void updateRow(WindowListViewItem *item, Edit *active);

    bool m_grouped = false;
    QToolBar *m_toolBar;
    VeskListView *m_list;
    VeskAction *m_save;
    VeskAction *m_close;
    VeskAction *m_activate;
    QActionGroup *m_arrangement;
    VeskAction *m_group;
    VeskAction *m_alphabetical;
    VeskAction *m_sortIndicator;
    VeskAction *m_sizes;
    DropdownAction *m_options;
};
