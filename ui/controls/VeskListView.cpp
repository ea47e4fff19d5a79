/*
 * Draws, measures and sorts the rows of a tree whose items carry font flags, colours and headings.
 * The delegate handles cells of VeskListViewItem rows and asks the view for fonts and icon sizes,
 * so that painting and measuring draw on the same rules. Sorting has two layers: the remembered
 * column and direction, and the sorting in force in the toolkit. Suspending switches off only the
 * second, and the last resume restores it from the first.
 */
#include "ui/controls/VeskListView.h"

#include "ui/base/DisplayPixmap.h"
#include "ui/controls/FolderListViewItem.h"
#include "ui/controls/FrameDrawing.h"
#include "ui/controls/VeskListViewItem.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints and measures VeskListViewItem cells; other items are left to the toolkit.
class VeskListViewDelegate : public QStyledItemDelegate
{
public:
    explicit VeskListViewDelegate(VeskListView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    VeskListViewItem *rowOf(const QModelIndex &index) const
    {
        // Null for a row of another class; paint and sizeHint then fall back to the toolkit.
        return dynamic_cast<VeskListViewItem *>(m_view->itemFromIndex(index));
    }
    void paintFocus(QPainter *painter, const QStyleOptionViewItem &option, VeskListViewItem *row) const;
    int textWidth(const QString &text, const QFont &font) const;

    // The view is also the delegate's QObject parent and deletes it; the pointer owns nothing.
    VeskListView *m_view;
    // The widths of texts in the font last measured: a list lays itself out anew after its rows
    // change and asks every row for its size, and laying a text out is far dearer than a look-up.
    mutable QHash<QString, int> m_widths;
    mutable QFont m_widthFont;
};

// The list's icon size; a list that set none shows its icons at 16 × 16.
QSize iconExtent(const VeskListView *view)
{
    return view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
}

QFont fontFor(const VeskListView *view, const VeskListViewItem *row, int column)
{
    return view->itemFont(column, row->isBold(), row->isUnderline(), row->isFixedPitch());
}

// After the translate, coordinates count from the cell's top left corner. Backgrounds go down
// before the text, so the order of the steps decides what stays visible. The painter's state is
// saved and restored because the view uses the same painter for the next cells.
void VeskListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    VeskListViewItem *row = rowOf(index);
    if (!row) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int column = index.column();
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QPalette &pal = option.palette;
    const QPalette &viewPal = m_view->palette();
    const int width = option.rect.width();
    const int H = option.rect.height();
    const bool heading = row->isHeading();

    painter->save();
    painter->translate(option.rect.topLeft());
    painter->setFont(fontFor(m_view, row, column));
    painter->setPen(pal.color(group, QPalette::Text));
    painter->fillRect(0, 0, width, H, pal.color(group, QPalette::Base));

    // Text starts 4 pixels in. A 16-pixel icon is drawn at x = 2 and moves the text to 4 + 16 + 5
    // = 25; in a cell 100 wide that leaves w = 75.
    int x = 4;
    int w = width - 4;
    // A heading keeps its bottom ten pixels for the rule and the space under it. A row 46 high has
    // h = 36: the text of column 0 ends there and the rule fills rows 36 and 37.
    const int h = heading ? H - 10 : H;
    const QIcon icon = row->icon(column);
    if (!icon.isNull()) {
        const QPixmap pixmap = icon.pixmap(iconExtent(m_view));
        // On a high-density screen the pixmap holds more pixels than it covers, so the layout uses
        // its device-independent size.
        const QSize size = pixmap.deviceIndependentSize().toSize();
        const int y = heading ? h - size.height() : (h - size.height()) / 2;
        painter->drawPixmap(x - 2, y, pixmap);
        x += size.width() + 5;
        w -= size.width() + 5;
    }
    const QFontMetrics metrics(painter->font());
    const QString text = row->isFixedPitch() ? row->text(column) : elideText(row->text(column), metrics, w);
    // Column 0 is left-aligned whatever the item asks for. Other columns keep only the horizontal
    // part, since the vertical one is chosen further down.
    const int alignment = column == 0 ? int(Qt::AlignLeft) : int(row->textAlignment(column) & Qt::AlignHorizontal_Mask);

