#include "debugger/breakpoints/ADIv5Breakpoint.h"
#include "debugger/breakpoints/ARMDIHardwareBreakpoint.h"
#include "debugger/breakpoints/ARMDISoftwareBreakpoint.h"
#include "debugger/breakpoints/ARMSoftwareBreakpoint.h"
#include "debugger/breakpoints/ARMXScaleBreakpoint.h"
#include "debugger/breakpoints/HardwareUnit.h"
#include "debugger/breakpoints/JTAGBreakpointFactory.h"

#include "debugger/base/ARMBreakpointSet.h"

#include "BreakpointTestFakes.h"

#include "foundation/tests/FailureText.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <memory>

using namespace fakes;
namespace F = BreakpointFlag;

namespace {

// Every test starts a debug session with all units free.
class HardwareBreakpointTest : public ::testing::Test
{
protected:
    void SetUp() override { HardwareUnit::resetAll(); }
    void TearDown() override { HardwareUnit::resetAll(); }
};

// --- EmbeddedICE ---------------------------------------------------------------------------------------

TEST_F(HardwareBreakpointTest, EmbeddedICEControlFollowsTheAccessKinds)
{
    struct Row
    {
        std::uint32_t flags, value, mask;
    };
    const Row rows[] = {
        {F::Execute, 0x100, 0xFFFFFFF7},
        {F::DataRead, 0x108, 0xFFFFFFF6},
        {F::DataWrite, 0x109, 0xFFFFFFF6},
        {F::DataRead | F::DataWrite, 0x108, 0xFFFFFFF7},
        {F::Execute | F::DataRead, 0x100, 0xFFFFFFFE},
        {F::Execute | F::DataWrite, 0x101, 0xFFFFFFFE},
        {F::Execute | F::DataRead | F::DataWrite, 0x100, 0xFFFFFFFF},
    };
    FakeARMDI di;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.flags);
        ARMDIHardwareBreakpoint b(&di, 0x1000, 4, 0, 0xFFFFFFFF, 0, r.flags);
        EXPECT_EQ(b.controlValue(), r.value);
        EXPECT_EQ(b.controlMask(), r.mask);
    }
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ARMDIHardwareBreakpoint b(&di, 0x1000, 4, 0, 0xFFFFFFFF, 0, F::Internal); }),
              "Breakpoint must be execute, data read or data write");
    EXPECT_EQ(HardwareUnit::mask(HardwareUnit::Instruction), 0u) << "a refused breakpoint holds no unit";
}

TEST_F(HardwareBreakpointTest, EmbeddedICERangesArePowersOfTwoAlignedToTheirLength)
{
    FakeARMDI di;
    const QString lengthText = QStringLiteral("Invalid ranged hardware breakpoint length");
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ARMDIHardwareBreakpoint b(&di, 0x1000, 6, 0, 0xFFFFFFFF, 0, F::DataWrite); }),
              lengthText);
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ARMDIHardwareBreakpoint b(&di, 0x1000, 0, 0, 0xFFFFFFFF, 0, F::DataWrite); }),
              lengthText);
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ARMDIHardwareBreakpoint b(&di, 0x1004, 8, 0, 0xFFFFFFFF, 0, F::DataWrite); }),
              "Invalid ranged hardware breakpoint address");
    EXPECT_EQ(ARMDIHardwareBreakpoint(&di, 0x1000, 8, 0, 0xFFFFFFFF, 0, F::Execute).addressMask(), 7u);
    EXPECT_EQ(ARMDIHardwareBreakpoint(&di, 0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute | F::ARMCode).addressMask(), 3u);
    EXPECT_EQ(ARMDIHardwareBreakpoint(&di, 0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute).addressMask(), 1u);
    EXPECT_EQ(ARMDIHardwareBreakpoint(&di, 0x1000, 4, 0, 0xFFFFFFFF, 0, F::DataRead).addressMask(), 3u);
}

