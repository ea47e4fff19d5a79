/*
 * Drives a running loader by passing words through the debug comms channel. An operation sends a
 * command word with its operands, moves any data, and then takes the loader's reply; a status of 1
 * means success, while crc32 and callFunction get a value instead. Both sides must agree on the
 * number and order of words, because a word left unread would be taken as the answer to the next
 * command. init has to come first, since it starts the loader that answers the rest.
 */
#include "target/ARMCommsChannelMemoryInterface.h"

#include "target/ARMTargetInterface.h"

#include "foundation/HException.h"

#include <algorithm>
#include <vector>

ARMCommsChannelMemoryInterface::ARMCommsChannelMemoryInterface(ARMTargetInterface &target, bool fast)
    : ARMChannelMemoryInterface(target), m_fast(fast)
{
}

void ARMCommsChannelMemoryInterface::send(std::initializer_list<std::uint32_t> words, int timeout)
{
    const std::vector<std::uint32_t> list(words);
    target().writeDCC(std::uint32_t(list.size()), list.data(), timeout, false);
}

std::uint32_t ARMCommsChannelMemoryInterface::receive(int timeout)
{
    std::uint32_t word = 0;
    target().readDCC(1, &word, timeout);
    return word;
}

void ARMCommsChannelMemoryInterface::init(std::uint32_t entryPoint, bool hasParameter, std::uint32_t parameter)
{
    // The core must be running before the parameter is sent, as the loader itself takes the
    // command and replies. Without a parameter no reply is awaited here, so the first later
    // command is the first exchange.
    target().goFrom(entryPoint);
    if (hasParameter)
        setParameter(0, parameter);
}

void ARMCommsChannelMemoryInterface::terminate()
{
    send({OpTerminate}, 1000);
    if (receive(10000) != 1)
        throw HException("Server terminate operation failed");
}

void ARMCommsChannelMemoryInterface::setParameter(std::uint32_t number, std::uint32_t value)
{
    send({OpSetParameter, number, value}, 1000);
    if (receive(5000) != 1)
        throw HException("Set parameter operation failed");
}

void ARMCommsChannelMemoryInterface::write(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    while (count > 0) {
        // The count field of a command has 24 bits, so 0x1000000 bytes go as one command of
        // 0xFFFFFF and one of 1. A count of 0 sends nothing.
        const std::uint32_t step = std::min(count, MaximumCommandCount);
        send({commandWord(OpWrite, step), address}, 1000);
        target().writeDCCBytes(step, data, 1000, m_fast);
        // One status answers the command and all its data, so it is read after the last data word.
        const std::uint32_t status = receive(5000);
        if (status != 1)
            throwLoaderError("Memory write operation failed", int(status));
        address += step;
        data += step;
        count -= step;
    }
}

void ARMCommsChannelMemoryInterface::read(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    while (count > 0) {
        const std::uint32_t step = std::min(count, MaximumCommandCount);
        send({commandWord(OpRead, step), address}, 1000);
        // The data arrive ahead of the status, so a failed read may already have changed the
        // caller's buffer.
        target().readDCCBytes(step, data, 1000);
        if (receive(5000) != 1)
            throw HException("Memory read operation failed");
        address += step;
        data += step;
        count -= step;
    }
}

void ARMCommsChannelMemoryInterface::fill(std::uint32_t address, std::uint32_t count, std::uint8_t value)
{
    while (count > 0) {
        const std::uint32_t step = std::min(count, MaximumCommandCount);
        // The command word joins count and opcode: filling 0x100 bytes sends 0x1002, then the
        // address, then the value in a word of its own.
        send({commandWord(OpFill, step), address, value}, 1000);
        const std::uint32_t status = receive(60000);
        if (status != 1)
            throwLoaderError("Memory set operation failed", int(status));
        address += step;
        count -= step;
    }
}

void ARMCommsChannelMemoryInterface::erase(std::uint32_t address, std::uint32_t count, std::uint32_t &erasedStart,
                                           std::uint32_t &erasedCount)
{
    eraseByCommands(address, count, MaximumCommandCount, erasedStart, erasedCount,
                    [this](std::uint32_t at, std::uint32_t step) {
                        send({commandWord(OpErase, step), at}, 5000);
                        EraseReply reply;
                        reply.first = receive(15000);
                        // A first word above 1 announces three more. They must be taken here to
                        // keep the channel in step, and after 0 or 1 they must not be waited for.
                        if (reply.first > 1) {
                            std::uint32_t words[3];
                            target().readDCC(3, words, 5000);
                            reply.status = words[0];
                            reply.start = words[1];
                            reply.size = words[2];
                        }
                        return reply;
                    });
}

bool ARMCommsChannelMemoryInterface::crc32(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    while (count > 0) {
        const std::uint32_t step = std::min(count, MaximumCommandCount);
        send({commandWord(OpCrc32, step), address}, 1000);
        // Computed after the command is sent, so host and target work at the same time. The scope
        // operator is needed because the member function hides the global one.
        const std::uint32_t expected = ::crc32(data, step);
        // The reply has been consumed even on a mismatch, so the channel stays usable when the
        // remaining steps are skipped.
        if (receive(5000) != expected)
            return false;
        address += step;
        data += step;
        count -= step;
    }
    return true;
}

void ARMCommsChannelMemoryInterface::eraseAll()
{
    // Asked before anything is sent; declining throws and leaves the target untouched.
    confirmEraseAll();
    send({OpEraseAll}, 1000);
    const std::uint32_t status = receive(int(target().loaderEraseAllTimeout()));
    if (status != 1)
        throwLoaderError("Memory erase all operation failed", int(status));
}

std::uint32_t ARMCommsChannelMemoryInterface::callFunction(std::uint32_t function, std::uint32_t a0, std::uint32_t a1,
                                                           std::uint32_t a2, std::uint32_t a3, int timeout)
{
    send({OpCallFunction, function, a0, a1, a2, a3}, 1000);
    // The word is the function's own result, so it is returned without a check for status 1.
    return receive(timeout);
}

void ARMCommsChannelMemoryInterface::releaseAfterBreak()
{
    // No reply is read for this command.
    send({OpReleaseAfterBreak}, 1000);
}
