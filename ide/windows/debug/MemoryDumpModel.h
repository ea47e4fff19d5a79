#pragma once

#include "debugger/core/MemoryDump.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Radix codes of the memory window. Its 10 and 11 are unsigned and signed decimal, the other way
// round from the variable windows.
namespace MemoryRadix {
constexpr int Binary = 2;
constexpr int Octal = 8;
constexpr int UnsignedDecimal = 10;
constexpr int SignedDecimal = 11;
constexpr int Hexadecimal = 16;
} // namespace MemoryRadix

// Default number of columns and characters of one value for a data size and radix; false for a
// size or radix the window has no layout for.
bool memoryCellLayout(int dataSize, int radix, int &columns, int &cellWidth);
// A value as its cell shows it: one blank, then the value right-justified to the cell width (blanks
// for decimal, zeros otherwise), cut to its last cellWidth characters when longer.
QString memoryCellText(std::uint32_t value, int radix, int dataSize, int cellWidth);
// A typed cell text as a value of dataSize bytes; false when it is no number in the radix or does
// not fit. Blanks around the number are ignored, so a cell's own text reads back unchanged.
bool parseMemoryCell(const QString &text, int radix, int dataSize, std::uint32_t &value);

// The rows of a memory window over the debugger: an address column, one column per value and, for
// bytes, an ASCII column. Only the rows a view asks for are read, a page at a time, so a range of
// any length scrolls at the cost of the rows on screen. Values that differ from what the same
// address showed before carry the changed flag (drawn red).
class MemoryDumpModel : public QAbstractTableModel, public MemoryDump
{
    Q_OBJECT

public:
    static constexpr int PageRows = 64;

    explicit MemoryDumpModel(QObject *parent = nullptr);
    ~MemoryDumpModel() override;

    // Columns from the window's display settings; the rows are read again.
    void setFormat(int dataSize, int radix, int columns, int cellWidth);
    int dataSize() const { return m_dataSize; }
    int radix() const { return m_radix; }
    int valueColumns() const { return m_columns; }

    // Shows the range: every row is read again when it is next asked for. byUnit reads each value
    // with one access of its width from an address aligned down to it.
    void setRange(const QString &space, std::uint32_t start, std::uint32_t length, bool byUnit);
    // No rows until the next setRange.
    void clear();
    // No value shows as changed on the next read.
    void forgetPrevious();
    bool isActive() const { return m_active; }

    // First address of a row (after the alignment of a read by unit).
    std::uint32_t rowAddress(int row) const;
    // Address of a value cell (column 1 to the number of value columns).
    std::uint32_t cellAddress(int row, int column) const;
    // Whether the cell holds a value of the range (cells past the last value stay empty).
    bool hasValue(int row, int column) const;
    bool isChanged(int row, int column) const;
    // The debugger reads of the current range so far, a page each (for the window's tests).
    int pageReads() const { return m_pageReads; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes a typed value to the target; a text that is no number is refused (editRefused).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // MemoryDump: the values of the page being read.
    void begin(std::uint32_t address, int addressDigits, int unitSize, std::uint32_t count) override;
    void value(std::uint32_t address, std::uint32_t value) override;

signals:
    // A page could not be read; its cells show question marks.
    void readFailed(const QString &message);
    // A typed text was not written: why, in the user's words.
    void editRefused(const QString &message);
    // A value was written; the window reads its range again.
    void written();

private:
    struct Page
    {
        std::uint32_t firstValue = 0;
        std::vector<std::uint32_t> values;
        std::vector<std::uint8_t> state; // 0 not read, 1 read, 2 read and changed
        bool failed = false;
    };
    // Last value shown per address, in blocks of 256 addresses so long ranges stay compact.
    struct PreviousBlock
    {
        std::uint32_t values[256];
        std::uint8_t known[256];
    };

    std::uint32_t valueCount() const;
    const Page &page(int row) const;
    void readPage(Page &page) const;
    // The last value shown at the address, or false when none was.
    bool previousValue(std::uint32_t address, std::uint32_t &value) const;
    void setPreviousValue(std::uint32_t address, std::uint32_t value) const;
    QString asciiText(const Page &page, std::uint32_t firstValue, std::uint32_t count) const;

    int m_dataSize = 1;
    int m_radix = MemoryRadix::Hexadecimal;
    int m_columns = 8;
    int m_cellWidth = 2;
    QString m_space;
    std::uint32_t m_start = 0;
    std::uint32_t m_length = 0;
    bool m_byUnit = false;
    bool m_active = false;
    mutable QHash<int, std::shared_ptr<Page>> m_pages;
    mutable std::unordered_map<std::uint32_t, std::unique_ptr<PreviousBlock>> m_previous;
    mutable Page *m_reading = nullptr;
    mutable std::uint32_t m_readingAddress = 0;
    mutable int m_pageReads = 0;
    mutable bool m_failureReported = false;
};
