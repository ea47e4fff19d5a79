// The trace macrocell register model over a register file standing for the ETM.

#include "debugger/base/ARMETMRegisterModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// An ETM as the scan chain shows it: registers by number, and which were read.
struct FakeETM : ARMETMInterface
{
    std::uint32_t readETMRegister(std::uint32_t number) override
    {
        reads.push_back(number);
        return registers.count(number) ? registers[number] : 0;
    }
    void writeETMRegister(std::uint32_t number, std::uint32_t value) override { registers[number] = value; }
    std::map<std::uint32_t, std::uint32_t> registers;
    std::vector<std::uint32_t> reads;
};

struct Described
{
    bool present = false;
    int access = -1;
    std::vector<ARMETMRegisterModel::Field> fields;
};

Described describe(ARMETMRegisterModel &model, std::uint32_t number)
{
    Described d;
    std::uint32_t count = 0;
    const ARMETMRegisterModel::Field *fields = nullptr;
    d.present = model.describeRegister(number, d.access, count, fields);
    d.fields.assign(fields, fields + count);
    return d;
}

std::vector<std::uint32_t> resourceCodes(const ARMETMRegisterModel &model)
{
    std::vector<std::uint32_t> codes;
    for (std::uint32_t i = 0; i < model.resourceCount(); ++i)
        codes.push_back(model.resources()[i].value);
    return codes;
}

} // namespace

TEST(ARMETMRegisterModel, VersionFromTheConfigurationCodeAndTheIDRegister)
{
    struct Case
    {
        std::uint32_t configuration, id;
        int version;
    };
    const Case cases[] = {
        {0x00000000, 0, 0},          {0x10000000, 0, 1},          {0x20000000, 0, 2},
        {0x40000000, 0, 2},          {0x30000000, 0, 3},          {0x50000000, 0, 3},
        {0x70000000, 0, 3},          {0x80000000, 0x100, 4},      {0x80000000, 0x110, 5},
        {0x80000000, 0x4114F200, 6}, {0x80000000, 0x210, 7},      {0x80000000, 0x220, 8},
        {0x80000000, 0x4114F230, 9}, {0x80000000, 0x240, 10},     {0x80000000, 0, 10},
    };
    for (const Case &c : cases) {
        FakeETM etm;
        etm.registers = {{1, c.configuration}, {121, c.id}, {122, 0x800}, {5, 0x1234}};
        ARMETMRegisterModel model(etm);
        model.readConfiguration();
        EXPECT_EQ(model.version(), c.version) << std::hex << c.configuration << " " << c.id;
        // The extension only with an ID register, the system configuration from 1.2 on.
        EXPECT_EQ(model.configurationCodeExtension(), c.configuration >> 31 ? 0x800u : 0u);
        EXPECT_EQ(model.systemConfiguration(), c.version >= 2 ? 0x1234u : 0u);
        const bool readsID = std::find(etm.reads.begin(), etm.reads.end(), 121u) != etm.reads.end();
        EXPECT_EQ(readsID, (c.configuration >> 31) != 0);
    }
}

TEST(ARMETMRegisterModel, ResourcesAndCountsFollowTheConfiguration)
{
    FakeETM etm;
    ARMETMRegisterModel model(etm);
    // Nothing answers: version 1.0, no comparators, only the three fixed resources.
    model.readConfiguration();
    EXPECT_EQ(model.version(), 0);
    EXPECT_EQ(resourceCodes(model), (std::vector<std::uint32_t>{109, 110, 111}));
    EXPECT_FALSE(describe(model, 4).present);
    EXPECT_FALSE(describe(model, 5).present);

    // 4 counters and a sequencer: 64..67 and 80..82, not 83; 2 pairs; 3 decoders; 2 inputs.
    etm.registers[1] = (4u << 13) | (1u << 16) | 2u | (3u << 8) | (2u << 17);
    model.readConfiguration();
    EXPECT_EQ(resourceCodes(model), (std::vector<std::uint32_t>{0, 1, 2, 3, 16, 17, 48, 49, 50, 64, 65, 66, 67, 80, 81,
                                                                82, 96, 97, 109, 110, 111}));
    EXPECT_STREQ(model.resources()[4].name, "Address range comparator 1");
    EXPECT_STREQ(model.resources()[9].name, "Counter 1 at zero");
    EXPECT_STREQ(model.resources()[13].name, "Sequencer in state 1");
    EXPECT_STREQ(model.resources()[20].name, "Hard-wired input (always true)");
    EXPECT_STREQ(ARMETMRegisterModel::resourceName(26), "Instrumentation resource 3");
    EXPECT_STREQ(ARMETMRegisterModel::resourceName(30), "Reserved");

    // Claims above the limits are cut: 15 pairs -> 8, 7 counters -> 4, everything else at its top.
    etm.registers[1] = 0xFFFFFFFF;
    etm.registers[121] = 0x4114F240;
    etm.registers[122] = 0xFFFFFFFF;
    model.readConfiguration();
    EXPECT_EQ(model.addressComparatorPairs(), 8);
    EXPECT_EQ(model.dataValueComparators(), 8);
    EXPECT_EQ(model.counters(), 4);
    EXPECT_EQ(model.externalOutputs(), 4);
    EXPECT_EQ(model.contextIDComparators(), 3);
    EXPECT_EQ(model.embeddedICEWatchpoints(), 8);
    EXPECT_EQ(model.extendedExternalInputSelectors(), 4);
    EXPECT_EQ(model.resourceCount(), 73u);
}

