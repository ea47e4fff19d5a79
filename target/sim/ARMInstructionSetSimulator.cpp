// The simulator's own parts (conditions, IT state, saturation) and its handlers, the bodies of
// ARMExecution over the virtual interfaces.

#include "target/sim/ARMExecution.h"

template class ARMExecution<ARMInstructionSetSimulator>;

using Bodies = ARMExecution<ARMInstructionSetSimulator>;

ARMInstructionSetSimulator::ARMInstructionSetSimulator(unsigned architecture, unsigned core)
    : ARMInstructionSetDecoder(architecture, core), v7MAccesses(architecture == 6)
{
}

bool ARMInstructionSetSimulator::conditionPassed(unsigned cond)
{
    switch (cond) {
    case 0: return flagZ();
    case 1: return !flagZ();
    case 2: return flagC();
    case 3: return !flagC();
    case 4: return flagN();
    case 5: return !flagN();
    case 6: return flagV();
    case 7: return !flagV();
    case 8: return flagC() && !flagZ();
    case 9: return !flagC() || flagZ();
    case 10: return flagN() == flagV();
    case 11: return flagN() != flagV();
    case 12: return !flagZ() && flagN() == flagV();
    case 13: return flagZ() || flagN() != flagV();
    case 14: return true;
    default: return hasV5T;
    }
}

unsigned ARMInstructionSetSimulator::thumbCondition()
{
    std::uint32_t psr = readCPSR();
    std::uint32_t it = ((psr >> 25) & 3) | (((psr >> 10) & 0x3F) << 2);
    if (it == 0) {
        inITBlock = false;
        return 14;
    }
    inITBlock = true;
    unsigned cond = it >> 4;
    std::uint32_t next = (it & 0xF) == 8 ? 0 : ((it & 0xE0) | ((it << 1) & 0x1F));
    writeCPSR((psr & 0xF9FF03FFu) | ((next & 3) << 25) | ((next >> 2) << 10));
    return cond;
}

bool ARMInstructionSetSimulator::saturatingAdd(std::int32_t a, std::int32_t b, std::int32_t &result)
{
    std::int32_t s = std::int32_t(std::uint32_t(a) + std::uint32_t(b));
    if (a < 0 && b < 0 && s >= 0) {
        result = std::int32_t(0x80000000u);
        return true;
    }
    if (a >= 0 && b >= 0 && s < 0) {
        result = 0x7FFFFFFF;
        return true;
    }
    result = s;
    return false;
}

bool ARMInstructionSetSimulator::saturatingSubtract(std::int32_t x, std::int32_t y, std::int32_t &result)
{
    std::int32_t d = std::int32_t(std::uint32_t(x) - std::uint32_t(y));
    if (x < 0 && y >= 0 && d >= 0) {
        result = std::int32_t(0x80000000u);
        return true;
    }
    if (x >= 0 && y < 0 && d < 0) {
        result = 0x7FFFFFFF;
        return true;
    }
    result = d;
    return false;
}

// --- Handlers ---

void ARMInstructionSetSimulator::loadStoreImmediate(bool P, bool U, bool B, bool W, bool L, unsigned Rn, unsigned Rd, unsigned imm12)
{
    Bodies(*this).loadStoreImmediate(P, U, B, W, L, Rn, Rd, imm12);
}

void ARMInstructionSetSimulator::loadStoreRegister(bool P, bool U, bool B, bool W, bool L, unsigned Rn, unsigned Rd, unsigned shiftAmount, unsigned shiftType, unsigned Rm)
{
    Bodies(*this).loadStoreRegister(P, U, B, W, L, Rn, Rd, shiftAmount, shiftType, Rm);
}

void ARMInstructionSetSimulator::branch(bool L, unsigned offset24)
{
    Bodies(*this).branch(L, offset24);
}

void ARMInstructionSetSimulator::loadStoreMultiple(bool P, bool U, bool S, bool W, bool L, unsigned Rn, unsigned registerList)
{
    Bodies(*this).loadStoreMultiple(P, U, S, W, L, Rn, registerList);
}

void ARMInstructionSetSimulator::dataProcessingImmediate(unsigned opcode, bool S, unsigned Rn, unsigned Rd, unsigned rotate, unsigned imm8)
{
    Bodies(*this).dataProcessingImmediate(opcode, S, Rn, Rd, rotate, imm8);
}

