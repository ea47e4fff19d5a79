#include "ide/windows/debug/MemoryDumpModel.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "foundation/HException.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace {

// Signed decimal lays out as decimal.
struct CellLayout
{
    int dataSize;
    int radix;
    int columns;
    int cellWidth;
};

constexpr CellLayout cellLayouts[] = {
    {1, MemoryRadix::Binary, 4, 8},       {1, MemoryRadix::Octal, 8, 4},        {1, MemoryRadix::UnsignedDecimal, 8, 4},
    {1, MemoryRadix::Hexadecimal, 8, 2},  {2, MemoryRadix::Binary, 4, 16},      {2, MemoryRadix::Octal, 8, 6},
    {2, MemoryRadix::UnsignedDecimal, 8, 6}, {2, MemoryRadix::Hexadecimal, 8, 4}, {4, MemoryRadix::Binary, 2, 32},
    {4, MemoryRadix::Octal, 4, 11},       {4, MemoryRadix::UnsignedDecimal, 4, 11}, {4, MemoryRadix::Hexadecimal, 4, 8},
};

// Pages kept at most; a long scroll drops the cache and starts again from the rows on screen.
constexpr int maxPages = 64;

std::uint64_t sizeMask(int dataSize)
{
    return dataSize >= 4 ? 0xFFFFFFFFull : (1ull << (8 * dataSize)) - 1;
}

} // namespace

bool memoryCellLayout(int dataSize, int radix, int &columns, int &cellWidth)
{
    if (radix == MemoryRadix::SignedDecimal)
        radix = MemoryRadix::UnsignedDecimal;
    for (const CellLayout &l : cellLayouts) {
        if (l.dataSize == dataSize && l.radix == radix) {
            columns = l.columns;
            cellWidth = l.cellWidth;
            return true;
        }
    }
    return false;
}

QString memoryCellText(std::uint32_t value, int radix, int dataSize, int cellWidth)
{
    QString text;
    if (radix == MemoryRadix::SignedDecimal) {
        std::int64_t v = value;
        if (dataSize == 1)
            v = std::int8_t(value);
        else if (dataSize == 2)
            v = std::int16_t(value);
        else
            v = std::int32_t(value);
        text = QString::number(v);
    } else {
        text = QString::number(value, radix >= 2 && radix <= 36 ? radix : 16);
    }
    const bool decimal = radix == MemoryRadix::UnsignedDecimal || radix == MemoryRadix::SignedDecimal;
    if (text.size() > cellWidth)
        text = text.right(cellWidth);
    else
        text = text.rightJustified(cellWidth, decimal ? QLatin1Char(' ') : QLatin1Char('0'));
    return QLatin1Char(' ') + text;
}

bool parseMemoryCell(const QString &text, int radix, int dataSize, std::uint32_t &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const std::uint64_t mask = sizeMask(dataSize);
    if (radix == MemoryRadix::SignedDecimal) {
        const qlonglong v = t.toLongLong(&ok, 10);
        // A negative value down to the type's minimum, or any value the unsigned type holds.
        if (!ok || v < -qlonglong((mask >> 1) + 1) || (v >= 0 && std::uint64_t(v) > mask))
            return false;
        value = std::uint32_t(std::uint64_t(v) & mask);
        return true;
    }
    const qulonglong v = t.toULongLong(&ok, radix >= 2 && radix <= 36 ? radix : 16);
    if (!ok || v > mask)
        return false;
    value = std::uint32_t(v);
    return true;
}

MemoryDumpModel::MemoryDumpModel(QObject *parent) : QAbstractTableModel(parent) {}

MemoryDumpModel::~MemoryDumpModel() = default;

void MemoryDumpModel::setFormat(int dataSize, int radix, int columns, int cellWidth)
{
    beginResetModel();
    m_dataSize = dataSize > 0 ? dataSize : 1;
    m_radix = radix;
    m_columns = std::max(1, columns);
    m_cellWidth = cellWidth;
    m_pages.clear();
    m_pageReads = 0;
    m_failureReported = false;
    endResetModel();
}

