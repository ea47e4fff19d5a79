#pragma once

#include "target/jtag/tests/model/ModelRam.h"
#include "target/jtag/tests/model/XScaleTapModel.h"

#include "debugger/base/ARMRegisters.h"

#include <cstdint>
#include <memory>
#include <vector>

// An XScale core behind its TAP: the simulator's v5TE core over RAM, one instruction per TCK cycle.
// Held in reset with the reset trap set, the core enters its debug handler when the line at 0 of
// the mini instruction cache branches to loaded handler lines; instruction breakpoints (debug
// registers 0 and 1), data breakpoints (2, 3 and the control in 4), an external debug break and
// vector traps (DCSR bits 17-23) enter it too. The handler is either the program loaded into the
// cache, run by the core (runHandlerProgram), or a stand-in on the host side that speaks the same
// protocol: it sends the 37 register words, then serves requests until a restore resumes the
// program with the registers it is given.
class XScaleCoreModel
{
public:
    enum Entry : std::uint32_t { Reset = 0, InstructionBreakpoint = 1, DataBreakpoint = 2, ExternalBreak = 4,
                                 VectorTrap = 5 };

    XScaleCoreModel(XScaleTapModel &tap, std::uint32_t ramSize = 0x10000);
    ~XScaleCoreModel();

    ModelRam ram;
    ARMRegisters &registers();
    bool inHandler() const { return m_inHandler; }
    unsigned entries = 0;
    std::uint32_t debugRegisters[6] = {};
    // The address of the handler the reset branch went to (0: not entered).
    std::uint32_t handlerAddress = 0;
    // A handler that never answers (the core runs on in the cache's branch target), and one that
    // stops taking words.
    bool silent = false;
    bool deaf = false;
    // The handler is the program loaded into the mini instruction cache, run by the core from there
    // in a bank of its own (the program's registers kept aside) with the channels and the program's
    // registers on CP14: c14 status (bit 31 a received word waits, bit 30 its flag, bit 28 the word
    // sent last not yet taken), c9 receive, c8 transmit, c15 with CRm 0 the index and CRm 1 the word
    // of the program's registers, c15 with CRm 2 resumes the program, c0-c5 the debug registers.
    bool runHandlerProgram = false;

private:
    class Core;
    void tick(XScaleTapModel &tap);
    void enter(std::uint32_t entry, std::uint32_t resume);
    void serve(XScaleTapModel &tap);
    bool dataHit(std::uint32_t address, bool write) const;

    XScaleTapModel &m_tap;
    std::unique_ptr<Core> m_core;
    bool m_inHandler = false;
    bool m_resetSeen = true;
    std::vector<std::pair<std::uint32_t, bool>> m_request;
    ARMRegisters m_program;
    unsigned m_window = 0;
    friend class Core;
};
