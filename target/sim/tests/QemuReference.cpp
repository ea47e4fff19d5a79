/*
 * Builds test programs with the ARM tool chain and runs each one both on a simulated core with a
 * simple board memory and on QEMU under gdb, so that both sides yield a comparable CoreState. A
 * ProgramImage links the two: the cores copy its segments into their memory, while a session hands
 * the ELF path to debugger and emulator. The debugger starts in the session's constructor and
 * works on its own until finish() collects its output, from which parseState() picks the lines
 * that stateCommand() had printed. PSR values must pass through comparedPsrBits() before states
 * are compared.
 */
#include "QemuReference.h"

#include "target/sim/ARMInstructionSetDisassembler.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <cstring>
#include <sstream>
#include <unistd.h>

namespace {

const QString dataDir = QStringLiteral(KESTRUN_TEST_DATA_DIR "/qemu");

// A tool that cannot be started, takes over a minute, crashes or exits with a non-zero code counts
// as failed. *out is written on success alone.
bool runTool(const QString &program, const QStringList &arguments, QByteArray *out, QString *error)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + " " + arguments.join(' ') + ": " + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    *out = p.readAllStandardOutput();
    return true;
}

// Builds the value from the highest byte down: 78 56 34 12 gives 0x12345678. The cast matters
// where char is signed, as a byte of 0x80 would otherwise set all the bits above it. The caller
// checks the range.
std::uint32_t le32(const QByteArray &b, int at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

std::uint32_t le16(const QByteArray &b, int at)
{
    return std::uint8_t(b[at]) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8);
}

// The loadable segments of a little-endian ELF32 file.
bool readSegments(const QString &elf, ProgramImage *image, QString *error)
{
    QFile f(elf);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + elf;
        return false;
    }
    const QByteArray b = f.readAll();
    // 52 bytes is the size of an ELF32 header, which covers the fixed offsets read below. The
    // literal is split because "\x7fE" would be read as one longer hex escape.
    if (b.size() < 52 || !b.startsWith("\x7f" "ELF")) {
        *error = elf + " is not an ELF file";
        return false;
    }
    image->entry = le32(b, 24);
    const std::uint32_t phoff = le32(b, 28), phentsize = le16(b, 42), phnum = le16(b, 44);
    for (std::uint32_t i = 0; i < phnum; ++i) {
        const int h = int(phoff + i * phentsize);
        // A program header table that runs past the end of the file ends the search; segments
        // found so far are kept.
        if (h + 32 > b.size())
            break;
        if (le32(b, h) != 1)   // PT_LOAD
            continue;
        // The physical address is where the bytes are stored at load time. It differs from the
        // virtual address for data that start-up code copies elsewhere.
        const std::uint32_t offset = le32(b, h + 4), paddr = le32(b, h + 12), filesz = le32(b, h + 16),
                            memsz = le32(b, h + 20);
        if (offset + filesz > std::uint32_t(b.size()) || memsz == 0)
            continue;
        QByteArray bytes = b.mid(int(offset), int(filesz));
        // Memory beyond the file's part, such as .bss, is filled with zeros: filesz 0x20 and memsz
        // 0x30 give 32 bytes from the file and 16 zeros.
        bytes.append(QByteArray(int(memsz - filesz), '\0'));
        image->segments.push_back({paddr, bytes});
    }
    return !image->segments.empty();
}

} // namespace

// The order is part of the interface, since tests pick boards by index, and entries are kept by
// pointer, so the table must stay static and unchanged. The names also end up in file names, with
// spaces replaced.
const std::vector<ReferenceBoard> &referenceBoards()
{
    static const std::vector<ReferenceBoard> boards = {
        {"ARM7TDMI ARM", {"-mcpu=arm7tdmi", "-marm"}, false, 1, 3, {"-M", "integratorcp", "-cpu", "ti925t"}},
        {"ARM7TDMI Thumb", {"-mcpu=arm7tdmi", "-mthumb"}, false, 1, 3, {"-M", "integratorcp", "-cpu", "ti925t"}},
        {"ARM946E-S ARM", {"-mcpu=arm946e-s", "-marm"}, false, 3, 7, {"-M", "integratorcp", "-cpu", "arm946"}},
        {"ARM946E-S Thumb", {"-mcpu=arm946e-s", "-mthumb"}, false, 3, 7, {"-M", "integratorcp", "-cpu", "arm946"}},
        {"Cortex-M3", {"-mcpu=cortex-m3", "-mthumb"}, true, 6, 8, {"-M", "lm3s6965evb"}},
    };
    return boards;
}

