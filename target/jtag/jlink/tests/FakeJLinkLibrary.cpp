// A stand-in for the J-Link library, loaded by the J-Link target as the vendor's would be. It records
// every call (kestrunFakeJLinkLog) and answers from a modelled board that KESTRUN_JLINK_MODEL names
// ("arm7:<memory library>" or "cm3:<memory library>"), reached through the system's own bit-level
// JTAG engine: EmbeddedICE and DCC words, memory and the registers of the halted core, resets and raw
// scans. KESTRUN_JLINK_MODEL_DUMP="<file>:<address>:<size>" writes board memory out at close.
// Built three ways: whole, without the interface-selection calls (FAKE_JLINK_WITHOUT_TIF) and without
// JLINKARM_ExecCommand (FAKE_JLINK_WITHOUT_EXEC).
#include "target/jtag/JTAGEmbeddedICE.h"
#include "target/jtag/jlink/tests/ModelChainBoard.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

// C linkage keeps each name unmangled, so a lookup by plain name finds it, and default visibility
// exports it even where the build hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// Where each library register index lives in the engine's 37-word context: r0-r7, CPSR, PC, r8-r14,
// then per mode FIQ (SPSR, r8-r14), SVC, ABT, IRQ, UND (SPSR, r13, r14).
constexpr int contextWordOfIndex[37] = {0,  1,  2,  3,  4,  5,  6,  7,  16, 15, 8,  9,  10, 11, 12, 13, 14, 24, 17,
                                        18, 19, 20, 21, 22, 23, 27, 25, 26, 30, 28, 29, 33, 31, 32, 36, 34, 35};

// Holds the state shared by the entry points. The cached registers (ctx or cm3) count only while
// saved is true: a halt fills them, register writes change them, Go and the Cortex-M3 step put
// them back into the core, and a reset drops them.
struct Fake
{
    std::string log;
    // Reading an unknown name through operator[] adds it with the value 0. In tifMask, bit 1
    // stands for SWD, which is selected as interface 1, so the default 3 offers it and 1 does not.
    std::map<std::string, u32> knobs{{"dllVersion", 40000}, {"tifMask", 3}, {"openError", 0}};
    std::unique_ptr<ModelChainBoard> board;
    // Kept in the engine's word order, so a library register index must go through
    // contextWordOfIndex before it is used here.
    u32 ctx[37] = {};
    // Words 0 to 18 answer the same register index, while word 19 answers index 20.
    u32 cm3[20] = {};
    bool saved = false;
    u32 speed = 0;
    // The level is remembered between calls because JLINKARM_Clock takes no argument and drives
    // TMS from here.
    int tms = 0;

