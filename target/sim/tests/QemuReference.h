#pragma once

// Programs built with the cross tool chain, run on our cores over a memory shaped like the reference
// emulator's boards, and on the reference emulator itself through its debugger stub (the debugger
// in batch mode drives it).

#include "target/sim/CM3Simulator.h"
#include "target/sim/Quellin.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A board configuration: compiler options, our core and the emulator's machine.
struct ReferenceBoard
{
    const char *name;
    QStringList compilerOptions;
    bool cortexM;
    unsigned architecture;   // of our core: 1 v4T, 3 v5TE, 6 v7M
    unsigned core;
    QStringList machine;     // -M and -cpu options of the emulator
};

const std::vector<ReferenceBoard> &referenceBoards();

struct ProgramImage
{
    struct Segment
    {
        std::uint32_t address;
        QByteArray bytes;      // file bytes, then zeros up to the memory size
    };
    QString elf;
    std::uint32_t entry = 0;
    std::vector<Segment> segments;
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> symbols;   // address, size
    std::uint32_t symbol(const std::string &name) const;
};

// Builds the C sources (in data/qemu) with the start code and linker script of the board into dir.
bool buildReferenceProgram(const ReferenceBoard &board, const QStringList &sources, const QString &dir,
                           const QStringList &extraOptions, ProgramImage *image, QString *error);
// Segments and symbols of a built program.
bool loadProgramImage(const QString &elf, ProgramImage *image, QString *error);

// The register state compared: r0-r15 and the status bits both sides keep.
struct CoreState
{
    std::uint32_t r[16] = {};
    std::uint32_t psr = 0;
    bool operator==(const CoreState &o) const;
    std::string difference(const CoreState &other) const;   // "r3 0x1 / 0x2, ..."
};
std::uint32_t comparedPsrBits(bool cortexM);

// Memory regions of a board: plain bytes; word accesses aligned as a memory library sees them.
class BoardMemory
{
public:
    explicit BoardMemory(bool cortexM);
    std::uint8_t *at(std::uint32_t address, std::uint32_t size)
    {
        const Region &r = regions.front();
        const std::uint32_t offset = address - r.base;
        if (offset < r.bytes.size() && r.bytes.size() - offset >= size)
            return const_cast<std::uint8_t *>(r.bytes.data()) + offset;
        return lookup(address, size);
    }
    void load(const ProgramImage &image);
    QByteArray read(std::uint32_t address, std::uint32_t size);

    struct Region
    {
        std::uint32_t base;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Region> regions;

private:
    std::uint8_t *lookup(std::uint32_t address, std::uint32_t size);
};

class BoardQuellin : public Quellin
{
public:
    BoardQuellin(const ReferenceBoard &board, const ProgramImage &image);
    void write8(std::uint32_t a, std::uint32_t v) override;
    void write16(std::uint32_t a, std::uint32_t v) override;
    void write32(std::uint32_t a, std::uint32_t v) override;
    std::uint32_t read8(std::uint32_t a) override;
    std::uint32_t read16(std::uint32_t a) override;
    std::uint32_t read32(std::uint32_t a) override;
    bool fetchWord(std::uint32_t a, std::uint32_t &w) override;
    bool fetchHalfword(std::uint32_t a, std::uint16_t &h) override;
    CoreState state();

    ARMRegisters record;
    BoardMemory memory{false};
};

class BoardCM3 : public CM3Simulator
{
public:
    explicit BoardCM3(const ProgramImage &image);
    ~BoardCM3() override;
    void write8(std::uint32_t a, std::uint32_t v) override;
    void write16(std::uint32_t a, std::uint32_t v) override;
    void write32(std::uint32_t a, std::uint32_t v) override;
    std::uint32_t read8(std::uint32_t a) override;
    std::uint32_t read16(std::uint32_t a) override;
    std::uint32_t read32(std::uint32_t a) override;
    bool fetchWord(std::uint32_t a, std::uint32_t &w) override;
    bool fetchHalfword(std::uint32_t a, std::uint16_t &h) override;
    CoreState state();
    // Both halves of a 32-bit instruction.
    void stepInstruction();

    ARMRegisters record;
    BoardMemory memory{true};
    bool savedNotCortexM;
};

// One emulator session: the debugger runs `commands` (after connecting) and its output is kept.
class ReferenceSession
{
public:
    ReferenceSession(const ReferenceBoard &board, const ProgramImage &image, const QStringList &commands,
                     const QString &dir, const QString &name);
    ~ReferenceSession();
    // Waits for the debugger; false (with the output in error) when it failed or timed out.
    bool finish(int timeoutMs, QString *error);
    QByteArray output;

    // printf line giving the registers, parsed by parseState.
    static QString stateCommand(bool cortexM);
    static bool parseState(const QByteArray &line, CoreState *state);

private:
    struct Process;
    std::unique_ptr<Process> process;
};

// Disassembly text of the instruction at address with our disassembler.
std::string disassembleAt(BoardMemory &memory, std::uint32_t address, bool thumb);
