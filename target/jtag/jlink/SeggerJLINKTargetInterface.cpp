#include "target/jtag/jlink/SeggerJLINKTargetInterface.h"

#include "target/ARMTargetInterfaceFactory.h"
#include "target/jtag/jlink/SeggerJLINKARMDIDebugInterface.h"
#include "target/jtag/jlink/SeggerJLinkADIv5DebugInterface.h"
#include "target/jtag/ARMDebugInterface.h"
#include "target/ObjectPropertyValue.h"

#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"

#include <QFileInfo>

#include <vector>

namespace jlink_target {

void describe(ObjectTreeObject *o, const char *property, const char *title, const char *text)
{
    o->setPropertyInfo(QString::fromLatin1(property), {QStringLiteral("J-Link"), QString::fromLatin1(title),
                                                       QString::fromLatin1(text), QString(), QString()});
}

void ignoreText(const char *) {}

// Bit n of a J-Link bit buffer is bit n % 8 of byte n / 8.
inline int bitOf(const std::uint8_t *buffer, std::uint32_t n)
{
    return (buffer[n / 8] >> (n % 8)) & 1;
}
inline void putBit(std::uint8_t *buffer, std::uint32_t n, int bit)
{
    const std::uint8_t mask = std::uint8_t(1u << (n % 8));
    buffer[n / 8] = bit ? std::uint8_t(buffer[n / 8] | mask) : std::uint8_t(buffer[n / 8] & ~mask);
}

constexpr std::uint32_t scanBits = SeggerJLINKTargetInterface::ScanBufferBytes * 8;

void checkPositions(std::uint32_t first, std::uint32_t last)
{
    if (first >= scanBits || last >= scanBits)
        throw HException("scan chain bit position out of range");
}

// Bit streams of one raw JTAG call.
struct RawStreams
{
    std::vector<std::uint8_t> tdi, tms;
    std::uint32_t bits = 0;

    void add(int tmsBit, int tdiBit)
    {
        if (bits / 8 >= tdi.size()) {
            tdi.push_back(0);
            tms.push_back(0);
        }
        putBit(tdi.data(), bits, tdiBit);
        putBit(tms.data(), bits, tmsBit);
        ++bits;
    }
};

const char *const dllFileTitle = "\"JLINK DLL File\"";

} // namespace jlink_target

using namespace jlink_target;

SeggerJLINKTargetInterface::SeggerJLINKTargetInterface(QObject *parent)
    : ARMHardwareTargetInterface(parent, QStringLiteral("Segger J-Link")),
      m_dllFileNameValue(std::make_unique<VeskObjectPropertyValue>(this, dllFileNameDefinition()))
{
    describe(this, "DLLFileName", "J-Link DLL File", "The file path of the JLinkARM.dll to use.");
    describe(this, "speed", "Speed", "The required JTAG clock frequency in kHz (0 to auto-detect).");
    describe(this, "currentSpeed", "Current Speed", "The JTAG clock frequency the J-Link is currently using in kHz.");
    describe(this, "compileDate", "DLL Compile Time", "The DLL compile time.");
    describe(this, "DLLVersion", "DLL Version", "The DLL version.");
    describe(this, "firmware", "Firmware", "The firmware string.");
    describe(this, "FWVersion", "Firmware Version", "The firmware version.");
    describe(this, "tif", "Target Interface Type", "The target interface type.");
}

SeggerJLINKTargetInterface::~SeggerJLINKTargetInterface()
{
    try {
        if (isConnected() || m_library)
            disconnect();
    } catch (...) {
    }
}

PropertyClass *SeggerJLINKTargetInterface::dllFileNameDefinition()
{
    static PropertyClass definition(QStringLiteral("DLLFileName"), PropertyClass::FileName, QStringLiteral("J-Link"),
                                    QStringLiteral("J-Link DLL File"),
                                    QStringLiteral("The file path of the JLinkARM.dll to use."));
    return &definition;
}

PropertyValue *SeggerJLINKTargetInterface::findChild(const PropertyClass *definition) const
{
    if (definition == dllFileNameDefinition())
        return m_dllFileNameValue.get();
    return ARMHardwareTargetInterface::findChild(definition);
}

PropertyClass *SeggerJLINKTargetInterface::propertyDefinition(const QString &property) const
{
    if (property == dllFileNameDefinition()->name())
        return dllFileNameDefinition();
    return ARMHardwareTargetInterface::propertyDefinition(property);
}

JLinkLibrary &SeggerJLINKTargetInterface::library() const
{
    if (!m_library)
        throw HException("Target not connected");
    return *m_library;
}

QString SeggerJLINKTargetInterface::libraryPath() const
{
    QString path = expandMacros(m_dllFileName, globalMacros());
    if (path.isEmpty())
        throw HException(std::string("The location of the JLinkARM.dll has not been specified, set the ") + dllFileTitle
                         + " target property to point to the JLinkARM.dll file.");
    if (QFileInfo(path).isDir())
        path += QStringLiteral("/JLinkARM.dll");
    if (!QFileInfo::exists(path))
        throw HException("The file \"" + path.toStdString() + "\" does not exist, set the " + dllFileTitle
                         + " target property to point to the JLinkARM.dll file.");
    // an absolute path keeps the loader from searching its own folders
    return QFileInfo(path).absoluteFilePath();
}