// Returns 0 for an unknown name, which looks the same as a symbol at address 0. Use symbols.at()
// where a missing symbol has to be noticed.
std::uint32_t ProgramImage::symbol(const std::string &name) const
{
    auto it = symbols.find(name);
    return it == symbols.end() ? 0 : it->second.first;
}

// Relative source names are looked up in the data directory, absolute ones are used as they are.
// The ELF name depends on the board alone, so a second build for the same board in the same
// directory replaces the first. The file must outlive the sessions that use it.
bool buildReferenceProgram(const ReferenceBoard &board, const QStringList &sources, const QString &dir,
                           const QStringList &extraOptions, ProgramImage *image, QString *error)
{
    const QString elf = dir + "/" + QString(board.name).replace(' ', '_') + ".elf";
    QStringList args = board.compilerOptions;
    args << extraOptions << "-nostartfiles" << "-specs=nano.specs" << "-specs=nosys.specs" << "-T"
         << dataDir + (board.cortexM ? "/m3.ld" : "/arm.ld") << dataDir + (board.cortexM ? "/start_m3.s" : "/start_arm.s");
    for (const QString &s : sources)
        args << (s.startsWith('/') ? s : dataDir + "/" + s);
    args << "-o" << elf;
    QByteArray out;
    return runTool("arm-none-eabi-gcc", args, &out, error) && loadProgramImage(elf, image, error);
}

// Expects a fresh image, because segments are appended to those already there.
bool loadProgramImage(const QString &elf, ProgramImage *image, QString *error)
{
    QByteArray out;
    if (!runTool("arm-none-eabi-nm", {"-S", elf}, &out, error))
        return false;
    image->elf = elf;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        // Code symbols lose the Thumb bit.
        if (parts.size() == 4)
            image->symbols[parts[3].toStdString()] = {parts[0].toUInt(nullptr, 16) & (parts[2].toUpper() == "T" ? ~1u : ~0u),
                                                      parts[1].toUInt(nullptr, 16)};
        else if (parts.size() == 3)
            image->symbols[parts[2].toStdString()] = {parts[0].toUInt(nullptr, 16) & (parts[1].toUpper() == "T" ? ~1u : ~0u), 0};
    }
    return readSegments(elf, image, error);
}

// --- States ---------------------------------------------------------------------------------------

std::uint32_t comparedPsrBits(bool cortexM)
{
    // Flags, Q, and on the ARM cores I, F, T and the mode; on the Cortex-M3 the IT bits, T and IPSR.
    return cortexM ? 0xFF00FDFFu : 0xF80000FFu;
}

// Compares the PSR bit for bit, so both sides must have been masked first.
bool CoreState::operator==(const CoreState &o) const
{
    return std::memcmp(r, o.r, sizeof r) == 0 && psr == o.psr;
}

// Lists this object's value before the other's, as in "r5 0x100 / 0x0; ", and is empty for equal
// states. The switch to decimal keeps r10 from being printed as "ra".
std::string CoreState::difference(const CoreState &o) const
{
    std::ostringstream s;
    s << std::hex;
    for (int i = 0; i < 16; ++i)
        if (r[i] != o.r[i])
            s << "r" << std::dec << i << std::hex << " 0x" << r[i] << " / 0x" << o.r[i] << "; ";
    if (psr != o.psr)
        s << "psr 0x" << psr << " / 0x" << o.psr << "; ";
    return s.str();
}

// --- Memory ---------------------------------------------------------------------------------------