void MemoryDumpModel::setRange(const QString &space, std::uint32_t start, std::uint32_t length, bool byUnit)
{
    beginResetModel();
    m_space = space;
    m_byUnit = byUnit;
    m_start = start;
    // A read by unit starts at the address aligned down to the unit.
    if (byUnit && (m_dataSize == 2 || m_dataSize == 4))
        m_start &= ~std::uint32_t(m_dataSize - 1);
    m_length = length;
    m_active = true;
    m_pages.clear();
    m_pageReads = 0;
    m_failureReported = false;
    endResetModel();
}

void MemoryDumpModel::clear()
{
    beginResetModel();
    m_active = false;
    m_pages.clear();
    endResetModel();
}

void MemoryDumpModel::forgetPrevious()
{
    m_previous.clear();
}

std::uint32_t MemoryDumpModel::valueCount() const
{
    return m_active ? m_length / std::uint32_t(m_dataSize) : 0;
}

std::uint32_t MemoryDumpModel::rowAddress(int row) const
{
    return m_start + std::uint32_t(row) * std::uint32_t(m_columns) * std::uint32_t(m_dataSize);
}

std::uint32_t MemoryDumpModel::cellAddress(int row, int column) const
{
    return rowAddress(row) + std::uint32_t(column - 1) * std::uint32_t(m_dataSize);
}

bool MemoryDumpModel::hasValue(int row, int column) const
{
    if (column < 1 || column > m_columns || row < 0)
        return false;
    return std::uint64_t(row) * std::uint64_t(m_columns) + std::uint64_t(column - 1) < valueCount();
}

bool MemoryDumpModel::isChanged(int row, int column) const
{
    if (!hasValue(row, column))
        return false;
    const Page &p = page(row);
    const std::uint32_t index = std::uint32_t(row) * std::uint32_t(m_columns) + std::uint32_t(column - 1);
    return p.state[index - p.firstValue] == 2;
}

int MemoryDumpModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const std::uint64_t count = valueCount();
    return int((count + std::uint64_t(m_columns) - 1) / std::uint64_t(m_columns));
}

int MemoryDumpModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return 1 + m_columns + (m_dataSize == 1 ? 1 : 0);
}

QVariant MemoryDumpModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("Address");
    if (section <= m_columns)
        return QLatin1Char('+') + QString::number(std::uint32_t(section - 1) * std::uint32_t(m_dataSize), 16);
    if (section == m_columns + 1 && m_dataSize == 1)
        return QStringLiteral("ASCII");
    return QVariant();
}

Qt::ItemFlags MemoryDumpModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && hasValue(index.row(), index.column()) && !page(index.row()).failed)
        f |= Qt::ItemIsEditable;
    return f;
}

const MemoryDumpModel::Page &MemoryDumpModel::page(int row) const
{
    const int number = row / PageRows;
    auto it = m_pages.constFind(number);
    if (it != m_pages.constEnd())
        return **it;
    if (m_pages.size() >= maxPages)
        m_pages.clear();
    auto p = std::make_shared<Page>();
    p->firstValue = std::uint32_t(number) * std::uint32_t(PageRows) * std::uint32_t(m_columns);
    const std::uint32_t count =
        std::min<std::uint32_t>(std::uint32_t(PageRows) * std::uint32_t(m_columns), valueCount() - p->firstValue);
    p->values.assign(count, 0);
    p->state.assign(count, 0);
    readPage(*p);
    m_pages.insert(number, p);
    return *p;
}

void MemoryDumpModel::readPage(Page &p) const
{
    if (!theDebugger || p.values.empty())
        return;
    m_reading = &p;
    m_readingAddress = m_start + p.firstValue * std::uint32_t(m_dataSize);
    ++m_pageReads;
    QString failure;
    try {
        theDebugger->readMemory(m_space, m_readingAddress, std::uint32_t(p.values.size()) * std::uint32_t(m_dataSize),
                                m_dataSize, m_byUnit, const_cast<MemoryDumpModel *>(this));
    } catch (const HException &e) {
        failure = QString::fromStdString(e.message());
    }
    m_reading = nullptr;
    if (failure.isEmpty())
        return;
    p.failed = true;
    if (!m_failureReported) {
        m_failureReported = true;
        emit const_cast<MemoryDumpModel *>(this)->readFailed(failure);
    }
}

