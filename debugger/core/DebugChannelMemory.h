#pragma once

#include "target/TargetMemoryInterface.h"

class ARMTargetInterface;

// The program's memory while it serves a debug I/O request over the debug comms channel: the
// program's channel server reads and writes for the host until it is told to end the request.
// Commands: (count << 4 | 0) write, (count << 4 | 1) read, 5 terminate, 10 release; each but release
// is answered with 1 when done.
class DebugChannelMemory : public TargetMemoryInterface
{
public:
    explicit DebugChannelMemory(ARMTargetInterface &target);

    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    std::uint32_t maximumReadBlockSize() const override { return ChunkBytes; }
    std::uint32_t maximumReadBytesSize() const override { return ChunkBytes; }
    std::uint32_t maximumWriteBytesSize() const override { return ChunkBytes; }

    // Ends the request: throws "Server terminate operation failed" without the answer in 10 s.
    void terminate();
    // Lets a program that asked for a break go on.
    void release();

    static constexpr std::uint32_t ChunkBytes = 1024;

private:
    void expectDone(int timeout, const char *failure);

    ARMTargetInterface &m_target;
};