BoardMemory::BoardMemory(bool cortexM)
{
    // The Cortex-M3 board has 256 KiB of flash at 0, 64 KiB of SRAM and the system control space,
    // whose registers are plain bytes here. The ARM boards have one block of 512 KiB.
    if (cortexM) {
        regions.push_back({0, std::vector<std::uint8_t>(0x40000)});
        regions.push_back({0x20000000u, std::vector<std::uint8_t>(0x10000)});
        regions.push_back({0xE000E000u, std::vector<std::uint8_t>(0x1000)});
    } else {
        regions.push_back({0, std::vector<std::uint8_t>(0x80000)});
    }
}

std::uint8_t *BoardMemory::lookup(std::uint32_t address, std::uint32_t size)
{
    for (Region &r : regions)
        if (address >= r.base && address - r.base + size <= r.bytes.size())
            return r.bytes.data() + (address - r.base);
    return nullptr;
}

void BoardMemory::load(const ProgramImage &image)
{
    // A segment for which at() finds no memory is left out as a whole.
    for (const ProgramImage::Segment &s : image.segments)
        if (std::uint8_t *p = at(s.address, std::uint32_t(s.bytes.size())))
            std::memcpy(p, s.bytes.constData(), std::size_t(s.bytes.size()));
}

// Returns a copy, which remains valid after the core is gone, or an empty array when the range is
// not in memory.
QByteArray BoardMemory::read(std::uint32_t address, std::uint32_t size)
{
    const std::uint8_t *p = at(address, size);
    return p ? QByteArray(reinterpret_cast<const char *>(p), int(size)) : QByteArray();
}

