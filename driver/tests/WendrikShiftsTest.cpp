// The sequences' shifts as an independent decoder reads them: the simulated port dumps its pins,
// sigrok-cli's JTAG decoder turns the dump into the bit strings shifted in each Shift state.
#include "driver/tests/RecordingPorts.h"
#include "driver/sim/SimulatedPort.h"
#include "target/jtag/tests/model/JtagChainModel.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace {

struct Shift
{
    std::string state; // "IR" or "DR"
    std::string tdi;   // bits in shift order, first shifted first
    std::string tdo;
};

// Runs sigrok-cli's JTAG decoder over the dump; bits come back in shift order.
std::vector<Shift> decode(const QString &vcd)
{
    QProcess p;
    p.start(QStringLiteral("sigrok-cli"),
            {"-I", "vcd", "-i", vcd, "-P", "jtag:tdi=tdi:tdo=tdo:tck=tck:tms=tms", "-A",
             "jtag=bitstring-tdi:bitstring-tdo"});
    p.waitForFinished(120000);
    std::vector<Shift> shifts;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    static const QRegularExpression line(QStringLiteral("^jtag-1: (IR|DR) (TDI|TDO): ([01]+)"));
    for (const QString &l : lines) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch())
            continue;
        std::string bits = m.captured(3).toStdString();
        bits.assign(bits.rbegin(), bits.rend());
        if (m.captured(2) == QLatin1String("TDI"))
            shifts.push_back({m.captured(1).toStdString(), bits, ""});
        else if (!shifts.empty())
            shifts.back().tdo = bits;
    }
    if (shifts.empty())
        ADD_FAILURE() << "sigrok-cli: " << p.readAllStandardError().toStdString();
    return shifts;
}

std::string bits(std::uint64_t value, int from, int to)
{
    std::string s;
    for (int i = from;; i += from <= to ? 1 : -1) {
        s += ((value >> i) & 1) ? '1' : '0';
        if (i == to)
            break;
    }
    return s;
}

struct Step
{
    std::uint32_t code;
    std::vector<std::uint8_t> in;
    std::size_t out = 0;
};

struct Case
{
    const char *what;
    std::vector<unsigned> irLengths; // TAPs from TDO to TDI
    std::uint8_t flags;
    std::uint32_t irBefore, irAfter, drBefore, drAfter;
    std::vector<Step> steps;
    std::vector<std::pair<std::string, std::string>> shifts; // the last shifts: state, TDI bits
};

std::vector<Shift> run(const Case &c, const QString &vcd)
{
    JtagChainModel chain;
    for (unsigned length : c.irLengths)
        chain.addTap(length, 0);
    SimulatedPort port(chain);
    SimulatedPorts ports(port);
    WendrikDriver driver(ports);
    WendrikOpen open(driver);
    EXPECT_TRUE(port.startDump(vcd.toStdString()));
    EXPECT_EQ(request(open, IOCTL_JTAG_CONNECT, connectInput(c.flags, 0, c.irBefore, c.irAfter, c.drBefore, c.drAfter), 4),
              WendrikSuccess);
    request(open, IOCTL_JTAG_TAP_RESET, {});
    request(open, IOCTL_JTAG_SET_TMS, words({0}));
    request(open, IOCTL_JTAG_CLOCK, words({1}));
    for (const Step &s : c.steps)
        EXPECT_EQ(request(open, s.code, s.in, s.out), WendrikSuccess);
    port.stopDump();
    return decode(vcd);
}

