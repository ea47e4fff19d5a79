#pragma once

#include "target/TargetMemoryInterface.h"

#include <cstdint>

// Target memory reached through a loader program running on the target: erase, program and verify
// happen on the target. The loader kinds (comms channel, RAM mailbox, RPC) derive from it.
class ARMChannelMemoryInterface : public TargetMemoryInterface
{
public:
    explicit ARMChannelMemoryInterface(bool bigEndian) : TargetMemoryInterface(bigEndian, 4, true) {}

    // Starts the loader at its entry point, with its parameter when one was given.
    virtual void init(std::uint32_t entryPoint, bool hasParameter, std::uint32_t parameter) = 0;
    // Tells the loader to end.
    virtual void terminate() = 0;
    // The loader's own memory [start, end): bytes of the program that fall there are kept on the
    // host and written by flushProtectedRange once the loader has ended.
    virtual void setProtectedRange(std::uint32_t start, std::uint32_t end)
    {
        m_protectedStart = start;
        m_protectedEnd = end;
    }
    virtual void flushProtectedRange() {}

protected:
    std::uint32_t m_protectedStart = 0;
    std::uint32_t m_protectedEnd = 0;
};