TEST_F(HardwareBreakpointTest, EmbeddedICEHasTwoUnitsAndAFreedOneIsTakenAgain)
{
    FakeARMDI di;
    auto first = std::make_unique<ARMDIHardwareBreakpoint>(&di, 0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute);
    ARMDIHardwareBreakpoint second(&di, 0x2000, 1, 0, 0xFFFFFFFF, 0, F::Execute);
    EXPECT_EQ(first->unit(), 0);
    EXPECT_EQ(second.unit(), 1);
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ARMDIHardwareBreakpoint b(&di, 0x3000, 1, 0, 0xFFFFFFFF, 0, F::Execute); }),
              "Not enough hardware breakpoints");
    first.reset();
    ARMDIHardwareBreakpoint third(&di, 0x3000, 1, 0, 0xFFFFFFFF, 0, F::Execute);
    EXPECT_EQ(third.unit(), 0);
}

TEST_F(HardwareBreakpointTest, EmbeddedICEUnitIsProgrammedAtResumeAndClearedByRemove)
{
    FakeARMDI di;
    ARMDIHardwareBreakpoint b(&di, 0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute | F::ARMCode);
    b.insert(0x1000); // resuming at the breakpoint: not programmed
    EXPECT_TRUE(di.units.isEmpty());
    EXPECT_TRUE(b.isAt(0x1002));
    EXPECT_FALSE(b.isAt(0x1004));
    b.insert(0x2000);
    b.suspend();
    b.remove();
    EXPECT_EQ(di.units, QStringList({"0: 00001000 00000003 00000000 ffffffff 00000100 fffffff7",
                                     "0: 00000000 00000000 00000000 00000000 00000000 00000000"}));
    ARMDIHardwareBreakpoint watch(&di, 0x2000, 4, 5, 0, 0, F::DataWrite);
    EXPECT_FALSE(watch.isAt(0x2000)) << "a data condition never stops at once";
}

TEST_F(HardwareBreakpointTest, ChainingAUnitOneBreakpointToUnitZeroSwapsTheirUnits)
{
    FakeARMDI di;
    auto first = std::make_unique<ARMDIHardwareBreakpoint>(&di, 0x2000, 4, 7, 0, 0, F::DataWrite);
    ARMDIHardwareBreakpoint second(&di, 0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute);
    ASSERT_EQ(second.unit(), 1);
    second.chain(first.get());
    EXPECT_EQ(second.unit(), 0);
    EXPECT_EQ(first->unit(), 1);
    EXPECT_EQ(first->controlValue(), 0x009u) << "the partner no longer stops by itself";
    EXPECT_EQ(second.controlValue(), 0x140u);
    EXPECT_EQ(second.controlMask(), 0xFFFFFFB7u);
    second.chain(nullptr);
    EXPECT_EQ(first->controlValue(), 0x109u);
    EXPECT_EQ(second.controlValue(), 0x100u);
    EXPECT_EQ(second.controlMask(), 0xFFFFFFF7u);
    second.chain(first.get());
    first.reset(); // the partner goes away: the chain is undone, nothing dangles
    EXPECT_EQ(second.partner(), nullptr);
    EXPECT_EQ(second.controlValue(), 0x100u);
    second.chain(nullptr);

    auto third = std::make_unique<ARMDIHardwareBreakpoint>(&di, 0x3000, 1, 0, 0xFFFFFFFF, 0, F::Execute);
    third->chain(&second);
    EXPECT_EQ(second.controlValue(), 0x000u);
    third.reset(); // the chaining one goes away: its partner stops by itself again
    EXPECT_EQ(second.controlValue(), 0x100u);
    di.units.clear();
    second.insert(0x5000);
    EXPECT_EQ(di.units, QStringList{"1: 00001000 00000001 00000000 ffffffff 00000100 fffffff7"});
}