void ARMInstructionSetSimulator::dataProcessingImmediateShift(unsigned opcode, bool S, unsigned Rn, unsigned Rd, unsigned shiftAmount, unsigned shiftType, unsigned Rm)
{
    Bodies(*this).dataProcessingImmediateShift(opcode, S, Rn, Rd, shiftAmount, shiftType, Rm);
}

void ARMInstructionSetSimulator::dataProcessingRegisterShift(unsigned opcode, bool S, unsigned Rn, unsigned Rd, unsigned Rs, unsigned shiftType, unsigned Rm)
{
    Bodies(*this).dataProcessingRegisterShift(opcode, S, Rn, Rd, Rs, shiftType, Rm);
}

void ARMInstructionSetSimulator::swap(bool B, unsigned Rn, unsigned Rd, unsigned Rm)
{
    Bodies(*this).swap(B, Rn, Rd, Rm);
}

void ARMInstructionSetSimulator::loadStoreExclusive(bool L, unsigned Rn, unsigned Rd, unsigned Rm)
{
    Bodies(*this).loadStoreExclusive(L, Rn, Rd, Rm);
}

void ARMInstructionSetSimulator::loadStoreExtra(bool P, bool U, bool I, bool W, bool L, unsigned Rn, unsigned Rd, unsigned high4, unsigned sh, unsigned low4)
{
    Bodies(*this).loadStoreExtra(P, U, I, W, L, Rn, Rd, high4, sh, low4);
}

void ARMInstructionSetSimulator::moveStatusToRegister(bool R, unsigned Rd)
{
    Bodies(*this).moveStatusToRegister(R, Rd);
}

void ARMInstructionSetSimulator::moveImmediateToStatus(bool R, unsigned fieldMask, unsigned rotate, unsigned imm8)
{
    Bodies(*this).moveImmediateToStatus(R, fieldMask, rotate, imm8);
}

void ARMInstructionSetSimulator::moveRegisterToStatus(bool R, unsigned fieldMask, unsigned Rm)
{
    Bodies(*this).moveRegisterToStatus(R, fieldMask, Rm);
}

void ARMInstructionSetSimulator::branchExchange(unsigned kind, unsigned Rm)
{
    Bodies(*this).branchExchange(kind, Rm);
}

void ARMInstructionSetSimulator::branchLinkExchangeImmediate(bool H, unsigned offset24)
{
    Bodies(*this).branchLinkExchangeImmediate(H, offset24);
}

void ARMInstructionSetSimulator::coprocessorLoadStore(bool two, bool P, bool U, bool N, bool W, bool L, unsigned Rn, unsigned CRd, unsigned coprocessor, unsigned imm8)
{
    Bodies(*this).coprocessorLoadStore(two, P, U, N, W, L, Rn, CRd, coprocessor, imm8);
}

void ARMInstructionSetSimulator::coprocessorDoubleRegisterTransfer(bool two, bool L, unsigned Rn, unsigned Rd, unsigned coprocessor, unsigned opcode, unsigned CRm)
{
    Bodies(*this).coprocessorDoubleRegisterTransfer(two, L, Rn, Rd, coprocessor, opcode, CRm);
}

void ARMInstructionSetSimulator::coprocessorDataOperation(bool two, unsigned opcode1, unsigned CRn, unsigned CRd, unsigned coprocessor, unsigned opcode2, unsigned CRm)
{
    Bodies(*this).coprocessorDataOperation(two, opcode1, CRn, CRd, coprocessor, opcode2, CRm);
}

void ARMInstructionSetSimulator::coprocessorRegisterTransfer(bool two, unsigned opcode1, bool L, unsigned CRn, unsigned Rd, unsigned coprocessor, unsigned opcode2, unsigned CRm)
{
    Bodies(*this).coprocessorRegisterTransfer(two, opcode1, L, CRn, Rd, coprocessor, opcode2, CRm);
}

void ARMInstructionSetSimulator::countLeadingZeros(unsigned Rd, unsigned Rm)
{
    Bodies(*this).countLeadingZeros(Rd, Rm);
}

void ARMInstructionSetSimulator::saturatingAddSubtract(unsigned op, unsigned Rn, unsigned Rd, unsigned Rm)
{
    Bodies(*this).saturatingAddSubtract(op, Rn, Rd, Rm);
}

