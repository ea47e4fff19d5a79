// The FT2232 adapters end to end at byte level: the device choice over a fake kernel device tree and
// the FTDI library's device list, then identification through the engine on a modelled scan chain.
#include "foundation/HException.h"
#include "target/jtag/FT2232Adapter.h"
#include "target/jtag/JTAGDeviceTable.h"
#include "target/jtag/UsbDeviceEnumeration.h"
#include "target/jtag/tests/ModelFtdiDriver.h"
#include "target/jtag/tests/model/JtagChainModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "target/jtag/FtdiDriver.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t Arm7Id = 0x3F0F0F0F, DapId = 0x3BA00477;

// A kernel device tree with the given devices (vendor, product, serial).
class UsbTree
{
public:
    struct Entry {
        const char *vid, *pid, *serial;
    };
    explicit UsbTree(std::initializer_list<Entry> entries)
    {
        int n = 0;
        for (const Entry &e : entries) {
            const QString folder = m_dir.filePath(QString::asprintf("1-%d", ++n));
            QDir().mkpath(folder);
            write(folder + "/idVendor", e.vid);
            write(folder + "/idProduct", e.pid);
            write(folder + "/serial", e.serial);
        }
        setUsbDeviceRoot(m_dir.path());
    }
    ~UsbTree() { setUsbDeviceRoot(QStringLiteral("/sys/bus/usb/devices")); }

private:
    static void write(const QString &path, const char *text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
    QTemporaryDir m_dir;
};

std::string openError(const FT2232AdapterSettings &adapter, const QString &serial = {})
{
    JTAGEngine engine;
    JTAGConfig config;
    config.flags = 0x100;
    try {
        openFT2232Adapter(&engine, adapter, serial, config, nullptr);
    } catch (const HException &e) {
        return e.message();
    }
    return "opened";
}

TEST(FT2232Adapters, FactoryRowsCarryTheirIdentifiersAndPins)
{
    struct Row {
        const char *id;
        int vendor, product;
        std::uint16_t value;
        std::uint32_t trst, srst, srstXor, connected, running, runningXor;
    };
    const Row rows[] = {
        {"olimex_arm_usb_tiny", 0x15BA, 0x0004, 0x0408, 0x0400, 0x0200, 0x0200, 0, 0x0800, 0x0800},
        {"olimex_arm_usb_ocd", 0x15BA, 0x0003, 0x0408, 0x0400, 0x0200, 0x0200, 0, 0x0800, 0x0800},
        {"amontec_jtagkey", 0x0403, 0xCFF8, 0x0C08, 0x0400, 0x0800, 0, 0x1000, 0x2000, 0},
        {"generic_ft2232", 0x0403, 0x6010, 0x0C08, 0x0400, 0x0200, 0, 0, 0, 0},
    };
    for (const Row &r : rows) {
        const FT2232AdapterKind *kind = findFT2232AdapterKind(r.id);
        ASSERT_NE(kind, nullptr) << r.id;
        const FT2232AdapterSettings s = kind->settings();
        EXPECT_EQ(s.vendorId, r.vendor) << r.id;
        EXPECT_EQ(s.productId, r.product) << r.id;
        EXPECT_EQ(s.pins.outputValue, r.value) << r.id;
        EXPECT_EQ(s.pins.outputDirection, 0x0F1B) << r.id;
        EXPECT_EQ(s.pins.trstMask, r.trst) << r.id;
        EXPECT_EQ(s.pins.srstMask, r.srst) << r.id;
        EXPECT_EQ(s.pins.srstXORMask, r.srstXor) << r.id;
        EXPECT_EQ(s.pins.connectedLedMask, r.connected) << r.id;
        EXPECT_EQ(s.pins.runningLedMask, r.running) << r.id;
        EXPECT_EQ(s.pins.runningLedXORMask, r.runningXor) << r.id;
    }
    EXPECT_EQ(findFT2232AdapterKind("ft2232"), nullptr);
    FT2232AdapterSettings amontec = findFT2232AdapterKind("amontec_jtagkey")->settings();
    amontec.setTrstOpenDrain(false);
    amontec.setSrstOpenDrain(false);
    EXPECT_EQ(amontec.pins.trstMask, 0x0100u);
    EXPECT_EQ(amontec.pins.srstMask, 0x0200u);
    EXPECT_EQ(amontec.pins.outputValue, 0x0308);
}

TEST(FT2232Adapters, PropertyTextsShowAndParseNumbers)
{
    EXPECT_EQ(ft2232FieldText(0x0C08), "0x0C08");
    EXPECT_EQ(ft2232FieldText(0x12345), "0x12345");
    EXPECT_EQ(ft2232IdentifierText(1027), "0x0403");
    EXPECT_EQ(ft2232IdentifierText(-1), "");
    std::uint32_t v = 0;
    int id = 0;
    for (auto [text, value] : {std::pair{"1027", 1027u}, std::pair{"0x403", 0x403u}, std::pair{"0403", 0403u}}) {
        ASSERT_TRUE(parseFT2232Number(text, &v)) << text;
        EXPECT_EQ(v, value) << text;
    }
    EXPECT_FALSE(parseFT2232Number("0x", &v));
    EXPECT_FALSE(parseFT2232Number("12z", &v));
    ASSERT_TRUE(parseFT2232Identifier("", &id));
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(parseFT2232Identifier("0x10000", &id));
}

TEST(FT2232Adapters, NothingAttachedNamesWhatWasLookedFor)
{
    UsbTree tree({{"1d6b", "0002", "0000:00:14.0"}});
    FT2232AdapterSettings generic = findFT2232AdapterKind("generic_ft2232")->settings();
    EXPECT_EQ(openError(findFT2232AdapterKind("olimex_arm_usb_ocd")->settings()),
              "No Olimex ARM-USB-OCD devices are attached");
    generic.vendorId = -1;
    EXPECT_EQ(openError(generic), "No devices with a USB PID of 0x6010 attached.");
    generic.vendorId = 0x0403;
    generic.productId = -1;
    EXPECT_EQ(openError(generic), "No devices with a USB VID of 0x0403 attached.");
    generic.productId = 0x6010;
    EXPECT_EQ(openError(generic), "No devices with a USB VID/PID of 0x0403/0x6010 attached.");
    UsbTree empty({});
    generic.vendorId = generic.productId = -1;
    EXPECT_EQ(openError(generic), "No USB devices attached");
}

TEST(FT2232Adapters, DeviceChoiceTakesChannelAOrTheWantedSerialNumber)
{
    UsbTree tree({{"0403", "6010", "FT01"}, {"0403", "6010", "FT02"}});
    JtagChainModel chainA, chainB;
    chainA.addTap(4, Arm7Id);
    chainB.addTap(4, DapId);
    MpsseModel first(chainA), second(chainB);
    ModelFtdiDriver driver({{0x04036010, "FT01B", "Dual RS232 B"},
                            {0x04036010, "FT01A", "Dual RS232 A", &first},
                            {0x15BA0003, "OL01A", "Olimex"},
                            {0x04036010, "FT02A", "Dual RS232 A", &second}});
    const FT2232AdapterSettings generic = findFT2232AdapterKind("generic_ft2232")->settings();
    JTAGConfig config;
    config.flags = 0x100;
    auto identify = [&](const QString &wanted, QString *serial) {
        JTAGEngine engine;
        EXPECT_TRUE(openFT2232Adapter(&engine, generic, wanted, config, serial));
        engine.resetTAP(&engine);
        engine.runTestIdle(&engine);
        engine.scanIR(&engine, 0xE);
        const std::uint32_t id = engine.readDR32(&engine);
        engine.close(&engine);
        return id;
    };
    QString serial;
    EXPECT_EQ(identify({}, &serial), Arm7Id);
    EXPECT_EQ(serial, "FT01A");
    EXPECT_EQ(ModelFtdiDriver::devices()[0].closes, 1) << "the B channel is looked at and closed";
    EXPECT_EQ(ModelFtdiDriver::devices()[1].bitMode, 2);
    EXPECT_EQ(ModelFtdiDriver::devices()[1].bitMask, 0x0B);
    EXPECT_EQ(ModelFtdiDriver::devices()[1].readTimeout, 10000u);
    EXPECT_EQ(identify("FT02A", &serial), DapId);
    EXPECT_EQ(serial, "FT02A");
    EXPECT_EQ(openError(generic, "ft02a"),
              "cannot find USB device (vid=0x0403, pid=0x6010, serial=ft02a, channel=0)");
    for (const ModelFtdiDevice &d : ModelFtdiDriver::devices())
        EXPECT_EQ(d.opens, d.closes) << d.serial << ": every device opened is closed again";
}

TEST(FT2232Adapters, WithoutADriverLibraryTheLinkSaysSo)
{
    UsbTree tree({{"0403", "6010", "FT01"}});
    qputenv("KESTRUN_FTDI_DRIVER", "/nonexistent/libftdimodel.so");
    EXPECT_EQ(openError(findFT2232AdapterKind("generic_ft2232")->settings()),
              "Cannot open FTD2XX.DLL, check it has been installed");
    qunsetenv("KESTRUN_FTDI_DRIVER");
}

// The table over libftdi1 comes from the module staged beside the programs: complete, and it opens no
// device that is not there.
TEST(FT2232Adapters, TheLibftdiTableComesFromTheModuleBesideThePrograms)
{
    qputenv("KESTRUN_FTDI_DRIVER", KESTRUN_STAGE_DIR "/bin/ftdidriver.so");
    const FtdiDriverTable *table = ftdiDriver();
    qunsetenv("KESTRUN_FTDI_DRIVER");
    ASSERT_NE(table, nullptr);
    for (const auto *entry : {(const void *)table->listDevices, (const void *)table->open, (const void *)table->getDeviceInfo,
                              (const void *)table->close, (const void *)table->read, (const void *)table->write,
                              (const void *)table->purge, (const void *)table->setTimeouts, (const void *)table->setBitMode,
                              (const void *)table->setBaudRate, (const void *)table->resetDevice,
                              (const void *)table->setLatencyTimer})
        EXPECT_NE(entry, nullptr);
    FtdiHandle handle = nullptr;
    EXPECT_NE(table->open(1000, &handle), 0);
}

// Three TAPs: an ARM7TDMI nearest TDO, a 5-bit TAP without IDCODE, a DAP nearest TDI.
struct ModelledBoard
{
    JtagChainModel chain;
    MpsseModel mpsse{chain};
    UsbTree tree{{"0403", "6010", "FT01"}};
    ModelFtdiDriver driver{{{0x04036010, "FT01A", "Dual RS232 A", &mpsse}}};
    JTAGEngine engine;

