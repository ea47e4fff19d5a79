#pragma once

#include "debugger/core/DebuggerHost.h"

#include <QList>
#include <QPair>

#include <cstdint>

// What a target can do, as the debug commands ask it: from the target interface's capability word
// (0x1 and 0x2 memory, 0x4 load, 0x8 verify, 0x20 debug, 0x40 run without debugging, 0x400 attach).
struct TargetAbilities
{
    bool connected = false;
    bool selected = false;
    bool debug = true;
    bool attach = true;
    bool run = true;
    bool load = true;
    bool accessMemory = true;
    bool verify = true;

    // Memory access needs a connected target; the others are read from the word of the selected
    // target when none is connected.
    static TargetAbilities fromCapabilities(std::uint32_t word, bool connected, bool selected);
};

// Everything the enabling of the debug actions is decided from.
struct DebugActionInputs
{
    bool solution = false;
    DebuggerHost::RunState state = DebuggerHost::Idle;
    TargetAbilities target;
    bool activeIsExecutable = false;
    bool selectionIsExecutable = false;
    int frames = 0;     // while stopped
    int frameIndex = 0; // while stopped
    bool autoStepping = false;
    bool debuggerHasTrace = false;
    bool debuggerHasCounts = false;
};

// The debug actions by object name with their enabled state, in the order they are set; and which
// of DebugGo and DebugStartActive holds F5 afterwards.
struct DebugActionStates
{
    QList<QPair<const char *, bool>> enabled;
    bool f5OnGo = true;
    bool isEnabled(const char *action) const;
};

DebugActionStates debugActionStates(const DebugActionInputs &in);
