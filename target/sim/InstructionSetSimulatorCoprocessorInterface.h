/*
 * Supplies do-nothing defaults for coprocessor operations, so an implementation overrides just
 * those it supports.
 */
#pragma once

#include <cstdint>

// Coprocessor instructions of the simulator: CDP, MCR and MRC; the load and store hooks are unused.
class InstructionSetSimulatorCoprocessorInterface
{
public:
    // Virtual, so deleting an implementation through this interface runs its own destructor.
    virtual ~InstructionSetSimulatorCoprocessorInterface() = default;

    virtual void dataOperation(std::uint32_t) {}
    virtual void moveToCoprocessor(std::uint32_t opcode1, std::uint32_t CRn, std::uint32_t coprocessor,
                                   std::uint32_t opcode2, std::uint32_t CRm, std::uint32_t value)
    {
        (void)opcode1, (void)CRn, (void)coprocessor, (void)opcode2, (void)CRm, (void)value;
    }
    // Unless overridden, each transfer from a coprocessor yields 0, whatever was moved to it
    // before.
    virtual std::uint32_t moveFromCoprocessor(std::uint32_t opcode1, std::uint32_t CRn, std::uint32_t coprocessor,
                                              std::uint32_t opcode2, std::uint32_t CRm)
    {
        (void)opcode1, (void)CRn, (void)coprocessor, (void)opcode2, (void)CRm;
        return 0;
    }
    // Both defaults ignore their arguments and report false.
    virtual bool loadCoprocessor(std::uint32_t, std::uint32_t) { return false; }
    virtual bool storeCoprocessor(std::uint32_t, std::uint32_t) { return false; }
};
