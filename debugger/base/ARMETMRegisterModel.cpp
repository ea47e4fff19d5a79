/*
 * Turns the raw configuration registers of an Embedded Trace Macrocell into a description of its
 * other registers. readConfiguration() has to come first: it stores the configuration words,
 * reduces them to one version number and lists the event resources this ETM has.
 * describeRegister() then picks a layout by register number, adds or drops bit fields by that
 * version and by the counts decoded from the stored words, and hands out the model's single field
 * buffer, which the next call overwrites. Value lists are passed on as pointers to the tables here
 * or to the model's own resource list. registerName() uses none of this state and works without a
 * target.
 */
#include "debugger/base/ARMETMRegisterModel.h"

#include <QByteArray>

#include <algorithm>
#include <array>

namespace {

using NamedValue = ARMETMRegisterModel::NamedValue;

// Takes the array length from its type at compile time, so a table and its valueCount cannot drift
// apart. It accepts only real arrays; a pointer to a table does not compile.
template <std::size_t N> constexpr std::uint32_t countOf(const NamedValue (&)[N])
{
    return std::uint32_t(N);
}

// In these tables the number is the raw value of the field, not a position, so an entry has to be
// found by comparing values. Several tables have gaps.
const NamedValue dataAccess[] = {
    {"no data tracing", 0}, {"data portion", 1}, {"address portion", 2}, {"address and data", 3}};
const NamedValue portSize1[] = {{"4-bit port", 0}, {"8-bit port", 1}, {"16-bit port", 2}};
// Values from 8 up do not fit the three low bits of the port size and need the extra bit 21 of
// register 0: 9 is bit 21 set with 001 in bits 4 to 6.
const NamedValue portSize3[] = {{"4-bit port", 0},    {"8-bit port", 1},     {"16-bit port", 2},
                                {"24-bit port", 3},   {"32-bit port", 4},    {"48-bit port", 5},
                                {"64-bit port", 6},   {"1-bit port", 8},     {"2-bit port", 9},
                                {"User defined 1", 14}, {"User defined 2", 15}};
const NamedValue contextIDSize[] = {
    {"no context ID tracing", 0}, {"bits[7:0]", 1}, {"bits[15:0]", 2}, {"bits[31:0]", 3}};
const NamedValue portMode2[] = {{"normal", 0}, {"multiplexed", 1}, {"demultiplexed", 2}};
// Here the third bit of the value is bit 13 of register 0, above bits 16 and 17: "1:1" is 4, so
// bit 13 is set and the other two are clear.
const NamedValue portMode3[] = {{"Dynamic", 0}, {"2:1", 1}, {"Implementation-defined", 3}, {"1:1", 4},
                                {"1:3", 5},     {"1:2", 6}, {"1:4", 7}};
// The protocol code does not rise with the architecture: code 4 is ETMv1.2 again, after code 3 for
// ETMv1.3. readConfiguration() therefore maps it through a table of its own instead of comparing
// codes.
const NamedValue protocolVersion[] = {{"ETM9 Rev 0 - ETMv1.0", 0},
                                      {"ETM7 Rev 0/ETM9 Rev 0a - ETMv1.1", 1},
                                      {"ETM7 Rev 1/ETM9 Rev 1 - ETMv1.2", 2},
                                      {"ETM9 Rev 2 - ETMv1.3", 3},
                                      {"ETM7 Rev 1a - ETMv1.2", 4},
                                      {"ETM9 Rev 2a - ETMv1.3", 5},
                                      {"ETM9 r2p2 - ETMv1.3", 7}};
// Value of the three function bits of an event, which combine its resources A and B.
const NamedValue eventFunction[] = {{"A", 0},          {"Not(A)", 1},       {"A and B", 2},
                                    {"Not(A) and B", 3}, {"Not(A) and Not(B)", 4}, {"A or B", 5},
                                    {"Not(A) or B", 6},  {"Not(A) or Not(B)", 7}};
const NamedValue accessType[] = {{"instruction fetch", 0},
                                 {"instruction execute", 1},
                                 {"instruction executed and passed condition", 2},
                                 {"instruction executed and failed condition", 3},
                                 {"data load or store", 4},
                                 {"data load", 5},
                                 {"data store", 6}};
const NamedValue accessSize[] = {{"Java instruction or byte data", 0},
                                 {"Thumb instruction or halfword data", 1},
                                 {"ARM instruction or word data", 3}};
const NamedValue dataComparison[] = {{"no data value comparison", 0},
                                     {"only if data value matches", 1},
                                     {"only if data value does not match", 3}};
const NamedValue contextIDControl[] = {{"ignore context ID comparators", 0},
                                       {"only if context ID comparator value 1 matches", 1},
                                       {"only if context ID comparator value 2 matches", 2},
                                       {"only if context ID comparator value 3 matches", 3}};
const NamedValue securityLevel[] = {
    {"security level ignored", 0}, {"only if in non-secure state", 1}, {"only if in secure state", 2}};
const NamedValue sequencerState[] = {{"state 1", 0}, {"state 2", 1}, {"state 3", 2}};

// Resource names by code, made once.
const std::array<QByteArray, 128> &resourceNames()
{
    // Built on the first call and never changed afterwards, so the character pointers that
    // resourceName() hands out stay valid and can be kept in m_resources.
    static const std::array<QByteArray, 128> names = [] {
        std::array<QByteArray, 128> n;
        // Fills the whole table first, so codes that no line below assigns, such as 28 to 31 or
        // 112 to 127, still have a name.
        n.fill(QByteArrayLiteral("Reserved"));
        // Codes count from 0 but the names count from 1: the family starting at 16 gives code 16
        // the name "Address range comparator 1" and code 23 "Address range comparator 8".
        auto family = [&](int first, int count, const char *words) {
            for (int i = 0; i < count; ++i)
                n[std::size_t(first + i)] = QByteArray(words) + ' ' + QByteArray::number(i + 1);
        };
        family(0, 16, "Address comparator");
        family(16, 8, "Address range comparator");
        family(24, 4, "Instrumentation resource");
        family(32, 8, "EmbeddedICE watchpoint");
        family(48, 16, "Memory map decode");
        for (int i = 0; i < 4; ++i)
            n[std::size_t(64 + i)] = "Counter " + QByteArray::number(i + 1) + " at zero";
        for (int i = 0; i < 3; ++i)
            n[std::size_t(80 + i)] = "Sequencer in state " + QByteArray::number(i + 1);
        family(88, 3, "Context ID comparator");
        n[95] = "Trace start/stop resource";
        family(96, 4, "External input");
        family(104, 4, "Extended external input selector");
        n[109] = "Core is in non-secure state";
        n[110] = "Trace prohibited by core";
        n[111] = "Hard-wired input (always true)";
        return n;
    }();
    return names;
}

// Extracts count bits starting at bit low, for example bits(0x12034, 4, 4) is 3. The mask is built
// by shifting 1u, so count has to stay below 32; the callers here ask for 8 at most.
int bits(std::uint32_t word, int low, int count)
{
    return int((word >> low) & ((1u << count) - 1u));
}

} // namespace

