// The J-Link library's stand-in for the fuzz target: every entry point takes a byte of the input
// first (0xEE: it reports an error through the callback OpenEx was given), then its answers:
// values, filled buffers (never past the sizes the caller gave) and texts. Once the input has run
// out everything answers zero.

#include "fuzz/target_jtag_jlink/FuzzAnswers.h"

#include <cstdint>

namespace {

JLinkFuzzInput empty;
JLinkFuzzInput *in = &empty;
void (*errorOut)(const char *) = nullptr;

void enter()
{
    if (in->next() == 0xEE && errorOut)
        errorOut("J-Link: answer refused");
}

int number() { return int(in->word()); }

// A text of up to size - 1 bytes from the input, ended by a 0 byte or the limit.
void text(char *out, int size)
{
    if (size <= 0)
        return;
    int i = 0;
    for (; i < size - 1; ++i) {
        const std::uint8_t c = in->next();
        if (!c)
            break;
        out[i] = char(c);
    }
    out[i] = 0;
}

const char *staticText()
{
    static char buffer[64];
    text(buffer, int(sizeof buffer));
    return buffer;
}

void bits(std::uint8_t *out, std::uint32_t count) { in->take(out, (count + 7) / 8); }

} // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))
using JLinkTextCallback = void (*)(const char *);

EXPORT void kestrunFuzzJLinkUse(JLinkFuzzInput *input) { in = input ? input : &empty; errorOut = nullptr; }

EXPORT void JLINKARM_Clock() { enter(); }
EXPORT void JLINKARM_ConfigJTAG(int, int) { enter(); }
EXPORT int JLINKARM_ExecCommand(const char *, char *reply, int replySize)
{
    enter();
    text(reply, replySize);
    return number();
}
EXPORT const char *JLINKARM_Open()
{
    enter();
    return in->next() & 1 ? "Cannot connect to J-Link via USB." : nullptr;
}
EXPORT const char *JLINKARM_OpenEx(JLinkTextCallback, JLinkTextCallback error)
{
    errorOut = error;
    return JLINKARM_Open();
}
EXPORT void JLINKARM_SetSpeed(std::uint32_t) { enter(); }
EXPORT int JLINKARM_SetEndian(int) { enter(); return number(); }
EXPORT std::uint32_t JLINKARM_GetId() { enter(); return in->word(); }
EXPORT void JLINKARM_Close() { enter(); errorOut = nullptr; }
EXPORT int JLINKARM_Reset() { enter(); return number(); }
EXPORT void JLINKARM_ResetPullsRESET(std::uint8_t) { enter(); }
EXPORT void JLINKARM_SetResetDelay(int) { enter(); }
EXPORT int JLINKARM_SetResetType(int) { enter(); return number(); }
EXPORT void JLINKARM_ResetPullsTRST(std::uint8_t) { enter(); }
EXPORT void JLINKARM_WriteDCCFast(const std::uint32_t *, int) { enter(); }
EXPORT int JLINKARM_WriteDCC(const std::uint32_t *, int count, int)
{
    enter();
    return count > 0 ? int(in->next() % (count + 1)) : number();
}
EXPORT int JLINKARM_ReadDCC(std::uint32_t *words, int count, int)
{
    enter();
    const int n = count > 0 ? int(in->next() % (count + 1)) : 0;
    in->take(words, std::size_t(n) * 4);
    return in->next() == 0xFF ? -1 : n;
}
EXPORT void JLINKARM_WriteICEReg(int, std::uint32_t, int) { enter(); }
EXPORT std::uint32_t JLINKARM_ReadICEReg(int) { enter(); return in->word(); }
EXPORT int JLINKARM_WriteU8(std::uint32_t, std::uint8_t) { enter(); return in->next() == 0xFF ? -1 : 0; }
EXPORT int JLINKARM_WriteU16(std::uint32_t, std::uint16_t) { enter(); return in->next() == 0xFF ? -1 : 0; }
EXPORT int JLINKARM_WriteU32(std::uint32_t, std::uint32_t) { enter(); return in->next() == 0xFF ? -1 : 0; }
EXPORT int JLINKARM_ReadMem(std::uint32_t, std::uint32_t count, void *data)
{
    enter();
    in->take(data, count);
    return in->next() == 0xFF ? -1 : 0;
}
EXPORT int JLINKARM_WriteMem(std::uint32_t, std::uint32_t count, const void *)
{
    enter();
    return in->next() == 0xFF ? -1 : int(count);
}
EXPORT std::uint32_t JLINKARM_ReadReg(int) { enter(); return in->word(); }
EXPORT int JLINKARM_WriteReg(int, std::uint32_t) { enter(); return in->next() == 0xFF ? 1 : 0; }
EXPORT void JLINKARM_Go() { enter(); }
EXPORT int JLINKARM_Step() { enter(); return in->next() == 0xFF ? 1 : 0; }
EXPORT std::uint32_t JLINKARM_GetSpeed() { enter(); return in->word(); }
EXPORT const char *JLINKARM_GetCompileDateTime() { enter(); return staticText(); }
EXPORT std::uint32_t JLINKARM_GetDLLVersion() { enter(); return in->word(); }
EXPORT void JLINKARM_GetFirmwareString(char *out, int size) { enter(); text(out, size); }
EXPORT std::uint32_t JLINKARM_GetEmbeddedFWVersion() { enter(); return in->word(); }
EXPORT int JLINKARM_Halt() { enter(); return in->next() == 0xFF ? 1 : 0; }
EXPORT int JLINKARM_ETM_IsPresent() { enter(); return in->next() & 1; }
EXPORT std::uint32_t JLINKARM_ETM_ReadReg(std::uint32_t) { enter(); return in->word(); }
EXPORT void JLINKARM_ETM_WriteReg(std::uint32_t, std::uint32_t, int) { enter(); }
EXPORT void JLINKARM_ClrRESET() { enter(); }
EXPORT void JLINKARM_ClrTDI() { enter(); }
EXPORT void JLINKARM_ClrTMS() { enter(); }
EXPORT void JLINKARM_ClrTRST() { enter(); }
EXPORT void JLINKARM_SetRESET() { enter(); }
EXPORT void JLINKARM_SetTDI() { enter(); }
EXPORT void JLINKARM_SetTMS() { enter(); }
EXPORT void JLINKARM_SetTRST() { enter(); }
EXPORT void JLINKARM_JTAG_GetData(std::uint8_t *data, int, int count) { enter(); if (count > 0) bits(data, std::uint32_t(count)); }
EXPORT int JLINKARM_JTAG_StoreData(const std::uint8_t *, int count) { enter(); return count; }
EXPORT int JLINKARM_JTAG_StoreInst(const std::uint8_t *, int count) { enter(); return count; }
EXPORT int JLINKARM_JTAG_StoreRaw(const std::uint8_t *, const std::uint8_t *, std::uint32_t count) { enter(); return int(count); }
EXPORT void JLINKARM_JTAG_StoreGetData(const std::uint8_t *, std::uint8_t *tdo, int count) { enter(); if (count > 0) bits(tdo, std::uint32_t(count)); }
EXPORT void JLINKARM_JTAG_StoreGetRaw(const std::uint8_t *, std::uint8_t *tdo, const std::uint8_t *, std::uint32_t count)
{
    enter();
    bits(tdo, count);
}
EXPORT void JLINKARM_JTAG_SyncBits() { enter(); }
EXPORT void JLINKARM_TIF_GetAvailable(std::uint32_t *mask) { enter(); *mask = in->next(); }
EXPORT int JLINKARM_TIF_Select(int) { enter(); return in->next() == 0xFF ? 1 : 0; }