void ARMInstructionSetSimulator::breakpoint(unsigned immHigh, unsigned immLow)
{
    Bodies(*this).breakpoint(immHigh, immLow);
}

void ARMInstructionSetSimulator::signedMultiplyAccumulateHalfwords(unsigned Rd, unsigned Rn, unsigned Rs, bool y, bool x, unsigned Rm)
{
    Bodies(*this).signedMultiplyAccumulateHalfwords(Rd, Rn, Rs, y, x, Rm);
}

void ARMInstructionSetSimulator::signedMultiplyWordHalfword(unsigned Rd, unsigned Rn, unsigned Rs, bool y, bool x, unsigned Rm)
{
    Bodies(*this).signedMultiplyWordHalfword(Rd, Rn, Rs, y, x, Rm);
}

void ARMInstructionSetSimulator::signedMultiplyAccumulateLongHalfwords(unsigned RdLo, unsigned RdHi, unsigned Rs, bool y, bool x, unsigned Rm)
{
    Bodies(*this).signedMultiplyAccumulateLongHalfwords(RdLo, RdHi, Rs, y, x, Rm);
}

void ARMInstructionSetSimulator::signedMultiplyHalfwords(unsigned Rd, unsigned Rn, unsigned Rs, bool y, bool x, unsigned Rm)
{
    Bodies(*this).signedMultiplyHalfwords(Rd, Rn, Rs, y, x, Rm);
}

void ARMInstructionSetSimulator::multiply(bool A, bool S, unsigned Rd, unsigned Rn, unsigned Rs, unsigned Rm)
{
    Bodies(*this).multiply(A, S, Rd, Rn, Rs, Rm);
}

void ARMInstructionSetSimulator::multiplyLong(bool isSigned, bool A, bool S, unsigned RdHi, unsigned RdLo, unsigned Rs, unsigned Rm)
{
    Bodies(*this).multiplyLong(isSigned, A, S, RdHi, RdLo, Rs, Rm);
}

void ARMInstructionSetSimulator::multiplyAccumulateAccumulateLong(unsigned RdHi, unsigned RdLo, unsigned Rs, unsigned Rm)
{
    Bodies(*this).multiplyAccumulateAccumulateLong(RdHi, RdLo, Rs, Rm);
}

void ARMInstructionSetSimulator::undefinedARM()
{
    Bodies(*this).undefinedARM();
}

void ARMInstructionSetSimulator::softwareInterrupt(unsigned imm24)
{
    Bodies(*this).softwareInterrupt(imm24);
}

void ARMInstructionSetSimulator::changeProcessorState(unsigned imod, bool M, bool A, bool I, bool F, unsigned mode)
{
    Bodies(*this).changeProcessorState(imod, M, A, I, F, mode);
}

void ARMInstructionSetSimulator::setEndianness(bool E)
{
    Bodies(*this).setEndianness(E);
}

void ARMInstructionSetSimulator::preloadData(bool registerForm, bool U, unsigned Rn, unsigned operand)
{
    Bodies(*this).preloadData(registerForm, U, Rn, operand);
}

void ARMInstructionSetSimulator::storeReturnState(bool P, bool U, bool W, unsigned mode)
{
    Bodies(*this).storeReturnState(P, U, W, mode);
}

void ARMInstructionSetSimulator::returnFromException(bool P, bool U, bool W, unsigned Rn)
{
    Bodies(*this).returnFromException(P, U, W, Rn);
}

void ARMInstructionSetSimulator::parallelAddSubtract(unsigned op1, unsigned Rn, unsigned Rd, unsigned op2, unsigned Rm)
{
    Bodies(*this).parallelAddSubtract(op1, Rn, Rd, op2, Rm);
}

void ARMInstructionSetSimulator::packHalfword(unsigned Rn, unsigned Rd, unsigned shiftAmount, bool tb, unsigned Rm)
{
    Bodies(*this).packHalfword(Rn, Rd, shiftAmount, tb, Rm);
}

void ARMInstructionSetSimulator::saturate(bool U, unsigned saturateTo, unsigned Rd, unsigned shiftAmount, bool sh, unsigned Rm)
{
    Bodies(*this).saturate(U, saturateTo, Rd, shiftAmount, sh, Rm);
}