void SeggerJLINKTargetInterface::connect()
{
    const QString path = libraryPath();
    // a library left loaded by a failed connect is kept only while the path still names it
    if (m_library && m_libraryPath != path)
        disconnect();
    if (!m_library) {
        m_library = std::make_unique<JLinkLibrary>(path);
        m_libraryPath = path;
    }
    JLinkLibrary &lib = *m_library;
    const JLinkEntries &f = lib.entries();
    lib.clearErrorReported();
    if (const char *error = f.JLINKARM_OpenEx(ignoreText, &JLinkLibrary::reportError))
        JLinkLibrary::reportError(error);
    lib.throwReportedError();
    m_opened = true;
    m_dllVersion = lib.call(f.JLINKARM_GetDLLVersion);
    lib.call(f.JLINKARM_SetSpeed, std::uint32_t(m_speed));
    lib.call(f.JLINKARM_SetEndian, isBigEndian() ? 1 : 0);
    std::uint32_t pads[4];
    projectPadding(pads);
    selectDevice(pads[0], pads[1], pads[2], pads[3]);
    lib.call(f.JLINKARM_ResetPullsRESET, std::uint8_t(1));
    lib.call(f.JLINKARM_ResetPullsTRST, std::uint8_t(0));
    if (m_tif == SWD) {
        if (!lib.hasInterfaceSelection())
            throw HException("JlinkARM.dll does not support SWD");
        std::uint32_t mask = 0;
        lib.call(f.JLINKARM_TIF_GetAvailable, &mask);
        if (!(mask & 2))
            throw HException("Jlink does not support SWD");
        lib.call(f.JLINKARM_TIF_Select, 1);
        lib.call(f.JLINKARM_SetSpeed, std::uint32_t(m_speed));
    }
    char reply[80] = {};
    lib.call(f.JLINKARM_ExecCommand, "SetCheckModeAfterRead=0", reply, int(sizeof reply));
    ARMHardwareTargetInterface::connect();
    lib.clearErrorReported();
}

void SeggerJLINKTargetInterface::disconnect()
{
    if (m_library) {
        if (m_opened) {
            // the debug port says goodbye through the library while it is open
            try {
                closeDebugInterface();
            } catch (...) {
                m_opened = false;
                m_library->entries().JLINKARM_Close();
                m_library.reset();
                throw;
            }
            m_library->entries().JLINKARM_Close();
        }
        m_library.reset();
    }
    m_opened = false;
    ARMHardwareTargetInterface::disconnect();
}

std::unique_ptr<ARMDebugInterface> SeggerJLINKTargetInterface::createDebugInterface(int type)
{
    switch (type) {
    case ARM7DI:
    case ARM7TDI:
    case ARM9TDI:
        return std::make_unique<SeggerJLINKARMDIDebugInterface>(this);
    case XScale:
    case XScale7BitIR:
        throw HException("J-Link does not support XScale");
    case ADIv5:
        return std::make_unique<SeggerJLinkADIv5DebugInterface>(this);
    default:
        return nullptr;
    }
}

void SeggerJLINKTargetInterface::selectDevice(std::uint32_t postIR, std::uint32_t preIR, std::uint32_t postDR,
                                              std::uint32_t preDR)
{
    m_jtagPads[0] = postIR;
    m_jtagPads[1] = preIR;
    m_jtagPads[2] = postDR;
    m_jtagPads[3] = preDR;
    JLinkLibrary &lib = library();
    if (m_dllVersion > ConfigJTAGVersion)
        lib.call(lib.entries().JLINKARM_ConfigJTAG, int(postIR), int(postDR));
    else
        lib.call(lib.entries().JLINKARM_ConfigJTAG, int(preIR), int(preDR));
}

void SeggerJLINKTargetInterface::packScanChain(std::uint32_t value, std::uint32_t first, std::uint32_t last)
{
    checkPositions(first, last);
    const int step = first <= last ? 1 : -1;
    for (std::uint32_t i = 0, n = first;; ++i, n += std::uint32_t(step)) {
        putBit(m_scanOut, n, i < 32 ? int((value >> i) & 1) : 0);
        if (n == last)
            break;
    }
}

std::uint32_t SeggerJLINKTargetInterface::unpackScanChain(std::uint32_t first, std::uint32_t last)
{
    checkPositions(first, last);
    const int step = first <= last ? 1 : -1;
    std::uint32_t value = 0;
    for (std::uint32_t i = 0, n = first; i < 32; ++i, n += std::uint32_t(step)) {
        value |= std::uint32_t(bitOf(m_scanIn, n)) << i;
        if (n == last)
            break;
    }
    return value;
}

void SeggerJLINKTargetInterface::fillScanChain(std::uint32_t bit, std::uint32_t first, std::uint32_t last)
{
    checkPositions(first, last);
    if (first > last)
        std::swap(first, last);
    for (std::uint32_t n = first; n <= last; ++n)
        putBit(m_scanOut, n, bit != 0);
}