// The page being read is the one the model asked for: nothing to set up.
void MemoryDumpModel::begin(std::uint32_t, int, int, std::uint32_t) {}

void MemoryDumpModel::value(std::uint32_t address, std::uint32_t value)
{
    if (!m_reading)
        return;
    const std::uint32_t index = (address - m_readingAddress) / std::uint32_t(m_dataSize);
    if (index >= m_reading->values.size())
        return;
    std::uint32_t before = 0;
    const bool changed = previousValue(address, before) && before != value;
    m_reading->values[index] = value;
    m_reading->state[index] = changed ? 2 : 1;
    setPreviousValue(address, value);
}

bool MemoryDumpModel::previousValue(std::uint32_t address, std::uint32_t &value) const
{
    auto it = m_previous.find(address >> 8);
    if (it == m_previous.end() || !it->second->known[address & 0xFF])
        return false;
    value = it->second->values[address & 0xFF];
    return true;
}

void MemoryDumpModel::setPreviousValue(std::uint32_t address, std::uint32_t value) const
{
    std::unique_ptr<PreviousBlock> &block = m_previous[address >> 8];
    if (!block)
        block = std::make_unique<PreviousBlock>(PreviousBlock{});
    block->values[address & 0xFF] = value;
    block->known[address & 0xFF] = 1;
}

QString MemoryDumpModel::asciiText(const Page &p, std::uint32_t firstValue, std::uint32_t count) const
{
    QString text;
    text.reserve(int(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t at = firstValue + i - p.firstValue;
        if (p.state[at] == 0) {
            text += QLatin1Char(' ');
            continue;
        }
        const QChar c = QChar::fromLatin1(char(p.values[at] & 0xFF));
        text += c.isPrint() ? c : QLatin1Char('.');
    }
    return text;
}

QVariant MemoryDumpModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (column == 0) {
        if (role == Qt::DisplayRole)
            return QStringLiteral("0x") + QStringLiteral("%1").arg(rowAddress(row), 8, 16, QLatin1Char('0'));
        return QVariant();
    }
    if (!hasValue(row, column) && column <= m_columns)
        return QVariant();
    const Page &p = page(row);
    const std::uint32_t first = std::uint32_t(row) * std::uint32_t(m_columns);
    if (column > m_columns) {
        if (role != Qt::DisplayRole || m_dataSize != 1)
            return QVariant();
        const std::uint32_t count = std::min<std::uint32_t>(std::uint32_t(m_columns), valueCount() - first);
        return asciiText(p, first, count);
    }
    const std::uint32_t at = first + std::uint32_t(column - 1) - p.firstValue;
    switch (role) {
    case Qt::DisplayRole:
        if (p.state[at] == 0)
            return QLatin1Char(' ') + QString(m_cellWidth, QLatin1Char('?'));
        return memoryCellText(p.values[at], m_radix, m_dataSize, m_cellWidth);
    case Qt::EditRole:
        return p.state[at] == 0 ? QString() : memoryCellText(p.values[at], m_radix, m_dataSize, m_cellWidth).trimmed();
    case Qt::ForegroundRole:
        if (p.state[at] == 2)
            return QBrush(QColor(255, 0, 0));
        return QVariant();
    default:
        return QVariant();
    }
}

bool MemoryDumpModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !hasValue(index.row(), index.column()) || !theDebugger)
        return false;
    std::uint32_t number = 0;
    const QString text = value.toString();
    if (!parseMemoryCell(text, m_radix, m_dataSize, number)) {
        emit editRefused(QStringLiteral("\"%1\" is not a %2-bit value in this radix").arg(text.trimmed()).arg(8 * m_dataSize));
        return false;
    }
    const std::uint32_t address = cellAddress(index.row(), index.column());
    QString failure;
    try {
        if (!theDebugger->writeMemoryValue(m_space, address, number, m_dataSize))
            failure = QStringLiteral("Memory at 0x%1 was not written").arg(address, 8, 16, QLatin1Char('0'));
    } catch (const HException &e) {
        failure = QString::fromStdString(e.message());
    }
    if (!failure.isEmpty()) {
        emit editRefused(failure);
        return false;
    }
    emit written();
    return true;
}
