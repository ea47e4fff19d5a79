#include "debugger/breakpoints/ARMCompoundBreakpoint.h"
#include "debugger/breakpoints/ARMDIHardwareBreakpoint.h"
#include "debugger/breakpoints/ARMDISoftwareBreakpoint.h"
#include "debugger/breakpoints/ARMSoftwareBreakpoint.h"
#include "debugger/breakpoints/HardwareUnit.h"

#include "debugger/base/ARMBreakpointSet.h"
#include "target/CurrentTarget.h"
#include "target/tests/HostMemoryTarget.h"

#include "BreakpointTestFakes.h"

#include "foundation/tests/FailureText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace fakes;
namespace F = BreakpointFlag;

namespace {

using Bytes = std::vector<std::uint8_t>;

class SoftwareBreakpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HardwareUnit::resetAll();
        memory.put(0x1000, {0x04, 0x00, 0x9F, 0xE5});  // ldr r0, [pc, #4]
        memory.put(0x1010, {0x10, 0xB5});              // push {r4, lr}
    }
    void TearDown() override { HardwareUnit::resetAll(); }

    ByteMemory memory{0x1000, 0x100};
};

TEST_F(SoftwareBreakpointTest, PlantsBKPTWhileRunningAndRestoresTheCodeWhenStopped)
{
    ARMArch5SoftwareBreakpoint arm(0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute | F::ARMCode, &memory);
    ARMArch5SoftwareBreakpoint thumb(0x1010, 1, 0, 0xFFFFFFFF, 0, F::Execute, &memory);
    EXPECT_EQ(arm.savedInstruction(), 0xE59F0004u);
    EXPECT_EQ(thumb.savedInstruction(), 0xB510u);
    arm.insert(0x2000);
    thumb.insert(0x2000);
    EXPECT_EQ(memory.at(0x1000, 4), Bytes({0x70, 0x00, 0x20, 0xE1}));
    EXPECT_EQ(memory.at(0x1010, 2), Bytes({0x00, 0xBE}));
    arm.insert(0x2000); // planted once
    EXPECT_EQ(memory.writes.size(), 6);
    arm.suspend();
    thumb.remove();
    EXPECT_EQ(memory.at(0x1000, 4), Bytes({0x04, 0x00, 0x9F, 0xE5}));
    EXPECT_EQ(memory.at(0x1010, 2), Bytes({0x10, 0xB5}));
    arm.suspend(); // not planted: nothing
    EXPECT_EQ(memory.writes.size(), 12);
}

TEST_F(SoftwareBreakpointTest, ResumingAtTheBreakpointLeavesItsInstructionAlone)
{
    ARMArch5SoftwareBreakpoint here(0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute | F::ARMCode, &memory);
    ARMArch5SoftwareBreakpoint there(0x1010, 1, 0, 0xFFFFFFFF, 0, F::Execute, &memory);
    here.insert(0x1000);
    there.insert(0x1000);
    EXPECT_EQ(memory.at(0x1000, 4), Bytes({0x04, 0x00, 0x9F, 0xE5}));
    EXPECT_EQ(memory.at(0x1010, 2), Bytes({0x00, 0xBE}));
    EXPECT_TRUE(here.isAt(0x1000));
    EXPECT_FALSE(here.isAt(0x1004));
    there.remove();
}

TEST_F(SoftwareBreakpointTest, EachPlantSavesTheInstructionThatIsThereThen)
{
    // Rewritten while stopped (a download between two runs): the next plant saves the new code.
    ARMArch5SoftwareBreakpoint b(0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute | F::ARMCode, &memory);
    b.insert(0);
    b.suspend();
    memory.put(0x1000, {0x01, 0x10, 0xA0, 0xE3}); // mov r1, #1
    b.insert(0);
    EXPECT_EQ(b.savedInstruction(), 0xE3A01001u);
    b.remove();
    EXPECT_EQ(memory.at(0x1000, 4), Bytes({0x01, 0x10, 0xA0, 0xE3}));

    // Rewritten while planted: the new code stays, becomes the saved instruction, and the next plant
    // puts the pattern back.
    ARMArch5SoftwareBreakpoint t(0x1010, 1, 0, 0xFFFFFFFF, 0, F::Execute, &memory);
    t.insert(0);
    memory.put(0x1010, {0x00, 0x20}); // movs r0, #0
    t.remove();
    EXPECT_EQ(memory.at(0x1010, 2), Bytes({0x00, 0x20}));
    EXPECT_EQ(t.savedInstruction(), 0x2000u);
    t.insert(0);
    EXPECT_EQ(memory.at(0x1010, 2), Bytes({0x00, 0xBE}));
    memory.put(0x1010, {0x01, 0x20}); // movs r0, #1
    t.remove();
    t.insert(0);
    t.remove();
    EXPECT_EQ(memory.at(0x1010, 2), Bytes({0x01, 0x20})) << "the latest original";
}