void ARMInstructionSetSimulator::saturateHalfwords(bool U, unsigned saturateTo, unsigned Rd, unsigned Rm)
{
    Bodies(*this).saturateHalfwords(U, saturateTo, Rd, Rm);
}

void ARMInstructionSetSimulator::selectBytes(unsigned Rn, unsigned Rd, unsigned Rm)
{
    Bodies(*this).selectBytes(Rn, Rd, Rm);
}

void ARMInstructionSetSimulator::extend(unsigned op, unsigned Rn, unsigned Rd, unsigned rotate, unsigned Rm)
{
    Bodies(*this).extend(op, Rn, Rd, rotate, Rm);
}

void ARMInstructionSetSimulator::reverseBytes(bool bit22, unsigned Rd, bool bit7, unsigned Rm)
{
    Bodies(*this).reverseBytes(bit22, Rd, bit7, Rm);
}

void ARMInstructionSetSimulator::signedMultiplyMedia(unsigned op1, unsigned Rd, unsigned Rn, unsigned Rs, unsigned op2, unsigned Rm)
{
    Bodies(*this).signedMultiplyMedia(op1, Rd, Rn, Rs, op2, Rm);
}

void ARMInstructionSetSimulator::unsignedSumAbsoluteDifferences(unsigned Rd, unsigned Rn, unsigned Rs, unsigned Rm)
{
    Bodies(*this).unsignedSumAbsoluteDifferences(Rd, Rn, Rs, Rm);
}

void ARMInstructionSetSimulator::thumbShiftImmediate(unsigned op, unsigned imm5, unsigned Rm, unsigned Rd)
{
    Bodies(*this).thumbShiftImmediate(op, imm5, Rm, Rd);
}

void ARMInstructionSetSimulator::thumbAddSubtractRegister(bool add, unsigned Rm, unsigned Rn, unsigned Rd)
{
    Bodies(*this).thumbAddSubtractRegister(add, Rm, Rn, Rd);
}

void ARMInstructionSetSimulator::thumbAddSubtractImmediate(bool add, unsigned imm3, unsigned Rn, unsigned Rd)
{
    Bodies(*this).thumbAddSubtractImmediate(add, imm3, Rn, Rd);
}

void ARMInstructionSetSimulator::thumbImmediateOperation(unsigned op, unsigned Rd, unsigned imm8)
{
    Bodies(*this).thumbImmediateOperation(op, Rd, imm8);
}

void ARMInstructionSetSimulator::thumbDataProcessing(unsigned op, unsigned Rm, unsigned Rd)
{
    Bodies(*this).thumbDataProcessing(op, Rm, Rd);
}

void ARMInstructionSetSimulator::thumbHighRegisterOperation(unsigned op, unsigned Rm, unsigned Rd)
{
    Bodies(*this).thumbHighRegisterOperation(op, Rm, Rd);
}

void ARMInstructionSetSimulator::thumbBranchExchange(bool L, unsigned Rm)
{
    Bodies(*this).thumbBranchExchange(L, Rm);
}

void ARMInstructionSetSimulator::thumbLoadLiteral(unsigned Rd, unsigned imm8)
{
    Bodies(*this).thumbLoadLiteral(Rd, imm8);
}

void ARMInstructionSetSimulator::thumbLoadStoreRegister(unsigned op, unsigned Rm, unsigned Rn, unsigned Rd)
{
    Bodies(*this).thumbLoadStoreRegister(op, Rm, Rn, Rd);
}

void ARMInstructionSetSimulator::thumbLoadStoreImmediate(bool B, bool L, unsigned imm5, unsigned Rn, unsigned Rd)
{
    Bodies(*this).thumbLoadStoreImmediate(B, L, imm5, Rn, Rd);
}

void ARMInstructionSetSimulator::thumbLoadStoreHalfword(bool L, unsigned imm5, unsigned Rn, unsigned Rd)
{
    Bodies(*this).thumbLoadStoreHalfword(L, imm5, Rn, Rd);
}

void ARMInstructionSetSimulator::thumbLoadStoreStack(bool L, unsigned Rd, unsigned imm8)
{
    Bodies(*this).thumbLoadStoreStack(L, Rd, imm8);
}

void ARMInstructionSetSimulator::thumbAddressFromPCOrSP(bool fromPC, unsigned Rd, unsigned imm8)
{
    Bodies(*this).thumbAddressFromPCOrSP(fromPC, Rd, imm8);
}

