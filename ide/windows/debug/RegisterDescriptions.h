#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class MemoryMapElement;
class XMLDocument;
class XMLElement;

// Register access as the descriptions give it.
namespace RegisterAccess {
enum Access { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2, None = 3 };
}

struct RegisterFieldDescription
{
    QString name;
    std::uint32_t offset = 0;
    std::uint32_t width = 0;
    // Named values in display order; none for a plain field or a check box.
    QList<QPair<QString, std::uint32_t>> values;
    // More bits of a field with named values, above the low part's: the value is the low part or-ed
    // with the high part shifted left by the low part's width. No high part when highWidth is 0.
    std::uint32_t highOffset = 0;
    std::uint32_t highWidth = 0;
};

struct RegisterDescription
{
    QString name;
    // A processor register's number, or a memory-mapped register's address.
    std::uint32_t number = 0;
    // Bytes; 0 is the debugger's default.
    std::uint32_t size = 0;
    int access = RegisterAccess::ReadWrite;
    bool processor = false;
    bool isFloat = false;
    QList<RegisterFieldDescription> fields;
};

struct RegisterGroupDescription
{
    QString name;
    QList<RegisterDescription> registers;
};

// The groups of registers a target offers: those of the installation's cpu_registers.xml, left out
// by their "property"/"value" condition for the debugged project, and those of its memory map.
// Loading a group fills a tree of one level of groups; a nested "RegisterGroup" becomes a group of
// its own and the registers after it go there.
class RegisterDescriptions
{
public:
    // The effective value of a build property; none when the build system does not define it.
    using PropertyLookup = std::function<std::optional<QString>(const QString &name)>;
    // The debugger's number of a register name.
    using RegisterNumber = std::function<std::uint32_t(const QString &name)>;

    RegisterDescriptions();
    ~RegisterDescriptions();

    void setPropertyLookup(PropertyLookup lookup) { m_property = std::move(lookup); }
    void setRegisterNumber(RegisterNumber number) { m_registerNumber = std::move(number); }

    // Reads the description file. A missing file gives no groups and no error; a damaged one gives
    // no groups and the reader's error (file, line and text).
    bool load(const QString &path);
    QString error() const { return m_error; }
    // Gathers the register groups of a memory map (kept by the caller while these are used).
    void setMemoryMap(MemoryMapElement *root);
    void clear();

    // The description groups in name order; a later element of the same name replaces an earlier one.
    QStringList groupNames() const { return m_groups.keys(); }
    // The memory map's groups in the order they first appear.
    QStringList memoryMapGroupNames() const;

    // Adds a group's registers to the tree: the description group of that name, else the memory
    // map's. Groups already in the tree take the new registers after their own.
    void loadGroup(const QString &name, QList<RegisterGroupDescription> &tree) const;

    bool isElementIncluded(const XMLElement *element) const;

private:
    void loadRegisterElement(const XMLElement *element, QList<RegisterGroupDescription> &tree, int &current) const;
    void loadMemoryMapElement(const MemoryMapElement *element, QList<RegisterGroupDescription> &tree,
                              int &current) const;
    void collectMemoryMapGroups(MemoryMapElement *element);
    std::uint32_t registerNumber(const QString &name) const;

    std::unique_ptr<XMLDocument> m_document;
    QMap<QString, const XMLElement *> m_groups;
    QList<QPair<QString, QList<const MemoryMapElement *>>> m_mapGroups;
    PropertyLookup m_property;
    RegisterNumber m_registerNumber;
    QString m_error;
};

// Numbers of the description file: decimal, hexadecimal after "0x", octal after a leading "0";
// reading stops at the first character that does not fit; no number reads as 0.
std::uint32_t readDescriptionNumber(const char *text);

// Display radixes of register and field rows: 1 character, 2 binary, 8 octal, 10 decimal,
// 11 unsigned decimal, 16 hexadecimal.
namespace Radix {
// The text of a value of size bytes (or of bitWidth bits when not 0); a floating-point register
// shows its value in decimal and its bit pattern in the other radixes.
QString format(std::uint64_t value, std::uint32_t size, std::uint32_t bitWidth, bool isFloat, int radix);
// The value of a typed text in the radix, or none when the text is no number of that radix or does
// not fit in size bytes (bitWidth bits when not 0).
std::optional<std::uint64_t> parse(const QString &text, std::uint32_t size, std::uint32_t bitWidth, bool isFloat,
                                   int radix);
} // namespace Radix

// A field's value from its register's value; a high part of highWidth bits at highOffset goes above
// the width low bits.
std::uint32_t fieldValue(std::uint64_t registerValue, std::uint32_t offset, std::uint32_t width,
                         std::uint32_t highOffset = 0, std::uint32_t highWidth = 0);
// The register value with a field (and its high part) replaced, composed from the low 32 bits of the
// register.
std::uint64_t composeField(std::uint64_t registerValue, std::uint32_t offset, std::uint32_t width,
                           std::uint64_t fieldValue, std::uint32_t highOffset = 0, std::uint32_t highWidth = 0);
