#pragma once

#include "debugger/base/ARMRegisters.h"

#include <cstdint>
#include <memory>
#include <vector>

class ElfDwarfFile;

// One call-stack frame: the complete register record as it stood in one function, and the program
// whose debug information describes it. Frame 0 reads the target's live record; frames made by
// unwinding own theirs.
class Frame
{
public:
    // Empty: no record.
    Frame() = default;
    // Over an existing record, not owning it.
    Frame(ARMRegisters *record, ElfDwarfFile *file);
    // A copy of another frame's 37 register words, owning them; no program file yet.
    static std::unique_ptr<Frame> copyOf(const Frame &other);
    // A frame owning a record of its own.
    explicit Frame(std::unique_ptr<ARMRegisters> record, ElfDwarfFile *file = nullptr);
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;

    ARMRegisters *registers = nullptr;
    std::unique_ptr<ARMRegisters> ownedRegisters; // set when the frame made its record
    ElfDwarfFile *loadFile = nullptr;
    int instructionSet = 1; // 1 ARM, 2 Thumb; read for frame 0 only
    // Where execution goes on in this frame when its callee returns. Set for frames an exception
    // entered (the handler returns there); otherwise the instruction after the PC's call.
    bool hasReturnAddress = false;
    std::uint32_t returnAddress = 0;
};

// The frames of the last stop, frame 0 first.
class Frames
{
public:
    virtual ~Frames() = default;
    int count() const { return int(m_frames.size()); }
    Frame *at(int index) const
    {
        return index >= 0 && index < count() ? m_frames[std::size_t(index)].get() : nullptr;
    }
    void append(std::unique_ptr<Frame> frame) { m_frames.push_back(std::move(frame)); }
    void clear() { m_frames.clear(); }

private:
    std::vector<std::unique_ptr<Frame>> m_frames;
};