// The four bits could report up to 15 pairs. The limit of 8 keeps the single comparators within
// resource codes 0 to 15 and registers 16 to 31; a ninth pair would run into the codes of the
// range comparators at 16.
int ARMETMRegisterModel::addressComparatorPairs() const { return std::min(bits(m_configuration, 0, 4), 8); }
int ARMETMRegisterModel::dataValueComparators() const { return std::min(bits(m_configuration, 4, 4), 8); }
// Five bits can report up to 31, while the resource codes 48 to 63 and the 16-bit halves of
// register 14 have room for 16.
int ARMETMRegisterModel::memoryMapDecoders() const { return std::min(bits(m_configuration, 8, 5), 16); }
// Limited to 4 because the counter registers come in blocks of four, such as 80 to 83 and 84 to
// 87.
int ARMETMRegisterModel::counters() const { return std::min(bits(m_configuration, 13, 3), 4); }
int ARMETMRegisterModel::externalInputs() const { return std::min(bits(m_configuration, 17, 3), 4); }
int ARMETMRegisterModel::externalOutputs() const { return std::min(bits(m_configuration, 20, 3), 4); }
// Bits 24 and 25 count as comparators only when bit 31 says that the ETM has an ID register;
// otherwise the answer is 0. Two bits give 3 at most, which fits registers 108 to 110 without a
// limit.
int ARMETMRegisterModel::contextIDComparators() const
{
    return (m_configuration >> 31) ? bits(m_configuration, 24, 2) : 0;
}
// This count and the next two come from the extension word, which readConfiguration() sets to 0
// when bit 31 of the configuration code is clear, so they are then 0.
int ARMETMRegisterModel::embeddedICEWatchpoints() const { return std::min(bits(m_extension, 16, 4), 8); }
int ARMETMRegisterModel::extendedExternalInputSelectors() const { return std::min(bits(m_extension, 0, 3), 4); }
int ARMETMRegisterModel::instrumentationResources() const { return std::min(bits(m_extension, 13, 3), 4); }

