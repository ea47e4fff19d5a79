// The disassembler's text, given back to the tool chain's assembler, must give the same encoding.
// ARM texts are in the divided syntax, Thumb texts in the unified syntax. Branch targets are written
// relative to the instruction (". + n") because the assembler resolves absolute targets against its
// own section placement.
//
// Forms printed in a notation the assembler does not take, left out by `printedDifferently`:
//   - "bCONDl" (the condition before the link letter; the assembler wants "blCOND"),
//   - "msr cpsr_, ..." with an empty field mask,
//   - unindexed coprocessor transfers "[rN] {n}" (the assembler wants "[rN], {n}"),
//   - empty register lists "{}",
//   - sub-opcodes without a name ("????", "???", "?????", an empty mnemonic),
//   - bxj, printed as "bx" in ARM state,
//   - the Thumb-2 "adr" forms, printed with their base register ("adr rD, rN, #n"),
//   - "invalid register list" of VFP multiple transfers,
//   - post-indexed single transfers with writeback (the unprivileged "t" forms), printed with "!".
// 32-bit Thumb-2 forms that have a 16-bit twin print no ".w" (sxth, uxtb, rev ...), so the assembler
// picks the 16-bit one for low registers; the table uses high registers for them.

#include "ToolChain.h"

#include "target/sim/ARMInstructionSetDisassembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <regex>

namespace {

constexpr unsigned slotSize = 8;

struct Batch
{
    const char *name;
    bool arm;
    const char *prologue;
    std::vector<std::string> options;
};

const Batch armBatch{"ARM v6 and VFP", true, ".syntax divided\n.arm\n", {"-mcpu=arm1136jf-s", "-mfpu=vfp"}};
const Batch xscaleBatch{"XScale", true, ".syntax divided\n.arm\n", {"-mcpu=xscale"}};
const Batch thumbBatch{"Thumb-2 M profile with DSP and VFP", false, ".syntax unified\n.thumb\n", {"-march=armv7e-m", "-mfpu=fpv4-sp-d16"}};

struct Disassembled
{
    std::uint32_t encoding;
    unsigned size;
    std::string text;        // as printed
    std::string source;      // as given to the assembler
    bool undefined;
};

// Text of one instruction at `address` with a fresh if-then state.
Disassembled disassemble(bool arm, std::uint32_t address, std::uint32_t encoding)
{
    ARMInstructionSetDisassembler d;
    char text[ARMInstructionSetDisassembler::textBufferSize] = {};
    bool isBranch = false, more = false;
    std::uint32_t target = 0;
    Disassembled r{encoding, 4, "", "", false};
    if (arm) {
        d.disassemble(true, address, encoding, text, &isBranch, &target, &more);
    } else if (encoding > 0xFFFF) {
        d.disassemble(false, address, encoding >> 16, text, &isBranch, &target, &more);
        d.disassemble(false, address + 2, encoding & 0xFFFF, text, &isBranch, &target, &more);
    } else {
        r.size = 2;
        d.disassemble(false, address, encoding, text, &isBranch, &target, &more);
    }
    r.text = text;
    r.source = r.text;
    r.undefined = r.text == "undefined opcode" || r.text.empty();
    if (isBranch) {
        char hex[16], relative[24];
        std::snprintf(hex, sizeof hex, "0x%08X", target);
        std::snprintf(relative, sizeof relative, ".%+d", int(target - address));
        std::size_t at = r.source.rfind(hex);
        if (at != std::string::npos)
            r.source.replace(at, std::string(hex).size(), relative);
    }
    return r;
}

bool printedDifferently(const std::string &text)
{
    static const std::regex forms(
        "^b(eq|ne|cs|cc|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|nv)l .*|^msr [cs]psr_, .*|.*\\] \\{0x.*|.*\\{\\}.*"
        "|.*\\?\\?\\?.*|^ .*|^bx.* lr$|^adr.*|.*invalid register list.*|.*\\], [^\\]]*!$");
    return std::regex_match(text, forms);
}

// Assembles the texts of one batch and compares the bytes slot by slot. Returns the number refused.
std::size_t roundTrip(const Batch &batch, const std::vector<Disassembled> &items, std::string &report,
                      bool compareTexts = false)
{
    std::vector<std::string> lines;
    for (const Disassembled &d : items)
        lines.push_back(d.source);
    std::map<std::size_t, std::string> refused;
    std::string error;
    std::vector<std::uint8_t> bytes =
        assembleSlots(lines, batch.prologue, batch.options, slotSize, &refused, &error);
    EXPECT_TRUE(error.empty()) << error;
    if (!error.empty())
        return items.size();
    ByteReader reader(bytes);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Disassembled &d = items[i];
        ByteReader slot = reader.sub(i * slotSize, d.size);
        std::uint32_t got = 0;
        if (d.size == 2)
            got = slot.u16();
        else if (batch.arm)
            got = slot.u32();
        else
            got = (std::uint32_t(slot.u16()) << 16) | slot.u16();
        if (refused.count(i)) {
            report += batch.name + std::string(": refused \"") + d.text + "\": " + refused[i] + "\n";
            continue;
        }
        bool same = got == d.encoding;
        if (compareTexts && !same)
            same = disassemble(batch.arm, std::uint32_t(i * slotSize), got).text == d.text;
        if (!slot.ok() || !same) {
            char line[200];
            std::snprintf(line, sizeof line, "%s: \"%s\" from 0x%08X assembles to 0x%08X\n", batch.name,
                          d.text.c_str(), d.encoding, got);
            report += line;
            ADD_FAILURE() << line;
        }
    }
    return refused.size();
}