void ARMInstructionSetSimulator::thumbAdjustStack(bool add, unsigned imm7)
{
    Bodies(*this).thumbAdjustStack(add, imm7);
}

void ARMInstructionSetSimulator::thumbExtend(unsigned op, unsigned Rm, unsigned Rd)
{
    Bodies(*this).thumbExtend(op, Rm, Rd);
}

void ARMInstructionSetSimulator::thumbReverseBytes(unsigned op, unsigned Rm, unsigned Rd)
{
    Bodies(*this).thumbReverseBytes(op, Rm, Rd);
}

void ARMInstructionSetSimulator::thumbPushPop(bool L, bool R, unsigned registerList)
{
    Bodies(*this).thumbPushPop(L, R, registerList);
}

void ARMInstructionSetSimulator::thumbBreakpoint(unsigned imm8)
{
    Bodies(*this).thumbBreakpoint(imm8);
}

void ARMInstructionSetSimulator::thumbSetEndianness(bool E)
{
    Bodies(*this).thumbSetEndianness(E);
}

void ARMInstructionSetSimulator::thumbChangeProcessorState(bool disable, bool A, bool I, bool F)
{
    Bodies(*this).thumbChangeProcessorState(disable, A, I, F);
}

void ARMInstructionSetSimulator::thumbCompareBranchZero(bool nonZero, unsigned offset, unsigned Rn)
{
    Bodies(*this).thumbCompareBranchZero(nonZero, offset, Rn);
}

void ARMInstructionSetSimulator::thumbIfThen(unsigned firstCondition, unsigned mask)
{
    Bodies(*this).thumbIfThen(firstCondition, mask);
}

void ARMInstructionSetSimulator::thumbNop()
{
    Bodies(*this).thumbNop();
}

void ARMInstructionSetSimulator::thumbSendEvent()
{
    Bodies(*this).thumbSendEvent();
}

void ARMInstructionSetSimulator::thumbWaitForEvent()
{
    Bodies(*this).thumbWaitForEvent();
}

void ARMInstructionSetSimulator::thumbWaitForInterrupt()
{
    Bodies(*this).thumbWaitForInterrupt();
}

void ARMInstructionSetSimulator::thumbYield()
{
    Bodies(*this).thumbYield();
}

void ARMInstructionSetSimulator::thumbLoadStoreMultiple(bool L, unsigned Rn, unsigned registerList)
{
    Bodies(*this).thumbLoadStoreMultiple(L, Rn, registerList);
}

void ARMInstructionSetSimulator::thumbConditionalBranch(unsigned cond, unsigned imm8)
{
    Bodies(*this).thumbConditionalBranch(cond, imm8);
}

void ARMInstructionSetSimulator::thumbSoftwareInterrupt(unsigned imm8)
{
    Bodies(*this).thumbSoftwareInterrupt(imm8);
}

void ARMInstructionSetSimulator::thumbBranch(unsigned imm11)
{
    Bodies(*this).thumbBranch(imm11);
}

void ARMInstructionSetSimulator::thumbBranchLinkExchangeSuffix(unsigned imm11)
{
    Bodies(*this).thumbBranchLinkExchangeSuffix(imm11);
}

void ARMInstructionSetSimulator::thumbBranchLinkPrefix(unsigned imm11)
{
    Bodies(*this).thumbBranchLinkPrefix(imm11);
}

void ARMInstructionSetSimulator::thumbBranchLinkSuffix(unsigned imm11)
{
    Bodies(*this).thumbBranchLinkSuffix(imm11);
}

void ARMInstructionSetSimulator::undefinedThumb()
{
    Bodies(*this).undefinedThumb();
}

void ARMInstructionSetSimulator::thumb2DataProcessingImmediate(unsigned op, bool S, unsigned Rn, unsigned Rd, unsigned imm12)
{
    Bodies(*this).thumb2DataProcessingImmediate(op, S, Rn, Rd, imm12);
}

void ARMInstructionSetSimulator::thumb2AddSubtractWide(bool bit7, unsigned op, unsigned Rn, unsigned Rd, unsigned imm12)
{
    Bodies(*this).thumb2AddSubtractWide(bit7, op, Rn, Rd, imm12);
}

