#pragma once

#include "target/sim/ARMDecodedInstruction.h"

#include <cstddef>
#include <cstdint>

// The one decoder of ARM, 16-bit Thumb and 32-bit Thumb-2 encodings. It classifies an instruction with
// ordered pattern tables (ARMDecodeTables.cpp), cuts out its fields and calls one of the handler slots of
// ARMDecoderHandlers.def with them; it computes nothing else.
//
// Users (disassembler, simulator, next-address calculation) derive from it and override every handler:
//   class MyUser : public ARMInstructionSetDecoder {
//       void branch(bool L, unsigned offset24) override { ... }   // and the other 120 handlers
//       bool conditionPassed(unsigned cond) override;             // false: no handler is called
//       unsigned thumbCondition() override;                       // if-then state of the user
//   };
// then feed decodeARM (one word) or decodeThumb (one halfword at a time; the first half of a 32-bit
// instruction is held until the next call). Inside a handler, decoded() gives the whole record (size,
// encoding, instruction set) and currentCondition the condition the instruction runs under. The
// classify functions fill the same record without calling any handler.
class ARMInstructionSetDecoder
{
public:
    // Architecture numbers: 0 everything, 1 v4T, 2 v5T, 3 v5TE, 4 v6, 5 v7, 6 v7M.
    ARMInstructionSetDecoder(unsigned architecture, unsigned core);
    virtual ~ARMInstructionSetDecoder() = default;

    void decodeARM(std::uint32_t word);
    void decodeThumb(std::uint32_t halfword);

    // Classification only: no condition call, no handler.
    void classifyARM(std::uint32_t word, ARMDecodedInstruction &out) const;
    void classifyThumb16(std::uint32_t halfword, ARMDecodedInstruction &out) const;
    void classifyThumb32(std::uint32_t firstHalf, std::uint32_t secondHalf, ARMDecodedInstruction &out) const;
    // True when a halfword starts a 32-bit Thumb-2 instruction.
    static bool isThumb32FirstHalf(std::uint32_t halfword)
    {
        unsigned top = (halfword >> 11) & 0x1f;
        return top == 0x1d || top == 0x1e || top == 0x1f;
    }

    // Value of a Thumb-2 modified immediate; carrySet and carryOut may be null.
    static std::uint32_t thumbExpandImmediate(std::uint32_t imm12, bool *carrySet = nullptr,
                                              bool *carryOut = nullptr);

    // The record of the instruction being handled (valid inside a handler and after the call).
    const ARMDecodedInstruction &decoded() const { return *m_current; }

    // Calls the handler of a classified record with its fields.
    void dispatch(const ARMDecodedInstruction &instruction)
    {
        m_current = &instruction;
        m_slots[std::size_t(instruction.handler)](*this, instruction.field);
    }

    // A handler slot as a plain function: the decoder, the record's fields.
    using HandlerSlot = void (*)(ARMInstructionSetDecoder &, const std::uint32_t *);
    // The slots dispatch calls, one per ARMHandler: by default each calls the virtual handler; a final
    // class hands its own table (ARMHandlerTable in ARMExecution.h), whose slots call its handlers
    // without a virtual call.
    void setHandlerSlots(const HandlerSlot *table) { m_slots = table; }

    // --- Handler slots 0 to 120 ---
#define ARM_HANDLER(slot, name, parameters) virtual void name parameters = 0;
#include "target/sim/ARMDecoderHandlers.def"
#undef ARM_HANDLER
    // Slot 121: whether an instruction with this condition is handled at all.
    virtual bool conditionPassed(unsigned cond) = 0;
    // Slot 122: the condition of the next Thumb instruction; advances the user's if-then state.
    virtual unsigned thumbCondition() = 0;

protected:
    template <class> friend class ARMExecution;
    template <class> friend class BlockEngine;
    template <class> friend struct BlockOperations;
    template <class> friend class BlockCompiler;

    // The decoder's control flow for a user of static type User: record, conditionPassed,
    // thumbCondition and the slots are User's (no virtual call when User is final). decodeARM and
    // decodeThumb are these with User = the decoder itself.
    template <class User> void decodeARMAs(User &user, std::uint32_t word)
    {
        dispatchARMAs(user, user.record(ARMInstructionSet::ARM, word));
    }
    // decodeARMAs with the record already in hand.
    template <class User> void dispatchARMAs(User &user, const ARMDecodedInstruction &d)
    {
        currentCondition = d.encoding >> 28;
        m_current = &d;
        if (d.unconditionalSpace)
            currentCondition = 14;
        else if (!user.conditionPassed(currentCondition))
            return;
        dispatch(d);
    }
    // The Thumb flow's end for a whole instruction whose record is in hand (16-bit, or a pair).
    template <class User> void dispatchThumbAs(User &user, const ARMDecodedInstruction &d)
    {
        if (d.set == ARMInstructionSet::Thumb2)
            firstHalf = d.encoding >> 16;
        currentCondition = user.thumbCondition();
        if (user.conditionPassed(currentCondition))
            dispatch(d);
    }
    template <class User> void decodeThumbAs(User &user, std::uint32_t halfword)
    {
        halfword &= 0xFFFF;
        if (!pendingFirstHalf && isThumb32FirstHalf(halfword)) {
            firstHalf = halfword;
            pendingFirstHalf = true;
            return;
        }
        currentCondition = user.thumbCondition();
        const bool passed = user.conditionPassed(currentCondition);
        if (pendingFirstHalf) {
            pendingFirstHalf = false;
            if (passed)
                dispatch(user.record(ARMInstructionSet::Thumb2, (firstHalf << 16) | halfword));
            return;
        }
        if (passed)
            dispatch(user.record(ARMInstructionSet::Thumb, halfword));
    }

    // The record decodeARM and decodeThumb dispatch (encoding as in the record: a Thumb-2 pair is
    // first << 16 | second). This one classifies every time; a simulator answers from its cache.
    virtual const ARMDecodedInstruction &record(ARMInstructionSet set, std::uint32_t encoding);

    bool pendingFirstHalf = false;
    std::uint32_t firstHalf = 0;
    bool hasV5T = false;
    bool hasV5TE = false;
    bool hasV6 = false;
    bool hasV7 = false;
    bool hasV7M = false;
    std::uint32_t core = 0;
    std::uint32_t currentCondition = 14;

private:
    static const HandlerSlot virtualSlots[std::size_t(ARMHandler::count)];
    const HandlerSlot *m_slots = virtualSlots;
    ARMDecodedInstruction m_decoded;
    const ARMDecodedInstruction *m_current = &m_decoded;
};