TEST_F(HardwareBreakpointTest, HardwareChainingRefusesOtherKinds)
{
    FakeARMDI di;
    FakeXScale xs;
    ARMDIHardwareBreakpoint b(&di, 0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute);
    ARMXScaleInstructionBreakpoint x(&xs, 0x1000, 0, F::Execute);
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { b.chain(&x); }),
              "Hardware breakpoint chaining requires both breakpoints to be hardware");
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { x.chain(&b); }), "Chaining not supported with hardware breakpoints");
}

// --- XScale --------------------------------------------------------------------------------------------

TEST_F(HardwareBreakpointTest, XScaleInstructionBreakpointsWriteTheirIBCR)
{
    FakeXScale xs;
    ARMXScaleInstructionBreakpoint a(&xs, 0x8000, 0, F::Execute | F::ARMCode);
    ARMXScaleInstructionBreakpoint b(&xs, 0x9000, 0, F::Execute | F::ARMCode);
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ARMXScaleInstructionBreakpoint c(&xs, 0xA000, 0, F::Execute); }),
              "Not enough hardware instruction breakpoints");
    a.insert(0x8000); // at the PC: left out
    b.insert(0x8000);
    a.suspend();
    b.suspend();
    a.remove();
    EXPECT_EQ(xs.registers, QStringList({"1=00009001", "0=00000000", "1=00000000"}));
    EXPECT_TRUE(a.isAt(0x8000));
    EXPECT_EQ(a.length(), 1u);
}

TEST_F(HardwareBreakpointTest, XScaleDataBreakpointsShareTheDBCONShadow)
{
    FakeXScale xs;
    EXPECT_EQ(ARMXScaleDataBreakpoint(&xs, 0, 0, F::DataRead).accessCode(), 3u);
    ARMXScaleDataBreakpoint w(&xs, 0x100, 0, F::DataWrite);
    ARMXScaleDataBreakpoint rw(&xs, 0x200, 0, F::DataRead | F::DataWrite);
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ARMXScaleDataBreakpoint c(&xs, 0x300, 0, F::DataRead); }),
              "Not enough hardware data breakpoints");
    EXPECT_EQ(w.accessCode(), 1u);
    EXPECT_EQ(rw.accessCode(), 2u);
    w.insert(0);
    rw.insert(0);
    w.suspend();
    rw.suspend();
    EXPECT_EQ(xs.registers, QStringList({"2=00000100", "4=00000001", "3=00000200", "4=00000009", "4=00000008",
                                         "4=00000000"}));
    EXPECT_FALSE(w.isAt(0x100));
    EXPECT_TRUE(w.isHardwareDataBreakpoint());
}

// --- Cortex-M FPB and DWT ------------------------------------------------------------------------------

TEST_F(HardwareBreakpointTest, FPBComparatorsMatchTheHalfwordOfTheirAddress)
{
    FakeADIv5 adi;
    ADIv5InstructionBreakpoint high(&adi, 0x102, 0, F::Execute);
    ADIv5InstructionBreakpoint low(&adi, 0x200, 0, F::Execute);
    high.insert(0x500);
    low.insert(0x200); // at the PC: left out
    low.insert(0x500);
    high.suspend();
    low.remove();
    EXPECT_EQ(adi.log.writes, QStringList({"e0002008=80000103", "e000200c=40000201", "e0002008=00000000",
                                           "e000200c=00000000"}));
    std::vector<std::unique_ptr<ADIv5InstructionBreakpoint>> more;
    for (int i = 0; i < 4; ++i)
        more.push_back(std::make_unique<ADIv5InstructionBreakpoint>(&adi, 0x300 + 2 * i, 0, F::Execute));
    EXPECT_EQ(more.back()->unit(), 5);
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ADIv5InstructionBreakpoint b(&adi, 0x400, 0, F::Execute); }),
              "Not enough hardware instruction breakpoints");
}

