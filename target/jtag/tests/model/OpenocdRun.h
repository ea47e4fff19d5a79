#pragma once

#include <QString>

#include <cstdint>

// openocd (the Debian package, run as a child process) over the remote bit-bang server: the
// adapter lines, the servers it would open switched off (tests run side by side), the commands,
// then shutdown. Returns everything it printed; exitCode gets its status.
QString runOpenocdOverBitbang(std::uint16_t port, const QString &commands, int *exitCode = nullptr);

// The values openocd printed for "reg NAME" ("name (/32): 0x..."), oldest first.
QStringList openocdRegisterValues(const QString &log, const QString &name);

// Configuration of ModelledBoard's chain: the three TAPs, then each core as a target
// ("arm7.core", and "cm3.cpu" over the DAP "cm3.dapx").
extern const char openocdThreeTaps[];
extern const char openocdArm7Target[];
extern const char openocdCortexM3Target[];