TEST_F(SoftwareBreakpointTest, TwoBreakpointsAtOneAddressRestoreTheProgram)
{
    ARMArch5SoftwareBreakpoint a(0x1010, 1, 0, 0xFFFFFFFF, 0, F::Execute, &memory);
    ARMArch5SoftwareBreakpoint b(0x1010, 1, 0, 0xFFFFFFFF, 0, F::Internal | F::Execute, &memory);
    a.insert(0);
    b.insert(0); // finds the pattern, which is no instruction to save
    b.suspend();
    a.suspend();
    EXPECT_EQ(memory.at(0x1010, 2), Bytes({0x10, 0xB5}));
}

TEST_F(SoftwareBreakpointTest, BigEndianCodeIsPatchedInTheTargetsByteOrder)
{
    ByteMemory big(0x1000, 0x10, true);
    big.put(0x1000, {0xE5, 0x9F, 0x00, 0x04, 0xB5, 0x10});
    ARMArch5SoftwareBreakpoint arm(0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute | F::ARMCode, &big);
    ARMArch5SoftwareBreakpoint thumb(0x1004, 1, 0, 0xFFFFFFFF, 0, F::Execute, &big);
    arm.insert(0);
    thumb.insert(0);
    EXPECT_EQ(big.at(0x1000, 6), Bytes({0xE1, 0x20, 0x00, 0x70, 0xBE, 0x00}));
    arm.remove();
    thumb.remove();
    EXPECT_EQ(big.at(0x1000, 6), Bytes({0xE5, 0x9F, 0x00, 0x04, 0xB5, 0x10}));
}

TEST_F(SoftwareBreakpointTest, RangesAndChainingAreRefused)
{
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { ARMArch5SoftwareBreakpoint b(0x1000, 2, 0, 0xFFFFFFFF, 0, F::Execute, &memory); }),
              "Cannot set ranged software breakpoint");
    ARMArch5SoftwareBreakpoint b(0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute, &memory);
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { b.chain(nullptr); }), "Chaining not supported with software breakpoints");
    EXPECT_THROW(ARMArch5SoftwareBreakpoint(0x5000, 1, 0, 0xFFFFFFFF, 0, F::Execute, &memory), HException)
        << "memory errors pass through";
}

TEST_F(SoftwareBreakpointTest, UsesTheCurrentTargetsMemory)
{
    hosttarget::HostMemoryTarget target;
    target.memory.addRegion(0x1000, 0x100, 0);
    const std::uint8_t code[] = {0x10, 0xB5};
    target.writeBytes(0x1010, 2, code);
    currentTarget()->setCurrentTargetInterface(&target);
    {
        ARMArch5SoftwareBreakpoint b(0x1010, 1, 0, 0xFFFFFFFF, 0, F::Execute);
        b.insert(0);
        EXPECT_EQ(target.readUint16(0x1010), 0xBE00u);
        b.remove();
        EXPECT_EQ(target.readUint16(0x1010), 0xB510u);
    }
    currentTarget()->setCurrentTargetInterface(nullptr);
    EXPECT_THROW(ARMArch5SoftwareBreakpoint(0x1010, 1, 0, 0xFFFFFFFF, 0, F::Execute), HException);
}

// --- EmbeddedICE software breakpoints ------------------------------------------------------------------

TEST_F(SoftwareBreakpointTest, EmbeddedICEBreakpointsShareOnePatternUnit)
{
    FakeARMDI di;
    auto a = std::make_unique<ARMDISoftwareBreakpoint>(&di, 0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute | F::ARMCode,
                                                       &memory);
    auto b = std::make_unique<ARMDISoftwareBreakpoint>(&di, 0x1010, 1, 0, 0xFFFFFFFF, 0, F::Execute, &memory);
    ASSERT_NE(ARMDISoftwareBreakpoint::patternUnit(), nullptr);
    EXPECT_EQ(HardwareUnit::mask(HardwareUnit::Instruction), 1u);
    a->insert(0);
    b->insert(0);
    EXPECT_EQ(memory.at(0x1000, 4), Bytes({0xFF, 0xDF, 0xFF, 0xDF}));
    EXPECT_EQ(memory.at(0x1010, 2), Bytes({0xFF, 0xDF}));
    EXPECT_EQ(di.units, QStringList({"0: 00000000 ffffffff dfffdfff 00000000 00000100 fffffff7"}))
        << "programmed once per run";
    a->suspend();
    b->suspend();
    a->insert(0);
    EXPECT_EQ(di.units.size(), 2) << "programmed again at the next run";
    a->suspend();
    a->remove();
    a.reset();
    EXPECT_EQ(HardwareUnit::mask(HardwareUnit::Instruction), 1u) << "the other still needs the unit";
    b->insert(0);
    EXPECT_EQ(di.units.size(), 4) << "cleared by the removal, programmed again for the other";
    b->suspend();
    b.reset();
    EXPECT_EQ(ARMDISoftwareBreakpoint::patternUnit(), nullptr);
    EXPECT_EQ(HardwareUnit::mask(HardwareUnit::Instruction), 0u);
    EXPECT_EQ(memory.at(0x1000, 4), Bytes({0x04, 0x00, 0x9F, 0xE5}));
}