    // The first case that fits decides: a heading ignores selection and row colour, a selected
    // cell in column 0 ignores the row colour, and other cells take the row colour if it is meant
    // for their column, with -1 meaning all columns.
    if (heading) {
        painter->fillRect(QRect(QPoint(0, 0), QPoint(w - 1, H - 1)), viewPal.color(QPalette::Active, QPalette::Base));
    } else if ((option.state & QStyle::State_Selected) && column == 0) {
        // The highlight hugs the text instead of filling the cell: a text box starting at 25 and
        // 40 wide is marked from 23 over 44 pixels.
        QRect box = metrics.boundingRect(QRect(x, 0, w, h), alignment | Qt::AlignVCenter, text);
        box = QRect(box.left() - 2, 0, box.width() + 4, h);
        painter->fillRect(box, pal.color(group, QPalette::Highlight));
        painter->setPen(pal.color(group, QPalette::HighlightedText));
    } else if (row->colorColumn() == -1 || row->colorColumn() == column) {
        painter->setPen(row->color().isValid() ? row->color() : pal.color(group, QPalette::Text));
    }

    // The heading's rule has a fixed length of 399 pixels and may run past the cell's right edge,
    // which an active clip would cut off.
    painter->setClipping(false);
    const int vertical = heading && column == 0 ? int(Qt::AlignBottom) : int(Qt::AlignVCenter);
    painter->drawText(QRect(QPoint(x, 0), QPoint(x + w - 1, h - 1)), alignment | vertical, text);

    if (heading && column == 0) {
        const QColor start = viewPal.color(QPalette::Active, QPalette::Highlight);
        const QColor end = pal.color(group, QPalette::Base);
        // Draws the rule as short vertical strokes whose colour moves from the highlight to the
        // background. A red part going from 0 to 200 has reached 100 at i = 200.
        for (int i = 0; i < 399; ++i) {
            const auto mix = [i](int a, int b) { return int(a + (b - a) * double(i) / 399.0); };
            painter->setPen(QColor(mix(start.red(), end.red()), mix(start.green(), end.green()),
                                   mix(start.blue(), end.blue())));
            painter->drawLine(x + i, h, x + i, h + 1);
        }
    }
    painter->restore();

    // Runs after restore because paintFocus works from option.rect in the view's coordinates;
    // under the translate the rectangle would be shifted twice.
    if (column == 0 && (option.state & QStyle::State_HasFocus))
        paintFocus(painter, option, row);
}

void VeskListViewDelegate::paintFocus(QPainter *painter, const QStyleOptionViewItem &option,
                                      VeskListViewItem *row) const
{
    if (!m_view->focusShown())
        return;
    if (auto *current = dynamic_cast<VeskListViewItem *>(m_view->currentItem()); current && current->isHeading())
        return;
    painter->save();
    QRect r = option.rect;
    QFont font = m_view->font();
    if (row->hasFontFlags())
        font = fontFor(m_view, row, 0);
    const QIcon icon = row->icon(0);
    // With a 16-pixel icon the rectangle starts at 16 + 7 = 23, two pixels before the text, as the
    // selection highlight does. The text is then elided to the same width as in paint: in a cell
    // of 100, 77 - 2 = 75.
    if (!icon.isNull())
        r.setLeft(r.left() + m_view->cellPixmapSize(icon).width() + 7);
    const QFontMetrics metrics(font);
    const QString text = elideText(row->text(0), metrics, r.width() - 2);
    const QRect box = metrics.boundingRect(QRect(r.left(), r.top(), r.width(), option.rect.height()),
                                           Qt::AlignLeft | Qt::AlignVCenter, text);
    r.setWidth(box.width() + 4);
    QStyleOptionFocusRect focus;
    focus.initFrom(m_view);
    focus.rect = r;
    focus.backgroundColor = option.palette.color(QPalette::Base);
    m_view->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_view);
    painter->restore();
}

// Entries are keyed by text alone, so they hold for one font at a time: another font empties the
// cache before the look-up. So does reaching 65536 texts, which bounds the memory used.
int VeskListViewDelegate::textWidth(const QString &text, const QFont &font) const
{
    constexpr qsizetype mostKept = 1 << 16;
    if (font != m_widthFont || m_widths.size() >= mostKept) {
        m_widths.clear();
        m_widthFont = font;
    }
    auto it = m_widths.constFind(text);
    if (it == m_widths.constEnd())
        it = m_widths.insert(text, QFontMetrics(font).horizontalAdvance(text));
    return it.value();
}

