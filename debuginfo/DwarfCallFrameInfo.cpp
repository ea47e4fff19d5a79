#include "debuginfo/DwarfCallFrameInfo.h"

#include "debuginfo/DwarfCodes.h"
#include "debuginfo/DwarfReader.h"

void DwarfCallFrameInfo::setData(const ByteReader &section, bool adsProducer)
{
    m_section = section;
    m_ads = adsProducer;
}

DwarfFrameRule DwarfCallFrameInfo::initialRule(std::int32_t reg) const
{
    auto it = m_initialRules.find(reg);
    return it != m_initialRules.end() ? it->second : DwarfFrameRule();
}

bool DwarfCallFrameInfo::advanceTo(std::uint32_t newLocation)
{
    if (m_location <= m_target && m_target < newLocation)
        return false;
    m_location = newLocation;
    return true;
}

bool DwarfCallFrameInfo::readCie(std::uint32_t cieOffset, ByteReader &instructions)
{
    ByteReader r = m_section;
    if (!r.seek(cieOffset))
        return false;
    std::uint32_t length = r.u32();
    if (!r.ok() || length < 4 || length > r.remaining())
        return false;
    ByteReader cie = r.take(length);
    std::uint32_t id = cie.u32();
    unsigned version = cie.u8();
    cie.cstring(); // augmentation, not interpreted
    if (!cie.ok() || id != 0xffffffffu)
        return false;
    if (version >= 4)
        cie.skip(2); // address and segment selector sizes
    m_codeAlignment = readUleb128(cie);
    m_dataAlignment = readSleb128(cie);
    m_returnAddressRegister = static_cast<std::uint8_t>(version >= 3 ? readUleb128(cie) : cie.u8());
    if (!cie.ok())
        return false;
    instructions = cie.sub(cie.offset(), cie.remaining());
    return true;
}

bool DwarfCallFrameInfo::findRules(std::uint32_t address)
{
    if (!hasData())
        return false;
    m_target = address;
    m_rules.clear();
    m_remembered.clear();
    m_unsupported = false;

    ByteReader r = m_section;
    while (r.ok() && r.remaining() >= 4) {
        std::uint32_t length = r.u32();
        if (length == 0xffffffffu || length > r.remaining())
            return false; // 64-bit or damaged: the next entry cannot be found
        ByteReader entry = r.take(length);
        std::uint32_t id = entry.u32();
        if (!entry.ok() || id == 0xffffffffu)
            continue;
        std::uint32_t initial = entry.u32();
        std::uint32_t range = entry.u32();
        if (!entry.ok() || initial == 0 || address < initial || address - initial >= range)
            continue;

        ByteReader cie;
        if (!readCie(id, cie))
            return false;
        m_rules.clear();
        m_remembered.clear();
        m_location = initial;
        while (cie.ok() && !cie.atEnd() && execute(cie)) {
        }
        if (m_unsupported || !cie.ok())
            return false;
        m_initialRules = m_rules;
        m_location = initial;
        while (entry.ok() && !entry.atEnd()) {
            if (!execute(entry))
                return !m_unsupported && entry.ok();
        }
        if (!entry.ok())
            return false;
        if (m_location <= address && address - initial < range)
            return true;
        m_location = initial + range;
    }
    return false;
}