void ARMInstructionSetSimulator::thumb2MoveWide(bool top, unsigned op, unsigned Rd, unsigned imm16)
{
    Bodies(*this).thumb2MoveWide(top, op, Rd, imm16);
}

void ARMInstructionSetSimulator::thumb2BitfieldSaturate(unsigned op, unsigned Rn, unsigned Rd, unsigned imm5, unsigned low5)
{
    Bodies(*this).thumb2BitfieldSaturate(op, Rn, Rd, imm5, low5);
}

void ARMInstructionSetSimulator::thumb2DataProcessingShiftedRegister(unsigned op, bool S, unsigned Rn, unsigned Rd, unsigned imm5, unsigned shiftType, unsigned Rm)
{
    Bodies(*this).thumb2DataProcessingShiftedRegister(op, S, Rn, Rd, imm5, shiftType, Rm);
}

void ARMInstructionSetSimulator::thumb2ShiftRegister(unsigned shiftType, bool S, unsigned Rn, unsigned Rd, unsigned op2, unsigned Rm)
{
    Bodies(*this).thumb2ShiftRegister(shiftType, S, Rn, Rd, op2, Rm);
}

void ARMInstructionSetSimulator::thumb2Extend(unsigned op, unsigned Rn, unsigned Rd, unsigned rotate, unsigned Rm)
{
    Bodies(*this).thumb2Extend(op, Rn, Rd, rotate, Rm);
}

void ARMInstructionSetSimulator::thumb2ParallelAddSubtract(unsigned op1, unsigned Rn, unsigned Rd, unsigned op2, unsigned Rm)
{
    Bodies(*this).thumb2ParallelAddSubtract(op1, Rn, Rd, op2, Rm);
}

void ARMInstructionSetSimulator::thumb2Miscellaneous(unsigned op1, unsigned Rn, unsigned Rd, unsigned op2, unsigned Rm)
{
    Bodies(*this).thumb2Miscellaneous(op1, Rn, Rd, op2, Rm);
}

void ARMInstructionSetSimulator::thumb2Multiply(unsigned op1, unsigned Rn, unsigned Ra, unsigned Rd, unsigned op2, unsigned Rm)
{
    Bodies(*this).thumb2Multiply(op1, Rn, Ra, Rd, op2, Rm);
}

void ARMInstructionSetSimulator::thumb2MultiplyLongDivide(unsigned op1, unsigned Rn, unsigned RdLo, unsigned RdHi, unsigned op2, unsigned Rm)
{
    Bodies(*this).thumb2MultiplyLongDivide(op1, Rn, RdLo, RdHi, op2, Rm);
}

void ARMInstructionSetSimulator::thumb2LoadStoreLiteral(bool S, bool U, unsigned size, bool L, unsigned Rt, unsigned imm12)
{
    Bodies(*this).thumb2LoadStoreLiteral(S, U, size, L, Rt, imm12);
}

void ARMInstructionSetSimulator::thumb2LoadStoreImmediate(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, unsigned imm12)
{
    Bodies(*this).thumb2LoadStoreImmediate(S, size, L, Rn, Rt, imm12);
}

void ARMInstructionSetSimulator::thumb2LoadStoreNegativeOffset(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, unsigned imm8)
{
    Bodies(*this).thumb2LoadStoreNegativeOffset(S, size, L, Rn, Rt, imm8);
}

void ARMInstructionSetSimulator::thumb2LoadStoreUnprivileged(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, unsigned imm8)
{
    Bodies(*this).thumb2LoadStoreUnprivileged(S, size, L, Rn, Rt, imm8);
}

void ARMInstructionSetSimulator::thumb2LoadStorePostIndexed(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, bool U, unsigned imm8)
{
    Bodies(*this).thumb2LoadStorePostIndexed(S, size, L, Rn, Rt, U, imm8);
}

void ARMInstructionSetSimulator::thumb2LoadStorePreIndexed(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, bool U, unsigned imm8)
{
    Bodies(*this).thumb2LoadStorePreIndexed(S, size, L, Rn, Rt, U, imm8);
}

void ARMInstructionSetSimulator::thumb2LoadStoreRegister(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, unsigned shift, unsigned Rm)
{
    Bodies(*this).thumb2LoadStoreRegister(S, size, L, Rn, Rt, shift, Rm);
}