TEST_F(SoftwareBreakpointTest, TheFirstEmbeddedICEBreakpointNeedsAFreeUnit)
{
    FakeARMDI di;
    ARMDIHardwareBreakpoint h0(&di, 0x100, 1, 0, 0xFFFFFFFF, 0, F::Execute);
    ARMDIHardwareBreakpoint h1(&di, 0x200, 1, 0, 0xFFFFFFFF, 0, F::Execute);
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] {
                  ARMDISoftwareBreakpoint s(&di, 0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute | F::ARMCode, &memory);
              }),
              "Not enough hardware breakpoints");
    EXPECT_EQ(ARMDISoftwareBreakpoint::liveCount(), 0);
    EXPECT_EQ(ARMDISoftwareBreakpoint::patternUnit(), nullptr);
}

// --- Compound breakpoints --------------------------------------------------------------------------------

TEST_F(SoftwareBreakpointTest, ACompoundBreakpointActsThroughEveryMember)
{
    ARMCompoundBreakpoint c;
    c.append(std::make_unique<ARMArch5SoftwareBreakpoint>(0x1000, 1, 0, 0xFFFFFFFF, 2, F::Execute | F::ARMCode,
                                                          &memory));
    c.append(std::make_unique<ARMArch5SoftwareBreakpoint>(0x1010, 1, 0, 0xFFFFFFFF, 0, F::Execute, &memory));
    EXPECT_EQ(c.description(), "0x00001000, 0x00001010");
    EXPECT_EQ(c.addressText(), "0x1000, 0x1010");
    EXPECT_EQ(c.length(), 0u);
    EXPECT_EQ(c.remainingCount(), 0u);
    EXPECT_TRUE(c.contains(0x1010));
    EXPECT_FALSE(c.contains(0x1004));
    EXPECT_TRUE(c.isAt(0x1010));
    EXPECT_FALSE(c.matchesDataAccess(0x1000, 0, 4, true));

    c.insert(0x1010);
    EXPECT_EQ(memory.at(0x1000, 4), Bytes({0x70, 0x00, 0x20, 0xE1}));
    EXPECT_EQ(memory.at(0x1010, 2), Bytes({0x10, 0xB5})) << "the member at the PC stays out";
    c.suspend();
    EXPECT_EQ(memory.at(0x1000, 4), Bytes({0x04, 0x00, 0x9F, 0xE5}));

    std::uint8_t counted = 0;
    EXPECT_FALSE(c.matchesExecution(0x1000, &counted)) << "the member counts down";
    EXPECT_EQ(counted, 1);
    EXPECT_TRUE(c.matchesExecution(0x1000, &counted));
    EXPECT_TRUE(c.matchesExecution(0x1010, &counted));
    EXPECT_EQ(failureOf<DebuggerBreakpointFailure>([&] { c.chain(nullptr); }), "Chaining not supported with software breakpoints");
}

TEST_F(SoftwareBreakpointTest, AFailingMemberDoesNotKeepTheOthersPlanted)
{
    ARMCompoundBreakpoint c;
    c.append(std::make_unique<ARMArch5SoftwareBreakpoint>(0x1000, 1, 0, 0xFFFFFFFF, 0, F::Execute, &memory));
    c.append(std::make_unique<ARMArch5SoftwareBreakpoint>(0x1010, 1, 0, 0xFFFFFFFF, 0, F::Execute, &memory));
    c.insert(0);
    memory.bytes.resize(0x10); // the second member's address is gone
    EXPECT_THROW(c.remove(), HException);
    EXPECT_EQ(memory.at(0x1000, 2), Bytes({0x04, 0x00}));
}

} // namespace