bool DwarfCallFrameInfo::execute(ByteReader &cursor)
{
    std::uint8_t op = cursor.u8();
    if (!cursor.ok())
        return false;
    auto setOffset = [this](std::uint32_t reg, std::int32_t offset) {
        DwarfFrameRule &r = rule(static_cast<std::int32_t>(reg));
        r.kind = DwarfFrameOffset;
        r.offset = offset;
    };
    auto advance = [this](std::uint32_t delta) { return advanceTo(m_location + delta * m_codeAlignment); };
    std::int32_t daf = m_dataAlignment;

    switch (op & 0xc0) {
    case DW_CFA_advance_loc:
        return advance(op & 0x3f);
    case DW_CFA_offset: {
        std::uint32_t offset = readUleb128(cursor);
        setOffset(op & 0x3f, static_cast<std::int32_t>(offset * static_cast<std::uint32_t>(daf)));
        return cursor.ok();
    }
    case DW_CFA_restore:
        rule(op & 0x3f) = initialRule(op & 0x3f);
        return true;
    default:
        break;
    }

    switch (op) {
    case DW_CFA_nop:
    case DW_CFA_GNU_window_save:
        return true;
    case DW_CFA_set_loc: {
        std::uint32_t to = cursor.u32();
        return cursor.ok() && advanceTo(to);
    }
    case DW_CFA_advance_loc1: {
        std::uint32_t d = cursor.u8();
        return cursor.ok() && advance(d);
    }
    case DW_CFA_advance_loc2: {
        std::uint32_t d = cursor.u16();
        return cursor.ok() && advance(d);
    }
    case DW_CFA_advance_loc4: {
        std::uint32_t d = cursor.u32();
        return cursor.ok() && advance(d);
    }
    case DW_CFA_offset_extended: {
        std::uint32_t reg = readUleb128(cursor);
        std::uint32_t offset = readUleb128(cursor);
        setOffset(reg, static_cast<std::int32_t>(offset * static_cast<std::uint32_t>(daf)));
        break;
    }
    case DW_CFA_offset_extended_sf: {
        std::uint32_t reg = readUleb128(cursor);
        std::int32_t offset = readSleb128(cursor);
        setOffset(reg, static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) * static_cast<std::uint32_t>(daf)));
        break;
    }
    case DW_CFA_GNU_negative_offset_extended: {
        std::uint32_t reg = readUleb128(cursor);
        std::uint32_t offset = readUleb128(cursor);
        setOffset(reg, static_cast<std::int32_t>(0u - offset * static_cast<std::uint32_t>(daf)));
        break;
    }
    case DW_CFA_restore_extended: {
        std::int32_t reg = static_cast<std::int32_t>(readUleb128(cursor));
        rule(reg) = initialRule(reg);
        break;
    }
    case DW_CFA_undefined:
        rule(static_cast<std::int32_t>(readUleb128(cursor))).kind = DwarfFrameUndefined;
        break;
    case DW_CFA_same_value:
        rule(static_cast<std::int32_t>(readUleb128(cursor))).kind = DwarfFrameSameValue;
        break;
    case DW_CFA_register: {
        std::uint32_t reg = readUleb128(cursor);
        std::uint32_t reg2 = readUleb128(cursor);
        DwarfFrameRule &r = rule(static_cast<std::int32_t>(reg));
        r.kind = DwarfFrameRegister;
        r.reg = reg2;
        break;
    }
    case DW_CFA_remember_state:
        // Well-formed producers nest a few states; a long run of them is damaged data.
        if (m_remembered.size() >= MaxRememberedStates) {
            m_unsupported = true;
            return false;
        }
        m_remembered.push_back(m_rules);
        break;
    case DW_CFA_restore_state:
        if (!m_remembered.empty()) {
            m_rules = m_remembered.back();
            m_remembered.pop_back();
        }
        break;
    case DW_CFA_def_cfa: {
        std::uint32_t reg = readUleb128(cursor);
        std::uint32_t offset = readUleb128(cursor);
        DwarfFrameRule &r = rule(CfaKey);
        r.kind = DwarfFrameCfa;
        r.reg = reg;
        r.offset = static_cast<std::int32_t>(offset);
        break;
    }
    case DW_CFA_def_cfa_register: {
        DwarfFrameRule &r = rule(CfaKey);
        r.kind = DwarfFrameCfa;
        r.reg = readUleb128(cursor);
        break;
    }
    case DW_CFA_def_cfa_offset: {
        std::uint32_t offset = readUleb128(cursor);
        DwarfFrameRule &r = rule(CfaKey);
        r.kind = DwarfFrameCfa;
        r.offset = static_cast<std::int32_t>(m_ads ? offset * 4 : offset);
        break;
    }
    case DW_CFA_def_cfa_sf: {
        std::uint32_t reg = readUleb128(cursor);
        std::int32_t offset = readSleb128(cursor);
        DwarfFrameRule &r = rule(CfaKey);
        r.kind = DwarfFrameCfa;
        r.reg = reg;
        r.offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) * static_cast<std::uint32_t>(daf));
        break;
    }
    case DW_CFA_def_cfa_offset_sf: {
        std::int32_t offset = readSleb128(cursor);
        DwarfFrameRule &r = rule(CfaKey);
        r.kind = DwarfFrameCfa;
        r.offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) * static_cast<std::uint32_t>(daf));
        break;
    }
    case DW_CFA_GNU_args_size:
        readUleb128(cursor);
        break;
    default:
        // Expressions and value rules have no rule kind here; unknown codes have unknown operands.
        skipDwarfOperands(Dwarf::callFrameOperands(op), cursor);
        m_unsupported = true;
        return false;
    }
    return cursor.ok();
}
