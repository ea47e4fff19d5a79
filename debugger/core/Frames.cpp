/*
 * Builds frames that either borrow a register record or own one.
 */
#include "debugger/core/Frames.h"

Frame::Frame(ARMRegisters *record, ElfDwarfFile *file)
    : registers(record), loadFile(file), instructionSet(record && record->isThumb() ? 2 : 1)
{
}

std::unique_ptr<Frame> Frame::copyOf(const Frame &other)
{
    // Copies the registers themselves, so later changes to the other frame's record do not show
    // here.
    auto frame = std::make_unique<Frame>(std::make_unique<ARMRegisters>(*other.registers));
    frame->instructionSet = other.instructionSet;
    return frame;
}

Frame::Frame(std::unique_ptr<ARMRegisters> record, ElfDwarfFile *file)
    : registers(record.get()), ownedRegisters(std::move(record)), loadFile(file),
      instructionSet(registers->isThumb() ? 2 : 1)
{
}
