// Which debug actions are enabled, and who holds F5, by the run state, the target's capability word
// and the frames of the stop.

#include "ide/mainwindow/DebugActionRules.h"

#include <gtest/gtest.h>

namespace {

DebugActionInputs inputs(int state, std::uint32_t word, bool connected, int frames = 0, bool autoStepping = false)
{
    DebugActionInputs in;
    in.solution = true;
    in.state = DebuggerHost::RunState(state);
    in.target = TargetAbilities::fromCapabilities(word, connected, true);
    in.activeIsExecutable = true;
    in.selectionIsExecutable = true;
    in.frames = frames;
    in.autoStepping = autoStepping;
    return in;
}

} // namespace

TEST(DebugActionRules, TheCapabilityWordDecidesTheStartCommandsOfAnIdleIDE)
{
    struct Case
    {
        std::uint32_t word;
        bool connected;
        bool start, execute, attach, verify, memory, f5OnGo;
    };
    const Case cases[] = {
        // JTAG targets, without and with attach; the simulator; the loader targets.
        {0x17f, true, true, true, false, true, true, false},
        {0x17f | 0x400, true, true, true, true, true, true, false},
        {0x11bf, true, true, false, false, true, true, false},
        {0x14f, true, false, true, false, true, true, true},
        // Selected, not connected: only debugging can start, and it connects.
        {0x11bf, false, true, false, false, false, false, false},
        {0x17f | 0x400, false, true, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word << " connected " << c.connected);
        const DebugActionStates s = debugActionStates(inputs(0, c.word, c.connected));
        EXPECT_EQ(s.isEnabled("DebugStartActive"), c.start);
        EXPECT_EQ(s.isEnabled("BuildAndDebug"), c.start);
        EXPECT_EQ(s.isEnabled("DebugStart"), c.start);
        EXPECT_EQ(s.isEnabled("DebugExecuteActive"), c.execute);
        EXPECT_EQ(s.isEnabled("BuildAndRun"), c.execute);
        EXPECT_EQ(s.isEnabled("DebugAttachActive"), c.attach);
        EXPECT_EQ(s.isEnabled("DebugVerifyActive"), c.verify);
        EXPECT_EQ(s.isEnabled("DebugLocateMemory"), c.memory);
        EXPECT_EQ(s.f5OnGo, c.f5OnGo);
        EXPECT_FALSE(s.isEnabled("DebugGo"));
    }
    // Without a solution nothing starts, whatever the target.
    DebugActionInputs none = inputs(0, 0x17f | 0x400, true);
    none.solution = false;
    EXPECT_FALSE(debugActionStates(none).isEnabled("DebugStartActive"));
    EXPECT_FALSE(debugActionStates(none).isEnabled("DebugVerifyActive"));
    EXPECT_TRUE(debugActionStates(none).f5OnGo);
}

TEST(DebugActionRules, RunStateFramesAndAutoSteppingDecideRunControl)
{
    struct Case
    {
        int state;
        int frames;
        bool autoStepping;
        bool go, stepInto, stepOut, stop, breaks, runToCursor, frameUp, f5OnGo;
    };
    const Case cases[] = {
        {0, 0, false, false, false, false, false, false, false, false, false},
        {1, 0, false, false, false, false, false, false, false, false, true},
        {2, 0, false, false, false, false, true, true, false, false, true},
        {3, 0, false, true, false, false, true, false, true, false, true},
        {3, 1, false, true, true, false, true, false, true, false, true},
        {3, 3, false, true, true, true, true, false, true, true, true},
        // Auto stepping: break only, no go, steps, run to cursor or frame commands.
        {3, 3, true, false, false, false, true, true, false, false, true},
        {2, 3, true, false, false, false, true, true, false, false, true},
    };
    for (std::uint32_t word : {0x17fu, 0x57fu, 0x11bfu}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << word << std::dec << " state " << c.state << " frames "
                                            << c.frames << " auto " << c.autoStepping);
            const DebugActionStates s = debugActionStates(inputs(c.state, word, true, c.frames, c.autoStepping));
            EXPECT_EQ(s.isEnabled("DebugGo"), c.go);
            EXPECT_EQ(s.isEnabled("DebugStepInto"), c.stepInto);
            EXPECT_EQ(s.isEnabled("DebugStepOver"), c.stepInto);
            EXPECT_EQ(s.isEnabled("DebugStepOut"), c.stepOut);
            EXPECT_EQ(s.isEnabled("DebugStop"), c.stop);
            EXPECT_EQ(s.isEnabled("DebugBreak"), c.breaks);
            EXPECT_EQ(s.isEnabled("DebugRunToCursor"), c.runToCursor);
            EXPECT_EQ(s.isEnabled("DebugFrameUp"), c.frameUp);
            EXPECT_FALSE(s.isEnabled("DebugFrameDown")); // the innermost frame is selected
            EXPECT_EQ(s.f5OnGo, c.f5OnGo);
        }
    }
    // A loader target cannot debug: stopped or not, its start stays off and F5 stays with Go.
    const DebugActionStates loader = debugActionStates(inputs(0, 0x14f, true));
    EXPECT_FALSE(loader.isEnabled("DebugStartActive"));
    EXPECT_TRUE(loader.f5OnGo);
}