TEST(WendrikShifts, SequencesShiftWhatTheDecoderReads)
{
    const std::uint32_t word = 0x12345678;
    const std::string ones3 = "111";
    // After-padding clocks repeat the last bit on TDI.
    const Case cases[] = {
        {"instruction scan, 5 bits before and 3 after", {5, 4, 3}, 0, 5, 3, 0, 0, {{IOCTL_JTAG_WRITE_IR, {0xA}}},
         {{"IR", "11111" + bits(0xA, 0, 3) + ones3}}},
        {"raw data scans, 8 bits twice", {4}, 0, 0, 0, 0, 0,
         {{IOCTL_JTAG_SCAN, [] { auto b = words({8, 2, 2, 2, 0}); b.push_back(0xA5); b.push_back(0x3C); return b; }(), 2}},
         {{"DR", "10100101"}, {"DR", "00111100"}}},
        {"raw instruction scan with padding", {5, 4, 3}, 0, 5, 3, 0, 0,
         {{IOCTL_JTAG_SCAN, [] { auto b = words({4, 1, 1, 0, 1}); b.push_back(0x50); return b; }()}},
         {{"IR", "11111" "0101" "111"}}},
        {"ARM7 scan chain select", {4}, 0, 0, 0, 0, 2, {{IOCTL_JTAG_SELECT_SCAN_CHAIN, {1}}},
         {{"IR", bits(2, 0, 3)}, {"DR", bits(1, 0, 3) + "00"}}},
        {"ARM9 scan chain select", {4}, WendrikARM9, 0, 0, 0, 0, {{IOCTL_JTAG_SELECT_SCAN_CHAIN, {1}}},
         {{"IR", bits(2, 0, 3)}, {"DR", bits(1, 0, 4)}}},
        {"ARM7 data write: flag, then bit 31 first", {4}, 0, 0, 0, 0, 1, {{IOCTL_ARM_WRITE_DATA, words({word})}},
         {{"DR", "0" + bits(word, 31, 0) + "0"}}},
        {"ARM7 Thumb data write is the same", {4}, 0, 0, 0, 0, 1, {{IOCTL_ARM_WRITE_DATA_THUMB, words({word})}},
         {{"DR", "0" + bits(word, 31, 0) + "0"}}},
        {"ARM9 data write", {4}, WendrikARM9, 0, 0, 0, 0, {{IOCTL_ARM_WRITE_DATA, words({word})}},
         {{"DR", bits(word, 0, 31) + "000" + bits(0xE1A00000, 31, 0)}}},
        {"ARM9 Thumb data write", {4}, WendrikARM9, 0, 0, 0, 0, {{IOCTL_ARM_WRITE_DATA_THUMB, words({word})}},
         {{"DR", bits(word, 0, 31) + "000" + bits(0x46C046C0, 31, 0)}}},
        {"EmbeddedICE write", {4}, 0, 0, 0, 0, 0, {{IOCTL_ARM_WRITE_ICE_REGISTER, words({8, word})}},
         {{"IR", bits(2, 0, 3)}, {"DR", bits(2, 0, 3)}, {"IR", bits(12, 0, 3)}, {"DR", bits(word, 0, 31) + bits(8, 0, 4) + "1"}}},
        {"EmbeddedICE read: the address in a 6-bit scan", {4}, 0, 0, 0, 0, 0, {{IOCTL_ARM_READ_ICE_REGISTER, words({9}), 4}},
         {{"DR", bits(9, 0, 4) + "0"}, {"DR", std::string(32, '0') + std::string(6, '0')}}},
        {"debug comms write without handshake, 1 bit after", {4}, 0, 0, 0, 0, 1,
         {{IOCTL_ARM_DCC_WRITE_UNCHECKED, words({word}), 4}},
         {{"IR", bits(12, 0, 3)}, {"DR", bits(word, 0, 31) + "10100" + "11"}}},
        {"XScale DCSR write, 7-bit IR", {7}, WendrikXScale7BitIR, 0, 0, 0, 0,
         {{IOCTL_XSCALE_WRITE_DCSR, words({1, 0, word})}}, {{"IR", bits(0x09, 0, 6)}, {"DR", "010" + bits(word, 0, 31) + "0"}}},
        {"XScale 5-bit instruction scan, 4 bits before and 3 after", {4, 5, 3}, 0, 4, 3, 0, 0,
         {{IOCTL_XSCALE_WRITE_IR, {0x10}}}, {{"IR", "1111" + bits(0x10, 0, 4) + ones3}}},
        {"XScale 7-bit instruction scan, 2 bits before", {2, 7}, WendrikXScale7BitIR, 2, 0, 0, 0,
         {{IOCTL_XSCALE_WRITE_IR, {0x49}}}, {{"IR", "11" + bits(0x49, 0, 6)}}},
        {"XScale cache line load", {5}, 0, 0, 0, 0, 0,
         {{IOCTL_XSCALE_LOAD_IC, [] { auto b = words({0x1000, 1, 2, 3, 4, 5, 6, 7, 0xFFFFFFFF}); return b; }()}},
         {{"DR", "110000" + bits(0x1000 >> 5, 0, 26)}, {"DR", bits(1, 0, 31) + "1"}, {"DR", bits(2, 0, 31) + "1"},
          {"DR", bits(3, 0, 31) + "0"}, {"DR", bits(4, 0, 31) + "1"}, {"DR", bits(5, 0, 31) + "0"},
          {"DR", bits(6, 0, 31) + "0"}, {"DR", bits(7, 0, 31) + "1"}, {"DR", bits(0xFFFFFFFF, 0, 31) + "0"}}},
        {"XScale DBGRX without handshake", {5}, 0, 0, 0, 0, 0, {{IOCTL_XSCALE_WRITE_RX_UNCHECKED, words({word, 7})}},
         {{"IR", bits(0x02, 0, 4)}, {"DR", "01" + bits(word, 0, 31) + "1"}, {"DR", "00" + bits(7, 0, 31) + "1"}}},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Shift> shifts = run(c, dir.filePath(QStringLiteral("%1.vcd").arg(n++)));
        ASSERT_GE(shifts.size(), c.shifts.size());
        const std::size_t first = shifts.size() - c.shifts.size();
        for (std::size_t i = 0; i < c.shifts.size(); ++i) {
            EXPECT_EQ(shifts[first + i].state, c.shifts[i].first) << i;
            EXPECT_EQ(shifts[first + i].tdi, c.shifts[i].second) << i;
        }
    }
}

} // namespace
