/*
 * Keeps a tree of named rows in which a slash-separated path leads to one row, creating the levels
 * that are missing on the way. ensurePath and ensurePathVisible both descend through walk, one
 * level per part, and then redo the icons of the whole tree, because a new child turns its parent
 * from a leaf into a folder. Changes of selection or expansion run the same pass through setIcons.
 */
#include "ui/controls/TreeDialogListView.h"

#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListViewItem.h"

#include <QStyle>

namespace {

// A null parent stands for the top level. Names must equal the text of column 0 exactly, case
// included, and the first match wins.
QTreeWidgetItem *findOrCreate(QTreeWidget *view, QTreeWidgetItem *parent, const QString &name)
{
    const int count = parent ? parent->childCount() : view->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = parent ? parent->child(i) : view->topLevelItem(i);
        if (item->text(0) == name)
            return item;
    }
    QTreeWidgetItem *last = count ? (parent ? parent->child(count - 1) : view->topLevelItem(count - 1)) : nullptr;
    if (parent)
        return new VeskListViewItem(parent, last, QStringList(name));
    return new VeskListViewItem(view, last, QStringList(name));
}

struct TreeIcons
{
    QIcon checked{*iconRadioOn()}, unchecked{*iconRadioOff()};
    QIcon open{*iconFolderOpen()}, closed{*iconFolderClosed()};
};

const TreeIcons &treeIcons()
{
    // Built on the first call and then shared by every tree, not during static initialisation,
    // when no application object exists yet.
    static const TreeIcons icons;
    return icons;
}

void decorate(QTreeWidgetItem *item)
{
    const TreeIcons &icons = treeIcons();
    if (item->childCount() == 0) {
        item->setIcon(0, item->isSelected() ? icons.checked : icons.unchecked);
        return;
    }
    item->setIcon(0, item->isExpanded() ? icons.open : icons.closed);
    // An inner row gives up its bold face here; setBold returns at once if the row is not bold.
    if (auto *row = dynamic_cast<VeskListViewItem *>(item))
        row->setBold(false);
    for (int i = 0; i < item->childCount(); ++i)
        decorate(item->child(i));
}

} // namespace

TreeDialogListView::TreeDialogListView(QWidget *parent, const QString &name) : VeskListView(parent, name)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setRootIsDecorated(true);
    setLineWidth(style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TreeDialogListView::setIcons);
    connect(this, &QTreeWidget::itemExpanded, this, &TreeDialogListView::setIcons);
    connect(this, &QTreeWidget::itemCollapsed, this, &TreeDialogListView::setIcons);
}

QString TreeDialogListView::itemPath(const QTreeWidgetItem *item)
{
    // A blank level adds its separator only in front of deeper parts.
    QString path;
    for (; item; item = item->parent()) {
        const QString part = item->text(0).trimmed();
        // For the rows a, blank, b the loop builds "b", then "/b", then "a//b"; a blank last row
        // leaves the path empty until a named ancestor is reached.
        path = path.isEmpty() ? part : part + QLatin1Char('/') + path;
    }
    return path;
}

QTreeWidgetItem *TreeDialogListView::walk(const QString &path)
{
    QTreeWidgetItem *item = nullptr;
    // The null start sends the first part to the top level. Paths such as "" or "/" have no parts,
    // so the result stays null.
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        item = findOrCreate(this, item, part);
    return item;
}

QTreeWidgetItem *TreeDialogListView::ensurePath(const QString &path)
{
    QTreeWidgetItem *item = walk(path);
    // Creating rows emits none of the three connected signals, so the icons are refreshed
    // explicitly.
    setIcons();
    return item;
}

void TreeDialogListView::ensurePathVisible(const QString &path)
{
    show();
    if (QTreeWidgetItem *item = walk(path)) {
        clearSelection();
        item->setSelected(true);
        setCurrentItem(item);
        scrollToItem(item);
    }
    setIcons();
}

void TreeDialogListView::setIcons()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        decorate(topLevelItem(i));
}