TEST_F(HardwareBreakpointTest, DWTComparatorsWatchAlignedPowerOfTwoRanges)
{
    FakeADIv5 adi;
    struct Row
    {
        std::uint32_t flags, function;
    };
    const Row rows[] = {{F::DataRead, 5}, {F::DataWrite, 6}, {F::DataRead | F::DataWrite, 7}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.function);
        adi.log.writes.clear();
        ADIv5DataBreakpoint b(&adi, 0x20000000, 4, 0, r.flags);
        EXPECT_EQ(b.length(), 1u);
        b.insert(0);
        b.suspend();
        EXPECT_EQ(adi.log.writes, QStringList({"e0001020=20000000", "e0001024=00000002",
                                               QStringLiteral("e0001028=%1").arg(hex(r.function)),
                                               "e0001028=00000000"}));
    }
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ADIv5DataBreakpoint b(&adi, 0x20000000, 3, 0, F::DataRead); }),
              "Invalid ranged hardware breakpoint length");
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ADIv5DataBreakpoint b(&adi, 0x20000002, 4, 0, F::DataRead); }),
              "Invalid ranged hardware breakpoint address");
    std::vector<std::unique_ptr<ADIv5DataBreakpoint>> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(std::make_unique<ADIv5DataBreakpoint>(&adi, 0x20000000 + 8 * i, 8, 0, F::DataWrite));
    EXPECT_EQ(four[3]->unit(), 3);
    EXPECT_EQ(four[3]->sizeExponent(), 3u);
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ADIv5DataBreakpoint b(&adi, 0x20000100, 4, 0, F::DataWrite); }),
              "Not enough hardware data breakpoints");
}

// --- Kind selection ------------------------------------------------------------------------------------

TEST_F(HardwareBreakpointTest, JTAGTargetsChooseTheKindByDebugInterfaceType)
{
    FakeARMDI di;
    FakeXScale xs;
    FakeADIv5 adi;
    ByteMemory memory(0x0, 0x1000);
    ByteMemory ram(0x20000000, 0x1000);
    struct Row
    {
        int type;
        ARMDebugInterface *port;
        TargetMemoryInterface *memory;
        std::uint32_t start, flags;
        bool hardware;
        const char *kind;
    };
    const Row rows[] = {
        {0, &di, &memory, 0x100, F::Execute, true, "ARMDIHardwareBreakpoint"},
        {2, &di, &memory, 0x100, F::Execute, false, "ARMDISoftwareBreakpoint"},
        {3, &xs, &memory, 0x100, F::Execute, true, "ARMXScaleInstructionBreakpoint"},
        {4, &xs, &memory, 0x100, F::DataWrite, true, "ARMXScaleDataBreakpoint"},
        {4, &xs, &memory, 0x100, F::Execute, false, "ARMArch5SoftwareBreakpoint"},
        {5, &adi, &memory, 0x102, F::Execute, true, "ADIv5InstructionBreakpoint"},
        {5, &adi, &ram, 0x20000100, F::Execute, true, "ARMArch5SoftwareBreakpoint"},
        {5, &adi, &ram, 0x20000100, F::DataRead, true, "ADIv5DataBreakpoint"},
        {5, &adi, &memory, 0x102, F::Execute, false, "ARMArch5SoftwareBreakpoint"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.kind);
        std::unique_ptr<ARMBreakpoint> b =
            createJTAGBreakpoint(r.type, r.port, r.start, 1, 0, 0xFFFFFFFF, 0, r.flags, r.hardware, r.memory);
        const QString name = QString::fromLatin1(typeid(*b).name());
        EXPECT_TRUE(name.endsWith(QLatin1String(r.kind))) << name.toStdString();
        EXPECT_EQ(b->addressText(), QStringLiteral("0x%1").arg(r.start, 0, 16));
    }
}

// --- Releasing units --------------------------------------------------------------------------------------

