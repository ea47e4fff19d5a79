/*
 * Fills the property grid with one row per value, paints the rows and keeps the in-place editor on
 * the current one. rebuild starts from an empty tree, while setPropertyGroups fits new values into
 * the rows already there; both must keep m_rowsByClass in step with the tree, since it holds plain
 * pointers to rows. A change of current row closes the old editor before the new one opens, and
 * whatever moves or resizes rows ends in updateEditorSize, which places the editor again. The rows
 * write edits into the values themselves and emit the grid's valueChanged signal.
 */
#include "ui/options/PropertyListView.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "ui/options/PropertyEditor.h"
#include "ui/options/PropertyListViewItem.h"
#include "ui/options/PropertyOperations.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

namespace {

const QString miscellaneous = QStringLiteral("(Miscellaneous)");

QString categoryOf(const PropertyValue *value)
{
    const QString &group = value->propertyClass()->group();
    return group.isEmpty() ? miscellaneous : group;
}

// The class must not be null here, so callers test usable first. "Font\Size" is a sub-property: it
// goes under the row "Font" and is shown as "Size" with four spaces in front.
bool isSubProperty(const PropertyValue *value)
{
    return value->propertyClass()->shortDescription().contains(QLatin1Char('\\'));
}

// Null entries and values without a class get no row, because grouping, naming and indexing all
// read the class.
bool usable(const PropertyValue *value)
{
    return value && value->propertyClass();
}

// Returns the position of the chosen entry in entries, or -1 when the menu is closed without a
// choice.
int defaultMenuRunner(PropertyListView *grid, const QStringList &entries, const QPoint &globalPos)
{
    VeskPopupMenu menu(grid);
    QList<QAction *> actions;
    for (const QString &entry : entries)
        actions << menu.addAction(entry);
    QAction *chosen = menu.exec(globalPos);
    return chosen ? int(actions.indexOf(chosen)) : -1;
}

// Shared by all grids, so replacing it changes the context menu of each of them.
PropertyListView::MenuRunner menuRunner = defaultMenuRunner;

// Paints property rows as "name: value" (the name highlighted while the row is current); category
// rows go to the list's own painting.
class PropertyRowDelegate : public QStyledItemDelegate
{
public:
    // The base is the delegate the view had before this one. It still paints and measures the rows
    // that are not property rows.
    PropertyRowDelegate(PropertyListView *view, QAbstractItemDelegate *base)
        : QStyledItemDelegate(view), m_view(view), m_base(base)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        PropertyListViewItem *row = PropertyListViewItem::fromItem(m_view->itemFromIndex(index));
        if (!row || index.column() != 0) {
            m_base->paint(painter, option, index);
            return;
        }
        paintRow(painter, option, row);
    }