    // Adds one line to the log. vsnprintf cuts the text at 255 characters, and the newline is
    // added afterwards, so a cut entry still ends its own line.
    void note(const char *format, ...)
    {
        char line[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        log += line;
        log += '\n';
    }
    JTAGEngine *e() { return board->engine(); }
    bool ready() { return board && board->ok(); }

    // ARM7: a core in debug state with its context saved.
    void haltArm7()
    {
        JTAGEngine *x = e();
        // Saving a second time would overwrite values that JLINKARM_WriteReg has placed in ctx but
        // that have not reached the core yet.
        if (saved)
            return;
        // Bit 0 of the debug status says the core is in debug state. After a reset it is usually
        // set already, and then no halt request is made.
        if (!(x->readICE(x, EmbeddedICE::DebugStatus) & 1)) {
            const u32 control = x->readICE(x, EmbeddedICE::DebugControl);
            x->writeICE(x, EmbeddedICE::DebugControl, control | 2);
            // The request needs the core to move on before it is seen, so the board idles between
            // polls. After 1000 polls the loop ends without reporting anything.
            for (int i = 0; i < 1000 && !(x->readICE(x, EmbeddedICE::DebugStatus) & 1); ++i)
                board->idle(10);
            // Puts back the value read before the request, because a request bit left set would
            // stop the core again as soon as it was restarted.
            x->writeICE(x, EmbeddedICE::DebugControl, control);
        }
        x->saveContext(x, ctx);
        saved = true;
    }
    u32 readDHCSR()
    {
        // Starting from 0 makes a transfer that delivers nothing read as "not halted", so the
        // polling loops carry on.
        u32 v = 0;
        busRead32(0xE000EDF0, 1, &v);
        return v;
    }
    void haltCM3()
    {
        if (saved)
            return;
        // The upper half, 0xA05F, is the key DHCSR demands before it accepts a write. The low bits
        // 1 and 2 enable debugging and request the halt.
        const u32 halt = 0xA05F0003;
        busWrite32(0xE000EDF0, 1, &halt);
        // Bit 17 of DHCSR is the halted flag. The registers are read after this wait because the
        // core gives them up only while halted.
        for (int i = 0; i < 1000 && !(readDHCSR() & (1u << 17)); ++i)
            board->idle(10);
        JTAGEngine *x = e();
        x->scanIR(x, JTAGDAP::APACC);
        x->readCortexM3Registers(x, cm3);
        saved = true;
    }
    void halt() { board->isArm7() ? haltArm7() : haltCM3(); }

    // MEM-AP transfers with APACC selected again (raw scans of the host may have changed it).
    template <class T, class F> void bus(F transfer, u32 address, u32 count, T *values)
    {
        JTAGEngine *x = e();
        // Each attempt starts again at the first element, since done is declared inside the loop.
        // A short first attempt powers the debug port up again before the retry, and a short
        // second one returns with no sign to the caller.
        for (int attempt = 0; attempt < 2; ++attempt) {
            x->scanIR(x, JTAGDAP::APACC);
            u32 done = 0;
            while (done < count) {
                // A transfer may move fewer elements than asked. With ten words wanted and six
                // moved, the next round asks for four at address + 24 and stores them from values
                // + 6.
                const int n = transfer(x, address + done * u32(sizeof(T)), count - done, values + done);
                if (n <= 0)
                    break;
                done += u32(n);
            }
            if (done == count)
                return;
            board->powerUpDap();
        }
    }
    // The element type is deduced from the pointer, and bus derives the address step from it: 4
    // bytes a word here, 1 where the byte transfers are passed.
    void busRead32(u32 a, u32 n, u32 *v) { bus(e()->readMemAP32, a, n, v); }
    void busWrite32(u32 a, u32 n, const u32 *v) { bus(e()->writeMemAP32, a, n, v); }

    // On a Cortex-M3 this works beside a running core. On an ARM7 it halts the core first and
    // leaves it halted until JLINKARM_Go.
    void readMem(u32 address, u32 count, u8 *data)
    {
        JTAGEngine *x = e();
        if (!board->isArm7()) {
            // While no context is held the core may be running, so the board idles first and a
            // host that polls a memory location sees the program move on.
            if (!saved)
                board->idle(200);
            // Words are used only if both the address and the length are multiples of 4: 8 bytes
            // at 0x100 go as two words, 5 bytes at 0x101 go byte by byte. The vector gives the
            // transfer aligned storage whatever the alignment of data.
            if (address % 4 == 0 && count % 4 == 0) {
                std::vector<u32> words(count / 4);
                busRead32(address, count / 4, words.data());
                std::memcpy(data, words.data(), count);
            } else {
                bus(x->readMemAP8, address, count, data);
            }
            return;
        }
        // ARM7 memory is reached through the core itself, which must be in debug state. The
        // context is saved before its registers are used for the transfer.
        haltArm7();
        // Chain 1 and INTEST are selected afresh for each access, because register reads and raw
        // scans from the host may have left another chain or instruction in place.
        x->selectScanChain(x, 1);
        x->scanIR(x, EmbeddedICE::INTEST);
        if (address % 4 == 0 && count % 4 == 0)
            x->readMemoryBlock(x, address, count, data, 0);
        else
            x->readMemory8(x, address, count, data);
    }
    // Chooses between words and bytes by the same rule as readMem, but without idling a running
    // Cortex-M3 first.
    void writeMem(u32 address, u32 count, const u8 *data)
    {
        JTAGEngine *x = e();
        if (!board->isArm7()) {
            if (address % 4 == 0 && count % 4 == 0) {
                std::vector<u32> words(count / 4);
                std::memcpy(words.data(), data, count);
                busWrite32(address, count / 4, words.data());
            } else {
                bus(x->writeMemAP8, address, count, data);
            }
            return;
        }
        // Register values waiting in ctx are not touched by the write. They still reach the core
        // at the next JLINKARM_Go.
        haltArm7();
        x->selectScanChain(x, 1);
        x->scanIR(x, EmbeddedICE::INTEST);
        if (address % 4 == 0 && count % 4 == 0)
            x->writeMemoryBlock(x, address, count, data, 0);
        else
            x->writeMemory8(x, address, count, data);
    }
    // Resets the board and waits for the core to stop at its start. The registers are not read
    // here: the next halt() finds saved false and takes them fresh.
    void reset()
    {
        JTAGEngine *x = e();
        // Dropped before the reset, so register edits made earlier are not restored over the reset
        // state.
        saved = false;
        if (board->isArm7()) {
            // unit 0 on any fetch, so the core stops at its first instruction
            const u32 unit[6] = {0, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0x100, 0xFFFFFFF7};
            // Registers 8 to 13 are the address, data and control of unit 0, each a value and then
            // a mask whose 1 bits are ignored. Address and data match anything. Control 0x100
            // enables the unit, and mask 0xFFFFFFF7 compares just bit 3, which is 0 for an
            // instruction fetch.
            for (unsigned i = 0; i < 6; ++i)
                x->writeICE(x, 8 + i, unit[i]);
            // The unit has to be armed before the line is pulled, or the core would run past its
            // first fetch once the line is released.
            board->chain().setSrst(true);
            board->idle(10);
            board->chain().setSrst(false);
            for (int i = 0; i < 1000 && !(x->readICE(x, EmbeddedICE::DebugStatus) & 1); ++i)
                board->idle(10);
            // Register 12 is the control value of unit 0. Clearing it disarms the unit, which
            // would otherwise stop the core again at its next fetch.
            x->writeICE(x, 12, 0);
            return;
        }
        u32 demcr = 0;
        busRead32(0xE000EDFC, 1, &demcr);
        // Bit 0 of DEMCR makes the core halt on coming out of reset. The other bits keep the
        // values just read.
        const u32 catchReset = demcr | 1;
        busWrite32(0xE000EDFC, 1, &catchReset);
        board->chain().setSrst(true);
        board->idle(10);
        board->chain().setSrst(false);
        for (int i = 0; i < 1000 && !(readDHCSR() & (1u << 17)); ++i)
            board->idle(10);
        // Restores the register as found, so the catch serves this one reset.
        busWrite32(0xE000EDFC, 1, &demcr);
    }
};

// The one instance is built on first use and lives until the library is unloaded or the process
// ends.
Fake &fake()
{
    static Fake f;
    return f;
}

// Clocks the bits straight through the chain, lowest bit of each byte first: bit 10 is bit 2 of
// byte 1. A null tdo discards what comes out; otherwise bits of tdo beyond the count keep their
// values.
void rawScan(const u8 *tdi, u8 *tdo, const u8 *tms, u32 bits)
{
    Fake &f = fake();
    for (u32 n = 0; n < bits; ++n) {
        const bool out = f.board->chain().clock((tms[n / 8] >> (n % 8)) & 1, (tdi[n / 8] >> (n % 8)) & 1);
        if (tdo)
            tdo[n / 8] = u8(out ? tdo[n / 8] | (1u << (n % 8)) : tdo[n / 8] & ~(1u << (n % 8)));
    }
}

// Writes the bits in the order they are shifted, first bit leftmost. The low four bits of 0x0C
// therefore read "0011", not "1100".
QByteArray bitText(const u8 *bits, u32 count)
{
    QByteArray text;
    for (u32 n = 0; n < count; ++n)
        text += ((bits[n / 8] >> (n % 8)) & 1) ? '1' : '0';
    return text;
}

} // namespace

