#pragma once

#include "target/jtag/FT2232JTAGEngine.h"

#include <QString>

#include <cstdint>

// What an FT2232 adapter target knows of its adapter: the USB identifiers to look for (-1: any), the
// name used when none is attached, and the pin layout; with the open-drain choices of the reset lines
// and the device choice over the attached devices.
struct FT2232AdapterSettings
{
    int vendorId = -1;
    int productId = -1;
    QString deviceDescription; // empty for the generic adapter
    FT2232PinLayout pins;

    // nTRST on 0x0400 (open drain) or 0x0100 (push-pull); nSRST on 0x0800 or 0x0200.
    void setTrstOpenDrain(bool openDrain);
    void setSrstOpenDrain(bool openDrain);
};

// One of the FT2232 adapters the target factory offers.
struct FT2232AdapterKind
{
    const char *factoryId;
    const char *name;
    FT2232AdapterSettings (*settings)();
};
extern const FT2232AdapterKind ft2232AdapterKinds[4];
const FT2232AdapterKind *findFT2232AdapterKind(const QString &factoryId);

// Finds the adapter among the attached USB devices, fills the engine with the FT2232 operations for
// the first one's identifiers and the wanted serial number (empty: channel A of the first chip) and
// opens it. Throws "No ... attached" when no device has the identifiers, and the link's messages.
// False when the engine's open refused (the caller reports "Cannot open target interface");
// connectedSerial receives the serial number of the device opened.
bool openFT2232Adapter(JTAGEngine *engine, const FT2232AdapterSettings &adapter, const QString &wantedSerial,
                       const JTAGConfig &config, QString *connectedSerial);
// The message when no attached device has the identifiers.
QString noFT2232DeviceMessage(const FT2232AdapterSettings &adapter);

// Text forms of the generic adapter's properties: "0x" and at least four upper-case digits; the
// identifiers empty for -1.
QString ft2232FieldText(std::uint32_t value);
QString ft2232IdentifierText(int value);
// Decimal, "0x" hexadecimal or leading-0 octal, as an unsigned value; false when it is none.
bool parseFT2232Number(const QString &text, std::uint32_t *value);
// An identifier property: empty text is -1 (any).
bool parseFT2232Identifier(const QString &text, int *value);

// Transfer sizes of the FT2232 adapters (independent of the JTAG divider).
constexpr std::uint32_t FT2232ProgramSize = 102400;
constexpr std::uint32_t FT2232TransferSize = 10240;
