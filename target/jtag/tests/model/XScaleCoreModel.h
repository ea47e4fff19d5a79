#pragma once

#include "target/jtag/tests/model/ModelRam.h"
#include "target/jtag/tests/model/XScaleTapModel.h"

#include "debugger/base/ARMRegisters.h"

#include <cstdint>
#include <memory>
#include <vector>

// An XScale core behind its TAP: the simulator's v5TE core over RAM, one instruction per TCK cycle.
// Its debug handler is a stand-in on the host side that speaks the handler protocol over DBGRX and
// DBGTX: held in reset with the reset trap set, the core enters it when the line at 0 of the mini
// instruction cache branches to loaded handler lines; instruction breakpoints (debug registers 0
// and 1), data breakpoints (2, 3 and the control in 4), an external debug break and vector traps
// (DCSR bits 17-23) enter it too. On entry it sends the 37 register words, then serves requests
// until a restore resumes the program with the registers it is given.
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
    friend class Core;
};
