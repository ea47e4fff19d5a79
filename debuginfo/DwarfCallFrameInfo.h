#pragma once

#include "foundation/ByteReader.h"

#include <cstdint>
#include <deque>
#include <map>

enum DwarfFrameRuleKind : std::uint32_t {
    DwarfFrameUndefined = 0,
    DwarfFrameSameValue = 1,
    DwarfFrameOffset = 2,   // saved at CFA + offset
    DwarfFrameRegister = 3, // saved in another register
    DwarfFrameCfa = 4       // the CFA: register + offset
};

struct DwarfFrameRule
{
    DwarfFrameRuleKind kind = DwarfFrameSameValue;
    std::uint32_t reg = 0;
    std::int32_t offset = 0;
};

// Register rules by register number; the CFA rule stands under CfaKey, before every register.
using DwarfFrameRules = std::map<std::int32_t, DwarfFrameRule>;

// The call-frame information of .debug_frame: the register rules in force at a code address.
class DwarfCallFrameInfo
{
public:
    static constexpr std::int32_t CfaKey = -1;
    static constexpr std::size_t MaxRememberedStates = 64;

    explicit DwarfCallFrameInfo(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    void setData(const ByteReader &section, bool adsProducer);
    bool hasData() const { return m_section.size() != 0; }
    bool isAdsProducer() const { return m_ads; }

    // True when the rules of the address are established in rules(). False without an FDE covering the
    // address and when its instructions hold one that cannot be interpreted or are damaged.
    bool findRules(std::uint32_t address);
    const DwarfFrameRules &rules() const { return m_rules; }
    const DwarfFrameRules &initialRules() const { return m_initialRules; }
    // Start of the row that findRules found, and the return-address register of its CIE.
    std::uint32_t location() const { return m_location; }
    std::uint8_t returnAddressRegister() const { return m_returnAddressRegister; }

    // One instruction; false when the row of the target address is complete or the instruction cannot
    // be interpreted (unsupported() then tells which).
    bool execute(ByteReader &cursor);
    bool advanceTo(std::uint32_t newLocation);
    bool unsupported() const { return m_unsupported; }

private:
    DwarfFrameRule &rule(std::int32_t reg) { return m_rules[reg]; }
    DwarfFrameRule initialRule(std::int32_t reg) const;
    bool readCie(std::uint32_t cieOffset, ByteReader &instructions);

    bool m_ads = false;
    ByteReader m_section;
    DwarfFrameRules m_rules;
    DwarfFrameRules m_initialRules;
    std::deque<DwarfFrameRules> m_remembered;
    std::uint32_t m_location = 0;
    std::uint32_t m_target = 0;
    std::uint32_t m_codeAlignment = 1;
    std::int32_t m_dataAlignment = 1;
    std::uint8_t m_returnAddressRegister = 0;
    bool m_bigEndian;
    bool m_unsupported = false;
};
