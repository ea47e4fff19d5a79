// The decode tables of ARM, 16-bit Thumb and 32-bit Thumb-2, as ordered rows: the first row whose
// mask and value match (and whose exclusion and feature hold) gives the handler and its fields.

#include "target/sim/ARMPatternTable.h"

using namespace armfield;
using H = ARMHandler;
using F = ARMFeature;

namespace {

// --- Field lists -----------------------------------------------------------------------------------

constexpr ARMFieldLayout none = fields();

// ARM
constexpr ARMFieldLayout loadStoreImmediate = fields(bit(24), bit(23), bit(22), bit(21), bit(20), bits(19, 16), bits(15, 12), bits(11, 0));
constexpr ARMFieldLayout loadStoreRegister = fields(bit(24), bit(23), bit(22), bit(21), bit(20), bits(19, 16), bits(15, 12), bits(11, 7), bits(6, 5), bits(3, 0));
constexpr ARMFieldLayout branch = fields(bit(24), bits(23, 0));
constexpr ARMFieldLayout loadStoreMultiple = fields(bit(24), bit(23), bit(22), bit(21), bit(20), bits(19, 16), bits(15, 0));
constexpr ARMFieldLayout dataProcessingImmediate = fields(bits(24, 21), bit(20), bits(19, 16), bits(15, 12), bits(11, 8), bits(7, 0));
constexpr ARMFieldLayout dataProcessingImmediateShift = fields(bits(24, 21), bit(20), bits(19, 16), bits(15, 12), bits(11, 7), bits(6, 5), bits(3, 0));
constexpr ARMFieldLayout dataProcessingRegisterShift = fields(bits(24, 21), bit(20), bits(19, 16), bits(15, 12), bits(11, 8), bits(6, 5), bits(3, 0));
constexpr ARMFieldLayout swap = fields(bit(22), bits(19, 16), bits(15, 12), bits(3, 0));
constexpr ARMFieldLayout loadStoreExclusive = fields(bit(20), bits(19, 16), bits(15, 12), bits(3, 0));
constexpr ARMFieldLayout loadStoreExtra = fields(bit(24), bit(23), bit(22), bit(21), bit(20), bits(19, 16), bits(15, 12), bits(11, 8), bits(6, 5), bits(3, 0));
constexpr ARMFieldLayout moveStatusToRegister = fields(bit(22), bits(15, 12));
constexpr ARMFieldLayout moveImmediateToStatus = fields(bit(22), bits(19, 16), bits(11, 8), bits(7, 0));
constexpr ARMFieldLayout moveRegisterToStatus = fields(bit(22), bits(19, 16), bits(3, 0));
constexpr ARMFieldLayout branchExchange = fields(bits(5, 4), bits(3, 0));
constexpr ARMFieldLayout branchLinkExchangeImmediate = fields(bit(24), bits(23, 0));
constexpr ARMFieldLayout countLeadingZeros = fields(bits(15, 12), bits(3, 0));
constexpr ARMFieldLayout saturatingAddSubtract = fields(bits(22, 21), bits(19, 16), bits(15, 12), bits(3, 0));
constexpr ARMFieldLayout breakpoint = fields(bits(19, 8), bits(3, 0));
constexpr ARMFieldLayout halfwordMultiply = fields(bits(19, 16), bits(15, 12), bits(11, 8), bit(6), bit(5), bits(3, 0));
constexpr ARMFieldLayout halfwordMultiplyLong = fields(bits(15, 12), bits(19, 16), bits(11, 8), bit(6), bit(5), bits(3, 0));
constexpr ARMFieldLayout multiply = fields(bit(21), bit(20), bits(19, 16), bits(15, 12), bits(11, 8), bits(3, 0));
constexpr ARMFieldLayout multiplyLong = fields(bit(22), bit(21), bit(20), bits(19, 16), bits(15, 12), bits(11, 8), bits(3, 0));
constexpr ARMFieldLayout fourRegisters = fields(bits(19, 16), bits(15, 12), bits(11, 8), bits(3, 0));
constexpr ARMFieldLayout softwareInterrupt = fields(bits(23, 0));
constexpr ARMFieldLayout changeProcessorState = fields(bits(19, 18), bit(17), bit(8), bit(7), bit(6), bits(4, 0));
constexpr ARMFieldLayout setEndianness = fields(bit(9));
constexpr ARMFieldLayout preloadData = fields(bit(25), bit(23), bits(19, 16), bits(11, 0));
constexpr ARMFieldLayout storeReturnState = fields(bit(24), bit(23), bit(21), bits(4, 0));
constexpr ARMFieldLayout returnFromException = fields(bit(24), bit(23), bit(21), bits(19, 16));
constexpr ARMFieldLayout parallelAddSubtract = fields(bits(22, 20), bits(19, 16), bits(15, 12), bits(7, 5), bits(3, 0));
constexpr ARMFieldLayout packHalfword = fields(bits(19, 16), bits(15, 12), bits(11, 7), bit(6), bits(3, 0));
constexpr ARMFieldLayout saturate = fields(bit(22), bits(20, 16), bits(15, 12), bits(11, 7), bit(6), bits(3, 0));
constexpr ARMFieldLayout saturateHalfwords = fields(bit(22), bits(19, 16), bits(15, 12), bits(3, 0));
constexpr ARMFieldLayout selectBytes = fields(bits(19, 16), bits(15, 12), bits(3, 0));
constexpr ARMFieldLayout extend = fields(bits(22, 20), bits(19, 16), bits(15, 12), bits(11, 10), bits(3, 0));
constexpr ARMFieldLayout reverseBytes = fields(bit(22), bits(15, 12), bit(7), bits(3, 0));
constexpr ARMFieldLayout signedMultiplyMedia = fields(bits(22, 20), bits(19, 16), bits(15, 12), bits(11, 8), bits(7, 5), bits(3, 0));

// Coprocessor forms: ARM and Thumb-2 share the bit positions (the first halfword is bits 31:16);
// "two" is a constant in ARM state and hw1[12] in Thumb-2.
constexpr ARMFieldLayout coprocessorLoadStore(ARMField two)
{
    return fields(two, bit(24), bit(23), bit(22), bit(21), bit(20), bits(19, 16), bits(15, 12), bits(11, 8), bits(7, 0));
}
constexpr ARMFieldLayout coprocessorDoubleRegisterTransfer(ARMField two)
{
    return fields(two, bit(20), bits(19, 16), bits(15, 12), bits(11, 8), bits(7, 4), bits(3, 0));
}
constexpr ARMFieldLayout coprocessorDataOperation(ARMField two)
{
    return fields(two, bits(23, 20), bits(19, 16), bits(15, 12), bits(11, 8), bits(7, 5), bits(3, 0));
}
constexpr ARMFieldLayout coprocessorRegisterTransfer(ARMField two)
{
    return fields(two, bits(23, 21), bit(20), bits(19, 16), bits(15, 12), bits(11, 8), bits(7, 5), bits(3, 0));
}
constexpr ARMFieldLayout ldcOne = coprocessorLoadStore(constant(0));
constexpr ARMFieldLayout ldcTwo = coprocessorLoadStore(constant(1));
constexpr ARMFieldLayout ldcThumb = coprocessorLoadStore(bit(28));
constexpr ARMFieldLayout mcrrOne = coprocessorDoubleRegisterTransfer(constant(0));
constexpr ARMFieldLayout mcrrTwo = coprocessorDoubleRegisterTransfer(constant(1));
constexpr ARMFieldLayout mcrrThumb = coprocessorDoubleRegisterTransfer(bit(28));
constexpr ARMFieldLayout cdpOne = coprocessorDataOperation(constant(0));
constexpr ARMFieldLayout cdpTwo = coprocessorDataOperation(constant(1));
constexpr ARMFieldLayout cdpThumb = coprocessorDataOperation(bit(28));
constexpr ARMFieldLayout mcrOne = coprocessorRegisterTransfer(constant(0));
constexpr ARMFieldLayout mcrTwo = coprocessorRegisterTransfer(constant(1));
constexpr ARMFieldLayout mcrThumb = coprocessorRegisterTransfer(bit(28));

// 16-bit Thumb
constexpr ARMFieldLayout tShiftImmediate = fields(bits(12, 11), bits(10, 6), bits(5, 3), bits(2, 0));
constexpr ARMFieldLayout tAddSubtract = fields(notBit(9), bits(8, 6), bits(5, 3), bits(2, 0));
constexpr ARMFieldLayout tImmediateOperation = fields(bits(12, 11), bits(10, 8), bits(7, 0));
constexpr ARMFieldLayout tDataProcessing = fields(bits(9, 6), bits(5, 3), bits(2, 0));
constexpr ARMFieldLayout tHighRegister = fields(bits(9, 8), bits(6, 3), cat(bit(7), bits(2, 0)));
constexpr ARMFieldLayout tBranchExchange = fields(bit(7), bits(6, 3));
constexpr ARMFieldLayout tRegisterImm8 = fields(bits(10, 8), bits(7, 0));
constexpr ARMFieldLayout tLoadStoreRegister = fields(bits(11, 9), bits(8, 6), bits(5, 3), bits(2, 0));
constexpr ARMFieldLayout tLoadStoreImmediate = fields(bit(12), bit(11), bits(10, 6), bits(5, 3), bits(2, 0));
constexpr ARMFieldLayout tLoadStoreHalfword = fields(bit(11), bits(10, 6), bits(5, 3), bits(2, 0));
constexpr ARMFieldLayout tLoadStoreStack = fields(bit(11), bits(10, 8), bits(7, 0));
constexpr ARMFieldLayout tAddressFromPCOrSP = fields(notBit(11), bits(10, 8), bits(7, 0));
constexpr ARMFieldLayout tAdjustStack = fields(notBit(7), bits(6, 0));
constexpr ARMFieldLayout tTwoLowRegisters = fields(bits(7, 6), bits(5, 3), bits(2, 0));
constexpr ARMFieldLayout tPushPop = fields(bit(11), bit(8), bits(7, 0));
constexpr ARMFieldLayout tImm8 = fields(bits(7, 0));
constexpr ARMFieldLayout tSetEndianness = fields(bit(3));
constexpr ARMFieldLayout tChangeProcessorState = fields(bit(4), bit(2), bit(1), bit(0));
constexpr ARMFieldLayout tCompareBranchZero = fields(bit(11), shiftedLeft(cat(bit(9), bits(7, 3)), 1), bits(2, 0));
constexpr ARMFieldLayout tIfThen = fields(bits(7, 4), bits(3, 0));
constexpr ARMFieldLayout tLoadStoreMultiple = fields(bit(11), bits(10, 8), bits(7, 0));
constexpr ARMFieldLayout tConditionalBranch = fields(bits(11, 8), bits(7, 0));
constexpr ARMFieldLayout tImm11 = fields(bits(10, 0));

// 32-bit Thumb-2
constexpr ARMField t2imm12 = cat(h1(10), h2(14, 12), h2(7, 0));
constexpr ARMField t2imm5 = cat(h2(14, 12), h2(7, 6));
constexpr ARMFieldLayout t2DataProcessingImmediate = fields(h1(8, 5), h1(4), h1(3, 0), h2(11, 8), t2imm12);
constexpr ARMFieldLayout t2AddSubtractWide = fields(h1(7), h1(5, 4), h1(3, 0), h2(11, 8), t2imm12);
constexpr ARMFieldLayout t2MoveWide = fields(h1(7), h1(5, 4), h2(11, 8), cat(h1(3, 0), h1(10), h2(14, 12), h2(7, 0)));
constexpr ARMFieldLayout t2BitfieldSaturate = fields(h1(7, 5), h1(3, 0), h2(11, 8), t2imm5, h2(4, 0));
constexpr ARMFieldLayout t2ShiftedRegister = fields(h1(8, 5), h1(4), h1(3, 0), h2(11, 8), t2imm5, h2(5, 4), h2(3, 0));
constexpr ARMFieldLayout t2ShiftRegister = fields(h1(6, 5), h1(4), h1(3, 0), h2(11, 8), h2(6, 4), h2(3, 0));
constexpr ARMFieldLayout t2Extend = fields(h1(6, 4), h1(3, 0), h2(11, 8), h2(5, 4), h2(3, 0));
constexpr ARMFieldLayout t2ThreeRegisterOp = fields(h1(6, 4), h1(3, 0), h2(11, 8), h2(6, 4), h2(3, 0));
constexpr ARMFieldLayout t2Multiply = fields(h1(6, 4), h1(3, 0), h2(15, 12), h2(11, 8), h2(6, 4), h2(3, 0));
constexpr ARMFieldLayout t2MultiplyLong = fields(h1(6, 4), h1(3, 0), h2(15, 12), h2(11, 8), h2(7, 4), h2(3, 0));
constexpr ARMFieldLayout t2LoadStoreLiteral = fields(h1(8), h1(7), h1(6, 5), h1(4), h2(15, 12), h2(11, 0));
constexpr ARMFieldLayout t2LoadStoreImm12 = fields(h1(8), h1(6, 5), h1(4), h1(3, 0), h2(15, 12), h2(11, 0));
constexpr ARMFieldLayout t2LoadStoreImm8 = fields(h1(8), h1(6, 5), h1(4), h1(3, 0), h2(15, 12), h2(7, 0));
constexpr ARMFieldLayout t2LoadStoreIndexed = fields(h1(8), h1(6, 5), h1(4), h1(3, 0), h2(15, 12), h2(9), h2(7, 0));
constexpr ARMFieldLayout t2LoadStoreRegister = fields(h1(8), h1(6, 5), h1(4), h1(3, 0), h2(15, 12), h2(5, 4), h2(3, 0));
constexpr ARMFieldLayout t2PreloadLiteral = fields(h1(8), h1(7), h2(11, 0));
constexpr ARMFieldLayout t2PreloadImm12 = fields(h1(8), h1(3, 0), h2(11, 0));
constexpr ARMFieldLayout t2PreloadImm8 = fields(h1(8), h1(3, 0), h2(7, 0));
constexpr ARMFieldLayout t2PreloadRegister = fields(h1(8), h1(3, 0), h2(5, 4), h2(3, 0));
constexpr ARMFieldLayout t2LoadStoreDual = fields(h1(8), h1(7), h1(5), h1(4), h1(3, 0), h2(15, 12), h2(11, 8), h2(7, 0));
constexpr ARMFieldLayout t2LoadStoreExclusive = fields(h1(4), h1(3, 0), h2(15, 12), h2(11, 8), h2(7, 0));
constexpr ARMFieldLayout t2ExclusiveTableBranch = fields(h1(4), h1(3, 0), h2(15, 12), h2(11, 8), h2(7, 4), h2(3, 0));
constexpr ARMFieldLayout t2LoadStoreMultiple = fields(h1(8), h1(7), h1(5), h1(4), h1(3, 0), h2(15), h2(14), h2(12, 0));
constexpr ARMFieldLayout t2ReturnFromException = fields(h1(7), h1(5), h1(3, 0));
constexpr ARMFieldLayout t2StoreReturnState = fields(h1(7), h1(5), h1(3, 0), h2(4, 0));
constexpr ARMFieldLayout t2Branch = fields(special(ARMFieldKind::BranchOffset));
constexpr ARMFieldLayout t2BranchExchange = fields(special(ARMFieldKind::ExchangeBranchOffset));
constexpr ARMFieldLayout t2ConditionalBranch = fields(h1(9, 6), special(ARMFieldKind::ConditionalBranchOffset));
constexpr ARMFieldLayout t2SecureMonitorCall = fields(cat(h2(3, 0), h2(11, 4), h1(3, 0)));
constexpr ARMFieldLayout t2MoveToSpecialRegister = fields(h1(4), h1(3, 0), h2(11, 8), h2(7, 0));
constexpr ARMFieldLayout t2ChangeProcessorState = fields(h2(10, 9), h2(8), h2(7), h2(6), h2(5), h2(4, 0));
constexpr ARMFieldLayout t2Hint = fields(h2(7, 0));
constexpr ARMFieldLayout t2MiscellaneousControl = fields(h2(7, 4), h2(3, 0));
constexpr ARMFieldLayout t2Rn = fields(h1(3, 0));
constexpr ARMFieldLayout t2ExceptionReturn = fields(h1(3, 0), h2(7, 0));
constexpr ARMFieldLayout t2MoveFromSpecialRegister = fields(h1(4), h2(11, 8), h2(7, 0));

// --- ARM, condition field 1111 (with v5T) ---------------------------------------------------------

constexpr ARMDecodeRow armUnconditionalRows[] = {
    {0x0FF10020, 0x01000000, H::changeProcessorState, &changeProcessorState},
    {0x0FFF00F0, 0x01010000, H::setEndianness, &setEndianness},
    {0x0D70F000, 0x0550F000, H::preloadData, &preloadData, F::V5TE},
    {0x0E5F0F00, 0x084D0500, H::storeReturnState, &storeReturnState},
    {0x0E500F00, 0x08100A00, H::returnFromException, &returnFromException},
    {0x0E000000, 0x0A000000, H::branchLinkExchangeImmediate, &branchLinkExchangeImmediate},
    {0x0E000000, 0x0C000000, H::coprocessorLoadStore, &ldcTwo, F::None, 0x03A00000, 0},
    {0x0E400000, 0x0C400000, H::coprocessorDoubleRegisterTransfer, &mcrrTwo, F::V6},
    {0x0F000010, 0x0E000010, H::coprocessorRegisterTransfer, &mcrTwo},
    {0x0F000010, 0x0E000000, H::coprocessorDataOperation, &cdpTwo},
    {0, 0, H::undefinedARM, &none},
};

// --- ARM main table -----------------------------------------------------------------------------

constexpr ARMDecodeRow armMainRows[] = {
    // Multiplies.
    {0x0FF000F0, 0x00400090, H::multiplyAccumulateAccumulateLong, &fourRegisters},
    {0x0F8000F0, 0x00800090, H::multiplyLong, &multiplyLong},
    {0x0FC000F0, 0x00000090, H::multiply, &multiply},
    {0x0F0000F0, 0x00000090, H::undefinedARM, &none},
    // Compare opcodes without S: status transfers and the miscellaneous instructions.
    {0x0F900000, 0x03000000, H::moveImmediateToStatus, &moveImmediateToStatus},
    {0x0FB000F0, 0x01200000, H::moveRegisterToStatus, &moveRegisterToStatus},
    {0x0FB000F0, 0x01000000, H::moveStatusToRegister, &moveStatusToRegister},
    {0x0FF000F0, 0x01600010, H::countLeadingZeros, &countLeadingZeros, F::V5T},
    {0x0FF000F0, 0x01200010, H::branchExchange, &branchExchange},
    {0x0FF000F0, 0x01200020, H::branchExchange, &branchExchange},
    {0x0FF000F0, 0x01200030, H::branchExchange, &branchExchange, F::V5T},
    {0x0F9000F0, 0x01000050, H::saturatingAddSubtract, &saturatingAddSubtract, F::V5TE},
    {0x0FF000F0, 0x01200070, H::breakpoint, &breakpoint, F::V5T},
    {0x0FF00090, 0x01000080, H::signedMultiplyAccumulateHalfwords, &halfwordMultiply, F::V5TE},
    {0x0FF00090, 0x01200080, H::signedMultiplyWordHalfword, &halfwordMultiply, F::V5TE},
    {0x0FF00090, 0x01400080, H::signedMultiplyAccumulateLongHalfwords, &halfwordMultiplyLong, F::V5TE},
    {0x0FF00090, 0x01600080, H::signedMultiplyHalfwords, &halfwordMultiply, F::V5TE},
    {0x0F900000, 0x01000000, H::undefinedARM, &none, F::None, 0x00000090, 0x00000090},
    // Data processing.
    {0x0E000000, 0x02000000, H::dataProcessingImmediate, &dataProcessingImmediate},
    {0x0E000010, 0x00000000, H::dataProcessingImmediateShift, &dataProcessingImmediateShift},
    {0x0E000090, 0x00000010, H::dataProcessingRegisterShift, &dataProcessingRegisterShift},
    // Swaps and exclusives (sh = 00), then the extra load and store forms.
    {0x0EB000F0, 0x00000090, H::swap, &swap},
    {0x0E8000F0, 0x00000090, H::undefinedARM, &none},
    {0x0EE000F0, 0x00800090, H::loadStoreExclusive, &loadStoreExclusive, F::V6},
    {0x0E0000F0, 0x00000090, H::undefinedARM, &none},
    {0x0E100090, 0x00100090, H::loadStoreExtra, &loadStoreExtra},
    {0x0E0000F0, 0x000000B0, H::loadStoreExtra, &loadStoreExtra},
    {0x0E00F090, 0x0000E090, H::undefinedARM, &none},
    {0x0E001090, 0x00000090, H::loadStoreExtra, &loadStoreExtra, F::V5TE},
    {0x0E000090, 0x00000090, H::undefinedARM, &none},
    // Single transfers and media instructions.
    {0x0E000000, 0x04000000, H::loadStoreImmediate, &loadStoreImmediate},
    {0x0E000010, 0x06000000, H::loadStoreRegister, &loadStoreRegister},
    {0x0F800010, 0x06000010, H::parallelAddSubtract, &parallelAddSubtract, F::V6},
    {0x0FF00030, 0x06800010, H::packHalfword, &packHalfword, F::V6},
    {0x0FA00030, 0x06A00010, H::saturate, &saturate, F::V6},
    {0x0FB000F0, 0x06A00030, H::saturateHalfwords, &saturateHalfwords, F::V6},
    {0x0FF000F0, 0x068000B0, H::selectBytes, &selectBytes, F::V6},
    {0x0F8000F0, 0x06800070, H::extend, &extend, F::V6},
    {0x0F800070, 0x06800030, H::reverseBytes, &reverseBytes, F::V6},
    {0x0F800010, 0x06800010, H::undefinedARM, &none},
    {0x0F800010, 0x07000010, H::signedMultiplyMedia, &signedMultiplyMedia, F::V6},
    {0x0FF000F0, 0x07800010, H::unsignedSumAbsoluteDifferences, &fourRegisters, F::V6},
    // Branches and multiple transfers.
    {0x0E000000, 0x0A000000, H::branch, &branch},
    {0x0E000000, 0x08000000, H::loadStoreMultiple, &loadStoreMultiple},
    // Coprocessors and software interrupt.
    {0x0E000000, 0x0C000000, H::coprocessorLoadStore, &ldcOne, F::None, 0x03A00000, 0},
    {0x0E400000, 0x0C400000, H::coprocessorDoubleRegisterTransfer, &mcrrOne, F::V5TE},
    {0x0E000000, 0x0C000000, H::undefinedARM, &none},
    {0x0F000010, 0x0E000010, H::coprocessorRegisterTransfer, &mcrOne},
    {0x0F000010, 0x0E000000, H::coprocessorDataOperation, &cdpOne},
    {0x0F000000, 0x0F000000, H::softwareInterrupt, &softwareInterrupt},
    {0, 0, H::undefinedARM, &none},
};

// --- 16-bit Thumb -------------------------------------------------------------------------------

constexpr ARMDecodeRow thumb16Rows[] = {
    {0xFC00, 0x1C00, H::thumbAddSubtractImmediate, &tAddSubtract},
    {0xFC00, 0x1800, H::thumbAddSubtractRegister, &tAddSubtract},
    {0xE000, 0x0000, H::thumbShiftImmediate, &tShiftImmediate},
    {0xE000, 0x2000, H::thumbImmediateOperation, &tImmediateOperation},
    {0xFC00, 0x4000, H::thumbDataProcessing, &tDataProcessing},
    {0xFF00, 0x4700, H::thumbBranchExchange, &tBranchExchange},
    {0xFC00, 0x4400, H::thumbHighRegisterOperation, &tHighRegister},
    {0xF800, 0x4800, H::thumbLoadLiteral, &tRegisterImm8},
    {0xE000, 0x4000, H::thumbLoadStoreRegister, &tLoadStoreRegister},
    {0xE000, 0x6000, H::thumbLoadStoreImmediate, &tLoadStoreImmediate},
    {0xF000, 0x9000, H::thumbLoadStoreStack, &tLoadStoreStack},
    {0xF000, 0x8000, H::thumbLoadStoreHalfword, &tLoadStoreHalfword},
    {0xF000, 0xA000, H::thumbAddressFromPCOrSP, &tAddressFromPCOrSP},
    // Miscellaneous 16-bit instructions (1011 xxxx).
    {0xFF00, 0xB000, H::thumbAdjustStack, &tAdjustStack},
    {0xF700, 0xB100, H::thumbCompareBranchZero, &tCompareBranchZero, F::V6},
    {0xF600, 0xB000, H::undefinedThumb, &none},
    {0xFF00, 0xBA00, H::thumbReverseBytes, &tTwoLowRegisters, F::V6},
    {0xFF00, 0xB200, H::thumbExtend, &tTwoLowRegisters, F::V6},
    {0xF700, 0xB300, H::thumbCompareBranchZero, &tCompareBranchZero, F::V6},
    {0xF600, 0xB200, H::undefinedThumb, &none},
    {0xF600, 0xB400, H::thumbPushPop, &tPushPop},
    {0xFF00, 0xB700, H::undefinedThumb, &none},
    {0xFFF0, 0xB650, H::thumbSetEndianness, &tSetEndianness, F::V6},
    {0xFFE8, 0xB660, H::thumbChangeProcessorState, &tChangeProcessorState, F::V6},
    {0xFE00, 0xB600, H::undefinedThumb, &none},
    {0xFF00, 0xBE00, H::thumbBreakpoint, &tImm8, F::V5T},
    {0xFF00, 0xBE00, H::undefinedThumb, &none},
    {0xFF00, 0xBF00, H::thumbIfThen, &tIfThen, F::V6, 0x000F, 0x0000},
    {0xFFFF, 0xBF00, H::thumbNop, &none, F::V6},
    {0xFFFF, 0xBF10, H::thumbYield, &none, F::V6},
    {0xFFFF, 0xBF20, H::thumbWaitForEvent, &none, F::V6},
    {0xFFFF, 0xBF30, H::thumbWaitForInterrupt, &none, F::V6},
    {0xFFFF, 0xBF40, H::thumbSendEvent, &none, F::V6},
    {0xFF00, 0xBF00, H::undefinedThumb, &none},
    // Multiple transfers, conditional branches, software interrupt, branches.
    {0xF000, 0xC000, H::thumbLoadStoreMultiple, &tLoadStoreMultiple},
    {0xFF00, 0xDE00, H::undefinedThumb, &none},
    {0xFF00, 0xDF00, H::thumbSoftwareInterrupt, &tImm8},
    {0xF000, 0xD000, H::thumbConditionalBranch, &tConditionalBranch},
    {0xF800, 0xE000, H::thumbBranch, &tImm11},
    {0xF800, 0xE800, H::thumbBranchLinkExchangeSuffix, &tImm11, F::V5T},
    {0xF800, 0xE800, H::undefinedThumb, &none},
    {0xF800, 0xF000, H::thumbBranchLinkPrefix, &tImm11},
    {0xF800, 0xF800, H::thumbBranchLinkSuffix, &tImm11},
    {0, 0, H::undefinedThumb, &none},
};

// --- 32-bit Thumb-2 (first halfword << 16 | second) -------------------------------------------------

constexpr ARMDecodeRow thumb32Rows[] = {
    // 11110, second half bit 15 set: branches and miscellaneous control.
    {0xF800D000, 0xF000D000, H::thumb2BranchLink, &t2Branch},
    {0xF800D000, 0xF0009000, H::thumb2Branch, &t2Branch},
    {0xF800D001, 0xF000C000, H::thumb2BranchLinkExchange, &t2BranchExchange},
    {0xF800D001, 0xF000C001, H::undefinedThumb2, &none},
    {0xF800D000, 0xF0008000, H::thumb2ConditionalBranch, &t2ConditionalBranch, F::None, 0x03800000, 0x03800000},
    {0xFFE0D000, 0xF3808000, H::thumb2MoveToSpecialRegister, &t2MoveToSpecialRegister},
    {0xFFF0D000, 0xF3B08000, H::thumb2MiscellaneousControl, &t2MiscellaneousControl},
    {0xFFF0D700, 0xF3A08000, H::thumb2Hint, &t2Hint},
    {0xFFF0D000, 0xF3A08000, H::thumb2ChangeProcessorState, &t2ChangeProcessorState},
    {0xFFF0D000, 0xF3D08000, H::thumb2ExceptionReturn, &t2ExceptionReturn},
    {0xFFF0D000, 0xF3C08000, H::thumb2BranchExchangeJazelle, &t2Rn},
    {0xFFE0D000, 0xF3E08000, H::thumb2MoveFromSpecialRegister, &t2MoveFromSpecialRegister},
    {0xFFF0F000, 0xF7F08000, H::thumb2SecureMonitorCall, &t2SecureMonitorCall},
    {0xF8008000, 0xF0008000, H::undefinedThumb2, &none},
    // 11110, plain immediates.
    {0xFB408000, 0xF2400000, H::thumb2MoveWide, &t2MoveWide},
    {0xFB408000, 0xF2000000, H::thumb2AddSubtractWide, &t2AddSubtractWide},
    {0xFB108000, 0xF3000000, H::thumb2BitfieldSaturate, &t2BitfieldSaturate},
    {0xFB108000, 0xF3100000, H::undefinedThumb2, &none},
    // 11110, modified immediates; opcodes 5, 6, 7, 9, 12 and 15 are undefined.
    {0xFBE08000, 0xF0A00000, H::undefinedThumb2, &none},
    {0xFBE08000, 0xF0C00000, H::undefinedThumb2, &none},
    {0xFBE08000, 0xF0E00000, H::undefinedThumb2, &none},
    {0xFBE08000, 0xF1200000, H::undefinedThumb2, &none},
    {0xFBE08000, 0xF1800000, H::undefinedThumb2, &none},
    {0xFBE08000, 0xF1E00000, H::undefinedThumb2, &none},
    {0xFA008000, 0xF0000000, H::thumb2DataProcessingImmediate, &t2DataProcessingImmediate},
    // 11101 00: multiples, doubles, exclusives.
    {0xFFE00000, 0xE8C00000, H::thumb2ExclusiveTableBranch, &t2ExclusiveTableBranch},
    {0xFFE00000, 0xE8400000, H::thumb2LoadStoreExclusive, &t2LoadStoreExclusive},
    {0xFE400000, 0xE8400000, H::thumb2LoadStoreDual, &t2LoadStoreDual},
    {0xFFC00000, 0xE8800000, H::thumb2LoadStoreMultiple, &t2LoadStoreMultiple},
    {0xFFC00000, 0xE9000000, H::thumb2LoadStoreMultiple, &t2LoadStoreMultiple},
    {0xFE500000, 0xE8100000, H::thumb2ReturnFromException, &t2ReturnFromException},
    {0xFE400000, 0xE8000000, H::thumb2StoreReturnState, &t2StoreReturnState},
    // 11111 00: single transfers ("preload": byte size, load, Rt = pc).
    {0xFE7FF000, 0xF81FF000, H::thumb2PreloadLiteral, &t2PreloadLiteral},
    {0xFE0F0000, 0xF80F0000, H::thumb2LoadStoreLiteral, &t2LoadStoreLiteral},
    {0xFEF0F000, 0xF890F000, H::thumb2PreloadImmediate, &t2PreloadImm12},
    {0xFE800000, 0xF8800000, H::thumb2LoadStoreImmediate, &t2LoadStoreImm12},
    {0xFE800500, 0xF8000500, H::thumb2LoadStorePreIndexed, &t2LoadStoreIndexed},
    {0xFE800500, 0xF8000100, H::thumb2LoadStorePostIndexed, &t2LoadStoreIndexed},
    {0xFE800300, 0xF8000200, H::thumb2LoadStoreUnprivileged, &t2LoadStoreImm8},
    {0xFEF0F700, 0xF810F400, H::thumb2PreloadNegativeOffset, &t2PreloadImm8},
    {0xFE800700, 0xF8000400, H::thumb2LoadStoreNegativeOffset, &t2LoadStoreImm8},
    {0xFEF0F7C0, 0xF810F000, H::thumb2PreloadRegister, &t2PreloadRegister},
    {0xFE8007C0, 0xF8000000, H::thumb2LoadStoreRegister, &t2LoadStoreRegister},
    {0xFE000000, 0xF8000000, H::undefinedThumb2, &none},
    // x1 01: shifted registers, multiplies, register-controlled and media operations.
    {0xFE000000, 0xEA000000, H::thumb2DataProcessingShiftedRegister, &t2ShiftedRegister},
    {0xFF800000, 0xFB800000, H::thumb2MultiplyLongDivide, &t2MultiplyLong},
    {0xFF800000, 0xFB000000, H::thumb2Multiply, &t2Multiply},
    {0xFF80F080, 0xFA00F000, H::thumb2ShiftRegister, &t2ShiftRegister},
    {0xFF80F080, 0xFA00F080, H::thumb2Extend, &t2Extend},
    {0xFF80F080, 0xFA80F000, H::thumb2ParallelAddSubtract, &t2ThreeRegisterOp},
    {0xFF80F080, 0xFA80F080, H::thumb2Miscellaneous, &t2ThreeRegisterOp},
    {0xFE000000, 0xFA000000, H::undefinedThumb2, &none},
    // x1 1x: coprocessors ("two" is hw1[12]).
    {0xEFA00000, 0xEC000000, H::coprocessorDoubleRegisterTransfer, &mcrrThumb},
    {0xEE000000, 0xEC000000, H::coprocessorLoadStore, &ldcThumb},
    {0xEF000010, 0xEE000010, H::coprocessorRegisterTransfer, &mcrThumb},
    {0xEF000010, 0xEE000000, H::coprocessorDataOperation, &cdpThumb},
    {0, 0, H::undefinedThumb2, &none},
};

template <std::size_t N>
constexpr std::size_t countOf(const ARMDecodeRow (&)[N])
{
    return N;
}

} // namespace

const ARMPatternTable &armUnconditionalTable()
{
    static const ARMPatternTable table(armUnconditionalRows, countOf(armUnconditionalRows), 20, 8, 4, 4);
    return table;
}

const ARMPatternTable &armMainTable()
{
    static const ARMPatternTable table(armMainRows, countOf(armMainRows), 20, 8, 4, 4);
    return table;
}

const ARMPatternTable &thumb16Table()
{
    static const ARMPatternTable table(thumb16Rows, countOf(thumb16Rows), 6, 10, 0, 0);
    return table;
}

const ARMPatternTable &thumb32Table()
{
    static const ARMPatternTable table(thumb32Rows, countOf(thumb32Rows), 20, 9, 12, 4);
    return table;
}