    // Every property row has the height of its font and icon; asking the toolkit's delegate for
    // each of a long list lays out every text.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        PropertyListViewItem *row = PropertyListViewItem::fromItem(m_view->itemFromIndex(index));
        // A row with font flags is drawn in another font than the view's, so the short cut below
        // would measure the wrong one.
        if (!row || index.column() != 0 || row->hasFontFlags())
            return m_base->sizeHint(option, index);
        // With a font 15 pixels high and a 16 pixel icon the row is 16 + 4 = 20 pixels high.
        const int height = std::max(m_view->fontMetrics().height(), row->iconExtent().height()) + 4;
        return QSize(m_view->viewport()->width(), height);
    }

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, PropertyListViewItem *row) const
    {
        const QPalette &pal = option.palette;
        const QRect cell = option.rect;
        const int height = cell.height();
        painter->save();
        painter->translate(cell.topLeft());
        painter->fillRect(0, 0, cell.width() - 1, height, pal.color(QPalette::Base));

        // valueRect measures the name with this same font and the same ": " ending. A change to
        // one needs the same change in the other, or the editor no longer sits over the value.
        const QFont font = m_view->itemFont(0, row->isBold(), row->isUnderline(), row->isFixedPitch());
        painter->setFont(font);
        const QString name = row->text(0) + QStringLiteral(": ");

        QColor nameColor(Qt::black);
        QColor nameBackground = pal.color(QPalette::Base);
        if (m_view->currentItem() == row) {
            const QWidget *focus = QApplication::focusWidget();
            // Focus in the row's line edit or combo box counts as the grid's own, so the name
            // stays highlighted while the user types a value.
            const bool ownFocus = focus == m_view || focus == m_view->viewport()
                                  || (focus && (focus == row->lineEdit() || focus == row->comboBox()));
            nameColor = pal.color(ownFocus ? QPalette::HighlightedText : QPalette::ButtonText);
            nameBackground = pal.color(ownFocus ? QPalette::Highlight : QPalette::Button);
        }

        const int x = row->nameStart();
        if (const QIcon icon = row->icon(0); !icon.isNull()) {
            const QPixmap pixmap = icon.pixmap(row->iconExtent());
            painter->drawPixmap(2, (height - int(pixmap.deviceIndependentSize().height())) / 2, pixmap);
        }
        const QFontMetrics metrics(font);
        const int nameWidth = metrics.horizontalAdvance(name);
        painter->fillRect(QRect(QPoint(x - 2, 1), QPoint(x + nameWidth - 1, height - 2)), nameBackground);
        painter->setPen(nameColor);
        painter->drawText(QRect(x, 0, cell.width(), height), Qt::AlignLeft | Qt::AlignVCenter, name);

        const PropertyValue *value = row->propertyValue();
        const bool dim = !value || value->isReadOnly() || value->value().isEmpty();
        QFont valueFont = font;
        // The value starts from the row's font but drops its bold weight, so a bold row has a bold
        // name only.
        valueFont.setUnderline(true);
        valueFont.setWeight(QFont::Normal);
        painter->setFont(valueFont);
        painter->setPen(dim ? pal.color(QPalette::Mid) : QColor(Qt::black));
        // With a 16 pixel icon the name starts at 25; if it is 60 wide, the value is drawn at 25 +
        // 60 + 3 = 88. The editor box starts one pixel before that.
        painter->drawText(QRect(x + nameWidth + 3, 0, cell.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                          row->valueText());
        painter->restore();
    }

    PropertyListView *m_view;
    QAbstractItemDelegate *m_base;
};

} // namespace

PropertyListView::PropertyListView(QWidget *parent, PropertyValueList *list, const QString &name)
    : VeskListView(parent, name)
{
    // The delegate, the column and the sorting have to be in place before rows are made.
    construct();
    setProperties(list, nullptr);
}

PropertyListView::PropertyListView(QWidget *parent, const QString &name) : VeskListView(parent, name)
{
    construct();
}

PropertyListView::~PropertyListView()
{
    // The rows' editors live in the viewport, which goes before the rows do.
    clearProperties();
}

