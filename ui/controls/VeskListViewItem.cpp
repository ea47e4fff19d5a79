/*
 * Holds the look and the sort group of one row and makes the view follow when they change. The
 * font and heading setters end in invalidateHeight, which stores a height for the delegate and
 * then signals a data change, so that the row is measured and painted anew. A colour change only
 * signals, while a new sort group reorders the siblings at once if sorting is on. Setting a value
 * the row already has does nothing.
 */
#include "ui/controls/VeskListViewItem.h"

#include "ui/controls/VeskListView.h"

#include <QFontMetrics>
#include <QHeaderView>

VeskListViewItem::VeskListViewItem(QTreeWidget *parent, const QStringList &labels) : QTreeWidgetItem(parent, labels)
{
}

VeskListViewItem::VeskListViewItem(QTreeWidget *parent, QTreeWidgetItem *after, const QStringList &labels)
    : QTreeWidgetItem(parent, after)
{
    // The base class has no constructor taking both a predecessor and texts, so the columns are
    // filled one by one.
    for (int i = 0; i < labels.size(); ++i)
        setText(i, labels.at(i));
}

VeskListViewItem::VeskListViewItem(QTreeWidgetItem *parent, const QStringList &labels)
    : QTreeWidgetItem(parent, labels)
{
}

VeskListViewItem::VeskListViewItem(QTreeWidgetItem *parent, QTreeWidgetItem *after, const QStringList &labels)
    : QTreeWidgetItem(parent, after)
{
    for (int i = 0; i < labels.size(); ++i)
        setText(i, labels.at(i));
}

VeskListView *VeskListViewItem::listView() const
{
    // Null while the row is in no tree, or in one that is not a VeskListView; callers have to
    // check.
    return qobject_cast<VeskListView *>(treeWidget());
}

void VeskListViewItem::setBold(bool on)
{
    if (on == m_bold)
        return;
    m_bold = on;
    flagsChanged();
}

void VeskListViewItem::setUnderline(bool on)
{
    if (on == m_underline)
        return;
    m_underline = on;
    flagsChanged();
}

void VeskListViewItem::setFixedPitch(bool on)
{
    if (on == m_fixedPitch)
        return;
    m_fixedPitch = on;
    flagsChanged();
}

void VeskListViewItem::setHeading(bool on)
{
    if (on == m_heading)
        return;
    m_heading = on;
    flagsChanged();
}

void VeskListViewItem::flagsChanged()
{
    invalidateHeight();
}

// The height is a snapshot of the view's font and the row's icon; after either changes this must
// run again. Rows without flags, or outside a VeskListView, store -1.
void VeskListViewItem::invalidateHeight()
{
    VeskListView *view = listView();
    if (!view || (!hasFontFlags() && !m_heading)) {
        m_height = -1;
    } else {
        const QFontMetrics metrics(view->itemFont(0, m_bold, m_underline, m_fixedPitch));
        const int pixmapHeight = view->cellPixmapSize(icon(0)).height();
        // A heading with a 16-pixel icon and a font 20 high gets 20 + 30 = 50; paint uses the
        // extra space for the gap and the rule.
        m_height = std::max(pixmapHeight, metrics.height()) + (m_heading ? 30 : 0);
    }
    repaint();
}

void VeskListViewItem::repaint()
{
    // A data change makes the view measure the row again and paint it.
    emitDataChanged();
}

void VeskListViewItem::setColor(const QColor &color)
{
    setColor(-1, color);
}

void VeskListViewItem::setColor(int column, const QColor &color)
{
    if (color == m_color && column == m_colorColumn)
        return;
    m_color = color;
    m_colorColumn = column;
    repaint();
}

void VeskListViewItem::setSortGroup(int group)
{
    if (group == m_sortGroup)
        return;
    m_sortGroup = group;
    // A child reorders only its own siblings; a top-level row asks the view to sort.
    if (QTreeWidgetItem *up = parent()) {
        if (QTreeWidget *tree = treeWidget(); tree && tree->isSortingEnabled())
            up->sortChildren(tree->sortColumn(), tree->header()->sortIndicatorOrder());
    } else if (VeskListView *view = listView()) {
        view->sort();
    }
}

bool VeskListViewItem::operator<(const QTreeWidgetItem &other) const
{
    // Groups keep their blocks; a descending sort reverses the whole order, blocks included.
    if (const auto *row = dynamic_cast<const VeskListViewItem *>(&other); row && row->m_sortGroup != m_sortGroup)
        return m_sortGroup < row->m_sortGroup;
    return QTreeWidgetItem::operator<(other);
}