void ARMInstructionSetSimulator::thumb2PreloadLiteral(bool S, bool U, unsigned imm12)
{
    Bodies(*this).thumb2PreloadLiteral(S, U, imm12);
}

void ARMInstructionSetSimulator::thumb2PreloadImmediate(bool S, unsigned Rn, unsigned imm12)
{
    Bodies(*this).thumb2PreloadImmediate(S, Rn, imm12);
}

void ARMInstructionSetSimulator::thumb2PreloadNegativeOffset(bool S, unsigned Rn, unsigned imm8)
{
    Bodies(*this).thumb2PreloadNegativeOffset(S, Rn, imm8);
}

void ARMInstructionSetSimulator::thumb2PreloadRegister(bool S, unsigned Rn, unsigned shift, unsigned Rm)
{
    Bodies(*this).thumb2PreloadRegister(S, Rn, shift, Rm);
}

void ARMInstructionSetSimulator::thumb2LoadStoreDual(bool P, bool U, bool W, bool L, unsigned Rn, unsigned Rt, unsigned Rt2, unsigned imm8)
{
    Bodies(*this).thumb2LoadStoreDual(P, U, W, L, Rn, Rt, Rt2, imm8);
}

void ARMInstructionSetSimulator::thumb2LoadStoreExclusive(bool L, unsigned Rn, unsigned Rt, unsigned Rd, unsigned imm8)
{
    Bodies(*this).thumb2LoadStoreExclusive(L, Rn, Rt, Rd, imm8);
}

void ARMInstructionSetSimulator::thumb2ExclusiveTableBranch(bool L, unsigned Rn, unsigned Rt, unsigned Rt2, unsigned op, unsigned Rm)
{
    Bodies(*this).thumb2ExclusiveTableBranch(L, Rn, Rt, Rt2, op, Rm);
}

void ARMInstructionSetSimulator::thumb2LoadStoreMultiple(bool decrementBefore, bool incrementAfter, bool W, bool L, unsigned Rn, bool P, bool M, unsigned registerList)
{
    Bodies(*this).thumb2LoadStoreMultiple(decrementBefore, incrementAfter, W, L, Rn, P, M, registerList);
}

void ARMInstructionSetSimulator::thumb2ReturnFromException(bool increment, bool W, unsigned Rn)
{
    Bodies(*this).thumb2ReturnFromException(increment, W, Rn);
}

void ARMInstructionSetSimulator::thumb2StoreReturnState(bool increment, bool W, unsigned Rn, unsigned mode)
{
    Bodies(*this).thumb2StoreReturnState(increment, W, Rn, mode);
}

void ARMInstructionSetSimulator::thumb2Branch(unsigned offset)
{
    Bodies(*this).thumb2Branch(offset);
}

void ARMInstructionSetSimulator::thumb2BranchLink(unsigned offset)
{
    Bodies(*this).thumb2BranchLink(offset);
}

void ARMInstructionSetSimulator::thumb2BranchLinkExchange(unsigned offset)
{
    Bodies(*this).thumb2BranchLinkExchange(offset);
}

void ARMInstructionSetSimulator::thumb2ConditionalBranch(unsigned cond, unsigned offset)
{
    Bodies(*this).thumb2ConditionalBranch(cond, offset);
}

void ARMInstructionSetSimulator::thumb2SecureMonitorCall(unsigned value)
{
    Bodies(*this).thumb2SecureMonitorCall(value);
}

void ARMInstructionSetSimulator::thumb2MoveToSpecialRegister(bool R, unsigned Rn, unsigned mask, unsigned SYSm)
{
    Bodies(*this).thumb2MoveToSpecialRegister(R, Rn, mask, SYSm);
}

void ARMInstructionSetSimulator::thumb2ChangeProcessorState(unsigned imod, bool M, bool A, bool I, bool F, unsigned mode)
{
    Bodies(*this).thumb2ChangeProcessorState(imod, M, A, I, F, mode);
}

void ARMInstructionSetSimulator::thumb2Hint(unsigned hint)
{
    Bodies(*this).thumb2Hint(hint);
}

void ARMInstructionSetSimulator::thumb2MiscellaneousControl(unsigned op, unsigned option)
{
    Bodies(*this).thumb2MiscellaneousControl(op, option);
}

void ARMInstructionSetSimulator::thumb2BranchExchangeJazelle(unsigned Rm)
{
    Bodies(*this).thumb2BranchExchangeJazelle(Rm);
}

