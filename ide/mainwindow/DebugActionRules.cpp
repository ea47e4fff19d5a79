#include "ide/mainwindow/DebugActionRules.h"

#include <cstring>

TargetAbilities TargetAbilities::fromCapabilities(std::uint32_t word, bool connected, bool selected)
{
    TargetAbilities a;
    a.connected = connected;
    a.selected = selected;
    a.debug = word & 0x20;
    a.attach = word & 0x400;
    a.run = word & 0x40;
    a.load = word & 0x4;
    a.verify = word & 0x8;
    a.accessMemory = connected && (word & 0x3) == 0x3;
    return a;
}

bool DebugActionStates::isEnabled(const char *action) const
{
    for (const auto &[name, on] : enabled)
        if (!std::strcmp(name, action))
            return on;
    return false;
}

DebugActionStates debugActionStates(const DebugActionInputs &in)
{
    const bool S = in.solution;
    const bool I = in.state == DebuggerHost::Idle, R = in.state == DebuggerHost::Running,
               T = in.state == DebuggerHost::Stopped;
    const TargetAbilities &t = in.target;
    const bool C = t.connected, L = t.selected, A = in.autoStepping;
    const bool Ea = S && in.activeIsExecutable, Es = S && in.selectionIsExecutable;
    const int N = T ? in.frames : 0;
    const int k = T ? in.frameIndex : 0;
    const bool Pd = S && I && (C || L) && t.load && t.debug;
    const bool Pr = S && I && C && t.load && t.run;
    const bool Pv = S && I && C && t.verify;
    const bool Pa = S && I && C && t.attach;

    DebugActionStates out;
    auto set = [&out](const char *name, bool on) { out.enabled.append({name, on}); };
    set("BuildAndDebug", Pd && Ea);
    set("BuildAndRun", Pr && Ea);
    set("DebugStartActive", Pd && Ea);
    set("DebugStepIntoActive", Pd && Ea);
    set("DebugResetActive", Pd && Ea);
    set("DebugAttachActive", Pa && Ea);
    set("DebugExecuteActive", Pr && Ea);
    set("DebugVerifyActive", Pv && Ea);
    set("DebugStart", Pd && Es);
    set("DebugStepIntoSelected", Pd && Es);
    set("DebugReset", Pd && Es);
    set("DebugAttach", Pa && Es);
    set("DebugExecute", Pr && Es);
    set("DebugVerify", Pv && Es);
    const bool go = T && C && !A;
    set("DebugGo", go);
    // F5 continues while it can, and starts debugging otherwise.
    out.f5OnGo = go || !(Pd && Ea);
    set("DebugStop", R || T);
    set("DebugBreak", R || (T && A));
    set("DebugAutoStep", R || T);
    set("DebugStepInto", T && N != 0 && !A);
    set("DebugStepOver", T && N != 0 && !A);
    set("DebugStepOut", T && N > 1 && !A);
    set("DebugRunToCursor", T && !A);
    set("DebugRestart", T && !A);
    set("DebugShowNextStatement", T && N != 0 && !A);
    set("DebugSetNextStatement", T && !A);
    set("DebugFrameUp", T && k != -1 && k + 1 < N && !A);
    set("DebugFrameDown", T && k != -1 && k > 0 && !A);
    set("DebugLocate", (R || T) && !A);
    set("DebugLocateMemory", C && t.accessMemory);
    set("DebugLocateDisassembly", C && t.accessMemory);
    set("DebugQuickWatch", (R || T) && !A);
    set("ShowExecutionTraceWindow", C && in.debuggerHasTrace);
    set("ShowExecutionCountsWindow", C && in.debuggerHasCounts);
    for (const char *name : {"DebugSetToZero", "DebugSetToOne", "DebugIncrement", "DebugDecrement", "DebugInvert",
                             "DebugNegate"})
        set(name, R || T);
    return out;
}
