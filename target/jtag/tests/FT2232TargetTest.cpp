// The FT2232 adapter targets connected through the emulated FTDI library to a modelled Cortex-M3:
// the device choice, identification by the devices file, memory through the MEM-AP, and the
// indicators and device released at disconnect.
#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "target/ARMTargetInterfaceFactory.h"
#include "target/jtag/FTD2xxARMTargetInterface.h"
#include "target/jtag/UsbDeviceEnumeration.h"
#include "target/jtag/tests/ModelFtdiDriver.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/CortexM3TapModel.h"
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FT2232Board : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setDirectoryMacros(QStringLiteral(KESTRUN_STAGE_DIR));
        board = std::make_unique<BoardLibrary>(
            BoardLibrary::pathIn(QStringLiteral(KESTRUN_STAGE_DIR "/targets"), QStringLiteral("Generic_CortexM3")));
        ASSERT_TRUE(board->ok()) << board->error().toStdString();
        cm3 = &chain.add(std::make_unique<CortexM3TapModel>(board->memory()));
        mpsse = std::make_unique<MpsseModel>(chain);
        mpsse->setResetPins({0x0100, true}, {0x0200, true});
        const QString folder = usb.filePath("1-1");
        QDir().mkpath(folder);
        write(folder + "/idVendor", "0403");
        write(folder + "/idProduct", "6010");
        setUsbDeviceRoot(usb.path());
        driver = std::make_unique<ModelFtdiDriver>(std::vector<ModelFtdiDevice>{
            {0x04036010, "FT77B", "Dual RS232 B"}, {0x04036010, "FT77A", "Dual RS232 A", mpsse.get()}});
    }
    void TearDown() override
    {
        driver.reset();
        setUsbDeviceRoot(QStringLiteral("/sys/bus/usb/devices"));
    }
    static void write(const QString &path, const char *text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    std::unique_ptr<BoardLibrary> board;
    JtagChainModel chain;
    CortexM3TapModel *cm3 = nullptr;
    std::unique_ptr<MpsseModel> mpsse;
    QTemporaryDir usb;
    std::unique_ptr<ModelFtdiDriver> driver;
};

TEST_F(FT2232Board, GenericAdapterConnectsIdentifiesAndReachesMemory)
{
    registerFT2232TargetInterfaces();
    std::unique_ptr<TargetInterface> made(ARMTargetInterfaceFactory::instance().create("GenericFT2232TargetInterface", nullptr));
    auto *target = dynamic_cast<GenericFT2232TargetInterface *>(made.get());
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->fastMemoryAccessesEnabled());
    EXPECT_EQ(target->property("outputValue").toString(), "0x0C08");
    target->setProperty("outputValue", "0x0308");
    target->setProperty("outputDirection", "0x030B");
    target->setProperty("trstMask", "0x0100");
    target->setDebugInterfaceType(ARMTargetInterface::ADIv5);
    try {
        target->connect();
    } catch (const HException &e) {
        FAIL() << e.message();
    }
    EXPECT_EQ(target->connectedSerialNumber(), "FT77A");
    EXPECT_EQ(target->deviceId(), "Cortex-M3 (ADIv5 JTAG-DP)");
    EXPECT_EQ(target->pixmap(), "usb-connected");
    const std::uint32_t words[4] = {0x11111111, 0x22222222, 0xCAFEF00D, 0x12345678};
    target->writeUint32s(0x20000100, 4, words);
    std::uint32_t back[4] = {};
    target->readUint32s(0x20000100, 4, back);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back[i], words[i]);
    std::uint32_t m = 0;
    ASSERT_TRUE(board->memory().read32(0x2000010C, &m));
    EXPECT_EQ(m, 0x12345678u);
    target->disconnect();
    EXPECT_EQ(target->connectedSerialNumber(), "");
    for (const ModelFtdiDevice &d : ModelFtdiDriver::devices())
        EXPECT_EQ(d.opens, d.closes) << d.serial;
}

TEST_F(FT2232Board, TheGenericAdaptersDefaultsLeaveTheBoardOutOfResetAfterConnecting)
{
    // wired as the defaults say: nTRST on 0x0400, nSRST on 0x0200, both low active, not inverted
    mpsse->setResetPins({0x0400, true}, {0x0200, true});
    GenericFT2232TargetInterface target(nullptr);
    EXPECT_EQ(target.property("outputValue").toString(), "0x0C08");
    target.setDebugInterfaceType(ARMTargetInterface::ADIv5);
    try {
        target.connect();
    } catch (const HException &e) {
        FAIL() << e.message();
    }
    EXPECT_FALSE(chain.srst()) << "the board runs";
    EXPECT_FALSE(chain.trst());
    // a reset pulses nSRST and leaves it released again
    const unsigned pulses = chain.srstAssertions;
    target.reset(true, false);
    EXPECT_EQ(chain.srstAssertions, pulses + 1);
    EXPECT_FALSE(chain.srst());
    EXPECT_TRUE(cm3->core().isHalted());
    target.disconnect();
}

TEST_F(FT2232Board, AdapterOfAnotherKindIsNotAttached)
{
    OlimexARMUSBOCDTargetInterface target(nullptr);
    target.setDebugInterfaceType(ARMTargetInterface::ADIv5);
    try {
        target.connect();
        FAIL() << "connected";
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "No Olimex ARM-USB-OCD devices are attached");
    }
    EXPECT_FALSE(target.isConnected());
    EXPECT_EQ(target.maximumProgramSize(), 102400u);
    target.setJTAGDivider(4);
    EXPECT_EQ(target.maximumReadBlockSize(), 10240u) << "independent of the divider";
}

TEST_F(FT2232Board, WantedSerialNumberThatIsNotAttachedIsNamed)
{
    GenericFT2232TargetInterface target(nullptr);
    target.setDebugInterfaceType(ARMTargetInterface::ADIv5);
    target.setConnectToSerialNumber("FT99A");
    try {
        target.connect();
        FAIL() << "connected";
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "cannot find USB device (vid=0x0403, pid=0x6010, serial=FT99A, channel=0)");
    }
    target.setProperty("usbVid", "");
    EXPECT_EQ(target.property("usbVid").toString(), "");
    target.setProperty("usbVid", "1027");
    EXPECT_EQ(target.property("usbVid").toString(), "0x0403");
}

} // namespace
