#pragma once

#include "build/ARMBuildSystem.h"
#include "ide/windows/targets/ElfDwarfKestrunWindow.h"
#include "project/ARMProjectSystem.h"

class ARMDebugger;
class EnvironmentPropertyValue;
class LoadFileInterface;

// The IDE's main window for ARM targets: it makes the ARM project and build systems, the ARM debugger
// and the EmbeddedICE, ETM and ETB register windows, reads ELF executables with the ARM symbol kinds,
// disassembles their sections with the ARM disassembler and sets the target's byte order from the
// project.
class ARMKestrunWindow : public ElfDwarfKestrunWindow, public BlockDisassembler
{
    Q_OBJECT
    // The product's windows derived from this one keep their session under this class's name.
    Q_CLASSINFO("SessionElement", "ARMKestrunWindow")

public:
    ARMKestrunWindow();
    ~ARMKestrunWindow() override;

    ObjectFileInterface *createObjectFileInterface(const Path &path) override;
    void disassembleSection(ElfDwarfFile &file, const ElfSection &section, QStringList &lines,
                            LineAddressTable &table) override;
    // The block of bytes from start, without labels or source lines.
    void disassembleBlock(std::uint32_t start, std::uint32_t size, const std::uint8_t *data, QStringList &lines,
                          LineAddressTable &table) override;
    static QString exceptionNames() { return QStringLiteral("IRQ;FIQ;SWI"); }
    ARMDebugger *debugger() const { return m_debugger; }

    // Whether the project's "arm_endian" text makes the target big-endian: "Big" in any case.
    static bool isBigEndianText(const QString &text);
    // The load-file format names the build system offers: the factory's, in the order they were
    // registered (the ELF format last).
    static QStringList loadFileFormatNames();

protected slots:
    void onUsingLoadFile(LoadFileInterface *file);
    // The release 1.5 settings: the build system's compatibility, the directory macros ($(VeskDir)
    // and the others name the 1.5 installation while it is on) and the open solution read again.
    void use_1_5_changed(EnvironmentPropertyValue *value);

private:
    // The program's project and build systems and its debugger, made with the window.
    ARMProjectSystem m_projectSystem;
    ARMBuildSystem m_buildSystem{loadFileFormatNames()};
    ARMDebugger *m_debugger;
};
