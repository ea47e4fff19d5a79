#pragma once

#include "debuginfo/DebugInfoMessages.h"
#include "debuginfo/DwarfCodes.h"
#include "debuginfo/DwarfInformation.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace dwarftest {

// Little-endian (or big-endian) byte builder for hand-made debugging sections.
class Bytes
{
public:
    explicit Bytes(bool bigEndian = false) : m_big(bigEndian) {}

    Bytes &u8(std::uint32_t v) { m_data.push_back(static_cast<std::uint8_t>(v)); return *this; }
    Bytes &u16(std::uint32_t v) { return fixed(v, 2); }
    Bytes &u32(std::uint32_t v) { return fixed(v, 4); }
    Bytes &uleb(std::uint32_t v)
    {
        do {
            std::uint8_t b = v & 0x7f;
            v >>= 7;
            u8(v ? b | 0x80 : b);
        } while (v);
        return *this;
    }
    Bytes &sleb(std::int32_t v)
    {
        for (;;) {
            std::uint8_t b = v & 0x7f;
            v >>= 7;
            bool done = (v == 0 && !(b & 0x40)) || (v == -1 && (b & 0x40));
            u8(done ? b : b | 0x80);
            if (done)
                return *this;
        }
    }
    Bytes &str(const char *s)
    {
        while (*s)
            u8(static_cast<std::uint8_t>(*s++));
        return u8(0);
    }
    Bytes &raw(const std::vector<std::uint8_t> &b)
    {
        m_data.insert(m_data.end(), b.begin(), b.end());
        return *this;
    }
    // Writes a 4-byte value at an earlier position (lengths known only at the end).
    void patch32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_data[at + i] = static_cast<std::uint8_t>(m_big ? v >> (24 - 8 * i) : v >> (8 * i));
    }
    std::size_t size() const { return m_data.size(); }
    const std::vector<std::uint8_t> &data() const { return m_data; }
    ByteReader reader() const
    {
        return ByteReader(m_data.data(), m_data.size(), m_big ? ByteOrder::Big : ByteOrder::Little);
    }

private:
    Bytes &fixed(std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            u8(m_big ? v >> (8 * (n - 1 - i)) : v >> (8 * i));
        return *this;
    }
    std::vector<std::uint8_t> m_data;
    bool m_big;
};

// A unit in .debug_info: call begin(), add entry bytes, then end() to patch its length.
struct UnitWriter
{
    Bytes &info;
    std::size_t start = 0;
    UnitWriter(Bytes &i, std::uint32_t abbrevOffset, unsigned version = 2) : info(i)
    {
        start = info.size();
        info.u32(0).u16(version).u32(abbrevOffset).u8(4);
    }
    void end() { info.patch32(start, static_cast<std::uint32_t>(info.size() - start - 4)); }
};

// Runs a tool with an argument list and gives its standard output.
inline QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "tool failed: " << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << ": " << p.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

inline QString programPath(const char *name)
{
    return QString(DWARF_PROGRAM_DIR) + "/" + name + ".elf";
}

// The messages the readers sent during a call, read through the message sink. Nothing may reach
// standard output meanwhile.
template <typename F>
std::string captureMessages(F &&f)
{
    std::string messages;
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    {
        DebugInfoMessageScope scope([&messages](std::string_view text) { messages += text; });
        f();
    }
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    return messages;
}

} // namespace dwarftest

namespace dwarftest {

// Hand-made debugging sections and the information read from them.
struct Image
{
    Bytes info, abbrev, str, line, frame, aranges, pubnames, loc;
    bool withAranges = false, withPubnames = false, withFrame = false, withLoc = false;
    Bytes comment;

    std::unique_ptr<DwarfInformation> load(bool bigEndian = false) const
    {
        DwarfSections s;
        s.info = info.reader();
        s.abbrev = abbrev.reader();
        s.str = str.reader();
        s.line = line.reader();
        s.frame = frame.reader();
        s.hasFrame = withFrame;
        s.aranges = aranges.reader();
        s.hasAranges = withAranges;
        s.pubnames = pubnames.reader();
        s.hasPubnames = withPubnames;
        s.loc = loc.reader();
        s.hasLoc = withLoc;
        s.comment = comment.reader();
        auto d = std::make_unique<DwarfInformation>(bigEndian);
        d->load(s);
        return d;
    }
};

// An abbreviation declaration: code, tag, children flag and (attribute, form) pairs.
inline void abbreviation(Bytes &b, std::uint32_t code, std::uint32_t tag, bool children,
                         std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> pairs)
{
    b.uleb(code).uleb(tag).u8(children ? 1 : 0);
    for (const auto &p : pairs)
        b.uleb(p.first).uleb(p.second);
    b.uleb(0).uleb(0);
}

// A version 2 line-program header with the standard opcode lengths; returns the offset of the
// unit_length field so that finishLineProgram can patch it.
inline std::size_t beginLineProgram(Bytes &b, std::initializer_list<const char *> dirs,
                                    std::initializer_list<std::pair<const char *, std::uint32_t>> files,
                                    unsigned version = 2, std::uint8_t minInst = 2, std::uint8_t lineRange = 14,
                                    std::uint8_t opcodeBase = 13)
{
    std::size_t start = b.size();
    b.u32(0).u16(version);
    std::size_t headerLengthAt = b.size();
    b.u32(0).u8(minInst);
    if (version >= 4)
        b.u8(1);
    b.u8(1).u8(static_cast<std::uint8_t>(-5)).u8(lineRange).u8(opcodeBase);
    static const std::uint8_t lengths[] = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 1, 2, 3};
    for (unsigned i = 1; i < opcodeBase; ++i)
        b.u8(i <= sizeof lengths ? lengths[i - 1] : 0);
    for (const char *d : dirs)
        b.str(d);
    b.u8(0);
    for (const auto &f : files)
        b.str(f.first).uleb(f.second).uleb(0).uleb(0);
    b.u8(0);
    b.patch32(headerLengthAt, static_cast<std::uint32_t>(b.size() - headerLengthAt - 4));
    return start;
}

inline void finishLineProgram(Bytes &b, std::size_t start)
{
    b.patch32(start, static_cast<std::uint32_t>(b.size() - start - 4));
}

inline void setAddress(Bytes &b, std::uint32_t address) { b.u8(0).uleb(5).u8(DW_LNE_set_address).u32(address); }
inline void endSequence(Bytes &b) { b.u8(0).uleb(1).u8(DW_LNE_end_sequence); }

// One compile unit with a name, a compilation folder and a line program at .debug_line offset 0;
// `children` writes the entries below it (abbreviation codes from 2 on are the caller's).
template <typename F>
void compileUnit(Image &image, const char *compDir, F children, unsigned version = 2)
{
    abbreviation(image.abbrev, 1, DW_TAG_compile_unit, true,
                 {{DW_AT_name, DW_FORM_string}, {DW_AT_comp_dir, DW_FORM_string}, {DW_AT_stmt_list, DW_FORM_data4}});
    UnitWriter unit(image.info, 0, version);
    image.info.uleb(1).str("unit.c").str(compDir).u32(0);
    children(image.info);
    image.info.u8(0);
    unit.end();
}

} // namespace dwarftest
