#pragma once

#include "ui/controls/VeskListViewItem.h"

// A row with a folder icon that shows open while the row is expanded.
class FolderListViewItem : public VeskListViewItem
{
public:
    FolderListViewItem(QTreeWidget *parent, const QString &label);
    FolderListViewItem(QTreeWidgetItem *parent, const QString &label);

    // Expands or collapses the row; the icon follows.
    void setOpen(bool open);
    // Shows the open or the closed folder for the row's state; the list view calls it when the
    // user expands or collapses the row.
    void updateFolderIcon();
};
