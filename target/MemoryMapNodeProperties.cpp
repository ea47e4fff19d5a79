#include "target/MemoryMapNodeProperties.h"

#include "foundation/PropertyClass.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace {

struct NodePropertyRow
{
    PropertyClass *MemoryMapNodeProperties::*member;
    const char *name;
    int type;
    const char *title;
    const char *description;
    const char *defaultValue; // null: none
    const char *choices;      // ';'-separated, enumerations only
};

constexpr NodePropertyRow nodePropertyRows[MemoryMapNodeProperties::Count] = {
    {&MemoryMapNodeProperties::registerType, "type", PropertyClass::Enumeration, "Register Type",
     "Specify the size/interpretation of the register.", "unsigned int",
     "unsigned char;unsigned short;unsigned int;unsigned long;unsigned long long;signed char;short;int;long;"
     "long long;float;double"},
    {&MemoryMapNodeProperties::endian, "endian", PropertyClass::Enumeration, "Byte Order",
     "Specify the byte order of the register if required.", "Default", "Default;Big;Little"},
    {&MemoryMapNodeProperties::runIn, "run in", PropertyClass::String, "Section To Run In",
     "This program section will run in the specified section.", nullptr, nullptr},
    {&MemoryMapNodeProperties::address, "address", PropertyClass::IntegerHex, "Start Address",
     "The start address for the segment/section or register.", nullptr, nullptr},
    {&MemoryMapNodeProperties::addressSymbol, "address symbol", PropertyClass::String, "Start Address Symbol",
     "Name of the start address symbol to supply to the linker.", nullptr, nullptr},
    {&MemoryMapNodeProperties::endAddress, "end address", PropertyClass::IntegerHex, "End Address",
     "The last valid address of the segment/section or register.", nullptr, nullptr},
    {&MemoryMapNodeProperties::bitOffset, "bit offset", PropertyClass::Integer, "Bit Offset",
     "The offset of this bit field.", nullptr, nullptr},
    {&MemoryMapNodeProperties::size, "size", PropertyClass::String, "Size",
     "The size in bytes of the segment/section or register.", nullptr, nullptr},
    {&MemoryMapNodeProperties::sizeSymbol, "size symbol", PropertyClass::String, "Size Symbol",
     "Name of the size symbol to supply to the linker.", nullptr, nullptr},
    {&MemoryMapNodeProperties::bitLength, "bit length", PropertyClass::Integer, "Bit Length",
     "The size in bits of the field.", nullptr, nullptr},
    {&MemoryMapNodeProperties::name, "name", PropertyClass::String, "Name", "The name of the node.", nullptr, nullptr},
    {&MemoryMapNodeProperties::nodeType, "type", PropertyClass::Enumeration, "Node Type",
     "The type of the selected memory map node.", "MemorySegment",
     "MemorySegment;Register;ProgramSection;RegisterGroup;BitField;InputProgramSection"},
    {&MemoryMapNodeProperties::accessType, "access type", PropertyClass::Enumeration, "Access Type",
     "The type of access allowed by the debugger.", "Read/Write", "ReadOnly;Read/Write;WriteOnly;None"},
    {&MemoryMapNodeProperties::align, "align", PropertyClass::Integer, "Alignment",
     "The alignment of the section, nothing means no alignment.", nullptr, nullptr},
    {&MemoryMapNodeProperties::inputSections, "input sections", PropertyClass::String, "Input Sections",
     "The specification of an input sections.", nullptr, nullptr},
    {&MemoryMapNodeProperties::inputFiles, "input files", PropertyClass::String, "Input Files",
     "The specification of an input files.", nullptr, nullptr},
    {&MemoryMapNodeProperties::load, "load", PropertyClass::Boolean, "Load",
     "This section should be loaded by the debugger.", nullptr, nullptr},
};

struct Definitions
{
    Definitions()
    {
        const QString group = QStringLiteral("Memory Map Node");
        for (const NodePropertyRow &row : nodePropertyRows) {
            const QString defaultValue = row.defaultValue ? QString::fromLatin1(row.defaultValue) : QString();
            std::unique_ptr<PropertyClass> definition;
            if (row.choices)
                definition = std::make_unique<PropertyClass>(
                    QString::fromLatin1(row.name), row.type,
                    QString::fromLatin1(row.choices).split(QLatin1Char(';')), group, QString::fromLatin1(row.title),
                    QString::fromLatin1(row.description), defaultValue);
            else
                definition = std::make_unique<PropertyClass>(QString::fromLatin1(row.name), row.type, group,
                                                             QString::fromLatin1(row.title),
                                                             QString::fromLatin1(row.description), defaultValue);
            properties.*row.member = definition.get();
            owned.push_back(std::move(definition));
        }
    }
    MemoryMapNodeProperties properties{};
    std::vector<std::unique_ptr<PropertyClass>> owned;
};

} // namespace

const MemoryMapNodeProperties &MemoryMapNodeProperties::instance()
{
    static const Definitions definitions;
    return definitions.properties;
}