// Accepts any code: one beyond the 7-bit range gets the same name as an unassigned one. The
// returned pointer belongs to the static table and must not be freed.
const char *ARMETMRegisterModel::resourceName(std::uint32_t code)
{
    return code < 128 ? resourceNames()[code].constData() : "Reserved";
}

// Can be called again, since the version, the stored words and the resource list are all set anew.
// Fields described earlier should then be fetched again, because they were built from the old
// counts and may point into the rewritten resource list.
void ARMETMRegisterModel::readConfiguration()
{
    // Comes first because its bit 31 decides whether registers 121 and 122 are read at all.
    m_configuration = m_etm.readETMRegister(1);
    if (m_configuration >> 31) {
        m_extension = m_etm.readETMRegister(122);
        // Bits 4 to 7 hold the minor version and bits 8 to 11 the major version less one: 0x21 is
        // architecture 3.1 and becomes 7. The result is a plain rising number, so the layouts can
        // be chosen with comparisons such as v >= 6.
        switch (bits(m_etm.readETMRegister(121), 4, 8)) {
        case 0x10: m_version = 4; break;
        case 0x11: m_version = 5; break;
        case 0x20: m_version = 6; break;
        case 0x21: m_version = 7; break;
        case 0x22: m_version = 8; break;
        case 0x23: m_version = 9; break;
        // A code not listed above becomes 10, which passes each "v >=" test in describeRegister()
        // and so gets the newest layouts.
        default: m_version = 10; break;
        }
    } else {
        // Replaces what an earlier read may have left. With 0 here, the counts taken from the
        // extension are 0 and configurable() answers WriteOnly.
        m_extension = 0;
        // Indexed by the three protocol bits: codes 0 to 3 stand for themselves, 4 goes back to 2
        // (ETMv1.2), and 5 to 7 give 3 (ETMv1.3).
        static constexpr int byProtocol[8] = {0, 1, 2, 3, 2, 3, 3, 3};
        m_version = byProtocol[bits(m_configuration, 28, 3)];
    }
    // Register 5 exists from version 2 on, the same condition describeRegister() uses for it, so
    // an older ETM is not asked for it.
    m_system = m_version >= 2 ? m_etm.readETMRegister(5) : 0;

    m_resourceCount = 0;
    // Appends count consecutive codes with their names. The largest counts add up to 73 entries,
    // well under MaxResources; the test in the loop protects the array should a family grow.
    auto add = [&](int first, int count) {
        for (int i = 0; i < count && m_resourceCount < MaxResources; ++i) {
            const std::uint32_t code = std::uint32_t(first + i);
            m_resources[m_resourceCount++] = {resourceName(code), code};
        }
    };
    // The calls go in rising code order, so the list is sorted by code. With 2 pairs, the first
    // two calls add codes 0 to 3 for the single comparators and 16 and 17 for the ranges.
    const int pairs = addressComparatorPairs();
    add(0, 2 * pairs);
    add(16, pairs);
    add(24, instrumentationResources());
    add(32, embeddedICEWatchpoints());
    add(48, memoryMapDecoders());
    add(64, counters());
    if (hasSequencer())
        add(80, 3);
    add(88, contextIDComparators());
    add(96, externalInputs());
    add(104, extendedExternalInputSelectors());
    add(109, 3);
}

// Stores the values pointer as it is, so the table has to outlive the field. The static tables do,
// and m_resources lives as long as the model.
void ARMETMRegisterModel::addField(const QString &name, std::uint32_t offset, std::uint32_t width,
                                   std::uint32_t valueCount, const NamedValue *values, std::uint32_t highOffset,
                                   std::uint32_t highWidth)
{
    // A field beyond the buffer is dropped without notice. The fullest registers reach exactly 32:
    // register 6 with 8 pairs has 16 start bits and 16 stop bits.
    if (m_fieldCount >= MaxFields)
        return;
    m_fields[m_fieldCount++] = {name, offset, width, valueCount, values, highOffset, highWidth};
}

// The 17-bit event layout shared by the trigger, trace, counter, sequencer and output events. For
// example 0x8840 is resource A 64 (counter 1 at zero), resource B 16 (address range comparator 1)
// and function 2, "A and B". The resource choices are those gathered by readConfiguration(), so
// without it the list is empty.
void ARMETMRegisterModel::addEventFields()
{
    addField(QStringLiteral("Resource A"), 0, 7, m_resourceCount, m_resources);
    addField(QStringLiteral("Resource B"), 7, 7, m_resourceCount, m_resources);
    addField(QStringLiteral("Function"), 14, 3, countOf(eventFunction), eventFunction);
}

