/*
 * Rebuilds and paints gauges that show how far the current executable fills the segments it
 * describes. update() reads segments and sections from the debug session's executable, turns each
 * into a MeterRow and hangs it on a tree item; MeterDelegate later reads the row back through
 * meterRole and draws it. The items carry raw pointers while m_rows owns the rows, so the tree has
 * to be emptied before the rows are. Rebuilding is lazy: invalidate() marks a hidden window stale
 * and showEvent() catches up, while a visible one is rebuilt at once.
 */
#include "ide/windows/debug/MemoryUsageWindow.h"

#include "debuginfo/ObjectFileInterface.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Holds a MeterRow pointer as void*. It is valid as long as the window's m_rows keeps that row.
const int meterRole = Qt::UserRole + 1;

// Line i of the band in the base colour shaded by i times the step.
void paintShadedBand(QPainter *painter, const QRect &rect, const QColor &base, int step)
{
    // A positive step lightens downwards and a negative one darkens. With 13 lines and a step of
    // -15, pure green runs from 255 to 75, while its red and blue stay held at 0.
    for (int i = 0; i < rect.height(); ++i) {
        painter->setPen(shadeColor(base, i * step));
        painter->drawLine(rect.left(), rect.top() + i, rect.right(), rect.top() + i);
    }
}

// Draws a row entirely by itself from the MeterRow behind the index; the item's own text is not
// painted here.
class MeterDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The frame is 250 pixels wide, so a segment needs 50 + 250 = 300 and a section 2 + 250 = 252,
    // the same offsets paint() uses. The height is the name line plus the gauge, h + 21, and a
    // further h + 2 when there is a usage text below. Change these numbers together with those in
    // paint().
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const auto *row = static_cast<const MeterRow *>(index.data(meterRole).value<void *>());
        const int h = QFontMetrics(QApplication::font()).lineSpacing();
        if (!row)
            return {252, h + 21};
        return {row->large ? 300 : 252, h + 21 + (row->usage.isEmpty() ? 0 : h + 2)};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *row = static_cast<const MeterRow *>(index.data(meterRole).value<void *>());
        if (!row)
            return;
        painter->save();
        // From here on coordinates are relative to the row's top left corner; restore() undoes the
        // shift for the next row.
        painter->translate(option.rect.topLeft());
        const int W = option.rect.width(), H = option.rect.height();
        // A segment leaves 50 pixels on its left for the chip and the arrow.
        const int x0 = row->large ? 50 : 2;
        const int h = painter->fontMetrics().lineSpacing();
        painter->fillRect(0, 0, W, H, option.palette.base());
        if (row->large) {
            const QPixmap &chip = *iconChipLarge();
            painter->drawPixmap(8, (H - chip.height()) / 2, chip);
            // The arrow is drawn here because the tree's own root decoration is switched off.
            if (index.model()->hasChildren(index)) {
                const auto *view = qobject_cast<const QTreeView *>(option.widget);
                const bool open = view && view->isExpanded(index);
                painter->drawPixmap(40, H - 14, open ? *iconTreeOpenArrow() : *iconTreeClosedArrow());
            }
        }
        painter->setPen(option.palette.text().color());
        painter->drawText(QRect(x0, 2, W - x0, h), Qt::AlignLeft | Qt::AlignTop, row->name);
        painter->setPen(option.palette.dark().color());
        if (!row->address.isEmpty())
            painter->drawText(QRect(x0, 2, W - x0, h), Qt::AlignRight | Qt::AlignTop, row->address);
        // The four lines frame an inside of 248 by 13 pixels and leave the corner pixels out,
        // which rounds the frame off.
        painter->drawLine(x0 + 1, h + 4, x0 + 248, h + 4);
        painter->drawLine(x0 + 1, h + 18, x0 + 248, h + 18);
        painter->drawLine(x0, h + 5, x0, h + 17);
        painter->drawLine(x0 + 249, h + 5, x0 + 249, h + 17);
        paintShadedBand(painter, QRect(x0 + 1, h + 5, 248, 13), QColor(Qt::gray), 7);
        for (const MeterRange &range : row->ranges) {
            // An extent of zero would make the scaling below divide by zero.
            if (row->total == 0)
                break;
            // The start is rounded down and the length up, so a tiny part still gets a pixel. With
            // a total of 4096, a start of 1024 and a length of 2, x is 62 and w is ceil(0.12) = 1.
            const int x = int(std::floor(double(range.start) / double(row->total) * 248));
            int w = int(std::ceil(double(range.length) / double(row->total) * 248));
            if (x + w > 248)
                --w;
            if (w > 0)
                paintShadedBand(painter, QRect(x0 + 1 + x, h + 5, w, 13), range.colour, -15);
        }
        painter->setPen(option.palette.dark().color());
        painter->drawText(QRect(x0, h + 21, W - x0, h), Qt::AlignLeft | Qt::AlignTop, row->usage);
        painter->restore();
    }
};