QSize VeskListViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    VeskListViewItem *row = rowOf(index);
    if (!row)
        return QStyledItemDelegate::sizeHint(option, index);
    const int column = index.column();
    const QString text = row->text(column);
    const int plainWidth = textWidth(text, option.font);
    // A text 60 wide needs 75, and a 16-pixel icon makes it 75 + 19 = 94, which covers the offsets
    // that paint adds.
    int width = plainWidth + 15;
    if (!row->icon(column).isNull())
        width += m_view->cellPixmapSize(row->icon(column)).width() + 3;
    // Swaps the plain width for the flagged one and adds ten: 60 plain and 80 in the fixed-pitch
    // font turn 75 into 105.
    if (column != 0 && row->hasFontFlags())
        width += QFontMetrics(fontFor(m_view, row, column)).horizontalAdvance(text) - plainWidth + 10;
    // A row that knows its height needs nothing of the toolkit's measure, which lays the text out.
    if (row->rowHeight() >= 0)
        return QSize(width, row->rowHeight());
    // Only the height of the toolkit's answer is used; the width is the one worked out above.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(width);
    return size;
}

} // namespace

VeskListView::VeskListView(QWidget *parent, const QString &name) : QTreeWidget(parent)
{
    setObjectName(name);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::ClickFocus);
    setItemDelegate(new VeskListViewDelegate(this));
    // The members start as column 0, ascending, so a new list is sorted by its first column until
    // setSorting changes that.
    applySorting(m_sortColumn, m_ascending);
    // Folder rows show an open folder while expanded.
    const auto folderChanged = [](QTreeWidgetItem *item) {
        if (auto *folder = dynamic_cast<FolderListViewItem *>(item))
            folder->updateFolderIcon();
    };
    connect(this, &QTreeWidget::itemExpanded, this, folderChanged);
    connect(this, &QTreeWidget::itemCollapsed, this, folderChanged);
    // A click on a heading sorts by that column and becomes the remembered sorting.
    connect(header(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        // The indicator can also move while sorting is off or suspended. Storing that would
        // overwrite the order that resumeSorting has to bring back.
        if (m_suspendCount == 0 && isSortingEnabled()) {
            m_sortColumn = column;
            m_ascending = order == Qt::AscendingOrder;
        }
    });
}

void VeskListView::applySorting(int column, bool ascending)
{
    if (column < 0) {
        setSortingEnabled(false);
        return;
    }
    // The indicator comes first because switching sorting on sorts at once by the column and order
    // it shows.
    header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (isSortingEnabled()) {
        // An indicator that already stood at this column and order signals nothing, so the sort is
        // asked for explicitly.
        sortItems(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    } else {
        setSortingEnabled(true);
        // Must follow setSortingEnabled, which makes the headings clickable and shows the
        // indicator regardless of the two flags.
        header()->setSectionsClickable(m_headerClicks);
        header()->setSortIndicatorShown(m_headerClicks && m_sortIndicator);
    }
}

// The sort indicator needs three things at once: heading clicks, its own flag and sorting switched
// on. applySorting checks the two flags again when it switches sorting on.
void VeskListView::setHeaderClicksEnabled(bool on)
{
    m_headerClicks = on;
    header()->setSectionsClickable(on);
    header()->setSortIndicatorShown(on && m_sortIndicator && isSortingEnabled());
}

void VeskListView::setShowSortIndicator(bool on)
{
    m_sortIndicator = on;
    header()->setSortIndicatorShown(on && m_headerClicks && isSortingEnabled());
}

void VeskListView::setSorting(int column, bool ascending)
{
    m_sortColumn = column;
    m_ascending = ascending;
    if (m_suspendCount == 0)
        applySorting(column, ascending);
}

void VeskListView::suspendSorting()
{
    // Only the outermost call switches sorting off. Passing -1 straight to applySorting leaves
    // m_sortColumn untouched for the matching resume.
    if (m_suspendCount++ == 0)
        applySorting(-1, true);
}

void VeskListView::resumeSorting()
{
    // With two nested brackets the count runs 0, 1, 2, 1, 0 and sorting returns once, at the last
    // step. A resume without a suspend is ignored, so the count cannot go negative.
    if (m_suspendCount > 0 && --m_suspendCount == 0)
        applySorting(m_sortColumn, m_ascending);
}

void VeskListView::sort()
{
    if (isSortingEnabled())
        sortItems(sortColumn(), header()->sortIndicatorOrder());
}

void VeskListView::setBranchLineMode(int mode)
{
    if (mode == m_branchLineMode)
        return;
    m_branchLineMode = mode;
    // The frame belongs to the widget and the rows to its viewport; updating one does not repaint
    // the other.
    update();
    viewport()->update();
}

void VeskListView::setGridLines(bool on)
{
    if (on == m_gridLines)
        return;
    m_gridLines = on;
    update();
    viewport()->update();
}

void VeskListView::setFocusShown(bool on)
{
    if (on == m_focusShown)
        return;
    m_focusShown = on;
    update();
    viewport()->update();
}

// Bold and underline alone affect only column 0. Fixed pitch applies in every column and carries
// the other two flags with it, so a bold fixed-pitch row is bold throughout.
QFont VeskListView::itemFont(int column, bool bold, bool underline, bool fixedPitch) const
{
    QFont f = font();
    if (column != 0 && !fixedPitch)
        return f;
    if (fixedPitch) {
        // A font sized in pixels reports -1 points, so the size actually in use is asked instead.
        // The fixed-pitch font is one point larger: 9 becomes 10.
        const qreal points = f.pointSizeF() > 0 ? f.pointSizeF() : QFontInfo(f).pointSizeF();
        f = QFont(QStringLiteral("Courier New,courier"));
        f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("courier")});
        f.setPointSizeF(points + 1);
    }
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setUnderline(underline);
    return f;
}