std::vector<Disassembled> collect(bool arm, const std::vector<std::uint32_t> &encodings)
{
    std::vector<Disassembled> items;
    for (std::uint32_t e : encodings) {
        Disassembled d = disassemble(arm, std::uint32_t(items.size() * slotSize), e);
        if (!d.undefined && !printedDifferently(d.text))
            items.push_back(d);
    }
    return items;
}

const std::vector<std::uint32_t> armForms = {
    0xE5910004, 0xE4913004, 0xE5B10000, 0xE7D5B125, 0xE1A00001, 0xE3A00001, 0xE1A00040, 0xE92D4030,
    0xE8BD8030, 0x0A000005, 0xEB000010, 0xE1D000D0, 0x01D000D0, 0xE12FFF1E, 0xE12FFF3E, 0xE10F0000,
    0xE129F000, 0xE0912393, 0xE6A13E50, 0xF5D1F004, 0xE16F0F11, 0xE1200070, 0xEF123456,
    0xE0821003, 0xE0921103, 0xE0821313, 0xE2821B01, 0xE1510002, 0xE3710001, 0x11A0F00E, 0xE1C020D4,
    0xE1E020F8, 0xE0C020D4, 0xE1500003, 0xE1B00FA1, 0xE1A00060, 0xE0010392, 0xE0234192, 0xE0C10392,
    0xE0E10392, 0xE0410392, 0xE1010052, 0xE1410052, 0xE1000182, 0xE1200182, 0xE12001A2, 0xE1410182,
    0xE1600182, 0xF57FF01F, 0xE6812011, 0xE6812051, 0xE6E21F13, 0xE6A21F33, 0xE6812FB3, 0xE6AF2073,
    0xE6BF2473, 0xE6EF2073, 0xE6A12073, 0xE6BF1F32, 0xE6BF1FB2, 0xE6FF1FB2, 0xE6312F13, 0xE6512F53,
    0xE7012312, 0xE7412312, 0xE7512312, 0xE7812312, 0xE7802312, 0xF1080100, 0xF10A0113, 0xF102001F,
    0xF1010200, 0xF96D0513, 0xF8BD0A00, 0xE1921F9F, 0xE1821F93, 0xE1012093, 0xE1412093, 0xFA000003,
    0xEE000A81, 0xEE000AC1, 0xEEB00A60, 0xEEF80AC0, 0xEE010A90, 0xEC410A30, 0xEC510A10, 0xEEF10A10,
    0xEEF1FA10, 0xEEE10A10, 0xED910B02, 0xECB10A04, 0xECBD8B10, 0xECBD8B11, 0xEE070F9A, 0xEE110F10,
    0xEC510F10, 0xED9F5100, 0xEE123446, 0x0E300A01, 0xEE321B03, 0xEEB41AC2, 0xEEB70AC1, 0xEEBD0AC0,
    0xED2D8B04, 0xFE123456, 0xFC410123, 0xFD910100, 0xEEB50A40, 0xEE100B10, 0xEE300B10, 0xEC410B10,
};

const std::vector<std::uint32_t> xscaleForms = {0xEC410000, 0xEC510000, 0xEE201010, 0xEE281010, 0xEE2C1010,
                                                0xEE2F1010};

