// The loader channels against fake ARM targets that answer the loader command set word by word:
// the commands on the wire, splitting, the protected range, status texts and mailbox sizes.
#include "LoaderTestSupport.h"

#include "target/ARMCommsChannelMemoryInterface.h"
#include "target/ARMRAMChannelMemoryInterface.h"

#include "foundation/tests/QtPrinters.h"

#include <gtest/gtest.h>

using namespace loadertest;

namespace {

constexpr std::uint32_t Ram = 0x40000000;

std::vector<std::uint8_t> pattern(std::uint32_t count, std::uint8_t seed = 1)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::uint32_t i = 0; i < count; ++i)
        bytes[i] = std::uint8_t(seed + i * 7);
    return bytes;
}

TEST(CommsChannelLoader, CommandsDataAndHandshakesGoOnTheWireAsTheCommandSetSays)
{
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        DCCTarget t;
        t.memory.addRegion(Ram, 0x1000, 0);
        ARMCommsChannelMemoryInterface channel(t, fast);
        const std::uint8_t five[] = {1, 2, 3, 4, 5};
        channel.writeBytes(Ram + 0x10, 5, five);
        EXPECT_EQ(t.sent, (std::vector<std::uint32_t>{80, Ram + 0x10, 0x04030201, 0x05}));
        EXPECT_EQ(t.transfers, QStringList({"w2 t1000", fast ? "w2 nh t1000" : "w2 t1000", "r1 t5000"}));

        t.sent.clear();
        t.transfers.clear();
        std::uint8_t back[5] = {};
        channel.readBytes(Ram + 0x10, 5, back);
        EXPECT_EQ(t.sent, (std::vector<std::uint32_t>{81, Ram + 0x10}));
        EXPECT_EQ(t.transfers, QStringList({"w2 t1000", "r2 t1000", "r1 t5000"}));
        EXPECT_EQ(std::vector<std::uint8_t>(back, back + 5), std::vector<std::uint8_t>(five, five + 5));

        t.transfers.clear();
        channel.fillBytes(Ram, 8, 0x5A);
        EXPECT_TRUE(channel.verifyBytes(Ram, 8, std::vector<std::uint8_t>(8, 0x5A).data()));
        EXPECT_FALSE(channel.verifyBytes(Ram, 8, std::vector<std::uint8_t>(8, 0x5B).data()));
        channel.setParameter(3, 99);
        channel.terminate();
        EXPECT_EQ(t.transfers, QStringList({"w3 t1000", "r1 t60000", "w2 t1000", "r1 t5000", "w2 t1000",
                                            "r1 t5000", "w3 t1000", "r1 t5000", "w1 t1000", "r1 t10000"}));
        EXPECT_EQ(channel.callFunction(0x100, 2, 3, 0, 0, 777), 5u);
        EXPECT_EQ(t.transfers.last(), QStringLiteral("r1 t777"));

        // nothing at all for an empty write
        t.sent.clear();
        channel.writeBytes(Ram, 0, five);
        EXPECT_TRUE(t.sent.empty());
    }
}

TEST(CommsChannelLoader, LongRequestsAreCutIntoCommandsOfAtMost16777215Bytes)
{
    const std::uint32_t max = ARMChannelMemoryInterface::MaximumCommandCount;
    struct Case
    {
        std::uint32_t count;
        std::vector<std::uint32_t> commands;
    } cases[] = {
        {max, {max << 4 | 2}},
        {max + 1, {max << 4 | 2, 1 << 4 | 2}},
    };
    for (const Case &c : cases) {
        DCCTarget t;
        t.memory.addRegion(0, max + 1, 0);
        ARMCommsChannelMemoryInterface channel(t, false);
        channel.fillBytes(0, c.count, 0xEE);
        EXPECT_EQ(t.model.commands, c.commands);
        if (c.commands.size() == 2) {
            EXPECT_EQ(t.sent[4], max); // the second command's address
        }
        EXPECT_EQ(*t.memory.at(c.count - 1, 1), 0xEE);
    }
}

