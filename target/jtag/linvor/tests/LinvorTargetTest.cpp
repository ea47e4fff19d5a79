// The Linvor target over emulated adapters of each generation found in a fake device tree: the choice
// of adapter, the firmware checks with their messages, the clock divider, the connection watch, and
// memory and registers of the modelled cores through each generation.
#include "target/jtag/linvor/tests/LinvorAdapterModel.h"
#include "target/jtag/linvor/tests/LinvorTestSupport.h"
#include "target/jtag/jlink/tests/QemuBreakpoint.h"

#include "target/jtag/UsbDeviceEnumeration.h"
#include "target/jtag/linvor/ARMUSBLinvorTargetInterface.h"

#include "debugger/base/ARMRegisters.h"
#include "foundation/HException.h"
#include "foundation/Macros.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {


// The target with chain padding in place of the project's.
class PaddedLinvorTarget : public ARMUSBLinvorTargetInterface
{
public:
    PaddedLinvorTarget() : ARMUSBLinvorTargetInterface(nullptr) {}
    ~PaddedLinvorTarget() override
    {
        // Disconnecting here lets a test that stopped halfway still release its adapter. The
        // adapter must therefore outlive the target.
        if (isConnected())
            disconnect();
    }
    void getJTAGConfig(JTAGConfig &config) override
    {
        // The base class fills in the whole configuration first; only then is the padding
        // replaced, or it would be overwritten. The replacement also happens with 0, which means a
        // chain without other devices.
        ARMUSBLinvorTargetInterface::getJTAGConfig(config);
        config.postIR = padding;
    }
    std::uint32_t padding = 0;
};