// Falls back to unit 1 when the settings or the property do not exist.
int sizeUnit()
{
    EnvironmentPropertyValue *unit =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::SizeDisplayUnit) : nullptr;
    return unit ? unit->intValue() : 1;
}

// The unit is read when the text is built, so a changed setting shows after the next rebuild of
// the rows.
QString sizeText(std::uint32_t size)
{
    return megabyteSizeText(size, sizeUnit());
}

// The comparison comes first because the unsigned difference would wrap. 300 used of 256 gives 44
// over 256; an exact fit gives 0 free.
QString usageText(std::uint32_t used, std::uint32_t size)
{
    if (used > size)
        return sizeText(used - size) + QStringLiteral(" over ") + sizeText(size);
    return sizeText(size - used) + QStringLiteral(" free of ") + sizeText(size);
}

// Pads to eight hex digits, so 0x2000 becomes 0x00002000.
QString addressText(std::uint32_t address)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0'));
}

} // namespace

// The channels are clamped first because setRgb accepts just 0 to 255. Alpha is not carried over:
// the result is opaque.
QColor shadeColor(const QColor &colour, int amount)
{
    QColor shaded;
    shaded.setRgb(std::clamp(colour.red() + amount, 0, 255), std::clamp(colour.green() + amount, 0, 255),
                  std::clamp(colour.blue() + amount, 0, 255));
    return shaded;
}

MemoryUsageWindow::MemoryUsageWindow(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    m_list = new QTreeWidget(m_stack);
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("Gauge")});
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSortingEnabled(false);
    // A section's indent of 48 plus its left margin of 2 equals the segment's margin of 50, so the
    // gauges of both line up and can be compared by eye.
    m_list->setIndentation(48);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setItemDelegate(new MeterDelegate(m_list));
    // A left press opens or closes the row.
    connect(m_list, &QTreeWidget::itemPressed, this, [](QTreeWidgetItem *item, int) {
        // itemPressed comes for other buttons too; without this test a right press would toggle
        // the row before its menu opens.
        if (QApplication::mouseButtons() & Qt::LeftButton)
            item->setExpanded(!item->isExpanded());
    });
    // A segment row with sections offers to open or close them.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click may miss the rows, in which case itemAt() gives null and sectionsMenu() answers
    // with no menu. The unique_ptr deletes the menu once exec() returns.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *item = m_list->itemAt(pos);
        std::unique_ptr<VeskPopupMenu> menu(sectionsMenu(item));
        if (menu)
            menu->exec(m_list->viewport()->mapToGlobal(pos));
    });
    m_label = new QLabel(m_stack);
    m_label->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_label);
    m_stack->setCurrentWidget(m_label);
}

// Null for a null item and for an item that carries no gauge.
const MeterRow *MemoryUsageWindow::meterRow(const QTreeWidgetItem *item)
{
    return item ? static_cast<const MeterRow *>(item->data(0, meterRole).value<void *>()) : nullptr;
}

// Splits the part at the limit. With a limit of 100, a start of 80 and a length of 50, it adds
// green 80 to 100 and red 100 to 130. A part starting at or past the limit is red as a whole.
void MemoryUsageWindow::addMeterRange(std::vector<MeterRange> &ranges, std::uint32_t limit, std::uint32_t start,
                                      std::uint32_t length)
{
    if (start < limit) {
        // Added in 64 bits, since start + length may pass the top of 32 bits and would then look
        // as if it fitted.
        const std::uint32_t green = std::uint64_t(start) + length <= limit ? length : limit - start;
        ranges.push_back({start, green, QColor(0, 255, 0)});
        start += green;
        length -= green;
    }
    if (length > 0)
        ranges.push_back({start, length, QColor(255, 0, 0)});
}

// Ownership of the row goes to m_rows, and the caller puts the returned item into the tree. Growth
// of m_rows moves the unique_ptrs but not the rows, so the stored pointer stays good.
QTreeWidgetItem *MemoryUsageWindow::meterItem(std::unique_ptr<MeterRow> row)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, row->name);
    item->setData(0, meterRole, QVariant::fromValue<void *>(row.get()));
    m_rows.push_back(std::move(row));
    return item;
}