// Test access: the call record, clearing it, knobs ("dllVersion", "tifMask", "openError") and the board.
FAKE_EXPORT const char *kestrunFakeJLinkLog() { return fake().log.c_str(); }
FAKE_EXPORT void kestrunFakeJLinkClearLog() { fake().log.clear(); }
FAKE_EXPORT void kestrunFakeJLinkSet(const char *knob, u32 value) { fake().knobs[knob] = value; }
// The fake keeps ownership. The pointer is good until kestrunFakeJLinkUseBoard replaces the board.
FAKE_EXPORT ModelChainBoard *kestrunFakeJLinkBoard() { return fake().board.get(); }
FAKE_EXPORT void kestrunFakeJLinkUseBoard(const char *spec)
{
    Fake &f = fake();
    f.board = std::make_unique<ModelChainBoard>(QString::fromLocal8Bit(spec));
    // The cached registers belonged to the board just replaced. The log and the knobs carry over
    // to the new one.
    f.saved = false;
    if (f.board->ok() && !f.board->isArm7())
        f.board->powerUpDap();
}

// Returns null on success and the error text otherwise. Both callbacks are ignored.
FAKE_EXPORT const char *JLINKARM_OpenEx(void (*)(const char *), void (*)(const char *))
{
    Fake &f = fake();
    f.note("JLINKARM_OpenEx");
    // Tested before any board is made, so a refused open changes nothing but the log.
    if (f.knobs["openError"])
        return "Cannot connect to J-Link via USB.";
    // A board from an earlier open or from kestrunFakeJLinkUseBoard is kept as it stands, and the
    // environment is not read again.
    if (!f.board) {
        // the board outlives the target's unloading of the library, as hardware would
        Dl_info self;
        // The library finds its own file and opens it again with RTLD_NODELETE, which keeps it
        // mapped after the last dlclose. Without that the static Fake, and the board in it, would
        // go with the unloading.
        if (dladdr(reinterpret_cast<void *>(&JLINKARM_OpenEx), &self) && self.dli_fname)
            dlopen(self.dli_fname, RTLD_NOW | RTLD_NODELETE);
        f.board = std::make_unique<ModelChainBoard>(qEnvironmentVariable("KESTRUN_JLINK_MODEL"));
        f.board->setDump(qEnvironmentVariable("KESTRUN_JLINK_MODEL_DUMP"));
        f.saved = false;
        if (f.board->ok() && !f.board->isArm7())
            f.board->powerUpDap();
    }
    return f.ready() ? nullptr : "No emulated J-Link board (KESTRUN_JLINK_MODEL)";
}
FAKE_EXPORT const char *JLINKARM_Open() { return JLINKARM_OpenEx(nullptr, nullptr); }
FAKE_EXPORT void JLINKARM_Close()
{
    // Just recorded: the board, its memory and a halted core stay as they are for the next open.
    Fake &f = fake();
    f.note("JLINKARM_Close");
}
FAKE_EXPORT u32 JLINKARM_GetDLLVersion() { fake().note("JLINKARM_GetDLLVersion"); return fake().knobs["dllVersion"]; }
FAKE_EXPORT void JLINKARM_SetSpeed(u32 kHz) { fake().note("JLINKARM_SetSpeed(%u)", kHz); fake().speed = kHz; }
// Answers 4000 until a speed other than 0 has been set. The call leaves no line in the log.
FAKE_EXPORT u32 JLINKARM_GetSpeed() { return fake().speed ? fake().speed : 4000; }
FAKE_EXPORT int JLINKARM_SetEndian(int big) { fake().note("JLINKARM_SetEndian(%d)", big); return 0; }
FAKE_EXPORT void JLINKARM_ConfigJTAG(int irBits, int devices) { fake().note("JLINKARM_ConfigJTAG(%d,%d)", irBits, devices); }
FAKE_EXPORT void JLINKARM_ResetPullsRESET(u8 on) { fake().note("JLINKARM_ResetPullsRESET(%d)", on); }
FAKE_EXPORT void JLINKARM_ResetPullsTRST(u8 on) { fake().note("JLINKARM_ResetPullsTRST(%d)", on); }
#ifndef FAKE_JLINK_WITHOUT_TIF
FAKE_EXPORT void JLINKARM_TIF_GetAvailable(u32 *mask)
{
    fake().note("JLINKARM_TIF_GetAvailable");
    *mask = fake().knobs["tifMask"];
}
FAKE_EXPORT int JLINKARM_TIF_Select(int t) { fake().note("JLINKARM_TIF_Select(%d)", t); return 0; }
#endif
#ifndef FAKE_JLINK_WITHOUT_EXEC
FAKE_EXPORT int JLINKARM_ExecCommand(const char *command, char *reply, int size)
{
    fake().note("JLINKARM_ExecCommand(%s,%d)", command, size);
    // The reply is made an empty string, provided the buffer has room for the terminator.
    if (reply && size > 0)
        reply[0] = 0;
    return 0;
}
#endif
FAKE_EXPORT u32 JLINKARM_GetId()
{
    Fake &f = fake();
    f.note("JLINKARM_GetId");
    JTAGEngine *x = f.e();
    x->scanIR(x, EmbeddedICE::IDCODE);
    const u32 id = x->readDR32(x);
    // The scan above left IDCODE in the instruction register, so the Cortex-M3 debug port is
    // returned to APACC for the transfers that follow.
    if (!f.board->isArm7())
        x->scanIR(x, JTAGDAP::APACC);
    return id;
}
FAKE_EXPORT int JLINKARM_SetResetType(int type) { fake().note("JLINKARM_SetResetType(%d)", type); return 0; }
FAKE_EXPORT void JLINKARM_SetResetDelay(int ms) { fake().note("JLINKARM_SetResetDelay(%d)", ms); }
FAKE_EXPORT int JLINKARM_Reset()
{
    fake().note("JLINKARM_Reset");
    fake().reset();
    return 0;
}
FAKE_EXPORT int JLINKARM_Halt()
{
    fake().note("JLINKARM_Halt");
    fake().halt();
    return 0;
}
FAKE_EXPORT u32 JLINKARM_ReadReg(int index)
{
    Fake &f = fake();
    f.note("JLINKARM_ReadReg(%d)", index);
    // Reading a register halts a running core, and it stays halted afterwards.
    f.halt();
    // The table turns the library index into a context word: index 8 gives word 16 (CPSR), index 9
    // word 15 (PC) and index 10 word 8 (r8). An index outside 0 to 36 reads as 0.
    if (f.board->isArm7())
        return index >= 0 && index < 37 ? f.ctx[contextWordOfIndex[index]] : 0;
    return index >= 0 && index <= 18 ? f.cm3[index] : index == 20 ? f.cm3[19] : 0;
}
// Changes the cached copy alone. The core receives the value when it is next started, so the halt
// must come first to fill the cache.
FAKE_EXPORT int JLINKARM_WriteReg(int index, u32 value)
{
    Fake &f = fake();
    f.note("JLINKARM_WriteReg(%d,0x%X)", index, value);
    f.halt();
    if (f.board->isArm7() && index >= 0 && index < 37)
        f.ctx[contextWordOfIndex[index]] = value;
    else if (!f.board->isArm7() && index >= 0 && index <= 18)
        f.cm3[index] = value;
    return 0;
}
FAKE_EXPORT void JLINKARM_Go()
{
    Fake &f = fake();
    f.note("JLINKARM_Go");
    JTAGEngine *x = f.e();
    if (f.board->isArm7()) {
        // With no context held there is nothing to put back, and the core is left as it is.
        if (f.saved)
            x->restoreContext(x, f.ctx);
    } else if (f.saved) {
        x->scanIR(x, JTAGDAP::APACC);
        x->writeCortexM3Registers(x, f.cm3, 0);
    }
    // Once the core runs the cached values are stale, and the next halt has to read them again.
    f.saved = false;
}
FAKE_EXPORT int JLINKARM_Step()
{
    Fake &f = fake();
    f.note("JLINKARM_Step");
    // On an ARM7 the call is recorded and nothing more happens.
    if (!f.board->isArm7()) {
        f.halt();
        JTAGEngine *x = f.e();
        x->scanIR(x, JTAGDAP::APACC);
        // The final 1 asks for a single instruction, where JLINKARM_Go passes 0 to let the core
        // run on.
        x->writeCortexM3Registers(x, f.cm3, 1);
        f.saved = false;
        // Gives the stepped instruction time to finish before the next call looks at the core.
        f.board->idle(50);
    }
    return 0;
}
FAKE_EXPORT int JLINKARM_ReadMem(u32 address, u32 count, void *data)
{
    fake().note("JLINKARM_ReadMem(0x%X,%u)", address, count);
    fake().readMem(address, count, static_cast<u8 *>(data));
    return 0;
}
FAKE_EXPORT int JLINKARM_WriteMem(u32 address, u32 count, const void *data)
{
    fake().note("JLINKARM_WriteMem(0x%X,%u)", address, count);
    fake().writeMem(address, count, static_cast<const u8 *>(data));
    // Success is the number of bytes here, unlike the fixed-width writes and JLINKARM_ReadMem,
    // which return 0.
    return int(count);
}
FAKE_EXPORT int JLINKARM_WriteU8(u32 address, u8 value)
{
    fake().note("JLINKARM_WriteU8(0x%X,0x%X)", address, value);
    fake().writeMem(address, 1, &value);
    return 0;
}
FAKE_EXPORT int JLINKARM_WriteU16(u32 address, u16 value)
{
    fake().note("JLINKARM_WriteU16(0x%X,0x%X)", address, value);
    // Split by hand, low byte first: 0xA1B2 becomes B2, A1. Two bytes do not fill a word, so
    // writeMem takes its byte route.
    const u8 b[2] = {u8(value), u8(value >> 8)};
    fake().writeMem(address, 2, b);
    return 0;
}
FAKE_EXPORT int JLINKARM_WriteU32(u32 address, u32 value)
{
    fake().note("JLINKARM_WriteU32(0x%X,0x%X)", address, value);
    fake().writeMem(address, 4, reinterpret_cast<const u8 *>(&value));
    return 0;
}
FAKE_EXPORT u32 JLINKARM_ReadICEReg(int reg)
{
    Fake &f = fake();
    f.note("JLINKARM_ReadICEReg(%d)", reg);
    // A host waiting for the core to stop polls through here, so the board idles first to let a
    // running core get on.
    if (!f.saved)
        f.board->idle(200);
    return f.e()->readICE(f.e(), unsigned(reg));
}
FAKE_EXPORT void JLINKARM_WriteICEReg(int reg, u32 value, int)
{
    fake().note("JLINKARM_WriteICEReg(%d,0x%X)", reg, value);
    fake().e()->writeICE(fake().e(), unsigned(reg), value);
}
FAKE_EXPORT int JLINKARM_ReadDCC(u32 *words, int count, int timeout)
{
    Fake &f = fake();
    f.note("JLINKARM_ReadDCC(%d,%d)", count, timeout);
    QElapsedTimer t;
    t.start();
    int done = 0;
    while (done < count) {
        done += int(f.e()->readDCC(f.e(), unsigned(count - done), words + done));
        // The time is checked only after a round that left words outstanding. A timeout of 0 thus
        // still gets one try, and the caller receives the number of words moved so far.
        if (done < count && t.elapsed() > timeout)
            break;
    }
    return done;
}
FAKE_EXPORT int JLINKARM_WriteDCC(const u32 *words, int count, int timeout)
{
    Fake &f = fake();
    f.note("JLINKARM_WriteDCC(%d,%d)", count, timeout);
    QElapsedTimer t;
    t.start();
    int done = 0;
    while (done < count) {
        done += int(f.e()->writeDCC(f.e(), unsigned(count - done), words + done));
        // Bounds the wait as in JLINKARM_ReadDCC: a target that stops taking words ends the loop
        // with a partial count.
        if (done < count && t.elapsed() > timeout)
            break;
    }
    return done;
}
FAKE_EXPORT void JLINKARM_WriteDCCFast(const u32 *words, int count)
{
    fake().note("JLINKARM_WriteDCCFast(%d)", count);
    fake().e()->writeDCCNoHandshake(fake().e(), unsigned(count), words);
}
FAKE_EXPORT void JLINKARM_ClrTMS() { fake().note("JLINKARM_ClrTMS"); fake().tms = 0; }
FAKE_EXPORT void JLINKARM_SetTMS() { fake().note("JLINKARM_SetTMS"); fake().tms = 1; }
FAKE_EXPORT void JLINKARM_Clock()
{
    fake().note("JLINKARM_Clock");
    // One clock with TDI low, at the TMS level set last.
    fake().board->chain().clock(fake().tms, false);
}
// The call names the level of the line, setSrst whether reset is applied: a high line releases the
// core, a low one holds it in reset.
FAKE_EXPORT void JLINKARM_SetRESET() { fake().note("JLINKARM_SetRESET"); fake().board->chain().setSrst(false); }
FAKE_EXPORT void JLINKARM_ClrRESET() { fake().note("JLINKARM_ClrRESET"); fake().board->chain().setSrst(true); }
FAKE_EXPORT void JLINKARM_SetTRST() { fake().note("JLINKARM_SetTRST"); }
FAKE_EXPORT void JLINKARM_ClrTRST() { fake().note("JLINKARM_ClrTRST"); }
FAKE_EXPORT void JLINKARM_SetTDI() { fake().note("JLINKARM_SetTDI"); }
FAKE_EXPORT void JLINKARM_ClrTDI() { fake().note("JLINKARM_ClrTDI"); }
FAKE_EXPORT int JLINKARM_JTAG_StoreRaw(const u8 *tdi, const u8 *tms, u32 bits)
{
    fake().note("JLINKARM_JTAG_StoreRaw(%s,%s)", bitText(tdi, bits).constData(), bitText(tms, bits).constData());
    // The bits go through at once instead of being queued, which leaves JLINKARM_JTAG_SyncBits
    // nothing to flush.
    rawScan(tdi, nullptr, tms, bits);
    return 0;
}
FAKE_EXPORT void JLINKARM_JTAG_StoreGetRaw(const u8 *tdi, u8 *tdo, const u8 *tms, u32 bits)
{
    fake().note("JLINKARM_JTAG_StoreGetRaw(%s,%s)", bitText(tdi, bits).constData(), bitText(tms, bits).constData());
    // Rounds up to whole bytes, so 9 bits clear 2 bytes and the unused high bits of the last one
    // read as 0.
    std::memset(tdo, 0, (bits + 7) / 8);
    rawScan(tdi, tdo, tms, bits);
}
FAKE_EXPORT void JLINKARM_JTAG_SyncBits() { fake().note("JLINKARM_JTAG_SyncBits"); }
// Does nothing: the buffer is left untouched and no line is logged.
FAKE_EXPORT void JLINKARM_JTAG_GetData(u8 *, int, int) {}
FAKE_EXPORT int JLINKARM_JTAG_StoreData(const u8 *, int) { return 0; }
FAKE_EXPORT int JLINKARM_JTAG_StoreInst(const u8 *, int) { return 0; }
FAKE_EXPORT void JLINKARM_JTAG_StoreGetData(const u8 *, u8 *, int) {}
FAKE_EXPORT const char *JLINKARM_GetCompileDateTime() { return "Dec 16 2026 12:00:00"; }
FAKE_EXPORT void JLINKARM_GetFirmwareString(char *text, int size)
{
    // snprintf cuts the text to the caller's buffer and still terminates it when size is above 0.
    std::snprintf(text, std::size_t(size), "%s", "Modelled J-Link compiled Dec 16 2026");
}
FAKE_EXPORT u32 JLINKARM_GetEmbeddedFWVersion() { return 70000; }
FAKE_EXPORT int JLINKARM_ETM_IsPresent() { return 0; }
FAKE_EXPORT u32 JLINKARM_ETM_ReadReg(u32 reg) { fake().note("JLINKARM_ETM_ReadReg(%u)", reg); return 0; }
FAKE_EXPORT void JLINKARM_ETM_WriteReg(u32 reg, u32 value, int) { fake().note("JLINKARM_ETM_WriteReg(%u,0x%X)", reg, value); }
