#pragma once

#include "debugger/base/ARMETMInterface.h"

#include <QString>

#include <cstdint>

// What the registers of an Embedded Trace Macrocell (architecture 1.0 to 3.3) are on one ETM: by
// register number (the byte offset divided by four) its name, access and bit fields, from the
// version and the resources that the ETM's configuration registers report.
class ARMETMRegisterModel
{
public:
    enum Access { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2 };

    struct NamedValue
    {
        const char *name;
        std::uint32_t value;
    };
    // A field of bits offset..offset+width-1, with more bits at highOffset when highWidth is not 0.
    struct Field
    {
        QString name;
        std::uint32_t offset = 0;
        std::uint32_t width = 0;
        std::uint32_t valueCount = 0;
        const NamedValue *values = nullptr;
        std::uint32_t highOffset = 0;
        std::uint32_t highWidth = 0;
    };

    static constexpr int MaxFields = 32;
    static constexpr int MaxResources = 128;

    explicit ARMETMRegisterModel(ARMETMInterface &etm) : m_etm(etm) {}

    // Reads the configuration registers and gathers the event resources; before any description.
    void readConfiguration();
    // The register's access and fields (valid until the next call); false when this ETM lacks it.
    bool describeRegister(std::uint32_t number, int &access, std::uint32_t &fieldCount, const Field *&fields);
    static QString registerName(std::uint32_t number);

    // 0 for 1.0 up to 9 for 3.3, 10 for a later version.
    int version() const { return m_version; }
    std::uint32_t configurationCode() const { return m_configuration; }
    std::uint32_t configurationCodeExtension() const { return m_extension; }
    std::uint32_t systemConfiguration() const { return m_system; }
    int addressComparatorPairs() const;
    int dataValueComparators() const;
    int counters() const;
    bool hasSequencer() const { return (m_configuration >> 16) & 1; }
    int externalOutputs() const;
    bool hasFIFOFULL() const { return (m_configuration >> 23) & 1; }
    int contextIDComparators() const;
    int embeddedICEWatchpoints() const;
    int extendedExternalInputSelectors() const;
    int memoryMapDecoders() const;
    int instrumentationResources() const;
    int externalInputs() const;

    std::uint32_t resourceCount() const { return m_resourceCount; }
    const NamedValue *resources() const { return m_resources; }
    static const char *resourceName(std::uint32_t code);

private:
    void addField(const QString &name, std::uint32_t offset, std::uint32_t width, std::uint32_t valueCount = 0,
                  const NamedValue *values = nullptr, std::uint32_t highOffset = 0, std::uint32_t highWidth = 0);
    void addEventFields();
    // One-bit fields "<family> N" at bit base + N - 1, N = 1..count.
    void addFamily(const char *family, std::uint32_t base, int count);
    int configurable() const;

    ARMETMInterface &m_etm;
    int m_version = 0;
    std::uint32_t m_configuration = 0;
    std::uint32_t m_extension = 0;
    std::uint32_t m_system = 0;
    std::uint32_t m_fieldCount = 0;
    Field m_fields[MaxFields];
    std::uint32_t m_resourceCount = 0;
    NamedValue m_resources[MaxResources] = {};
};
