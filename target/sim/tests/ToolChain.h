#pragma once

// Runs of the cross tool chain for the decoder tests: objdump's listing of an object and the
// assembler's encoding of instruction texts.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ObjdumpInstruction
{
    std::string section;
    std::uint32_t address = 0;
    bool thumb = false;
    std::vector<std::uint32_t> units;   // the ARM word, or the Thumb halfwords
    std::string mnemonic;
    std::string operands;               // without the comment
    bool isBranch = false;              // a direct branch whose target objdump prints
    std::uint32_t target = 0;
};

// Every instruction objdump -d lists for the file (data directives left out).
std::vector<ObjdumpInstruction> objdumpInstructions(const std::string &file, std::string *error);
// The same for several files, with a few objdump processes running at once.
std::vector<std::vector<ObjdumpInstruction>> objdumpInstructions(const std::vector<std::string> &files,
                                                                 std::string *error);

// Assembles one instruction per slot of `slotSize` bytes (".org" apart) and returns the bytes of
// .text; lines the assembler refuses are left empty, their slot numbers go to `refused` with the message.
std::vector<std::uint8_t> assembleSlots(const std::vector<std::string> &lines, const std::string &prologue,
                                        const std::vector<std::string> &options, unsigned slotSize,
                                        std::map<std::size_t, std::string> *refused, std::string *error);