const std::vector<std::uint32_t> thumbForms = {
    0x2001, 0x4288, 0x4240, 0x0F54, 0x0800, 0xB5F7, 0xBD00, 0xD43B, 0xE7FE, 0xB31D, 0x4778, 0x47F0,
    0xDF12, 0xBE12, 0x4801, 0xB082, 0xBA48, 0xB672, 0x1840, 0x1E48, 0x3001, 0x4351, 0x4608, 0x4468,
    0x5888, 0x5E88, 0x6848, 0x7848, 0x8848, 0x9001, 0xA801, 0xAF01, 0xB2C8, 0xB208, 0xBA08, 0xBAC8,
    0xC10F, 0xC9F0, 0xD0FE, 0xBF20, 0xBF30, 0xBF40, 0xBF10, 0xB662, 0xB901,
    0xEE000A81, 0xF1010001, 0xF1B10F00, 0xF04F30FF, 0xF06F0000, 0xEA4F0031, 0xEA4F0011, 0xF7FFBFFE,
    0xF000F800, 0xF040800A, 0xE8BD8010, 0xF3EF8009, 0xF3808814, 0xF3BF8F4F, 0xF3BF8F5F, 0xF3BF8F6F,
    0xF3AF8000, 0xE8DFF001, 0xE8DFF011, 0xFBA00101, 0xFB90F0F1, 0xFBB0F0F1, 0xFAB1F081, 0xFA91F0A1,
    0xF8D10004, 0xF8510B04, 0xF8510F04, 0xF8510C04, 0xF8110E04, 0xF8510002, 0xF8510022, 0xF85F0004,
    0xF91F0004, 0xF9B10004, 0xE9D02300, 0xE9C02301, 0xE8F02302, 0xF2401234, 0xF2C01234, 0xF36F0007,
    0xF3610007, 0xF3410107, 0xF3C10107, 0xF3010107, 0xF3810107, 0xF2010123, 0xF2A10123, 0xEB010002,
    0xEB110082, 0xEBA10002, 0xEA210002, 0xEA610002, 0xEA810002, 0xEAC10002, 0xEB410002, 0xEB610002,
    0xEBC10002, 0xEA110F02, 0xEB110F02, 0xEAC11022, 0xFA01F002, 0xFA21F002, 0xFA41F002, 0xFA61F002,
    0xFA0FF889, 0xFA5FF889, 0xFA01F082, 0xFB01F002, 0xFB012003, 0xFB012013, 0xFB81010A, 0xFBE10102,
    0xE8500F00, 0xE8410200, 0xE8D00F4F, 0xE8C10F42, 0xE92D4FF0, 0xE8BD8FF0, 0xE9100006, 0xF3BF8F2F,
    0xF3AF8001, 0xF3AF8004, 0xF8900000, 0xF9900000, 0xF8B00000, 0xF9300C01, 0xF8100E01, 0xF810F001,
    0xF890F001, 0xF81FF001, 0xF7F0A000, 0xFA81F002, 0xFA82F080, 0xFA99F889, 0xF3818800, 0xF3EF8810,
};

TEST(ARMRoundTrip, InstructionFormsReassembleToTheirEncoding)
{
    std::string report;
    std::vector<Disassembled> arm = collect(true, armForms);
    std::vector<Disassembled> xscale = collect(true, xscaleForms);
    std::vector<Disassembled> thumb = collect(false, thumbForms);
    EXPECT_GT(arm.size(), 90u);
    EXPECT_EQ(xscale.size(), xscaleForms.size());
    EXPECT_GT(thumb.size(), 120u);
    EXPECT_EQ(roundTrip(armBatch, arm, report), 0u) << report;
    EXPECT_EQ(roundTrip(xscaleBatch, xscale, report), 0u) << report;
    EXPECT_EQ(roundTrip(thumbBatch, thumb, report), 0u) << report;
}

// Random ARM words: the texts the assembler takes must give back the word, up to the bits the text does
// not show (should-be-zero fields of random words): the reassembled word must print the same text.
// The assembler refuses some encodings whose register choices are unpredictable; those are counted and
// must stay a minority.
TEST(ARMRoundTrip, RandomARMWordsReassembleToTheirEncoding)
{
    std::mt19937 random(20061);
    std::vector<std::uint32_t> words;
    for (int i = 0; i < 3000; ++i)
        words.push_back((random() & 0x0FFFFFFF) | (random() % 15) << 28);
    std::vector<Disassembled> items = collect(true, words);
    // The assembler scales the offsets of coprocessor 9 transfers as half-precision VFP ones.
    static const std::regex coprocessor9("^(ldc|stc).* p9, .*");
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const Disassembled &d) { return std::regex_match(d.text, coprocessor9); }),
                items.end());
    ASSERT_GT(items.size(), 1500u);
    std::string report;
    std::size_t refused = roundTrip(armBatch, items, report, true);
    EXPECT_LT(refused * 4, items.size()) << report;
}

} // namespace