    explicit ModelledBoard(JTAGConfig config)
    {
        chain.addTap(4, Arm7Id);
        chain.addTap(5, 0);
        chain.addTap(4, DapId);
        EXPECT_TRUE(openFT2232Adapter(&engine, findFT2232AdapterKind("generic_ft2232")->settings(), {}, config,
                                      nullptr));
    }
    ~ModelledBoard() { engine.close(&engine); }
    std::uint32_t idcode()
    {
        engine.resetTAP(&engine);
        engine.runTestIdle(&engine);
        engine.scanIR(&engine, 0xE);
        return engine.readDR32(&engine);
    }
};

JTAGConfig padding(std::uint32_t postIR, std::uint32_t preIR, std::uint32_t postDR, std::uint32_t preDR)
{
    JTAGConfig c;
    c.flags = 0x100;
    c.postIR = postIR;
    c.preIR = preIR;
    c.postDR = postDR;
    c.preDR = preDR;
    return c;
}

TEST(FT2232ModelledChain, IdentifiesEachCoreThroughItsPadding)
{
    {
        ModelledBoard board(padding(0, 9, 0, 2));
        EXPECT_EQ(board.idcode(), Arm7Id);
        EXPECT_EQ(board.chain.tap(1).instruction(), 0x1Fu) << "the others are in BYPASS";
        EXPECT_EQ(board.chain.tap(2).instruction(), 0xFu);
    }
    {
        ModelledBoard board(padding(9, 0, 2, 0));
        EXPECT_EQ(board.idcode(), DapId);
        EXPECT_EQ(board.chain.tap(0).instruction(), 0xFu);
        EXPECT_EQ(jtagDeviceText(board.idcode(), KESTRUN_SOURCE_DIR "/target/jtag/devices.xml"),
                  "Cortex-M3 (ADIv5 JTAG-DP)");
    }
    {
        ModelledBoard board(padding(9, 0, 2, 0));
        board.chain.tap(2).setIdcode(0x12345677);
        EXPECT_EQ(jtagDeviceText(board.idcode(), KESTRUN_SOURCE_DIR "/target/jtag/devices.xml"),
                  "Device ID: 0x12345677") << "an unknown IDCODE";
    }
}

TEST(FT2232ModelledChain, StuckTDOIsADeadChain)
{
    for (auto fault : {JtagChainModel::TdoFault::StuckHigh, JtagChainModel::TdoFault::StuckLow}) {
        ModelledBoard board(padding(0, 9, 0, 2));
        board.chain.setTdoFault(fault);
        try {
            jtagDeviceText(board.idcode(), KESTRUN_SOURCE_DIR "/target/jtag/devices.xml");
            FAIL() << "identified a dead chain";
        } catch (const HException &e) {
            EXPECT_EQ(e.message(), "Cannot identify target.<p>Check JTAG connections and that the target is powered.");
        }
    }
}

TEST(FT2232ModelledChain, AnAdapterThatStopsAnsweringFailsTheReadAtOnce)
{
    ModelledBoard board(padding(0, 9, 0, 2));
    board.mpsse.setAnswerBudget(3);
    QElapsedTimer timer;
    timer.start();
    try {
        board.idcode();
        FAIL() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "read failed");
    }
    EXPECT_LT(timer.elapsed(), 10000) << "within the link's time-out";
}

} // namespace