TEST(ARMETMRegisterModel, RegistersByVersionAndResources)
{
    struct Case
    {
        const char *what;
        std::uint32_t configuration, id, extension;
        std::uint32_t number;
        bool present;
        int access;
        int fields;
        const char *firstField; // or null
        const char *lastField;  // or null
    };
    constexpr std::uint32_t v2pairs9 = 0x20000009, v0pairs9 = 0x00000009, v33 = 0x80000000, id33 = 0x4114F230;
    const Case cases[] = {
        {"control 1.0", 0, 0, 0, 0, true, 0, 10, "ETM power down", "Cycle-accurate tracing"},
        {"control 3.3", v33, id33, 0, 0, true, 0, 19, "ETM power down", "Core select"},
        {"configuration 1.0", 0, 0, 0, 1, true, 1, 10, "Number of pairs of address comparators", "ETM ID present"},
        {"trigger, all readable", v33, id33, 0x800, 2, true, 0, 3, "Resource A", "Function"},
        {"trigger, not readable", v33, id33, 0, 2, true, 2, 3, "Resource A", "Function"},
        {"status 1.0", 0, 0, 0, 4, false, -1, 0, nullptr, nullptr},
        {"status 3.3", v33, id33, 0, 4, true, 0, 4, "Untraced overflow flag", "Trigger flag"},
        {"start/stop, 9 pairs claimed", v2pairs9, 0, 0, 6, true, 2, 32, "Start address comparator 1",
         "Stop address comparator 16"},
        {"start/stop 1.0", v0pairs9, 0, 0, 6, false, -1, 0, nullptr, nullptr},
        {"viewdata 1, 8 pairs", v2pairs9, 0, 0, 13, true, 2, 32, "Include address comparator 1",
         "Exclude address comparator 16"},
        {"viewdata 2, 2 pairs 16 decoders", 0x20001002, 0, 0, 14, true, 2, 32, "Include memory map decode 1",
         "Exclude memory map decode 16"},
        {"comparator 16", v2pairs9, 0, 0, 31, true, 2, 0, nullptr, nullptr},
        {"access type 16", v2pairs9, 0, 0, 47, true, 2, 3, "Access Type", "Data Value Comparison Control"},
        {"comparator 3 of 1 pair", 0x20000001, 0, 0, 18, false, -1, 0, nullptr, nullptr},
        {"odd data comparator", 0x200000F0, 0, 0, 49, false, -1, 0, nullptr, nullptr},
        {"register 102", 0xFFFFFFFF, 0, 0, 102, false, -1, 0, nullptr, nullptr},
        {"integration 896", v33, id33, 0, 896, false, -1, 0, nullptr, nullptr},
        {"integration 897 on 3.3", v33, id33, 0, 897, true, 0, 0, nullptr, nullptr},
        {"OS lock status 3.3", v33, id33, 0, 193, true, 1, 3, "ETM Debug Register Locking Implemented",
         "32-Bit Access Required"},
        {"OS lock status 3.1", v33, 0x210, 0, 193, false, -1, 0, nullptr, nullptr},
        {"component ID 3", v33, id33, 0, 1023, true, 1, 1, "Component ID[24:31]", "Component ID[24:31]"},
        {"sequencer state 3.3", v33 | (1u << 16), id33, 0, 103, true, 0, 1, "Current Sequencer State",
         "Current Sequencer State"},
        {"implementation specific", 0, 0, 0, 119, true, 2, 0, nullptr, nullptr},
        {"FIFOFULL level 1.0", 0, 0, 0, 11, true, 2, 1, "FIFO full level", "FIFO full level"},
        {"beyond 1023", v33, id33, 0, 2000, false, -1, 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        FakeETM etm;
        etm.registers = {{1, c.configuration}, {121, c.id}, {122, c.extension}};
        ARMETMRegisterModel model(etm);
        model.readConfiguration();
        const Described d = describe(model, c.number);
        EXPECT_EQ(d.present, c.present) << c.what;
        if (!c.present)
            continue;
        EXPECT_EQ(d.access, c.access) << c.what;
        EXPECT_EQ(int(d.fields.size()), c.fields) << c.what;
        if (c.firstField && !d.fields.empty()) {
            EXPECT_EQ(d.fields.front().name, QLatin1String(c.firstField)) << c.what;
            EXPECT_EQ(d.fields.back().name, QLatin1String(c.lastField)) << c.what;
        }
    }
}

TEST(ARMETMRegisterModel, FieldLayoutsAndNamedValues)
{
    FakeETM etm;
    etm.registers = {{1, 0x80000000u | (1u << 16)}, {121, 0x4114F230}, {122, 0x800}};
    ARMETMRegisterModel model(etm);
    model.readConfiguration();
    // 3.0 and later: the port size has its high bit at 21 and the 3.0 table.
    Described control = describe(model, 0);
    const auto &port = control.fields[3];
    EXPECT_EQ(port.name, QStringLiteral("Port size"));
    EXPECT_EQ(port.offset, 4u);
    EXPECT_EQ(port.width, 3u);
    EXPECT_EQ(port.highOffset, 21u);
    EXPECT_EQ(port.highWidth, 1u);
    ASSERT_EQ(port.valueCount, 11u);
    EXPECT_STREQ(port.values[7].name, "1-bit port");
    EXPECT_EQ(port.values[7].value, 8u);
    // And its port mode a third bit at 13, in the 3.0 table.
    const auto named = std::find_if(control.fields.begin(), control.fields.end(),
                                    [](const ARMETMRegisterModel::Field &f) { return f.name == QLatin1String("Port mode"); });
    ASSERT_NE(named, control.fields.end());
    const auto &mode = *named;
    EXPECT_EQ(mode.offset, 16u);
    EXPECT_EQ(mode.width, 2u);
    EXPECT_EQ(mode.highOffset, 13u);
    EXPECT_EQ(mode.highWidth, 1u);
    EXPECT_STREQ(mode.values[mode.valueCount - 1].name, "1:4");
    EXPECT_EQ(mode.values[mode.valueCount - 1].value, 7u);
    // Event fields name the resources this ETM has.
    Described trigger = describe(model, 2);
    EXPECT_EQ(trigger.fields[0].valueCount, model.resourceCount());
    EXPECT_EQ(trigger.fields[1].offset, 7u);
    EXPECT_EQ(trigger.fields[2].offset, 14u);
    EXPECT_STREQ(trigger.fields[2].values[3].name, "Not(A) and B");
    // Before 3.0 the old port size table and no high part.
    etm.registers[1] = 0x20000000;
    model.readConfiguration();
    control = describe(model, 0);
    EXPECT_EQ(control.fields[3].valueCount, 3u);
    EXPECT_EQ(control.fields[3].highWidth, 0u);
    EXPECT_EQ(control.fields.back().name, QStringLiteral("Port mode"));
    EXPECT_STREQ(control.fields.back().values[2].name, "demultiplexed");
}

TEST(ARMETMRegisterModel, RegisterNames)
{
    const std::pair<std::uint32_t, const char *> names[] = {
        {0, "ETM Control"},
        {15, "ViewData Control 3"},
        {16, "Address Comparator Value 1"},
        {47, "Address Access Type 16"},
        {48, "Data Comparator Value 1"},
        {50, "Data Comparator Value 2"},
        {52, "Data Comparator Value3"},
        {62, "Data Comparator Value8"},
        {49, "Unknown"},
        {78, "Data Comparator Mask 8"},
        {83, "Counter Reload Value 4"},
        {91, "Counter Reload Event 4"},
        {101, "Sequencer State 1 To State 3 Transition Event"},
        {102, "Unknown"},
        {112, "Implementation Specific Register 0"},
        {896, "Integration Register 0"},
        {959, "Integration Register 63"},
        {1012, "Peripheral ID4"},
        {1016, "Peripheral ID0"},
        {1023, "Component ID3"},
        {2000, "Unknown"},
    };
    for (const auto &[number, name] : names)
        EXPECT_EQ(ARMETMRegisterModel::registerName(number), QLatin1String(name)) << number;
}
