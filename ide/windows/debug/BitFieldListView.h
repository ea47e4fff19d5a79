#pragma once

#include "ide/windows/debug/RegisterDescriptions.h"

#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <utility>

// A tree of register groups, registers and their bit fields: a check box for one bit, radio buttons
// for named values, a number otherwise. Register and plain field rows show their value in the radix
// chosen per row. An edit is written at once through writeRegister and read back; a typed text that
// is no number of the row's radix is refused (refused() says why) and nothing is written. A register
// row with a value has the extended data tip of the variable views.
class BitFieldListView : public QTreeWidget
{
    Q_OBJECT

public:
    // A group, a register, or one of its fields (plain, check box, named values) or a named value's
    // radio button.
    class Row : public QTreeWidgetItem
    {
    public:
        enum Kind { Group, Register, Field, Check, Named, Radio };
        Row(QTreeWidgetItem *parent, Kind kind, const QString &name) : QTreeWidgetItem(parent, {name}), kind(kind) {}
        Row(QTreeWidget *parent, Kind kind, const QString &name) : QTreeWidgetItem(parent, {name}), kind(kind) {}

        bool hasRadix() const { return kind == Register || kind == Field; }
        Row *registerRow() const { return static_cast<Row *>(parent()); }
        QString valueText() const;

        Kind kind;
        std::uint32_t number = 0; // register: number or address; field: bit offset
        std::uint32_t size = 4;   // register: bytes
        std::uint32_t width = 0;  // field: bits of the low part
        // A field with named values: more bits above the low part's (none when highWidth is 0).
        std::uint32_t highOffset = 0;
        std::uint32_t highWidth = 0;
        int access = RegisterAccess::ReadWrite;
        bool processor = false;
        bool isFloat = false;
        int radix = 16;
        std::uint64_t value = 0;
        bool hasValue = false;
        bool unreadable = false;
    };

    explicit BitFieldListView(QWidget *parent = nullptr);

    // Adds the groups' registers; a group already in the tree takes the new registers after its own.
    // defaultSize stands for a register size of 0.
    void addGroups(const QList<RegisterGroupDescription> &tree, std::uint32_t defaultSize = 4);
    // Reads a register row (a write-only one only when forced); false when it cannot be read.
    bool readRow(Row *row, bool force);
    // Writes a register row's value; a readable register is read back.
    void writeRow(Row *row, std::uint64_t value);
    void showRow(Row *row, std::uint64_t value);
    // Shows the row in another radix.
    void setRowRadix(Row *row, int radix);
    // Reads every register row of every group once; rows that cannot be read are marked.
    void readAll(bool force = false);

    Row *selectedRow() const;
    QString pathOf(const QTreeWidgetItem *item) const;
    // The row at a path of column-0 texts joined with "/"; null when it leads nowhere.
    QTreeWidgetItem *rowAt(const QString &path) const;
    // The extended data tip of a register row that has a value; empty for any other row or with
    // every tip mode off.
    static QString tipText(const QTreeWidgetItem *item);

    // The register access of the tree's owner; isRegister false reads target memory at the number.
    virtual bool readRegister(std::uint32_t number, std::uint32_t size, bool isRegister, std::uint64_t &value) = 0;
    virtual void writeRegister(std::uint32_t number, std::uint32_t size, std::uint64_t value, bool isRegister) = 0;

signals:
    // A typed value was refused: the text says why.
    void refused(const QString &text);

private slots:
    void onItemChanged(QTreeWidgetItem *item, int column);

private:
    bool m_updating = false;
};

// A list of word-sized registers read and written through the functions given; read answers false
// while there is nothing to read from.
class WordRegisterListView : public BitFieldListView
{
public:
    using Read = std::function<bool(std::uint32_t number, std::uint32_t &value)>;
    using Write = std::function<void(std::uint32_t number, std::uint32_t value)>;

    WordRegisterListView(QWidget *parent, Read read, Write write)
        : BitFieldListView(parent), m_read(std::move(read)), m_write(std::move(write))
    {
    }
    // The registers of an interface that may be missing: find gives it, or null while there is
    // none; read(interface, number) and write(interface, number, value) reach one register.
    template <class Find, class ReadWord, class WriteWord>
    WordRegisterListView(QWidget *parent, Find find, ReadWord read, WriteWord write)
        : WordRegisterListView(
              parent,
              [find, read](std::uint32_t number, std::uint32_t &value) {
                  auto *at = find();
                  if (at)
                      value = read(*at, number);
                  return at != nullptr;
              },
              [find, write](std::uint32_t number, std::uint32_t value) {
                  if (auto *at = find())
                      write(*at, number, value);
              })
    {
    }
    bool readRegister(std::uint32_t number, std::uint32_t, bool, std::uint64_t &value) override
    {
        std::uint32_t word = 0;
        if (!m_read(number, word))
            return false;
        value = word;
        return true;
    }
    void writeRegister(std::uint32_t number, std::uint32_t, std::uint64_t value, bool) override
    {
        m_write(number, std::uint32_t(value));
    }

private:
    Read m_read;
    Write m_write;
};
