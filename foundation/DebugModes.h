#pragma once

// How the debugger sees a document's lines: the source file itself, a mixed listing of source
// lines with their instructions, or the disassembly of an address range. Locations, breakpoints
// and stepping name the mode of the document they refer to. Declared here, below the debugger and
// the editors, so that both name the one type; the debugger interface hands it on as its own.
struct DebugModes
{
    enum debugMode { SourceMode = 0, MixedMode = 1, DisassemblyMode = 2 };
};