QSize VeskListView::cellPixmapSize(const QIcon &icon) const
{
    // the size painting's pixmap gets, without making it
    return icon.isNull() ? QSize() : icon.actualSize(iconExtent(this));
}

QSize VeskListView::minimumSizeHint() const
{
    return header()->isHidden() ? QSize(40, 15) : QSize(40, 40);
}

void VeskListView::expandAll()
{
    // One item at a time, so that each opening is signalled (folder icons, lists that fill or
    // query on opening); the items are those present now, not rows an opening adds.
    QList<QTreeWidgetItem *> pending;
    // Items are taken from the end of the list, so they are pushed in reverse to come out from top
    // to bottom, each parent before its children.
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        pending.append(topLevelItem(i));
    QList<QTreeWidgetItem *> order;
    while (!pending.isEmpty()) {
        QTreeWidgetItem *item = pending.takeLast();
        // Rows without children are passed over, so one that would fill itself only on opening
        // stays closed.
        if (item->childCount() == 0)
            continue;
        order.append(item);
        for (int i = item->childCount() - 1; i >= 0; --i)
            pending.append(item->child(i));
    }
    // Opening starts after the walk is complete, because handlers may add rows meanwhile. They
    // must not delete rows still waiting in the list, which holds plain pointers.
    for (QTreeWidgetItem *item : std::as_const(order))
        item->setExpanded(true);
}

void VeskListView::collapseAll()
{
    QTreeWidgetItem *current = currentItem();
    if (!current)
        return;
    if (current != topLevelItem(0))
        current->setExpanded(false);
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < current->childCount(); ++i)
        pending.append(current->child(i));
    // Descendants are closed too, even where a closed parent already hides them; otherwise
    // reopening it would show the old expansion again.
    while (!pending.isEmpty()) {
        QTreeWidgetItem *item = pending.takeLast();
        item->setExpanded(false);
        for (int i = 0; i < item->childCount(); ++i)
            pending.append(item->child(i));
    }
}

bool VeskListView::focusNextPrevChild(bool)
{
    // The list makes no focus move of its own for Tab and Backtab; the key goes on to ordinary key
    // handling.
    return false;
}

bool VeskListView::event(QEvent *event)
{
    // The base class goes first so that the box lands on top of its frame. Rows are painted
    // through the viewport's own events.
    const bool handled = QTreeWidget::event(event);
    if (event->type() == QEvent::Paint) {
        QPainter p(this);
        drawPlainBoxFrame(&p, this, frameStyle(), frameRect(), lineWidth());
    }
    return handled;
}
