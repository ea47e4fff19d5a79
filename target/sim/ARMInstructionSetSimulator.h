#pragma once

#include "target/sim/ARMInstructionSetDecoder.h"
#include "target/sim/InstructionSetSimulatorCoprocessorInterface.h"
#include "target/sim/InstructionSetSimulatorExceptionInterface.h"
#include "target/sim/InstructionSetSimulatorMemoryInterface.h"
#include "target/sim/InstructionSetSimulatorRegisterInterface.h"

#include <cstdint>

// Executes ARM, Thumb and Thumb-2 instructions: a decoder whose handlers carry the instruction out
// through the register, memory, exception and coprocessor interfaces. The core that runs a step sets
// currentInstructionAddress and r15 (the next sequential address) before feeding the decoder; a handler
// reading r15 gets the address + 8 (ARM) or + 4 (Thumb), writing r15 branches.
//
// The handlers' bodies are ARMExecution's (ARMExecution.h), grouped by operand shape; each group
// funnels into one execute helper (executeDataProcessing, executeThumb2DataProcessing, singleTransfer,
// loadStoreMultiple ...), so the condition checks, flag rules and PC writes exist once. Here they run
// over the virtual interfaces; a final core runs the same bodies with its own operations inlined.
class ARMInstructionSetSimulator : public InstructionSetSimulatorRegisterInterface,
                                   public InstructionSetSimulatorMemoryInterface,
                                   public InstructionSetSimulatorExceptionInterface,
                                   public InstructionSetSimulatorCoprocessorInterface,
                                   public ARMInstructionSetDecoder
{
public:
    ARMInstructionSetSimulator(unsigned architecture, unsigned core);

    // An instruction the core recognises but does not execute (lower-case mnemonic).
    virtual void unsupportedInstruction(const char *mnemonic) = 0;
    // SDIV/UDIV with a divisor of 0 (Rd is left alone).
    virtual void divisionByZero() {}
    // A v7-M data access at an address not aligned to its size, before it is made. strict: LDM, STM,
    // LDRD, STRD and the exclusives, which always fault; the others may go ahead at the exact address.
    // A core that faults throws ExceptionRaised.
    virtual void unalignedAccess(std::uint32_t address, bool strict) { (void)address, (void)strict; }
    // The data byte order, in which the accesses made of bytes are assembled (little-endian at first).
    void setBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }
    bool isBigEndian() const { return m_bigEndian; }

#define ARM_HANDLER(slot, name, parameters) void name parameters override;
#include "target/sim/ARMDecoderHandlers.def"
#undef ARM_HANDLER
    bool conditionPassed(unsigned cond) override;
    unsigned thumbCondition() override;

    // Shared arithmetic.
    void setAddFlags(std::uint32_t a, std::uint32_t b, std::uint32_t result);
    void setSubtractFlags(std::uint32_t a, std::uint32_t b, std::uint32_t result);
    static bool saturatingAdd(std::int32_t a, std::int32_t b, std::int32_t &result);
    static bool saturatingSubtract(std::int32_t x, std::int32_t y, std::int32_t &result);
    void immediateShiftOperand(std::uint32_t amount, std::uint32_t type, std::uint32_t Rm, std::uint32_t &value,
                               bool &carry);
    // A shift by a register-held amount (bits 7-0 of amount are used).
    void registerShiftOperand(std::uint32_t v, std::uint32_t amount, std::uint32_t type, std::uint32_t &value,
                              bool &carry);

    void executeDataProcessing(std::uint32_t opcode, bool S, std::uint32_t Rn, std::uint32_t Rd,
                               std::uint32_t operand, bool shifterCarry);
    void executeThumb2DataProcessing(std::uint32_t op, bool S, std::uint32_t Rn, std::uint32_t Rd,
                                     std::uint32_t operand, bool carry);
    // MSR: field bits 1 control, 2 extension, 4 status, 8 flags.
    void writeStatusRegister(std::uint32_t value, std::uint8_t fieldMask, bool spsr);

    std::uint32_t readRotatedWord(std::uint32_t address);
    std::uint32_t returnStateAddress(bool P, bool U, bool W, std::uint32_t n, bool currentMode);

protected:
    template <class> friend class ARMExecution;
    template <class> friend class BlockEngine;
    template <class> friend struct BlockOperations;
    template <class> friend class BlockCompiler;

    std::uint32_t reg(unsigned n) { return readRegister(n, true); }
    void setReg(unsigned n, std::uint32_t value) { writeRegister(n, value, true); }
    // ARM word and byte transfer once the offset is known.
    void singleTransfer(bool P, bool U, bool B, bool W, bool L, unsigned Rn, unsigned Rd, std::uint32_t offset);
    // Thumb-2 single item: size 0 byte, 1 halfword, 2 word.
    void transferItem(bool S, unsigned size, bool L, unsigned Rt, std::uint32_t address);
    // Data accesses of word and halfword size: on v7-M an unaligned one is announced through
    // unalignedAccess and made byte by byte at the exact address (the memory sees aligned words only).
    std::uint32_t loadWord(std::uint32_t address, bool strict = false);
    std::uint32_t loadHalfword(std::uint32_t address, bool strict = false);
    void storeWord(std::uint32_t address, std::uint32_t value, bool strict = false);
    void storeHalfword(std::uint32_t address, std::uint32_t value, bool strict = false);
    // The strict check alone, for the first address of a multiple or dual transfer.
    void checkAligned(std::uint32_t address, std::uint32_t size)
    {
        if (v7MAccesses && (address & (size - 1)))
            unalignedAccess(address, true);
    }
    // A loaded PC with interworking (v5T and later) or without.
    void loadPC(std::uint32_t value);
    // Before v6 the media encodings are undefined: takes the exception and answers true.
    bool mediaUndefined();

    bool inITBlock = false;
    // The v7-M data access rules (architecture 6 only, not the all-features decoder).
    bool v7MAccesses = false;
    bool m_bigEndian = false;
};