// Hides QWidget::update: called on this class it rebuilds the rows instead of asking for a
// repaint.
void MemoryUsageWindow::update()
{
    // Open rows are remembered by segment name, as the items themselves are about to be deleted.
    // Segments sharing a name therefore reopen together.
    QSet<QString> open;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isExpanded())
            open << m_list->topLevelItem(i)->text(0);
    const int x = m_list->horizontalScrollBar()->value(), y = m_list->verticalScrollBar()->value();
    m_list->setUpdatesEnabled(false);
    // The items go before the rows they point to.
    m_list->clear();
    m_rows.clear();

    DebugSessionInterface *session = debugSessionInterface();
    ObjectFileInterface *file = session ? session->currentExecutable() : nullptr;
    if (file) {
        std::vector<std::unique_ptr<SegmentInformation>> segments;
        std::vector<std::unique_ptr<SectionInformation>> sections;
        file->segments(segments);
        file->sections(sections);
        std::sort(segments.begin(), segments.end(),
                  [](const auto &a, const auto &b) { return a->start() < b->start(); });
        for (const auto &segment : segments) {
            const std::uint32_t start = segment->start(), size = segment->size(), used = segment->usedSize();
            // The larger of the two is the full gauge width, so an overfilled segment still fits.
            // With a size of 100 and 130 used, the last 30 of 130 parts are red.
            const std::uint32_t extent = std::max(size, used);
            std::vector<std::unique_ptr<SectionInformation>> own;
            for (auto it = sections.begin(); it != sections.end();) {
                // The end is exclusive and computed in 64 bits: a start of 0xfffff000 with 0x1000
                // used ends at 0x100000000, which would wrap to 0 in 32 bits.
                if ((*it)->start() >= start && std::uint64_t((*it)->start()) < std::uint64_t(start) + used) {
                    // Moving the section out of the shared list means it can belong to one segment
                    // at most.
                    own.push_back(std::move(*it));
                    it = sections.erase(it);
                } else {
                    ++it;
                }
            }
            auto segmentRow = std::make_unique<MeterRow>();
            segmentRow->name = segment->name();
            segmentRow->address = addressText(start);
            segmentRow->total = extent;
            segmentRow->large = true;
            // Taken before the row is moved into m_rows, because the loop over the sections still
            // adds ranges to it.
            MeterRow *segmentMeter = segmentRow.get();
            if (!own.empty()) {
                std::sort(own.begin(), own.end(), [](const auto &a, const auto &b) { return a->start() < b->start(); });
                std::uint64_t sum = 0;
                for (const auto &section : own)
                    sum += section->size();
                // With sections present the text counts their sum, not the segment's own used
                // size. The sum is kept in 64 bits and held to the 32-bit maximum.
                segmentRow->usage = usageText(std::uint32_t(std::min<std::uint64_t>(sum, 0xffffffffu)), size);
                QTreeWidgetItem *segmentItem = meterItem(std::move(segmentRow));
                m_list->addTopLevelItem(segmentItem);
                for (const auto &section : own) {
                    auto sectionRow = std::make_unique<MeterRow>();
                    sectionRow->name = section->name();
                    sectionRow->address = addressText(section->start());
                    sectionRow->usage = sizeText(section->size()) + QStringLiteral(" used");
                    // The segment's extent, not the section's size, so the section appears at its
                    // place within the segment.
                    sectionRow->total = extent;
                    // The same part goes into both gauges, as an offset from the segment's start.
                    addMeterRange(segmentMeter->ranges, size, section->start() - start, section->size());
                    addMeterRange(sectionRow->ranges, size, section->start() - start, section->size());
                    segmentItem->addChild(meterItem(std::move(sectionRow)));
                }
            } else {
                // Without sections the used size is drawn as one part from offset 0.
                segmentRow->usage = usageText(used, size);
                addMeterRange(segmentRow->ranges, size, 0, used);
                m_list->addTopLevelItem(meterItem(std::move(segmentRow)));
            }
        }
    }

    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (open.contains(m_list->topLevelItem(i)->text(0)))
            m_list->topLevelItem(i)->setExpanded(true);
    // Restored after the rows are reopened, since open rows decide how far the list can scroll.
    m_list->horizontalScrollBar()->setValue(x);
    m_list->verticalScrollBar()->setValue(y);
    if (m_list->topLevelItemCount() > 0) {
        m_stack->setCurrentWidget(m_list);
    } else {
        // An executable without segments and no executable at all get different texts.
        const QString message = file ? QStringLiteral("Current executable does not contain any memory usage information")
                                     : QStringLiteral("No memory usage information available");
        m_label->setText(QStringLiteral("<center><b>") + message + QStringLiteral("</b></center>"));
        m_stack->setCurrentWidget(m_label);
    }
    m_list->setUpdatesEnabled(true);
    m_list->viewport()->update();
}

void MemoryUsageWindow::show()
{
    QWidget::show();
}

void MemoryUsageWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // However it is shown (the dock sites show it as a plain widget); a window the window system
    // shows again waits for the next real show.
    if (!event->spontaneous() && !m_upToDate) {
        update();
        m_upToDate = true;
    }
}

// A hidden window just becomes stale and is rebuilt by its next showEvent().
void MemoryUsageWindow::invalidate()
{
    m_upToDate = false;
    if (isVisible()) {
        update();
        m_upToDate = true;
    }
}

VeskPopupMenu *MemoryUsageWindow::sectionsMenu(QTreeWidgetItem *item)
{
    // meterRow() also covers a null item, so childCount() is reached with a real one.
    if (!meterRow(item) || item->childCount() == 0)
        return nullptr;
    auto *menu = new VeskPopupMenu(this);
    // The state is captured when the menu is built, so the action does what its text says.
    const bool open = item->isExpanded();
    menu->addAction(open ? QStringLiteral("&Hide Memory Sections") : QStringLiteral("&Show Memory Sections"), this,
                    [item, open] { item->setExpanded(!open); });
    return menu;
}