class LinvorTarget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setDirectoryMacros(QStringLiteral(KESTRUN_STAGE_DIR));
        // Enumeration now looks in the temporary folder, so adapters really plugged into the
        // machine play no part.
        setUsbDeviceRoot(usb.path());
        setUsbBulkDriver(FakeUsbTransport::table());
        FakeUsbTransport::instance().adapters.clear();
        FakeUsbTransport::instance().stallReads = false;
    }
    void TearDown() override
    {
        // Everything is detached while the fake driver is still installed, because destroying a
        // connected target talks to its adapter. The device root and the global core flag go back
        // to their defaults afterwards.
        detachAll();
        setUsbBulkDriver(nullptr);
        setUsbDeviceRoot(QStringLiteral("/sys/bus/usb/devices"));
        notCortexM = true;
    }
    // Creates the device folder that enumeration reads and registers an emulated adapter under the
    // same path, which is how opening the device finds it. The reference returned holds until
    // detachAll or until the same folder is attached again.
    LinvorAdapterModel &attach(const QString &folderName, int product, const QString &serial, const QString &board,
                               unsigned major = 2, unsigned minor = 8)
    {
        const QString folder = usb.filePath(folderName);
        QDir().mkpath(folder);
        write(folder + "/idVendor", "131b");
        // The product is written as four hex digits, so 4 becomes "0004".
        write(folder + "/idProduct", QByteArray::number(product, 16).rightJustified(4, '0'));
        write(folder + "/serial", serial.toLatin1());
        auto &slot = FakeUsbTransport::instance().adapters[folder.toStdString()];
        slot = std::make_unique<LinvorAdapterModel>(product, board, major, minor);
        return *slot;
    }
    static void write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        // A fatal assertion leaves only this function, so the caller goes on after a failed write.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The target first, then the adapters and their device folders.
    void detachAll()
    {
        // The target's destructor may disconnect and needs its adapter for that, so it goes before
        // the transport's list is cleared.
        target.reset();
        FakeUsbTransport::instance().adapters.clear();
        for (const QString &d : QDir(usb.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(usb.filePath(d)).removeRecursively();
    }
    PaddedLinvorTarget &make(ARMTargetInterface::DebugInterfaceType type)
    {
        // This global follows from the interface type, ADIv5 being the one used for Cortex-M, and
        // is set before the target is built. TearDown restores it.
        notCortexM = type != ARMTargetInterface::ADIv5;
        target = std::make_unique<PaddedLinvorTarget>();
        target->setDebugInterfaceType(type);
        return *target;
    }

    QTemporaryDir usb;
    std::unique_ptr<PaddedLinvorTarget> target;
};

TEST_F(LinvorTarget, AttachedAdaptersAreChosenByProductAndSerialNumber)
{
    make(ARMTargetInterface::ARM7TDI);
    EXPECT_EQ(linvorFailureOf([&] { target->connect(); }), "No USB Linvors are attached");

    // the first fails its open command, the second opens
    attach("1-1", 3, "LV3", linvorArm7Board()).openReplyTag = 0x00;
    attach("1-2", 4, "LV4", linvorArm7Board());
    target->setConnectToSerialNumber("LV9");
    EXPECT_EQ(linvorFailureOf([&] { target->connect(); }), "No USB Linvors are attached that have the serial number \"LV9\"");
    // A null string lifts the restriction, so an adapter with any serial number will do.
    target->setConnectToSerialNumber(QString());
    EXPECT_EQ(linvorFailureOf([&] { target->connect(); }), "(no error)");
    EXPECT_EQ(target->connectedSerialNumber(), QStringLiteral("LV4"));
    EXPECT_EQ(target->interfaceInformation(), QStringLiteral("Linvor model, product 4"));
    // An adapter of product 4 reports no variant; that text belongs to the first generation,
    // checked in the next test.
    EXPECT_EQ(target->firmwareVariant(), QString());
    EXPECT_EQ(target->deviceId(), QStringLiteral("ARM7TDMI"));
    EXPECT_EQ(target->interfaceVersion(), QStringLiteral("2.8 - Linvor model firmware"));
    EXPECT_FALSE(target->isConnectionLost());
    target->disconnect();
    EXPECT_EQ(target->connectedSerialNumber(), QString());

    // a device the link cannot open stops the search with the link's reason
    detachAll();
    make(ARMTargetInterface::ARM7TDI);
    attach("1-3", 4, "LV5", linvorArm7Board()).busy = true;
    EXPECT_EQ(linvorFailureOf([&] { target->connect(); }), "Cannot open target interface: device already in use");
}

TEST_F(LinvorTarget, FirmwareChecksRefuseWhatTheAdapterCannotDo)
{
    // One row describes both sides: what the adapter claims through kind and capabilities, and
    // what the target is set to ask of it.
    struct Case
    {
        const char *name;
        ARMTargetInterface::DebugInterfaceType type;
        int product;
        std::uint16_t kind, capabilities;
        unsigned divider;
        bool adaptive;
        std::uint32_t padding;
        std::string message;
    };
    using T = ARMTargetInterface;
    // The first-generation rows each clear one bit of 0x1B. Without 0x10 (0x0B) there is no clock
    // division, without 0x08 (0x13) no variable clock, without 0x02 (0x19) no ARM9 and without
    // 0x01 (0x1A) no ARM7. Divider 1 passes without division because it asks for none. The product
    // 4 rows have capabilities 0, and there the outcome rests on the adapter's answers.
    const Case cases[] = {
        {"not the ARM firmware", T::ARM7TDI, 2, 1, 0x1B, 1, false, 0, "Linvor not running ARM version of firmware"},
        {"daisy chain", T::ARM7TDI, 2, 2, 0x1B, 1, false, 4, "JTAG daisychaining is not supported with this target interface"},
        {"no division, divider 1", T::ARM7TDI, 2, 2, 0x0B, 1, false, 0, "(no error)"},
        {"no division, divider 2", T::ARM7TDI, 2, 2, 0x0B, 2, false, 0,
         "JTAG clock division mode is not available with the installed Linvor firmware"},
        {"no variable clock", T::ARM7TDI, 2, 2, 0x13, 1, true, 0,
         "Adaptive JTAG clocking mode is not available with the installed Linvor firmware."},
        {"no ARM9", T::ARM9TDI, 2, 2, 0x19, 1, false, 0, "ARM9 support is not available with the installed Linvor firmware."},
        {"no ARM7", T::ARM7DI, 2, 2, 0x1A, 1, false, 0, "ARM7 support is not available with the installed Linvor firmware."},
        {"no XScale", T::XScale, 2, 2, 0x1B, 1, false, 0, "XScale support is not available with the installed Linvor firmware."},
        {"core type refused", T::XScale, 4, 2, 0, 1, false, 0, "The selected Linvor does not support this debug interface"},
        {"adaptive clock answered", T::ARM7TDI, 4, 2, 0, 1, true, 0, "(no error)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        detachAll();
        // Product 2 gets firmware 1.4 and the others 2.8, matching their generations.
        LinvorAdapterModel &a = attach("1-1", c.product, "LV1", linvorArm7Board(), c.product == 2 ? 1 : 2, c.product == 2 ? 4 : 8);
        // Both values are set before connecting, since the checks use what the adapter reports
        // while it is being opened.
        a.kind = c.kind;
        a.capabilities = c.capabilities;
        make(c.type);
        target->setJTAGDivider(c.divider);
        target->setAdaptiveClocking(c.adaptive);
        target->padding = c.padding;
        EXPECT_EQ(linvorFailureOf([&] { target->connect(); }), c.message);
        if (c.message != "(no error)" && c.product == 2) {
            // the adapter was let go: both lights off last
            const std::string &w = a.writes;
            // The record ends in a newline. Searching from the character before it finds the end
            // of the previous write, so the last write starts one further on. With a single write
            // nothing is found, and adding one to npos gives 0, the start of the text.
            const std::size_t last = w.rfind('\n', w.size() - 2);
            EXPECT_EQ(w.substr(last + 1, 20), "00 00 00 00 00 FF FF") << w;
        }
    }
    // the variant of a first-generation adapter that connected
    detachAll();
    attach("1-1", 2, "LV1", linvorArm7Board(), 1, 4);
    make(ARMTargetInterface::ARM7TDI);
    target->connect();
    EXPECT_EQ(target->firmwareVariant(), QStringLiteral("Variable Rate Clock, ARM7, ARM9"));
}

TEST_F(LinvorTarget, FrequenciesBecomeDividersOrTheFrequencyCommand)
{
    using L = ARMUSBLinvorTargetInterface;
    // The divider depends on the product as well as the frequency: 1 MHz gives 4 on product 3 but
    // 5 on product 4. Requests too low for the range end at 255, such as 1000 Hz on product 4, and
    // so does a frequency of 0.
    const struct
    {
        std::uint16_t product;
        std::uint32_t hertz;
        unsigned divider;
    } rows[] = {{3, 1000000, 4}, {3, 6578950, 1}, {3, 4545455, 2}, {3, 1275510, 3}, {3, 0, 255},
                {4, 20833350, 1}, {4, 19230750, 2}, {4, 1543210, 3}, {4, 1000000, 5}, {4, 1000, 255}};
    for (const auto &r : rows)
        EXPECT_EQ(L::frequencyDivider(r.product, r.hertz), r.divider) << r.product << " " << r.hertz;

    LinvorAdapterModel &a = attach("1-1", 4, "LV4", linvorArm7Board());
    make(ARMTargetInterface::ARM7TDI);
    target->connect();
    // Cleared after connecting, so that only the effect of the frequency change is compared.
    a.writes.clear();
    target->setMaximumJTAGFrequency(1000000);
    EXPECT_EQ(a.writes.substr(0, 12), "50 10 05 00 ") << "the Thumb flag and divider 5\n" << a.writes;
    target->disconnect();
    // Adaptive clocking is switched on between two connections, and the new connection takes it
    // up.
    target->setAdaptiveClocking(true);
    target->connect();
    a.writes.clear();
    target->setMaximumJTAGFrequency(1000000);
    EXPECT_EQ(a.writes, "") << "adaptive clocking keeps its clock";
    target->disconnect();

    detachAll();
    LinvorAdapterModel &ftdi = attach("1-2", 3, "LV3", linvorArm7Board(), 2, 6);
    make(ARMTargetInterface::ARM7TDI);
    target->connect();
    ftdi.writes.clear();
    target->setMaximumJTAGFrequency(1000000);
    // This adapter receives the frequency itself instead of a divider: 1000000 is 0x000F4240, sent
    // low byte first as 40 42 0F 00.
    EXPECT_EQ(ftdi.writes, "55 40 42 0F 00\n");
}

TEST_F(LinvorTarget, ALostAdapterIsNoticed)
{
    LinvorAdapterModel &a = attach("1-1", 4, "LV4", linvorArm7Board());
    make(ARMTargetInterface::ARM7TDI);
    target->connect();
    EXPECT_FALSE(target->isConnectionLost());
    // The connection check exchanges data with the adapter, so it is the check itself that meets
    // the shortened reply and takes it for a loss.
    a.shortenNextReply = 4;
    EXPECT_TRUE(target->isConnectionLost());
}

TEST_F(LinvorTarget, EachGenerationReachesTheModelledCore)
{
    // Each row pairs a product with a core and the RAM address of its board; the Cortex-M3 is
    // reached through product 4 only.
    const struct
    {
        int product;
        ARMTargetInterface::DebugInterfaceType type;
        QString board;
        std::uint32_t ram;
    } rows[] = {{4, ARMTargetInterface::ADIv5, linvorCortexM3Board(), 0x20000000},
                {3, ARMTargetInterface::ARM7TDI, linvorArm7Board(), 0x40000000},
                {2, ARMTargetInterface::ARM7TDI, linvorArm7Board(), 0x40000000},
                {4, ARMTargetInterface::ARM7TDI, linvorArm7Board(), 0x40000000}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.product);
        detachAll();
        LinvorAdapterModel &a = attach("1-1", r.product, "LV", r.board, r.product == 2 ? 1 : 2, r.product == 2 ? 4 : 8);
        make(r.type);
        ASSERT_EQ(linvorFailureOf([&] { target->connect(); }), "(no error)");
        // The core is halted before its memory and registers are accessed.
        target->stop(false);
        std::vector<std::uint8_t> bytes(300);
        // The factor 13 is odd, so the values repeat only after 256 bytes, and data shifted by a
        // few places would not match.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t(i * 13 + 1);
        // Starting 3 bytes past a word boundary forces mixed accesses: one byte up to the
        // boundary, then 74 whole words, then 3 bytes left over.
        target->writeBytes(r.ram + 3, std::uint32_t(bytes.size()), bytes.data());
        std::vector<std::uint8_t> board(bytes.size()), back(bytes.size());
        // Reading the board directly shows that the bytes landed at the right address; a write and
        // a read with the same offset error would agree with each other.
        a.board().memory().readBytes(r.ram + 3, std::uint32_t(bytes.size()), board.data());
        EXPECT_EQ(board, bytes);
        target->readBytes(r.ram + 3, std::uint32_t(back.size()), back.data());
        EXPECT_EQ(back, bytes);
        EXPECT_TRUE(target->verifyBytes(r.ram + 3, std::uint32_t(bytes.size()), bytes.data()));
        // The expected registers come from the modelled core itself, which keeps them in a
        // different place for each core type.
        const ARMRegisters &core = r.type == ARMTargetInterface::ADIv5 ? a.board().cortexM3()->core().record
                                                                        : a.board().arm7()->entryRegisters();
        for (int n = 0; n < 16; ++n)
            EXPECT_EQ(target->registers()->registerValue(n), core.words[n]) << "register " << n;
        EXPECT_EQ(a.faults, "");
        EXPECT_EQ(a.refused, "");
        // Ends the connection before the next row replaces the adapter.
        target->disconnect();
    }
}

} // namespace

namespace {

TEST_F(LinvorTarget, RegistersAtABreakpointEqualTheEmulators)
{
    // the Cortex-M3 on the raw-pipe generation, the ARM7TDMI on the first
    for (bool cortexM : {true, false}) {
        SCOPED_TRACE(cortexM ? "Cortex-M3" : "ARM7TDMI");
        detachAll();
        // The minor version 8 serves both cases, giving firmware 2.8 for product 4 and 1.8 for
        // product 2.
        attach("1-1", cortexM ? 4 : 2, "LV", cortexM ? linvorCortexM3Board() : linvorArm7Board(), cortexM ? 2 : 1, 8);
        make(cortexM ? ARMTargetInterface::ADIv5 : ARMTargetInterface::ARM7TDI);
        target->connect();
        // Each core runs its own break program, and the flag tells the shared check which of the
        // two it is dealing with.
        expectRegistersAtBreakpointAsOnTheEmulator(*target, cortexM ? QStringLiteral(BREAK_PROGRAM)
                                                                    : QStringLiteral(ARM7_BREAK_PROGRAM), cortexM);
    }
}

} // namespace