namespace {

// Turns a failed lookup into a MemoryError with address and direction, so the accessors below
// never hand a null pointer to put() or get().
template <class Core>
std::uint8_t *bytesAt(Core &core, std::uint32_t a, std::uint32_t size, bool write)
{
    std::uint8_t *p = core.memory.at(a, size);
    if (!p)
        throw MemoryError{a, write};
    return p;
}

// Stores the low n bytes, lowest first: 0x1234 with n = 2 becomes 34 12. Higher bits are dropped,
// so callers may pass a full register.
void put(std::uint8_t *p, std::uint32_t v, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// The counterpart of put(). The result is zero-extended; sign extension is up to the caller.
std::uint32_t get(const std::uint8_t *p, unsigned n)
{
    std::uint32_t v = 0;
    for (unsigned i = n; i-- > 0;)
        v = (v << 8) | p[i];
    return v;
}

// An instruction fetch straight from the board's bytes; false where there is no memory.
template <typename Unit>
bool fetchFrom(BoardMemory &memory, std::uint32_t a, Unit &out)
{
    const std::uint8_t *p = memory.at(a, sizeof(Unit));
    // Unlike a data access, a fetch outside memory does not throw, and `out` keeps its old value.
    if (p)
        out = Unit(get(p, sizeof(Unit)));
    return p;
}

} // namespace

BoardQuellin::BoardQuellin(const ReferenceBoard &board, const ProgramImage &image)
    : Quellin(&record, board.architecture, board.core)
{
    memory.load(image);
    reset();
    // Set after reset(), so that the ELF entry point holds whatever reset() does to the PC.
    record.words[ARMRegisterNumber::PC] = image.entry;
    running = true;
}

// Halfword and word addresses are rounded down, so a word access at 0x1003 uses 0x1000. A
// MemoryError then carries the rounded address.
void BoardQuellin::write8(std::uint32_t a, std::uint32_t v) { put(bytesAt(*this, a, 1, true), v, 1); }
void BoardQuellin::write16(std::uint32_t a, std::uint32_t v) { put(bytesAt(*this, a & ~1u, 2, true), v, 2); }
void BoardQuellin::write32(std::uint32_t a, std::uint32_t v) { put(bytesAt(*this, a & ~3u, 4, true), v, 4); }
std::uint32_t BoardQuellin::read8(std::uint32_t a) { return get(bytesAt(*this, a, 1, false), 1); }
std::uint32_t BoardQuellin::read16(std::uint32_t a) { return get(bytesAt(*this, a & ~1u, 2, false), 2); }
std::uint32_t BoardQuellin::read32(std::uint32_t a) { return get(bytesAt(*this, a & ~3u, 4, false), 4); }

bool BoardQuellin::fetchWord(std::uint32_t a, std::uint32_t &w) { return fetchFrom(memory, a, w); }
bool BoardQuellin::fetchHalfword(std::uint32_t a, std::uint16_t &h) { return fetchFrom(memory, a, h); }

CoreState BoardQuellin::state()
{
    CoreState s;
    // Read through currentRegister() because some registers are banked by mode; the debugger
    // likewise shows those of the current mode.
    for (int i = 0; i < 15; ++i)
        s.r[i] = record.currentRegister(i);
    s.r[15] = record.words[ARMRegisterNumber::PC];
    s.psr = record.words[ARMRegisterNumber::CPSR] & comparedPsrBits(false);
    return s;
}

// The old value of notCortexM is saved before the body clears it, and the destructor puts it back.
// Cores whose lifetimes overlap must therefore be destroyed in reverse order of creation.
BoardCM3::BoardCM3(const ProgramImage &image) : CM3Simulator(&record), savedNotCortexM(notCortexM)
{
    notCortexM = false;
    memory.load(image);
    // A Cortex-M takes its stack pointer and PC from the vector table at reset, so the image must
    // be loaded first. The ELF entry point is not used here.
    reset();
    running = true;
}

BoardCM3::~BoardCM3()
{
    notCortexM = savedNotCortexM;
}

void BoardCM3::write8(std::uint32_t a, std::uint32_t v) { put(bytesAt(*this, a, 1, true), v, 1); }
// Halfwords are accessed at the exact address, odd ones included, while words are still rounded
// down to a multiple of four.
void BoardCM3::write16(std::uint32_t a, std::uint32_t v) { put(bytesAt(*this, a, 2, true), v, 2); }
void BoardCM3::write32(std::uint32_t a, std::uint32_t v) { put(bytesAt(*this, a & ~3u, 4, true), v, 4); }
std::uint32_t BoardCM3::read8(std::uint32_t a) { return get(bytesAt(*this, a, 1, false), 1); }
std::uint32_t BoardCM3::read16(std::uint32_t a) { return get(bytesAt(*this, a, 2, false), 2); }
std::uint32_t BoardCM3::read32(std::uint32_t a) { return get(bytesAt(*this, a & ~3u, 4, false), 4); }

bool BoardCM3::fetchWord(std::uint32_t a, std::uint32_t &w) { return fetchFrom(memory, a, w); }
bool BoardCM3::fetchHalfword(std::uint32_t a, std::uint16_t &h) { return fetchFrom(memory, a, h); }

CoreState BoardCM3::state()
{
    CoreState s;
    for (int i = 0; i < 16; ++i)
        s.r[i] = record.words[i];
    s.psr = record.words[16] & comparedPsrBits(true);
    return s;
}

void BoardCM3::stepInstruction()
{
    // One step() may take in just the first half of a 32-bit instruction; the loop goes on until
    // the instruction is complete.
    do
        step();
    while (holdsFirstHalf());
}

// --- Emulator sessions ----------------------------------------------------------------------------

struct ReferenceSession::Process
{
    QProcess process;
};

// Writes the debugger script, starts gdb and returns without waiting, so several sessions can run
// side by side. The directory and the ELF file must exist until the session has ended.
ReferenceSession::ReferenceSession(const ReferenceBoard &board, const ProgramImage &image,
                                   const QStringList &commands, const QString &dir, const QString &name)
    : process(std::make_unique<Process>())
{
    const QString file = dir + "/" + name + ".gdb";
    QFile f(file);
    // The gdb protocol runs over the emulator's standard input and output, so display, serial port
    // and monitor are switched off. -S holds the machine before its first instruction, which lets
    // the caller's commands set breakpoints in time.
    if (f.open(QIODevice::WriteOnly)) {
        // a slow emulator start (a loaded machine) must not time out the first packet
        QStringList lines = {"set pagination off", "set confirm off", "set height 0", "set remotetimeout 30",
                             "target remote | qemu-system-arm " + board.machine.join(' ')
                                 + " -accel tcg,thread=single -display none -serial none -monitor none -S -gdb stdio"
                                   " -kernel " + image.elf};
        lines << commands << "kill" << "quit";
        f.write((lines.join('\n') + '\n').toUtf8());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QEMU_AUDIO_DRV", "none");
    process->process.setProcessEnvironment(env);
    // Error messages land in `output` among the state lines, where a failed test can show them.
    process->process.setProcessChannelMode(QProcess::MergedChannels);
    // Own process group, so that a time-out takes the emulator down with the debugger.
    process->process.setChildProcessModifier([] { ::setsid(); });
    // -nx keeps the user's gdb start-up files from changing the run.
    process->process.start("gdb-multiarch", {"-batch", "-nx", "-x", file, image.elf});
}

ReferenceSession::~ReferenceSession()
{
    // Reached with a live process when a test ends before finish(). The negative id addresses the
    // whole group, led by the debugger since setsid(). The state check matters because processId()
    // is 0 for an ended process, and kill() with 0 would hit the test's own group.
    if (process->process.state() != QProcess::NotRunning) {
        ::kill(-pid_t(process->process.processId()), SIGKILL);
        process->process.waitForFinished(5000);
    }
}

// Fails on a time-out or a crash. The debugger's exit code is not looked at, so callers must check
// that `output` holds the states they expect.
bool ReferenceSession::finish(int timeoutMs, QString *error)
{
    const bool done = process->process.waitForFinished(timeoutMs);
    if (!done) {
        ::kill(-pid_t(process->process.processId()), SIGKILL);
        process->process.waitForFinished(5000);
    }
    output = process->process.readAll();
    if (!done || process->process.exitStatus() != QProcess::NormalExit) {
        *error = "the debugger did not finish: " + QString::fromLocal8Bit(output.right(2000));
        return false;
    }
    return true;
}

// Builds one gdb printf with 17 values: r0 to r12 from the loop, then sp, lr, pc and the status
// register. parseState() depends on this order. The doubled backslash leaves "\n" for gdb to
// interpret.
QString ReferenceSession::stateCommand(bool cortexM)
{
    QString format = "printf \"STATE";
    QString values;
    for (int i = 0; i < 13; ++i) {
        format += " %x";
        values += QString(", $r%1").arg(i);
    }
    format += " %x %x %x %x\\n\"";
    values += QString(", $sp, $lr, $pc, ") + (cortexM ? "$xpsr" : "$cpsr");
    return format + values;
}

bool ReferenceSession::parseState(const QByteArray &line, CoreState *state)
{
    const QList<QByteArray> parts = line.trimmed().split(' ');
    // The marker and 17 values make 18 fields; other debugger output is rejected here, before
    // *state is touched.
    if (parts.size() != 18 || parts[0] != "STATE")
        return false;
    for (int i = 0; i < 16; ++i)
        state->r[i] = parts[i + 1].toUInt(nullptr, 16);
    state->psr = parts[17].toUInt(nullptr, 16);
    return true;
}

// Reads 4 bytes in ARM state and 2 in Thumb state, and returns "(no memory)" where there are none.
std::string disassembleAt(BoardMemory &memory, std::uint32_t address, bool thumb)
{
    ARMInstructionSetDisassembler d;
    char text[ARMInstructionSetDisassembler::textBufferSize] = {};
    bool isBranch = false, second = false;
    std::uint32_t target = 0;
    const std::uint8_t *p = memory.at(address, thumb ? 2 : 4);
    if (!p)
        return "(no memory)";
    if (!thumb) {
        d.disassemble(true, address, get(p, 4), text, &isBranch, &target, &second);
        return text;
    }
    d.disassemble(false, address, get(p, 2), text, &isBranch, &target, &second);
    // The first half sets `second` when the instruction goes on. The same disassembler object must
    // take the next halfword, as it is passed that half alone; the text is then written anew. If
    // the next halfword is outside memory, the first text stands.
    if (second)
        if (const std::uint8_t *q = memory.at(address + 2, 2))
            d.disassemble(false, address + 2, get(q, 2), text, &isBranch, &target, &second);
    return text;
}