void ARMETMRegisterModel::addFamily(const char *family, std::uint32_t base, int count)
{
    for (int n = 1; n <= count; ++n)
        addField(QString::fromLatin1(family) + QLatin1Char(' ') + QString::number(n), base + std::uint32_t(n) - 1, 1);
}

// Access of the registers that program the trace. They can be read back only when bit 11 of the
// extension, "All Registers Are Readable", is set; with no extension they are write-only.
int ARMETMRegisterModel::configurable() const
{
    return (m_extension >> 11) & 1 ? ReadWrite : WriteOnly;
}

// Collects the fields while it works out whether the register exists, and discards them at the end
// if it does not. The access value should be used only after a true result, since for an unknown
// number it is left untouched. A true result with no fields is normal and means a register without
// named bits.
bool ARMETMRegisterModel::describeRegister(std::uint32_t number, int &access, std::uint32_t &fieldCount,
                                           const Field *&fields)
{
    // Starts the shared buffer over; this is what ends the validity of the fields from the
    // previous call.
    m_fieldCount = 0;
    fields = m_fields;
    const int v = m_version;
    // Limits of this ETM, already capped by the accessors, so the families below stay inside their
    // bit ranges.
    const int P = addressComparatorPairs(), D = dataValueComparators(), K = counters(), E = externalOutputs();
    const int X = contextIDComparators(), M = memoryMapDecoders();
    const int A = configurable();
    bool present = true;
    auto field = [&](const char *name, std::uint32_t offset, std::uint32_t width) {
        addField(QString::fromLatin1(name), offset, width);
    };
    auto named = [&](const char *name, std::uint32_t offset, std::uint32_t width, std::uint32_t count,
                     const NamedValue *values, std::uint32_t highOffset = 0, std::uint32_t highWidth = 0) {
        addField(QString::fromLatin1(name), offset, width, count, values, highOffset, highWidth);
    };
    // Layout shared by registers 9 and 10. At most 8 ranges fill bits 0 to 7 and at most 16
    // decoders fill bits 8 to 23, so neither reaches the flag at bit 24. Only register 9 passes
    // true and can get bit 25.
    auto rangeDecode = [&](bool traceControl) {
        addFamily("Include/Exclude address range comparator", 0, P);
        addFamily("Include/Exclude memory map decode", 8, M);
        field("Exclude not include", 24, 1);
        if (traceControl && v >= 2)
            field("Trace control enable", 25, 1);
    };

    switch (number) {
    case 0:
        access = ReadWrite;
        field("ETM power down", 0, 1);
        field("MonitorCPRT", 1, 1);
        named("Data access", 2, 2, countOf(dataAccess), dataAccess);
        // From version 6 the port size is split, with its top bit at 21; before that, bits 4 to 6
        // hold all of it.
        if (v >= 6)
            named("Port size", 4, 3, countOf(portSize3), portSize3, 21, 1);
        else
            named("Port size", 4, 3, countOf(portSize1), portSize1);
        field("Stall processor (FIFOFULL)", 7, 1);
        field("Branch output", 8, 1);
        field("Debug request control", 9, 1);
        field("ETM programming", 10, 1);
        field("ETM port selection", 11, 1);
        field("Cycle-accurate tracing", 12, 1);
        // Bit 13 has two meanings: half-rate clocking in versions 2 to 5, and from version 6 the
        // high bit of the port mode. The upper bound keeps the two from being listed together.
        if (v >= 2 && v <= 5)
            field("Half-rate clocking", 13, 1);
        if (v >= 2)
            named("ContextIDsize", 14, 2, countOf(contextIDSize), contextIDSize);
        if (v >= 2 && v <= 5)
            named("Port mode", 16, 2, countOf(portMode2), portMode2);
        else if (v >= 6)
            named("Port mode", 16, 2, countOf(portMode3), portMode3, 13, 1);
        if (v >= 6) {
            field("Suppress data", 18, 1);
            field("Filter (CPRT)", 19, 1);
        }
        if (v >= 7) {
            field("Data-only mode", 20, 1);
            field("Disable register writes from the debugger", 22, 1);
        }
        if (v >= 8)
            field("Disable software writes", 23, 1);
        if (v >= 9)
            field("Instrumentation resources access control", 24, 1);
        if (v >= 8)
            field("Core select", 25, 3);
        break;
    // These fields show the counts as the register holds them, while accessors such as counters()
    // cap them.
    case 1:
        access = ReadOnly;
        field("Number of pairs of address comparators", 0, 4);
        field("Number of data value comparators", 4, 4);
        field("Number of memory map decoder inputs", 8, 5);
        field("Number of counters", 13, 3);
        field("Sequencer present", 16, 1);
        field("Number of external inputs", 17, 3);
        field("Number of external outputs", 20, 3);
        field("FIFOFULL logic is present", 23, 1);
        if (v >= 4) {
            field("Number of context ID comparators", 24, 2);
            field("Trace start/stop block is present", 26, 1);
        }
        if (v >= 7)
            field("Coprocessor or memory-mapped access supported", 27, 1);
        // Only versions below 4 are derived from the protocol bits; from version 4 on the version
        // comes from register 121.
        if (v < 4)
            named("Protocol version", 28, 3, countOf(protocolVersion), protocolVersion);
        field("ETM ID present", 31, 1);
        break;
    case 2:
    case 8:
    case 12:
        access = A;
        addEventFields();
        break;
    // Present without named fields: the caller gets true and a count of 0.
    case 3:
        access = A;
        break;
    case 4:
        present = v >= 1;
        // The status register becomes writable at version 7, whatever configurable() says.
        access = v >= 7 ? ReadWrite : ReadOnly;
        field("Untraced overflow flag", 0, 1);
        if (v >= 3) {
            field("ETM programming bit value (Progbit)", 1, 1);
            field("Trace start/stop resource status", 2, 1);
        }
        if (v >= 8)
            field("Trigger flag", 3, 1);
        break;
    case 5:
        present = v >= 2;
        access = ReadOnly;
        named("Maximum port size[2:0]", 0, 3, countOf(portSize1), portSize1);
        field("Half-rate clocking is supported", 3, 1);
        field("Full-rate clocking is supported", 4, 1);
        field("Normal trace data format is supported", 5, 1);
        field("Multiplexed trace data format is supported", 6, 1);
        field("Demultiplexed trace data format is supported", 7, 1);
        if (v >= 3)
            field("FIFOFULL is supported", 8, 1);
        if (v >= 6) {
            field("Maximum port size[3]", 9, 1);
            field("Port size supported", 10, 1);
            field("Port mode supported", 11, 1);
        }
        if (v >= 8)
            field("Number of supported cores minus 1", 12, 3);
        if (v >= 5)
            field("No Fetch comparisons", 17, 1);
        break;
    // A pair is two single comparators, hence 2 * P bits in each half: with 3 pairs, bits 0 to 5
    // start and bits 16 to 21 stop.
    case 6:
        present = v >= 2;
        access = A;
        addFamily("Start address comparator", 0, 2 * P);
        addFamily("Stop address comparator", 16, 2 * P);
        break;
    case 7:
        present = v >= 2;
        access = A;
        addFamily("Include/Exclude address comparator", 0, 2 * P);
        break;
    // Same layout as register 10 apart from the trace control bit, so both go through
    // rangeDecode().
    case 9:
        access = A;
        rangeDecode(true);
        break;
    case 10:
        access = A;
        rangeDecode(false);
        break;
    // Readability depends on the version here, not on the extension bit that configurable() tests.
    case 11:
        access = v >= 4 ? ReadWrite : WriteOnly;
        field("FIFO full level", 0, 8);
        break;
    case 13:
        access = A;
        addFamily("Include address comparator", 0, 2 * P);
        addFamily("Exclude address comparator", 16, 2 * P);
        break;
    // The limit of 16 decoders keeps the include bits below the exclude bits that begin at 16.
    case 14:
        access = A;
        addFamily("Include memory map decode", 0, M);
        addFamily("Exclude memory map decode", 16, M);
        break;
    case 15:
        access = A;
        addFamily("Include address range comparator", 0, P);
        addFamily("Exclude address range comparator", 8, P);
        field("Exclude-only mode flag", 16, 1);
        break;
    case 103:
        present = hasSequencer();
        access = v >= 6 ? ReadWrite : ReadOnly;
        named("Current Sequencer State", 0, 2, countOf(sequencerState), sequencerState);
        break;
    case 111:
        present = X > 0;
        access = A;
        break;
    case 120:
        present = v >= 4;
        access = A;
        field("Syncronization Frequency", 0, 12);
        break;
    // Bits 4 to 11 of this register are the ones readConfiguration() turns into the version
    // number.
    case 121:
        present = v >= 4;
        access = ReadOnly;
        field("Implementation Revision", 0, 4);
        field("ETM Architecture Minor Version Number", 4, 4);
        field("ETM Architecture Major Version Number", 8, 4);
        field("Core Family", 12, 4);
        field("Load PC First", 16, 1);
        field("Thumb-2 Supported", 18, 1);
        field("TrustZone Supported", 19, 1);
        field("Implements Alternative Branch Packet Encoding", 20, 1);
        field("Implementor Code", 24, 8);
        break;
    // The accessors rely on this layout: bits 0 to 2, 13 to 15 and 16 to 19 are the three
    // extension counts, bit 11 drives configurable() and bit 21 decides whether register 125
    // exists.
    case 122:
        present = v >= 7;
        access = ReadOnly;
        field("Number Of Extended External Input Selectors", 0, 3);
        field("Size Of Extended External Input Bus", 3, 8);
        field("All Registers Are Readable", 11, 1);
        field("Data Address Comparison Not Supported", 12, 1);
        field("Number Of Instrumentation Resources", 13, 3);
        field("Number Of EmbeddedICE Watchpoint Units", 16, 4);
        field("Trace Start/Stop Block Uses EmbeddedICE Inputs", 20, 1);
        field("EmbeddedICE Behaviour Control Register Implemented", 21, 1);
        break;
    case 123:
        present = v >= 7;
        access = A;
        field("First Extended External Input Selector", 0, 8);
        field("Second Extended External Input Selector", 8, 8);
        field("Third Extended External Input Selector", 16, 8);
        field("Fourth Extended External Input Selector", 24, 8);
        break;
    // Needs a version later than 3.3, numbered 10. The families list 8 watchpoints, the most
    // embeddedICEWatchpoints() can return, and not the number this ETM reports.
    case 124:
        present = v == 10;
        access = A;
        addFamily("Start EmbeddedICE watchpoint", 0, 8);
        addFamily("Stop EmbeddedICE watchpoint", 16, 8);
        break;
    // Besides the version, bit 21 of the extension has to announce this register.
    case 125:
        present = v == 10 && ((m_extension >> 21) & 1);
        access = A;
        addFamily("EmbeddedICE watchpoint", 0, 8);
        break;
    case 128:
        present = v >= 8;
        access = ReadWrite;
        field("Trace ID", 0, 8);
        break;
    case 192:
        present = v >= 9;
        access = WriteOnly;
        break;
    case 193:
        present = v >= 9;
        access = ReadOnly;
        field("ETM Debug Register Locking Implemented", 0, 1);
        field("ETM Debug Registers Locked/Unlocked", 1, 1);
        field("32-Bit Access Required", 2, 1);
        break;
    case 194:
        present = v >= 9;
        access = ReadWrite;
        break;
    case 960:
        present = v >= 8;
        access = ReadWrite;
        field("Enable Integration Mode", 0, 1);
        break;
    case 1000:
    case 1001:
        present = v >= 8;
        access = ReadWrite;
        field("Claim Tag Bit Values", 0, 8);
        break;
    case 1004:
        present = v >= 8;
        access = WriteOnly;
        break;
    case 1005:
        present = v >= 8;
        access = ReadWrite;
        field("ETM Locking Implemented", 0, 1);
        field("ETM Locked/Unlocked", 1, 1);
        field("RAZ", 2, 1);
        break;
    case 1006:
        present = v >= 8;
        access = ReadOnly;
        field("Nonsecure Non-Invasive Debug", 2, 2);
        field("Secure Non-Invasive Debug", 6, 2);
        break;
    case 1010:
        present = v >= 8;
        access = ReadOnly;
        break;
    case 1011:
        present = v >= 8;
        access = ReadOnly;
        field("Main Type: Trace Source", 0, 4);
        field("Sub Type: Processor Trace", 4, 4);
        break;
    case 1012:
        present = v >= 8;
        access = ReadOnly;
        field("JEP106 Continuation Code", 0, 3);
        field("4KB count", 4, 4);
        break;
    case 1013:
    case 1014:
    case 1015:
        present = v >= 8;
        access = ReadOnly;
        field("Reserved For Future Use", 0, 8);
        break;
    case 1016:
        present = v >= 8;
        access = ReadOnly;
        field("Part Number[7:0]", 0, 8);
        break;
    case 1017:
        present = v >= 8;
        access = ReadOnly;
        field("Part Number[11:8]", 0, 4);
        field("JEP106 Identity Code[3:0]", 4, 4);
        break;
    case 1018:
        present = v >= 8;
        access = ReadOnly;
        field("JEP106 Identity Code[6:4]", 0, 3);
        field("Revision", 4, 4);
        break;
    case 1019:
        present = v >= 8;
        access = ReadOnly;
        field("Customer Modified", 0, 3);
        field("RevAnd", 4, 4);
        break;
    case 1020:
    case 1021:
    case 1022:
    case 1023: {
        static const char *const names[] = {"Component ID[7:0]", "Component ID[8:15]", "Component ID[16:23]",
                                            "Component ID[24:31]"};
        present = v >= 8;
        access = ReadOnly;
        // The case labels keep the index between 0 and 3.
        field(names[number - 1020], 0, 8);
        break;
    }
    // Registers that come in numbered blocks. The subtraction is done unsigned after the lower
    // bound has been tested, so it cannot wrap before the cast to int.
    default:
        if (number >= 16 && number <= 31) {
            // Two registers per pair: with 3 pairs, 16 to 21 exist and 22 does not.
            present = int(number - 16) < 2 * P;
            access = A;
        } else if (number >= 32 && number <= 47) {
            present = int(number - 32) < 2 * P;
            access = A;
            named("Access Type", 0, 3, countOf(accessType), accessType);
            named("Comparison Access Size", 3, 2, countOf(accessSize), accessSize);
            named("Data Value Comparison Control", 5, 2, countOf(dataComparison), dataComparison);
            if (v >= 4) {
                field("Exact Match Bit", 7, 1);
                named("Context ID Comparator Control", 8, 2, countOf(contextIDControl), contextIDControl);
            }
            if (v >= 8)
                named("Security Level Control", 10, 2, countOf(securityLevel), securityLevel);
        } else if (number >= 48 && number <= 63) {
            // Data comparators use only the even numbers. With 2 of them, 48 and 50 exist, while
            // 52 fails because 4 is not below 4.
            present = number % 2 == 0 && int(number - 48) < 2 * D;
            access = A;
        } else if (number >= 64 && number <= 79) {
            // The masks mirror the values 16 registers higher: 64 belongs to 48 and 66 to 50.
            present = number % 2 == 0 && int(number - 64) < 2 * D;
            access = A;
        } else if (number >= 80 && number <= 83) {
            present = int(number - 80) < K;
            access = A;
            field("Initial Count", 0, 16);
        } else if (number >= 84 && number <= 91) {
            // Two blocks of four, the enable events at 84 and the reload events at 88. The
            // remainder gives the counter for both: 89 is (89 - 84) % 4 = 1, the second counter.
            present = int((number - 84) % 4) < K;
            access = A;
            addEventFields();
        } else if (number >= 92 && number <= 95) {
            present = int(number - 92) < K;
            access = A;
            field("Current Counter Value", 0, 16);
        } else if (number >= 96 && number <= 101) {
            // Six registers, one for each transition between two of the three sequencer states;
            // they exist together or not at all.
            present = hasSequencer();
            access = A;
            addEventFields();
        } else if (number >= 104 && number <= 107) {
            present = int(number - 104) < E;
            access = A;
            addEventFields();
        } else if (number >= 108 && number <= 110) {
            present = int(number - 108) < X;
            access = A;
        } else if (number >= 112 && number <= 119) {
            // Reported as present on any ETM, without fields, because present keeps its initial
            // true.
            access = A;
        } else if (number >= 897 && number <= 959) {
            present = v >= 8;
            access = ReadWrite;
        } else {
            present = false;
        }
        break;
    }
    fieldCount = m_fieldCount;
    // The fields were gathered before the answer was known, so both counts are cleared here. The
    // fields pointer still points to the buffer, and the count of 0 is what tells the caller that
    // there is nothing to read.
    if (!present) {
        m_fieldCount = 0;
        fieldCount = 0;
    }
    return present;
}

