#include "ui/controls/FolderListViewItem.h"

#include "ui/base/EmbeddedIcons.h"

FolderListViewItem::FolderListViewItem(QTreeWidget *parent, const QString &label)
    : VeskListViewItem(parent, QStringList(label))
{
    setIcon(0, QIcon(*iconFolderClosed()));
}

FolderListViewItem::FolderListViewItem(QTreeWidgetItem *parent, const QString &label)
    : VeskListViewItem(parent, QStringList(label))
{
    setIcon(0, QIcon(*iconFolderClosed()));
}

void FolderListViewItem::setOpen(bool open)
{
    if (isExpanded() != open)
        setExpanded(open);
    updateFolderIcon();
}

void FolderListViewItem::updateFolderIcon()
{
    setIcon(0, QIcon(isExpanded() ? *iconFolderOpen() : *iconFolderClosed()));
}
