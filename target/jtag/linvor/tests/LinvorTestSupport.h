#pragma once
// What the Linvor tests share: the boards behind the emulated adapters and the message of a failure.

#include "foundation/HException.h"

#include <QString>

#include <functional>
#include <string>

inline QString linvorArm7Board()
{
    return QStringLiteral("arm7:" KESTRUN_STAGE_DIR "/targets/Generic_ARM7TDMI/Generic_ARM7TDMI_MemorySimulation.so");
}

inline QString linvorCortexM3Board()
{
    return QStringLiteral("cm3:" KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so");
}

// The message of the error action throws, or "(no error)".
inline std::string linvorFailureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const HException &e) {
        return e.message();
    }
    return "(no error)";
}
