#pragma once
// A simulator-target session over one of the sample boards' memory libraries (or another library),
// for the tests of runs, stops and code that changes under the core.
#include "TargetTestSupport.h"

#include "target/sim/QuellinTargetInterface.h"

#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ElfImage.h"
#include "foundation/HException.h"

#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace runtest {

inline QString boardLibrary(const char *name)
{
    return QStringLiteral(SIMTARGET_BOARDS "/") + QLatin1String(name) + QLatin1Char('/') + QLatin1String(name)
           + QStringLiteral("_MemorySimulation.so");
}

inline QString boardFile(const char *board, const char *file)
{
    return QStringLiteral(SIMTARGET_BOARDS "/") + QLatin1String(board) + QLatin1Char('/') + QLatin1String(file);
}

struct Session
{
    Session(const QString &library, const char *architecture, const char *core, const char *debugInterface)
    {
        project.set("arm_simulator_memory_simulation_filename", library);
        project.set("arm_architecture", QLatin1String(architecture));
        project.set("arm_core_type", QLatin1String(core));
        project.set("arm_endian", QStringLiteral("Little"));
        project.set("arm_target_debug_interface_type", QLatin1String(debugInterface));
    }
    ~Session()
    {
        if (target.isConnected())
            target.disconnect();
    }
    void connect()
    {
        project.bind(target);
        target.connect();
    }
    void download(const QString &elf)
    {
        ElfDwarfFile file(Path(elf), false);
        target.download(&file, elf, false);
        image = std::make_unique<ElfImage>(elf);
    }
    std::uint32_t symbol(const char *name) const
    {
        const ElfSymbol *s = image ? image->findSymbol(QLatin1String(name)) : nullptr;
        if (!s)
            throw HException(std::string("the program has no symbol ") + name);
        return s->value() & ~1u;
    }
    void breakAt(std::uint32_t address, std::uint32_t flags = BreakpointFlag::Execute, std::uint32_t length = 2)
    {
        target.addBreakpoint(target.createBreakpoint(address, length, 0, 0xFFFFFFFF, 0, flags, false).release());
    }
    // Runs until the core stops; a run still going after the time is stopped, and false returned.
    bool go(int ms = 10000)
    {
        bool late = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            late = true;
            target.stop(false);
        });
        watchdog.start(ms);
        target.go();
        return !late;
    }
    std::uint32_t reg(int n) { return target.registers()->currentRegister(n); }
    // r0-r15 and the status register.
    std::vector<std::uint32_t> registers()
    {
        std::vector<std::uint32_t> r;
        for (int n = 0; n <= 16; ++n)
            r.push_back(reg(n));
        return r;
    }
    std::uint32_t word(std::uint32_t address) { return std::uint32_t(target.readWord(address)); }

    hosttarget::ProjectFixture project;
    QuellinTargetInterface target;
    std::unique_ptr<ElfImage> image;
};

// Runs the test's body; an HException out of it fails the test with its text.
template <typename Body> void reportingFailures(Body body)
{
    try {
        body();
    } catch (const HException &e) {
        ADD_FAILURE() << e.message();
    }
}

} // namespace runtest