TEST_F(HardwareBreakpointTest, RemovingAllBreakpointsReleasesEachUnitOnce)
{
    FakeARMDI di;
    FakeADIv5 adi;
    {
        ARMBreakpointSet set;
        set.add(new ARMDIHardwareBreakpoint(&di, 0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute));
        set.add(new ARMDIHardwareBreakpoint(&di, 0x2000, 4, 0, 0xFFFFFFFF, 0, F::DataWrite));
        set.add(new ADIv5DataBreakpoint(&adi, 0x20000000, 4, 0, F::DataRead));
        set.removeAll(false);
        EXPECT_EQ(di.units.size(), 2) << "each unit cleared once";
        EXPECT_EQ(HardwareUnit::mask(HardwareUnit::Instruction), 0u);
        EXPECT_EQ(HardwareUnit::mask(HardwareUnit::Data), 0u);
        HardwareUnit::resetAll();
    }
    EXPECT_EQ(HardwareUnit::mask(HardwareUnit::Instruction), 0u);
}

TEST_F(HardwareBreakpointTest, BreakpointsOfADisconnectedTargetDoNotFreeTheNextSessionsUnits)
{
    FakeARMDI oldPort, newPort;
    auto oldSet = std::make_unique<ARMBreakpointSet>();
    oldSet->add(new ARMDIHardwareBreakpoint(&oldPort, 0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute));
    oldSet->add(new ARMDIHardwareBreakpoint(&oldPort, 0x2000, 1, 0, 0xFFFFFFFF, 0, F::Execute));
    // The target was disconnected: the session ends without taking its breakpoints out.
    HardwareUnit::resetAll();
    ARMDIHardwareBreakpoint a(&newPort, 0x3000, 1, 0, 0xFFFFFFFF, 0, F::Execute);
    auto b = std::make_unique<ARMDIHardwareBreakpoint>(&newPort, 0x4000, 1, 0, 0xFFFFFFFF, 0, F::Execute);
    EXPECT_EQ(a.unit(), 0);
    EXPECT_EQ(b->unit(), 1);
    oldPort.log.disconnected = true;
    oldSet.reset(); // the old target goes away at last and deletes its breakpoints
    EXPECT_EQ(HardwareUnit::mask(HardwareUnit::Instruction), 3u) << "the new session's units stay claimed";
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ARMDIHardwareBreakpoint c(&newPort, 0x5000, 1, 0, 0xFFFFFFFF, 0, F::Execute); }),
              "Not enough hardware breakpoints");
    b.reset();
    EXPECT_EQ(HardwareUnit::mask(HardwareUnit::Instruction), 1u);
}

TEST_F(HardwareBreakpointTest, RemoveAllOnALostConnectionStillFreesEveryUnit)
{
    FakeARMDI di;
    ARMBreakpointSet set;
    set.add(new ARMDIHardwareBreakpoint(&di, 0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute));
    set.add(new ARMDIHardwareBreakpoint(&di, 0x2000, 1, 0, 0xFFFFFFFF, 0, F::Execute));
    di.log.disconnected = true;
    EXPECT_THROW(set.removeAll(false), HException);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(HardwareUnit::mask(HardwareUnit::Instruction), 0u);
}

TEST_F(HardwareBreakpointTest, AWatchpointStopWithoutAReasonHitsTheDataKinds)
{
    FakeXScale xs;
    FakeADIv5 adi;
    ARMBreakpointSet set;
    auto *xsData = new ARMXScaleDataBreakpoint(&xs, 0x100, 0, F::DataWrite);
    auto *dwt = new ADIv5DataBreakpoint(&adi, 0x20000000, 4, 0, F::DataRead);
    set.add(new ARMXScaleInstructionBreakpoint(&xs, 0x8000, 0, F::Execute));
    set.add(xsData);
    set.add(dwt);
    set.add(new ADIv5InstructionBreakpoint(&adi, 0x200, 0, F::Execute));
    set.collectHardwareHits();
    EXPECT_EQ(set.hits(), (std::vector<ARMBreakpoint *>{xsData, dwt}));
}

} // namespace
