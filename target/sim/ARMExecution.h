/*
 * Runs decoded ARM and Thumb instructions against a simulator object and builds the table through
 * which the decoder reaches them. A table entry gets the decoder and an array of field values,
 * casts the decoder to Sim, unpacks the fields into typed arguments and calls either Sim's handler
 * or the body here. The bodies keep no state between calls: registers, flags and memory are
 * reached through the reference and its short forwarders. The headers that define the members are
 * included after the class, which they need complete. A handler listed in the .def file gets its
 * declaration and its table entry from there.
 */
#pragma once

#include "target/sim/ARMInstructionSetSimulator.h"
#include "target/sim/ARMSimulatorBits.h"

#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <utility>

// The instruction handlers' bodies, written once for any simulator class Sim. Every register, flag,
// memory and exception operation is Sim's: for ARMInstructionSetSimulator itself they are its virtual
// calls (its handlers are these bodies), for a final core they resolve at compile time and inline.
// An ARMExecution is a reference to the simulator; making one costs nothing.
template <class Sim> class ARMExecution
{
public:
    explicit ARMExecution(Sim &simulator) : s(simulator) {}

// Declares one member per line of the .def list, with that line's parameter list. The same list is
// expanded again for the table below, so the macro has to be undefined after each use.
#define ARM_HANDLER(slot, name, parameters) void name parameters;
#include "target/sim/ARMDecoderHandlers.def"
#undef ARM_HANDLER

    // The caller computes the result and passes it in, with any carry-in already added, so one
    // function serves both ADD and ADC. N, Z, C and V are all replaced.
    __attribute__((always_inline)) void setAddFlags(std::uint32_t a, std::uint32_t b, std::uint32_t result);
    // Operand order matters: a is the value subtracted from. Reverse subtractions pass their
    // operands swapped, and a borrow-in must already be part of the result.
    __attribute__((always_inline)) void setSubtractFlags(std::uint32_t a, std::uint32_t b, std::uint32_t result);
    // For shift amounts encoded in the instruction, where 0 does not always mean "no shift". It
    // reads Rm itself and returns the shifted value and the shifter's carry through the
    // references.
    void immediateShiftOperand(std::uint32_t amount, std::uint32_t type, std::uint32_t Rm, std::uint32_t &value,
                               bool &carry);
    // For shift amounts held in a register. It takes the value rather than a register number, and
    // here an amount of 0 does mean "no shift".
    void registerShiftOperand(std::uint32_t v, std::uint32_t amount, std::uint32_t type, std::uint32_t &value,
                              bool &carry);
    // Shared end of the three ARM operand forms. shifterCarry reaches the C flag for logical
    // operations only; arithmetic ones derive C from their operands.
    void executeDataProcessing(std::uint32_t opcode, bool S, std::uint32_t Rn, std::uint32_t Rd,
                               std::uint32_t operand, bool shifterCarry);
    void executeThumb2DataProcessing(std::uint32_t op, bool S, std::uint32_t Rn, std::uint32_t Rd,
                                     std::uint32_t operand, bool carry);
    // Bit i of fieldMask selects byte i of the status word, so 8 selects bits 31 to 24 and 1
    // selects bits 7 to 0.
    void writeStatusRegister(std::uint32_t value, std::uint8_t fieldMask, bool spsr);
    std::uint32_t readRotatedWord(std::uint32_t address);
    std::uint32_t returnStateAddress(bool P, bool U, bool W, std::uint32_t n, bool currentMode);
    void singleTransfer(bool P, bool U, bool B, bool W, bool L, unsigned Rn, unsigned Rd, std::uint32_t offset);
    void transferItem(bool S, unsigned size, bool L, unsigned Rt, std::uint32_t address);
    std::uint32_t loadWord(std::uint32_t address, bool strict = false);
    std::uint32_t loadHalfword(std::uint32_t address, bool strict = false);
    void storeWord(std::uint32_t address, std::uint32_t value, bool strict = false);
    void storeHalfword(std::uint32_t address, std::uint32_t value, bool strict = false);
    void loadPC(std::uint32_t value);
    bool mediaUndefined();

private:
    // A handler one body calls: Sim's own override when it has one, else the body here. Through the
    // virtual base every call stays virtual, as before.
    static constexpr bool virtualBase = std::is_same<Sim, ARMInstructionSetSimulator>::value;
    // Compares the types of two member pointers. Naming an inherited member through Sim yields a
    // pointer typed with the class that declares it, so the types differ exactly when a class
    // below the base declares the handler again. The test needs no object and is settled at
    // compile time.
    template <class Own, class Base> static constexpr bool overrides()
    {
        return !virtualBase && !std::is_same<Own, Base>::value;
    }

    // Sim's operations.
    std::uint32_t readRegister(std::uint32_t n, bool currentMode) { return s.readRegister(n, currentMode); }
    void writeRegister(std::uint32_t n, std::uint32_t value, bool currentMode) { s.writeRegister(n, value, currentMode); }
    // Shorthand for an access in the current mode, which is what most bodies want. Code that needs
    // the other register view calls readRegister or writeRegister with currentMode false.
    std::uint32_t reg(unsigned n) { return s.readRegister(n, true); }
    void setReg(unsigned n, std::uint32_t value) { s.writeRegister(n, value, true); }
    std::uint32_t readCPSR() { return s.readCPSR(); }
    void writeCPSR(std::uint32_t value) { s.writeCPSR(value); }
    void restoreCPSR() { s.restoreCPSR(); }
    void alignPC() { s.alignPC(); }
    std::uint32_t mode() { return s.mode(); }
    std::uint32_t readSPSR(std::uint32_t m) { return s.readSPSR(m); }
    void writeSPSR(std::uint32_t m, std::uint32_t value) { s.writeSPSR(m, value); }
    bool flagN() { return s.flagN(); }
    bool flagZ() { return s.flagZ(); }
    bool flagC() { return s.flagC(); }
    bool flagV() { return s.flagV(); }
    bool flagQ() { return s.flagQ(); }
    bool isThumb() { return s.isThumb(); }
    void setNZ(std::uint32_t r) { s.setNZ(r); }
    void setN(std::uint32_t c) { s.setN(c); }
    void setZ(std::uint32_t c) { s.setZ(c); }
    void setC(std::uint32_t c) { s.setC(c); }
    void setV(std::uint32_t c) { s.setV(c); }
    void setQ(std::uint32_t c) { s.setQ(c); }
    void setThumb(std::uint32_t c) { s.setThumb(c); }
    std::uint32_t nextInstructionAddress() { return s.nextInstructionAddress(); }
    std::uint32_t currentInstructionAddress() { return s.currentInstructionAddress(); }
    bool conditionPassed(unsigned cond) { return s.conditionPassed(cond); }
    const ARMDecodedInstruction &decoded() const { return s.decoded(); }

    void write8(std::uint32_t a, std::uint32_t v) { s.write8(a, v); }
    void write16(std::uint32_t a, std::uint32_t v) { s.write16(a, v); }
    void write32(std::uint32_t a, std::uint32_t v) { s.write32(a, v); }
    std::uint32_t read8(std::uint32_t a) { return s.read8(a); }
    std::uint32_t read16(std::uint32_t a) { return s.read16(a); }
    std::uint32_t read32(std::uint32_t a) { return s.read32(a); }

    void halt() { s.halt(); }
    void undefinedInstructionException() { s.undefinedInstructionException(); }
    void softwareInterruptException() { s.softwareInterruptException(); }
    void unsupportedInstruction(const char *mnemonic) { s.unsupportedInstruction(mnemonic); }
    void divisionByZero() { s.divisionByZero(); }
    void unalignedAccess(std::uint32_t address, bool strict) { s.unalignedAccess(address, strict); }
    // The size must be a power of two, because size - 1 serves as the mask of the address bits
    // that have to be zero. Address 0x1002 with size 4 gives 2 and is reported; with size 2 it
    // gives 0 and passes.
    void checkAligned(std::uint32_t address, std::uint32_t size)
    {
        // Without v7MAccesses the check does nothing, so callers can make it unconditionally.
        if (s.v7MAccesses && (address & (size - 1)))
            unalignedAccess(address, true);
    }

    void dataOperation(std::uint32_t v) { s.dataOperation(v); }
    void moveToCoprocessor(std::uint32_t opcode1, std::uint32_t CRn, std::uint32_t coprocessor, std::uint32_t opcode2,
                           std::uint32_t CRm, std::uint32_t value)
    {
        s.moveToCoprocessor(opcode1, CRn, coprocessor, opcode2, CRm, value);
    }
    std::uint32_t moveFromCoprocessor(std::uint32_t opcode1, std::uint32_t CRn, std::uint32_t coprocessor,
                                      std::uint32_t opcode2, std::uint32_t CRm)
    {
        return s.moveFromCoprocessor(opcode1, CRn, coprocessor, opcode2, CRm);
    }

    // Either pointer may be left out when the caller needs just the value.
    // thumb2DataProcessingImmediate passes both, because it must know whether the expansion
    // supplied a carry.
    static std::uint32_t thumbExpandImmediate(std::uint32_t imm12, bool *carrySet = nullptr, bool *carryOut = nullptr)
    {
        return ARMInstructionSetDecoder::thumbExpandImmediate(imm12, carrySet, carryOut);
    }
    static bool saturatingAdd(std::int32_t a, std::int32_t b, std::int32_t &r)
    {
        return ARMInstructionSetSimulator::saturatingAdd(a, b, r);
    }
    static bool saturatingSubtract(std::int32_t a, std::int32_t b, std::int32_t &r)
    {
        return ARMInstructionSetSimulator::saturatingSubtract(a, b, r);
    }

    // The handlers the bodies call one another through.
    void callLoadStoreMultiple(bool P, bool U, bool S, bool W, bool L, unsigned Rn, unsigned registerList)
    {
        // The virtual base must go through s, or a derived class's override would be missed. A
        // final core without an override takes the last branch, which stays in this instantiation
        // instead of entering the base's handler and its virtual operations.
        if constexpr (virtualBase || overrides<decltype(&Sim::loadStoreMultiple),
                                                decltype(&ARMInstructionSetSimulator::loadStoreMultiple)>())
            s.loadStoreMultiple(P, U, S, W, L, Rn, registerList);
        else
            loadStoreMultiple(P, U, S, W, L, Rn, registerList);
    }
    void callChangeProcessorState(unsigned imod, bool M, bool A, bool I, bool F, unsigned newMode)
    {
        // Same choice as in callLoadStoreMultiple, made separately for each handler: a core may
        // override one of the two and not the other.
        if constexpr (virtualBase || overrides<decltype(&Sim::changeProcessorState),
                                                decltype(&ARMInstructionSetSimulator::changeProcessorState)>())
            s.changeProcessorState(imod, M, A, I, F, newMode);
        else
            changeProcessorState(imod, M, A, I, F, newMode);
    }

    // Not owned. The simulator has to outlive this object, which is easily met by the table's
    // temporaries, since each lasts for one call.
    Sim &s;
};