// Names a number whether or not this ETM has the register; describeRegister() answers that. The
// first tests carry only an upper bound because the earlier ones have already returned for lower
// numbers, so their order must be kept.
QString ARMETMRegisterModel::registerName(std::uint32_t number)
{
    static const char *const fixed[] = {"ETM Control",
                                        "ETM Configuration Code",
                                        "Trigger Event",
                                        "ASIC Control",
                                        "ETM Status",
                                        "System Configuration",
                                        "Trace Start/Stop Resource Control",
                                        "TraceEnable Control 2",
                                        "TraceEnable Event",
                                        "TraceEnable Control 1",
                                        "FIFOFULL Region",
                                        "FIFOFULL Level",
                                        "ViewData Event",
                                        "ViewData Control 1",
                                        "ViewData Control 2",
                                        "ViewData Control 3"};
    auto numbered = [](const char *words, std::uint32_t n) {
        return QString::fromLatin1(words) + QLatin1Char(' ') + QString::number(n);
    };
    if (number < 16)
        return QString::fromLatin1(fixed[number]);
    if (number <= 31)
        return numbered("Address Comparator Value", number - 15);
    if (number <= 47)
        return numbered("Address Access Type", number - 31);
    // Odd numbers between the data comparators have no name. For the even ones the step of two is
    // divided out: 50 gives (50 - 48) / 2 + 1 = 2.
    if (number <= 63)
        return number % 2 ? QStringLiteral("Unknown")
               : number <= 50 ? numbered("Data Comparator Value", (number - 48) / 2 + 1)
                              : QStringLiteral("Data Comparator Value%1").arg((number - 48) / 2 + 1);
    if (number <= 79)
        return number % 2 ? QStringLiteral("Unknown") : numbered("Data Comparator Mask", (number - 64) / 2 + 1);
    if (number <= 83)
        return numbered("Counter Reload Value", number - 79);
    if (number <= 87)
        return numbered("Counter Enable", number - 83);
    if (number <= 91)
        return numbered("Counter Reload Event", number - 87);
    if (number <= 95)
        return numbered("Counter Value", number - 91);
    // In register order, starting at 96.
    static const char *const sequencer[] = {"Sequencer State 1 To State 2 Transition Event",
                                            "Sequencer State 2 To State 1 Transition Event",
                                            "Sequencer State 2 To State 3 Transition Event",
                                            "Sequencer State 3 To State 1 Transition Event",
                                            "Sequencer State 3 To State 2 Transition Event",
                                            "Sequencer State 1 To State 3 Transition Event"};
    if (number <= 101)
        return QString::fromLatin1(sequencer[number - 96]);
    // From here on the numbering has holes, so the tests need both bounds. A number in a hole,
    // such as 102, falls through to "Unknown" at the end.
    if (number == 103)
        return QStringLiteral("Current Sequencer State");
    if (number >= 104 && number <= 107)
        return numbered("External Output Event", number - 103);
    if (number >= 108 && number <= 110)
        return numbered("Context ID Comparator Value", number - 107);
    if (number == 111)
        return QStringLiteral("Context ID Comparator Mask");
    // Unlike the blocks above, these count from 0: register 112 is number 0.
    if (number >= 112 && number <= 119)
        return numbered("Implementation Specific Register", number - 112);
    if (number >= 896 && number <= 959)
        return QStringLiteral("Integration Register %1").arg(number - 896);
    // The peripheral IDs are not in numeric order: registers 1012 to 1015 are IDs 4 to 7, and 1016
    // to 1019 are IDs 0 to 3.
    if (number >= 1012 && number <= 1015)
        return QStringLiteral("Peripheral ID%1").arg(number - 1008);
    if (number >= 1016 && number <= 1019)
        return QStringLiteral("Peripheral ID%1").arg(number - 1016);
    if (number >= 1020 && number <= 1023)
        return QStringLiteral("Component ID%1").arg(number - 1020);
    // Single registers that belong to no block.
    switch (number) {
    case 120: return QStringLiteral("Synchronization Frequency");
    case 121: return QStringLiteral("ETM ID");
    case 122: return QStringLiteral("Configuration Code Extension");
    case 123: return QStringLiteral("Extended External Input Selection");
    case 124: return QStringLiteral("Trace Start/Stop EmbeddedICE Control");
    case 125: return QStringLiteral("EmbeddedICE Behaviour Control");
    case 128: return QStringLiteral("CoreSight Trace ID");
    case 192: return QStringLiteral("OS Lock Access");
    case 193: return QStringLiteral("OS Lock Status");
    case 194: return QStringLiteral("OS Save Restore");
    case 960: return QStringLiteral("Integration Mode Control");
    case 1000: return QStringLiteral("Claim Tag Set");
    case 1001: return QStringLiteral("Claim Tag Clear");
    case 1004: return QStringLiteral("Lock Access");
    case 1005: return QStringLiteral("Lock Status");
    case 1006: return QStringLiteral("Authentication Status");
    case 1010: return QStringLiteral("Device Configuration");
    case 1011: return QStringLiteral("Device Type");
    default: return QStringLiteral("Unknown");
    }
}