void PropertyListView::construct()
{
    // The first grid gives string lists their browse button; the list dialog itself is the grid's.
    if (!propertyEditorRegistry().contains(PropertyClass::StringList))
        registerPropertyEditor(PropertyClass::StringList, new PropertyEditor);

    setRootIsDecorated(false);
    header()->hide();
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(false);
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Property")});
    // itemDelegate() is evaluated before the replacement, so the new delegate wraps the old one.
    // The view doesn't delete a delegate that is replaced, so the wrapped pointer stays usable.
    setItemDelegate(new PropertyRowDelegate(this, itemDelegate()));

    // A column resize or a row opening or closing can shift the current row, and the editor is a
    // separate widget that doesn't follow by itself.
    connect(header(), &QHeaderView::sectionResized, this, &PropertyListView::updateEditorSize);
    connect(this, &QTreeWidget::currentItemChanged, this, &PropertyListView::currentChanged);
    connect(this, &QTreeWidget::itemExpanded, this, &PropertyListView::updateEditorSize);
    connect(this, &QTreeWidget::itemCollapsed, this, &PropertyListView::updateEditorSize);

    setSorting(0, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PropertyListView::setMenuRunner(MenuRunner runner)
{
    // A null runner brings the default menu back.
    menuRunner = runner ? runner : defaultMenuRunner;
}

PropertyListViewItem *PropertyListView::rowOf(const PropertyClass *propertyClass) const
{
    return m_rowsByClass.value(propertyClass, nullptr);
}

PropertyListViewItem *PropertyListView::currentPropertyRow() const
{
    return PropertyListViewItem::fromItem(currentItem());
}

// Does nothing when no row or a category row is current.
void PropertyListView::closeCurrentEditor()
{
    if (PropertyListViewItem *row = currentPropertyRow())
        row->destroyEditor();
}

// The editor is closed while its row still exists. Signals are blocked during clear() so that
// currentChanged isn't run with rows that are being deleted, and the index is emptied because its
// pointers are dead afterwards.
void PropertyListView::clearProperties()
{
    closeCurrentEditor();
    const QSignalBlocker blocker(this);
    clear();
    m_rowsByClass.clear();
    m_properties = nullptr;
    m_operations = nullptr;
}

QTreeWidgetItem *PropertyListView::categoryRow(const QString &name)
{
    // Only rows that are not property rows match, so in a flat position a property that happens to
    // be named like a category is never used as one.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(0) == name && !PropertyListViewItem::fromItem(topLevelItem(i)))
            return topLevelItem(i);
    auto *row = new VeskListViewItem(this, QStringList(name));
    row->setBold(true);
    row->setHeading(true);
    row->setExpanded(true);
    return row;
}

// Walks the tree from the top, category rows included, and returns the first match. The text
// compared is the displayed one, so a sub-property is found only with its four leading spaces.
QTreeWidgetItem *PropertyListView::findRowByText(const QString &text) const
{
    for (QTreeWidgetItemIterator it(const_cast<PropertyListView *>(this)); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// Throws away all rows and makes new ones, in two passes so that parents exist before their
// sub-properties. A null list leaves an empty grid with no menu of its own to offer.
void PropertyListView::rebuild(PropertyValueList *list, PropertyOperations *operations, bool grouped)
{
    m_properties = list;
    m_operations = operations;
    closeCurrentEditor();
    {
        // The block covers clear() only: the setCurrentItem call at the end needs its signal to
        // open the editor.
        const QSignalBlocker blocker(this);
        clear();
    }
    m_rowsByClass.clear();
    m_grouped = grouped;
    if (!list)
        return;

    // Sorting is held back while rows are added and done once at the end.
    suspendSorting();
    for (PropertyValue *value : *list) {
        if (!usable(value))
            continue;
        QTreeWidgetItem *category = grouped ? categoryRow(categoryOf(value)) : nullptr;
        if (isSubProperty(value))
            continue;
        auto *row = category ? new PropertyListViewItem(category, value)
                             : new PropertyListViewItem(this, nullptr, value);
        m_rowsByClass.insert(value->propertyClass(), row);
    }
    // A sub-property may come before its parent in the list, so it waits for this second pass. For
    // "Font\Size" the part before the backslash, "Font", is looked up; without such a row the
    // sub-property is not shown.
    for (PropertyValue *value : *list) {
        if (!usable(value) || !isSubProperty(value))
            continue;
        const QString parentName = value->propertyClass()->shortDescription().section(QLatin1Char('\\'), 0, 0);
        if (QTreeWidgetItem *parent = findRowByText(parentName))
            m_rowsByClass.insert(value->propertyClass(), new PropertyListViewItem(parent, value));
    }
    resumeSorting();
    sortItems(0, Qt::AscendingOrder);

    // Has to follow the sort, since only then is child 0 of the first category the alphabetically
    // first one.
    if (grouped && topLevelItemCount() > 0 && topLevelItem(0)->childCount() > 0)
        setCurrentItem(topLevelItem(0)->child(0));
}

void PropertyListView::setProperties(PropertyValueList *list, PropertyOperations *operations)
{
    rebuild(list, operations, true);
}

void PropertyListView::setPropertiesAlphabetic(PropertyValueList *list, PropertyOperations *operations)
{
    rebuild(list, operations, false);
}

// Takes the row out of the index together with everything below it. Call it before deleting the
// row: the walk needs the children, and the deletion frees them too.
void PropertyListView::forgetRow(PropertyListViewItem *row)
{
    // The row's sub-property rows go with it.
    QSet<const QTreeWidgetItem *> gone;
    QList<const QTreeWidgetItem *> pending{row};
    while (!pending.isEmpty()) {
        const QTreeWidgetItem *item = pending.takeLast();
        gone.insert(item);
        for (int i = 0; i < item->childCount(); ++i)
            pending.append(item->child(i));
    }
    // erase returns the next entry, so the loop steps forward itself only when it keeps one.
    for (auto e = m_rowsByClass.begin(); e != m_rowsByClass.end();)
        e = gone.contains(e.value()) ? m_rowsByClass.erase(e) : std::next(e);
}

// Matches new values to rows by the address of their class, then removes rows without a match,
// then empty categories, and adds rows for new classes last. Rows that stay keep their place and
// expansion.
void PropertyListView::setPropertyGroups(PropertyValueList *list, bool closeEditorFirst,
                                         PropertyOperations *operations)
{
    if (!list)
        return;
    m_operations = operations;
    if (closeEditorFirst)
        closeCurrentEditor();

    QSet<const PropertyClass *> kept;
    QList<PropertyValue *> added;
    for (PropertyValue *value : *list) {
        if (!usable(value))
            continue;
        if (PropertyListViewItem *row = m_rowsByClass.value(value->propertyClass(), nullptr)) {
            // The row still reads its old value during this call, so the previous value objects
            // must be alive until this function returns.
            row->setPropertyValue(value);
            kept.insert(value->propertyClass());
        } else {
            added.append(value);
        }
    }

    // Collected first, because forgetRow erases from the map and would invalidate an iterator
    // running over it.
    QList<PropertyListViewItem *> dropped;
    for (auto it = m_rowsByClass.cbegin(); it != m_rowsByClass.cend(); ++it)
        if (!kept.contains(it.key()))
            dropped.append(it.value());
    for (PropertyListViewItem *row : dropped) {
        // An earlier deletion may have taken this row with its parent.
        bool listed = false;
        // Compares addresses only and never looks into the row, which may already be freed. If
        // "Font" and "Font\Size" are both dropped and "Font" goes first, forgetRow takes both out
        // of the index; "Font\Size" is then not listed and is skipped instead of being deleted
        // twice.
        for (PropertyListViewItem *r : std::as_const(m_rowsByClass))
            listed = listed || r == row;
        if (!listed)
            continue;
        forgetRow(row);
        delete row;
    }

    // Runs from the last row to the first, so taking one out doesn't shift those still to be
    // checked. Property rows without children are left alone.
    if (m_grouped)
        for (int i = topLevelItemCount() - 1; i >= 0; --i)
            if (topLevelItem(i)->childCount() == 0 && !PropertyListViewItem::fromItem(topLevelItem(i)))
                delete takeTopLevelItem(i);

    for (PropertyValue *value : added) {
        PropertyListViewItem *row = m_grouped ? new PropertyListViewItem(categoryRow(categoryOf(value)), value)
                                              : new PropertyListViewItem(this, nullptr, value);
        m_rowsByClass.insert(value->propertyClass(), row);
    }

    viewport()->update();
    // Places the editor of the current row and reloads it from the new value. It also opens a new
    // one if closeEditorFirst removed the old.
    updateEditorSize();
}

// Hides the toolkit's method of the same name; null is ignored, so this call can't leave the grid
// without a current row.
void PropertyListView::setCurrentItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    QTreeWidget::setCurrentItem(item);
}

// Closing the previous row's editor first keeps editor widgets to one row at a time. Category rows
// and null give no row here and are passed over.
void PropertyListView::currentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (PropertyListViewItem *row = PropertyListViewItem::fromItem(previous))
        row->destroyEditor();
    // A hidden grid (a page not shown yet) opens the editor when it is shown.
    if (PropertyListViewItem *row = PropertyListViewItem::fromItem(current); row && isVisible())
        row->showEditor();
    emit selectionChanged(current);
}

void PropertyListView::setCurrentProperty(const QString &text)
{
    // Returns early if the text is already current, so a second row with the same text doesn't
    // take over.
    if (currentItem() && currentItem()->text(0) == text)
        return;
    if (QTreeWidgetItem *item = findRowByText(text))
        setCurrentItem(item);
}

// Calling this often is cheap in widgets: showEditor reuses those the row has, moves them and
// loads the stored value again.
void PropertyListView::updateEditorSize()
{
    if (PropertyListViewItem *row = currentPropertyRow(); row && isVisible())
        row->showEditor();
}

void PropertyListView::showEvent(QShowEvent *event)
{
    // The base class goes first here, and in the resize and scroll handlers below, so the row's
    // position is up to date when the editor is placed.
    VeskListView::showEvent(event);
    updateEditorSize();
}

void PropertyListView::resizeEvent(QResizeEvent *event)
{
    VeskListView::resizeEvent(event);
    updateEditorSize();
}

void PropertyListView::scrollContentsBy(int dx, int dy)
{
    VeskListView::scrollContentsBy(dx, dy);
    updateEditorSize();
}

void PropertyListView::mousePressEvent(QMouseEvent *event)
{
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    // The state is noted before the base class handles the press. If a closed row is open
    // afterwards, the toolkit has toggled it, and calling itemPressed as well would close it
    // again.
    const bool wasExpanded = item && item->isExpanded();
    VeskListView::mousePressEvent(event);
    // The toolkit toggles a row whose branch mark was hit; the grid toggles on the rest of the strip.
    if (item && item->isExpanded() == wasExpanded)
        itemPressed(item, event->globalPosition().toPoint(), columnAt(event->position().toPoint().x()));
    else
        emit selectionChanged(item);
}

void PropertyListView::itemPressed(QTreeWidgetItem *item, const QPoint &globalPos, int column)
{
    // The strip is the first 20 pixels of the viewport: a press at x = 12 toggles the row, one at
    // x = 20 doesn't.
    if (item && column == 0 && viewport()->mapFromGlobal(globalPos).x() < 20)
        item->setExpanded(!item->isExpanded());
    emit selectionChanged(item);
}

void PropertyListView::contextMenuEvent(QContextMenuEvent *event)
{
    // itemAt and columnAt expect viewport coordinates, while the event is delivered with a global
    // position as well.
    const QPoint pos = viewport()->mapFromGlobal(event->globalPos());
    contextMenuRequested(itemAt(pos), event->globalPos(), columnAt(pos.x()));
}

void PropertyListView::contextMenuRequested(QTreeWidgetItem *item, const QPoint &globalPos, int)
{
    PropertyListViewItem *row = PropertyListViewItem::fromItem(item);
    // Only property rows have a menu, and only while an operations object is set.
    if (!row || !m_operations)
        return;
    const QStringList entries = m_operations->operations(row->propertyValue());
    if (entries.isEmpty())
        return;
    const int chosen = menuRunner(this, entries, globalPos);
    // The runner can be replaced, so its result is checked against both ends of the list before it
    // is used as an index.
    if (chosen < 0 || chosen >= entries.size())
        return;
    // The editor goes before the operation runs, so it can't go on showing the value from before.
    // valueChanged then follows every executed entry, whether or not the value differs.
    row->destroyEditor();
    m_operations->execute(row->propertyValue(), entries.at(chosen));
    emit valueChanged(row);
}