#include "target/sim/ARMExecutionDataProcessing.h"
#include "target/sim/ARMExecutionBranch.h"
#include "target/sim/ARMExecutionLoadStore.h"
#include "target/sim/ARMExecutionMultiply.h"
#include "target/sim/ARMExecutionThumb2.h"

// The decoder's handler slots for Sim: each calls Sim's override of the handler when it has one, and
// otherwise the body above, inlined, without a virtual call.
template <class Sim> struct ARMHandlerTable
{
    // Field f[i] becomes argument i, cast to that parameter's type, so the decoder must store
    // fields in the order of the handler's parameters. A bool parameter turns any nonzero field
    // into true. This overload is the more specialized one and therefore wins for pointers into
    // ARMExecution.
    template <class... A, std::size_t... I>
    static void invoke(Sim &s, void (ARMExecution<Sim>::*body)(A...), const std::uint32_t *f, std::index_sequence<I...>)
    {
        (ARMExecution<Sim>(s).*body)(static_cast<A>(f[I])...);
    }
    template <class C, class... A, std::size_t... I>
    static void invoke(Sim &s, void (C::*handler)(A...), const std::uint32_t *f, std::index_sequence<I...>)
    {
        (s.*handler)(static_cast<A>(f[I])...);
    }
    // Used for its type deduction alone: the pointer is neither called nor read. The count sets
    // the length of the index sequence and so how many fields are taken from f.
    template <class C, class... A> static constexpr std::size_t argumentCount(void (C::*)(A...)) { return sizeof...(A); }

    // The size comes from the definition below, which has one element per line of the .def list.
    static const ARMInstructionSetDecoder::HandlerSlot entries[];
};

// Sim overrides a handler when the member's class is not ARMInstructionSetSimulator.
#define ARM_HANDLER(slot, name, parameters)                                                                          \
    [](ARMInstructionSetDecoder &d, const std::uint32_t *f) {                                                        \
        Sim &s = static_cast<Sim &>(d);                                                                              \
        if constexpr (std::is_same<decltype(&Sim::name), decltype(&ARMInstructionSetSimulator::name)>::value)        \
            ARMHandlerTable<Sim>::invoke(s, &ARMExecution<Sim>::name, f,                                             \
                                         std::make_index_sequence<ARMHandlerTable<Sim>::argumentCount(              \
                                             &ARMExecution<Sim>::name)>());                                          \
        else                                                                                                         \
            ARMHandlerTable<Sim>::invoke(s, &Sim::name, f,                                                           \
                                         std::make_index_sequence<ARMHandlerTable<Sim>::argumentCount(              \
                                             &ARMExecution<Sim>::name)>());                                          \
    },
template <class Sim> const ARMInstructionSetDecoder::HandlerSlot ARMHandlerTable<Sim>::entries[] = {
#include "target/sim/ARMDecoderHandlers.def"
};
#undef ARM_HANDLER