void ARMInstructionSetSimulator::thumb2ExceptionReturn(unsigned Rn, unsigned imm8)
{
    Bodies(*this).thumb2ExceptionReturn(Rn, imm8);
}

void ARMInstructionSetSimulator::thumb2MoveFromSpecialRegister(bool R, unsigned Rd, unsigned SYSm)
{
    Bodies(*this).thumb2MoveFromSpecialRegister(R, Rd, SYSm);
}

void ARMInstructionSetSimulator::undefinedThumb2()
{
    Bodies(*this).undefinedThumb2();
}

// --- Shared helpers ---

void ARMInstructionSetSimulator::setAddFlags(std::uint32_t a, std::uint32_t b, std::uint32_t result)
{
    Bodies(*this).setAddFlags(a, b, result);
}

void ARMInstructionSetSimulator::setSubtractFlags(std::uint32_t a, std::uint32_t b, std::uint32_t result)
{
    Bodies(*this).setSubtractFlags(a, b, result);
}

void ARMInstructionSetSimulator::immediateShiftOperand(std::uint32_t amount, std::uint32_t type, std::uint32_t Rm, std::uint32_t &value, bool &carry)
{
    Bodies(*this).immediateShiftOperand(amount, type, Rm, value, carry);
}

void ARMInstructionSetSimulator::registerShiftOperand(std::uint32_t v, std::uint32_t amount, std::uint32_t type, std::uint32_t &value, bool &carry)
{
    Bodies(*this).registerShiftOperand(v, amount, type, value, carry);
}

void ARMInstructionSetSimulator::executeDataProcessing(std::uint32_t opcode, bool S, std::uint32_t Rn, std::uint32_t Rd, std::uint32_t operand, bool shifterCarry)
{
    Bodies(*this).executeDataProcessing(opcode, S, Rn, Rd, operand, shifterCarry);
}

void ARMInstructionSetSimulator::executeThumb2DataProcessing(std::uint32_t op, bool S, std::uint32_t Rn, std::uint32_t Rd, std::uint32_t operand, bool carry)
{
    Bodies(*this).executeThumb2DataProcessing(op, S, Rn, Rd, operand, carry);
}

void ARMInstructionSetSimulator::writeStatusRegister(std::uint32_t value, std::uint8_t fieldMask, bool spsr)
{
    Bodies(*this).writeStatusRegister(value, fieldMask, spsr);
}

std::uint32_t ARMInstructionSetSimulator::readRotatedWord(std::uint32_t address)
{
    return Bodies(*this).readRotatedWord(address);
}

std::uint32_t ARMInstructionSetSimulator::returnStateAddress(bool P, bool U, bool W, std::uint32_t n, bool currentMode)
{
    return Bodies(*this).returnStateAddress(P, U, W, n, currentMode);
}

void ARMInstructionSetSimulator::singleTransfer(bool P, bool U, bool B, bool W, bool L, unsigned Rn, unsigned Rd, std::uint32_t offset)
{
    Bodies(*this).singleTransfer(P, U, B, W, L, Rn, Rd, offset);
}

void ARMInstructionSetSimulator::transferItem(bool S, unsigned size, bool L, unsigned Rt, std::uint32_t address)
{
    Bodies(*this).transferItem(S, size, L, Rt, address);
}

std::uint32_t ARMInstructionSetSimulator::loadWord(std::uint32_t address, bool strict)
{
    return Bodies(*this).loadWord(address, strict);
}

std::uint32_t ARMInstructionSetSimulator::loadHalfword(std::uint32_t address, bool strict)
{
    return Bodies(*this).loadHalfword(address, strict);
}

void ARMInstructionSetSimulator::storeWord(std::uint32_t address, std::uint32_t value, bool strict)
{
    Bodies(*this).storeWord(address, value, strict);
}

void ARMInstructionSetSimulator::storeHalfword(std::uint32_t address, std::uint32_t value, bool strict)
{
    Bodies(*this).storeHalfword(address, value, strict);
}

void ARMInstructionSetSimulator::loadPC(std::uint32_t value)
{
    Bodies(*this).loadPC(value);
}

bool ARMInstructionSetSimulator::mediaUndefined()
{
    return Bodies(*this).mediaUndefined();
}