void SeggerJLINKTargetInterface::scanIR(std::uint32_t bitCount, std::uint32_t scanCount)
{
    scan(true, bitCount, scanCount);
}

void SeggerJLINKTargetInterface::scanDR(std::uint32_t bitCount, std::uint32_t scanCount)
{
    scan(false, bitCount, scanCount);
}

void SeggerJLINKTargetInterface::scan(bool ir, std::uint32_t bitCount, std::uint32_t scanCount)
{
    if (bitCount == 0 || std::uint64_t(bitCount) * scanCount > scanBits)
        throw HException("scan chain bit position out of range");
    const std::uint32_t nearTDO = m_jtagPads[ir ? 0 : 2], nearTDI = m_jtagPads[ir ? 1 : 3];
    RawStreams s;
    std::vector<std::uint32_t> dataStart;
    for (std::uint32_t k = 0; k < scanCount; ++k) {
        static const int toShiftIR[] = {1, 1, 0, 0}, toShiftDR[] = {1, 0, 0};
        for (int i = ir ? 0 : 1; i < 4; ++i)
            s.add(ir ? toShiftIR[i] : toShiftDR[i - 1], 0);
        const std::uint32_t shifted = nearTDO + bitCount + nearTDI;
        std::uint32_t at = 0;
        for (std::uint32_t i = 0; i < nearTDO; ++i, ++at)
            s.add(at + 1 == shifted, 1);
        dataStart.push_back(s.bits);
        for (std::uint32_t i = 0; i < bitCount; ++i, ++at)
            s.add(at + 1 == shifted, bitOf(m_scanOut, k * bitCount + i));
        for (std::uint32_t i = 0; i < nearTDI; ++i, ++at)
            s.add(at + 1 == shifted, 1);
        s.add(1, 0); // Update
    }
    std::vector<std::uint8_t> tdo(s.tdi.size());
    JLinkLibrary &lib = library();
    lib.call(lib.entries().JLINKARM_JTAG_StoreGetRaw, s.tdi.data(), tdo.data(), s.tms.data(), s.bits);
    for (std::uint32_t k = 0; k < scanCount; ++k)
        for (std::uint32_t i = 0; i < bitCount; ++i)
            putBit(m_scanIn, k * bitCount + i, bitOf(tdo.data(), dataStart[k] + i));
}

void SeggerJLINKTargetInterface::rawTestLogicReset()
{
    RawStreams s;
    for (int t : {1, 1, 1, 1, 1, 1, 0})
        s.add(t, 0);
    JLinkLibrary &lib = library();
    lib.call(lib.entries().JLINKARM_JTAG_StoreRaw, s.tdi.data(), s.tms.data(), s.bits);
    lib.call(lib.entries().JLINKARM_JTAG_SyncBits);
}

void SeggerJLINKTargetInterface::setMaximumJTAGFrequency(std::uint32_t hertz)
{
    JLinkLibrary &lib = library();
    lib.call(lib.entries().JLINKARM_SetSpeed, hertz / 1000);
}

void SeggerJLINKTargetInterface::libraryReset(int type, std::uint32_t delay)
{
    JLinkLibrary &lib = library();
    const JLinkEntries &f = lib.entries();
    lib.call(f.JLINKARM_SetResetType, type);
    lib.call(f.JLINKARM_SetResetDelay, int(delay));
    lib.call(f.JLINKARM_Reset);
    if (!port().waitForDebugState(1000))
        throw HException("Cannot halt target after reset");
}

std::uint32_t SeggerJLINKTargetInterface::readETMRegister(std::uint32_t number)
{
    JLinkLibrary &lib = library();
    return lib.call(lib.entries().JLINKARM_ETM_ReadReg, number);
}

void SeggerJLINKTargetInterface::writeETMRegister(std::uint32_t number, std::uint32_t value)
{
    JLinkLibrary &lib = library();
    lib.call(lib.entries().JLINKARM_ETM_WriteReg, number, value, 0);
}

uint SeggerJLINKTargetInterface::currentSpeed() const
{
    return isConnected() && m_library ? m_library->entries().JLINKARM_GetSpeed() : 0;
}

QString SeggerJLINKTargetInterface::compileDate() const
{
    if (!isConnected() || !m_library)
        return QString();
    const char *text = m_library->entries().JLINKARM_GetCompileDateTime();
    return text ? QString::fromLatin1(text) : QString();
}

QString SeggerJLINKTargetInterface::firmware() const
{
    if (!isConnected() || !m_library)
        return QString();
    char text[1024] = {};
    m_library->entries().JLINKARM_GetFirmwareString(text, int(sizeof text));
    text[sizeof text - 1] = 0;
    return QString::fromLatin1(text);
}

uint SeggerJLINKTargetInterface::firmwareVersion() const
{
    return isConnected() && m_library ? m_library->entries().JLINKARM_GetEmbeddedFWVersion() : 0;
}

void registerJLinkTargetInterface()
{
    ARMTargetInterfaceFactory::instance().registerCreator(
        "SeggerJLINKTargetInterface", &ARMTargetInterfaceFactory::make<SeggerJLINKTargetInterface>);
}