TEST(CommsChannelLoader, StatusesBecomeTheOperationsTexts)
{
    struct Case
    {
        std::uint32_t opcode;
        int status;
        std::string text;
    } cases[] = {
        {0, -2, "Memory write operation failed: memory is locked"},
        {0, -9, "Memory write operation failed"},
        {0, 0, "Memory write operation failed"},
        {1, 0, "Memory read operation failed"},
        {2, -7, "Memory set operation failed: invalid address range"},
        {3, -1, "Memory erase operation failed: operation timed out"},
        {4, -8, "Memory erase all operation failed: invalid parameter"},
        {5, 0, "Server terminate operation failed"},
        {7, -3, "Set parameter operation failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        DCCTarget t;
        t.memory.addRegion(Ram, 0x100, 0);
        t.model.statusOf[c.opcode] = c.status;
        ARMCommsChannelMemoryInterface channel(t, false);
        std::uint8_t bytes[8] = {};
        std::uint32_t start = 0, size = 0;
        const std::function<void()> actions[] = {
            [&] { channel.writeBytes(Ram, 8, bytes); },
            [&] { channel.readBytes(Ram, 8, bytes); },
            [&] { channel.fillBytes(Ram, 8, 0); },
            [&] { channel.eraseBytes(Ram, 8, &start, &size); },
            [&] { channel.eraseAll(); },
            [&] { channel.terminate(); },
            [] {},
            [&] { channel.setParameter(0, 1); },
        };
        EXPECT_EQ(failureOf(actions[c.opcode]), c.text);
    }
}

TEST(CommsChannelLoader, EraseAdvancesByTheEndOfEachErasedSectorMinusTheAddress)
{
    DCCTarget t;
    t.memory.addRegion(0, 0x2000, 0);
    t.model.oneSectorPerErase = true;
    ARMCommsChannelMemoryInterface channel(t, false);
    std::uint32_t start = 0, size = 0;
    channel.eraseBytes(0x500, 0x1000, &start, &size);
    // 0x500 lies in the sector from 0x400: the next command starts at the following sector
    std::vector<std::uint32_t> addresses;
    for (std::size_t i = 0; i + 1 < t.sent.size(); i += 2)
        addresses.push_back(t.sent[i + 1]);
    EXPECT_EQ(addresses, (std::vector<std::uint32_t>{0x500, 0x800, 0xC00, 0x1000, 0x1400}));
    EXPECT_EQ(t.model.commands.front(), 0x1000u << 4 | 3);
    EXPECT_EQ(t.model.commands.back(), 0x100u << 4 | 3);
    EXPECT_EQ(start, 0x400u);
    EXPECT_EQ(size, 0x1400u);
}

TEST(CommsChannelLoader, AnErasedAreaThatEndsBelowTheAddressStillAdvancesTheErase)
{
    DCCTarget t;
    t.model.statusOf[3] = 1; // extended reply of status 1 with an empty area at 0
    ARMCommsChannelMemoryInterface channel(t, false);
    std::uint32_t start = 1, size = 1;
    channel.eraseBytes(0x500, 0x100, &start, &size);
    EXPECT_EQ(t.model.commands, (std::vector<std::uint32_t>{0x100 << 4 | 3}));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(size, 0u);
}

TEST(CommsChannelLoader, DecliningEraseAllSendsNothing)
{
    DCCTarget t;
    ARMCommsChannelMemoryInterface channel(t, false);
    ARMChannelMemoryInterface::setEraseAllConfirmation([] { return false; });
    EXPECT_EQ(failureOf([&] { channel.eraseAll(); }), "Erase all cancelled");
    ARMChannelMemoryInterface::setEraseAllConfirmation({});
    EXPECT_TRUE(t.sent.empty());
    channel.eraseAll();
    EXPECT_EQ(t.transfers, QStringList({"w1 t1000", "r1 t60000"}));
}

// The protected range [start, end) is half-open: its copy holds end - start bytes, and flushing it
// never writes the byte at end, which the loader may have programmed meanwhile.
TEST(LoaderChannel, TheProtectedRangeIsHalfOpenAndTheByteAfterItIsNeverWrittenBack)
{
    DCCTarget t;
    t.memory.addRegion(Ram, 0x400, 0xAA);
    ARMCommsChannelMemoryInterface channel(t, false);
    const std::uint32_t start = Ram + 0x100, end = Ram + 0x200;
    channel.setProtectedRange(start, end);
    EXPECT_FALSE(channel.protectedDirty());

    // a write from below the range to past it: the lower and upper parts go to the loader
    const std::vector<std::uint8_t> data = pattern(0x120);
    channel.writeBytes(Ram + 0xF0, 0x120, data.data());
    EXPECT_EQ(t.model.commands, (std::vector<std::uint32_t>{0x10 << 4, 0x10 << 4}));
    EXPECT_TRUE(channel.protectedDirty());
    EXPECT_EQ(*t.memory.at(start, 1), 0xAA);          // not yet on the target
    EXPECT_EQ(*t.memory.at(end, 1), data[0x110]);     // the loader wrote the byte after the range

    // reads and verifies inside the range see the copy
    std::vector<std::uint8_t> back(0x120);
    channel.readBytes(Ram + 0xF0, 0x120, back.data());
    EXPECT_EQ(back, data);
    EXPECT_TRUE(channel.verifyBytes(Ram + 0xF0, 0x120, data.data()));
    std::vector<std::uint8_t> wrong = data;
    wrong[0x50] ^= 1;
    EXPECT_FALSE(channel.verifyBytes(Ram + 0xF0, 0x120, wrong.data()));

    // the loader changes the byte after the range; flushing must leave it alone
    *t.memory.at(end, 1) = 0x42;
    *t.memory.at(start - 1, 1) = 0x43;
    channel.flushProtectedRange();
    EXPECT_FALSE(channel.protectedDirty());
    EXPECT_EQ(std::vector<std::uint8_t>(t.memory.at(start, 0x100), t.memory.at(start, 0x100) + 0x100),
              std::vector<std::uint8_t>(data.begin() + 0x10, data.begin() + 0x110));
    EXPECT_EQ(*t.memory.at(end, 1), 0x42);
    EXPECT_EQ(*t.memory.at(start - 1, 1), 0x43);

    // a fill inside the range goes to the copy; an empty range keeps no copy
    channel.fillBytes(start, 4, 0x11);
    EXPECT_TRUE(channel.protectedDirty());
    channel.setProtectedRange(end, end); // writes the pending copy first
    EXPECT_EQ(*t.memory.at(start, 1), 0x11);
    EXPECT_FALSE(channel.hasProtectedCopy());
}

TEST(RAMMailboxLoader, CommandsAreWrittenToTheMailboxAndTheLoaderResumesAfterItsStopWord)
{
    const std::uint32_t mailbox = Ram + 0x1000, stop = Ram + 0x80;
    MailboxTarget t(mailbox, 1024, stop);
    t.memory.addRegion(Ram, 0x1000, 0);
    t.memory.addRegion(0x1000, 0x1000, 0);
    ARMRAMChannelMemoryInterface channel(mailbox, 1024, t);
    channel.init(Ram, true, 0x1234);
    EXPECT_EQ(channel.resumeAddress(), stop + 4);
    EXPECT_EQ(t.model.commands, (std::vector<std::uint32_t>{7}));

    // 5 bytes: count word 80, the address, two data words, the fifth byte alone in the second
    t.wordCounts.clear();
    t.model.commands.clear();
    const std::uint8_t five[] = {1, 2, 3, 4, 5};
    channel.writeBytes(Ram + 0x200, 5, five);
    EXPECT_EQ(t.wordCounts, (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(t.model.commands, (std::vector<std::uint32_t>{80}));
    EXPECT_EQ(std::vector<std::uint8_t>(t.memory.at(Ram + 0x200, 5), t.memory.at(Ram + 0x200, 5) + 5),
              std::vector<std::uint8_t>(five, five + 5));

    // 3000 bytes through a 1024-byte mailbox: 1016, 1016 and 968
    t.model.commands.clear();
    const std::vector<std::uint8_t> data = pattern(3000);
    channel.writeBytes(0x1000, 3000, data.data());
    EXPECT_EQ(t.model.commands, (std::vector<std::uint32_t>{1016 << 4, 1016 << 4, 968 << 4}));
    std::vector<std::uint8_t> back(3000);
    t.model.commands.clear();
    channel.readBytes(0x1000, 3000, back.data());
    EXPECT_EQ(back, data);
    EXPECT_EQ(t.model.commands, (std::vector<std::uint32_t>{1020 << 4 | 1, 1020 << 4 | 1, 960 << 4 | 1}));
    EXPECT_TRUE(channel.verifyBytes(0x1000, 3000, data.data()));

    std::uint32_t start = 0, size = 0;
    channel.eraseBytes(0x1100, 0x10, &start, &size);
    EXPECT_EQ(start, 0x1000u);
    EXPECT_EQ(size, 0x400u);
    EXPECT_EQ(*t.memory.at(0x1100, 1), 0xFF);
    channel.terminate();
    EXPECT_EQ(t.model.commands.back(), 5u);
    // every run started from the resume address
    EXPECT_EQ(t.registers()->pc(), stop);
}

TEST(RAMMailboxLoader, TheStopWatchpointIsProgrammedOnARM7CoresOnly)
{
    for (auto type : {ARMTargetInterface::ARM7DI, ARMTargetInterface::ARM7TDI, ARMTargetInterface::ARM9TDI,
                      ARMTargetInterface::ADIv5}) {
        MailboxTarget t(Ram, 64, Ram + 0x100);
        t.setDebugInterfaceType(type);
        ARMRAMChannelMemoryInterface channel(Ram, 64, t);
        channel.init(Ram + 0x80, false, 0);
        const bool arm7 = type == ARMTargetInterface::ARM7DI || type == ARMTargetInterface::ARM7TDI;
        EXPECT_EQ(t.watchpoints, arm7 ? QStringList{"0 0 ffffffff dfffdfff 0 100 fffffff7"} : QStringList{});
    }
}

TEST(RAMMailboxLoader, AMailboxTooSmallForACommandOrEndingBelowItsStartIsRefused)
{
    MailboxTarget t(Ram, 64, Ram + 0x100);
    struct Case
    {
        std::uint32_t start, end;
        bool accepted;
    } cases[] = {
        {Ram + 0x100, Ram + 0x80, false}, // end below start: no wrapped length
        {Ram, Ram, false},
        {Ram, Ram + 12, false},           // no room for an erase reply
        {Ram, Ram + 19, true},            // 16 usable bytes
        {Ram, Ram + 64, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.end - c.start);
        const std::string text = failureOf([&] { ARMRAMChannelMemoryInterface::fromBounds(c.start, c.end, t); });
        EXPECT_EQ(text, c.accepted ? "no failure" : "Loader communication buffer too small");
    }
    // the smallest mailbox still carries a write of one word per command
    ARMRAMChannelMemoryInterface channel(Ram, 16, t);
    t.memory.addRegion(0x1000, 0x100, 0);
    channel.init(Ram + 0x80, false, 0);
    const std::vector<std::uint8_t> data = pattern(10);
    channel.writeBytes(0x1000, 10, data.data());
    EXPECT_EQ(t.model.commands, (std::vector<std::uint32_t>{8 << 4, 2 << 4}));
}

TEST(RAMMailboxLoader, ALoaderThatNeverStopsFailsToInitialize)
{
    MailboxTarget t(Ram, 64, Ram + 0x100);
    t.stops = false;
    ARMRAMChannelMemoryInterface channel(Ram, 64, t);
    EXPECT_EQ(failureOf([&] { channel.init(Ram + 0x80, false, 0); }), "Loader has not initialized correctly.");
}

} // namespace
