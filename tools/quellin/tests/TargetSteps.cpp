// Steps a program on the in-process simulator target and prints, before every instruction, r0-r15
// of the current mode and CPSR in hexadecimal, one line each:
//   quellin_target_steps MEMORY_LIBRARY ELF END_ADDRESS [INITIAL_REGISTERS...]
// The initial registers (up to 17 words, hexadecimal) are set after the download.
#include "target/sim/QuellinTargetInterface.h"
#include "target/sim/ARMInstructionSetSimulatorWithRegisters.h"
#include "target/sim/ThreadedSimulator.h"

#include "build/ARMBuildSystem.h"
#include "debuginfo/ElfDwarfFile.h"
#include "foundation/HException.h"
#include "project/GCCProjectSystem.h"
#include "project/ProjectElement.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s MEMORY_LIBRARY ELF END_ADDRESS [REGISTERS...]\n", argv[0]);
        return 1;
    }
    QTemporaryDir dir;
    GCCProjectSystem system(QStringLiteral(".elf"));
    ARMBuildSystem build{QStringList{}};
    std::unique_ptr<ProjectElement> root(system.newSolution(QStringLiteral("S"), dir.path()));
    ProjectElement *project =
        system.newProject(root.get(), QStringLiteral("app"), dir.filePath(QStringLiteral("app")), QStringLiteral("Executable"));
    auto set = [&](const char *name, const QString &value) {
        system.setPropertyValue(project, QString::fromLatin1(name), QStringLiteral("Common"), value);
    };
    set("arm_simulator_memory_simulation_filename", QString::fromLocal8Bit(argv[1]));
    // QUELLIN_STEPS_CORE=v7M:Cortex-M3 steps another core.
    const QStringList core = qEnvironmentVariable("QUELLIN_STEPS_CORE", QStringLiteral("v4T:ARM7TDMI")).split(u':');
    set("arm_architecture", core.value(0));
    set("arm_core_type", core.value(1));
    set("arm_endian", QStringLiteral("Little"));
    const std::uint32_t end = std::uint32_t(std::strtoul(argv[3], nullptr, 16));
    int code = 0;
    {
        QuellinTargetInterface target;
        target.bindToProject(project, QStringLiteral("Debug"));
        try {
            target.connect();
            target.reset(true, false);
            const QString path = QString::fromLocal8Bit(argv[2]);
            ElfDwarfFile file(Path(path), false);
            target.download(&file, path, false);
            ARMRegisters *r = target.registers();
            r->setPc(file.entryPoint());
            for (int i = 4; i < argc && i < 4 + 17; ++i) {
                const std::uint32_t v = std::uint32_t(std::strtoul(argv[i], nullptr, 16));
                if (i - 4 == 16)
                    r->words[ARMRegisterNumber::CPSR] = v;
                else
                    r->setCurrentRegister(i - 4, v);
            }
            for (int steps = 0; steps < 100000; ++steps) {
                for (int n = 0; n < 16; ++n)
                    std::printf("%08x ", r->currentRegister(n));
                std::printf("%08x\n", r->words[ARMRegisterNumber::CPSR]);
                if (r->pc() == end)
                    break;
                // whole instructions: the target's step may stop between the halves of a Thumb BL
                do
                    target.step();
                while (target.core()->core().holdsFirstHalf());
            }
            target.disconnect();
        } catch (const HException &e) {
            std::fprintf(stderr, "%s: %s\n", argv[0], e.message().c_str());
            code = 1;
        }
    }
    system.closeSolution();
    return code;
}
