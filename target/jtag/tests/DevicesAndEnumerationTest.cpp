#include "foundation/HException.h"
#include "target/jtag/JTAGDeviceTable.h"
#include "target/jtag/UsbDeviceEnumeration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(JTAGDevices, FirstMatchingDeviceUnderItsMaskNamesTheTarget)
{
    JTAGDeviceTable table;
    ASSERT_TRUE(table.parse(R"(<devices>
        <device idcode="3F0F0F0F">exact</device>
        <device idcode="0x0F0F0F0F" mask="0x0FFFFFFF">any revision</device>
        <device idcode="0x12345678" mask="">empty mask</device>
        <device idcode="zz" mask="0xFFFFFFFF">bad idcode</device>
        <device idcode="0xAAAA0000" mask="0xFFFF00000">bad mask</device>
        <device idcode="0x55555555"> </device>
        <group><device idcode="0x4BA00477">nested</device></group>
      </devices>)",
                            "devices.xml"));
    struct Case {
        std::uint32_t idcode;
        const char *name;
    };
    const Case cases[] = {
        {0x3F0F0F0F, "exact"},      {0x1F0F0F0F, "any revision"}, {0x12345678, "empty mask"},
        {0x02345678, ""},           {0xAAAA0000, ""},             {0x55555555, ""},
        {0x4BA00477, "nested"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(table.deviceName(c.idcode).toStdString(), c.name) << std::hex << c.idcode;
}

TEST(JTAGDevices, DeviceTextFallsBackToTheIdcodeAndRefusesADeadChain)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("devices.xml");
    writeFile(file, "<devices><device idcode=\"0x3BA00477\">Cortex-M3</device></devices>");
    EXPECT_EQ(jtagDeviceText(0x3BA00477, file), "Cortex-M3");
    EXPECT_EQ(jtagDeviceText(0x0000ABCD, file), "Device ID: 0x0000ABCD");
    QString warning;
    EXPECT_EQ(jtagDeviceText(0x3BA00477, dir.filePath("missing.xml"), &warning), "Device ID: 0x3BA00477");
    EXPECT_NE(warning.indexOf("missing.xml"), -1);
    for (std::uint32_t dead : {0u, 0xFFFFFFFFu}) {
        try {
            jtagDeviceText(dead, file);
            FAIL() << "no exception for " << dead;
        } catch (const HException &e) {
            EXPECT_EQ(e.message(), "Cannot identify target.<p>Check JTAG connections and that the target is powered.");
        }
    }
}

TEST(JTAGDevices, DamagedFileGivesItsReasonAndLine)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("devices.xml");
    const QByteArray damaged[] = {
        "<devices>\n<device idcode=\"0x1\">a</device>\n<device idcode=0x2>b</device>\n</devices>",
        "<devices><device idcode=\"0x1\">a",
        QByteArray("<devices>\0</devices>", 20),
        "",
    };
    for (const QByteArray &text : damaged) {
        writeFile(file, text);
        JTAGDeviceTable table;
        EXPECT_FALSE(table.load(file)) << text.constData();
        EXPECT_TRUE(table.errorText().startsWith("Devices file '" + file + "' is damaged: "))
            << table.errorText().toStdString();
        EXPECT_TRUE(table.devices().empty());
        QString warning;
        EXPECT_EQ(jtagDeviceText(0x3F0F0F0F, file, &warning), "Device ID: 0x3F0F0F0F");
        EXPECT_FALSE(warning.isEmpty());
    }
    writeFile(file, damaged[0]);
    JTAGDeviceTable table;
    table.load(file);
    EXPECT_TRUE(table.errorText().endsWith("(line 3)")) << table.errorText().toStdString();
}

TEST(JTAGDevices, InstalledFileNamesTheModelledCores)
{
    JTAGDeviceTable table;
    ASSERT_TRUE(table.load(KESTRUN_SOURCE_DIR "/target/jtag/devices.xml")) << table.errorText().toStdString();
    EXPECT_EQ(table.deviceName(0x3F0F0F0F), "ARM7TDMI");
    EXPECT_EQ(table.deviceName(0x4F1F0F0F), "ARM7TDMI-S");
    EXPECT_EQ(table.deviceName(0x3BA00477), "Cortex-M3 (ADIv5 JTAG-DP)");
}

// A fake kernel device tree: device folders with their attribute files, interface folders without.
class FakeUsbTree
{
public:
    FakeUsbTree() { setUsbDeviceRoot(m_dir.path()); }
    ~FakeUsbTree() { setUsbDeviceRoot(QStringLiteral("/sys/bus/usb/devices")); }
    void device(const QString &name, const char *vid, const char *pid, const char *serial, const char *product)
    {
        const QString f = m_dir.filePath(name);
        writeFile(f + "/idVendor", QByteArray(vid) + "\n");
        writeFile(f + "/idProduct", QByteArray(pid) + "\n");
        if (serial)
            writeFile(f + "/serial", QByteArray(serial) + "\n");
        if (product)
            writeFile(f + "/product", QByteArray(product) + "\n");
    }
    void interfaceFolder(const QString &name) { QDir().mkpath(m_dir.filePath(name)); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

TEST(UsbEnumeration, ListsDevicesOfTheTreeWithIdentifiersSerialsAndDescriptions)
{
    FakeUsbTree tree;
    tree.device("1-1", "0403", "6010", "FT5XYZ", "Dual RS232");
    tree.interfaceFolder("1-1:1.0");
    tree.device("1-2", "131b", "0004", "ABC123", nullptr);
    tree.device("2-1", "15ba", "0003", nullptr, "Olimex OpenOCD JTAG");
    tree.device("usb1", "1d6b", "0002", "0000:00:14.0", "xHCI Host Controller");
    const UsbDeviceList list = enumerateUsbDevices();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].vendorId, 0x0403);
    EXPECT_EQ(list[0].productId, 0x6010);
    EXPECT_EQ(list[0].serialNumber, "FT5XYZ");
    EXPECT_EQ(list[0].description, "Dual RS232");
    EXPECT_EQ(list[0].devicePath, tree.path("1-1"));
    EXPECT_EQ(list[1].vendorId, 0x131B);
    EXPECT_EQ(list[1].productId, 4);
    EXPECT_EQ(list[1].serialNumber, "ABC123");
    EXPECT_EQ(list[1].description, "");
    EXPECT_EQ(list[2].serialNumber, "2-1") << "a device without a serial number is named by its folder";

    EXPECT_EQ(filterUsbDevicesByIdentifiers(list, -1, -1).size(), 4);
    EXPECT_EQ(filterUsbDevicesByIdentifiers(list, 0x0403, -1).size(), 1);
    EXPECT_EQ(filterUsbDevicesByIdentifiers(list, -1, 0x0003)[0].vendorId, 0x15BA);
    EXPECT_TRUE(filterUsbDevicesByIdentifiers(list, 0x0403, 0x6011).isEmpty());
    EXPECT_EQ(filterUsbDevicesBySerialNumber(list, "ABC123").size(), 1);
    EXPECT_TRUE(filterUsbDevicesBySerialNumber(list, "abc123").isEmpty());
}

TEST(UsbEnumeration, UnreadableTreeGivesNoDevices)
{
    setUsbDeviceRoot("/nonexistent/usb/devices");
    EXPECT_TRUE(enumerateUsbDevices().isEmpty());
    setUsbDeviceRoot(QStringLiteral("/sys/bus/usb/devices"));
}

TEST(UsbEnumeration, InstanceIdentifiersAndTheirParts)
{
    UsbDeviceRecord r;
    ASSERT_TRUE(usbRecordFromInstanceId("USB\\VID_131B&PID_0004\\ABC123", "", &r));
    EXPECT_EQ(r.vendorId, 0x131B);
    EXPECT_EQ(r.productId, 4);
    EXPECT_EQ(r.serialNumber, "ABC123");
    EXPECT_FALSE(usbRecordFromInstanceId("USB\\VID_131B&PID_0004", "", &r));
    EXPECT_TRUE(usbRecordFromInstanceId("USB\\ROOT_HUB\\4&1", "", &r));
    EXPECT_EQ(r.vendorId, 0);
    EXPECT_EQ(parseUsbIdentifier("vid_", "vid_0403&pid_6010"), 0x0403);
    EXPECT_EQ(parseUsbIdentifier("pid_", "vid_0403&pid_6010"), 0x6010);
    EXPECT_EQ(parseUsbIdentifier("pid_", "vid_0403&pid_60"), 0) << "fewer than four characters";
    EXPECT_EQ(parseUsbIdentifier("vid_", "vid_04x3"), 0x04);
}

TEST(UsbEnumeration, OnlyTheFirst127EntriesAreExamined)
{
    FakeUsbTree tree;
    for (int i = 0; i < 130; ++i)
        tree.device(QString::asprintf("d%03d", i), "0403", "6010", nullptr, nullptr);
    EXPECT_EQ(enumerateUsbDevices().size(), 127);
}

TEST(UsbEnumeration, InterfaceFoldersDoNotCountTowardsTheLimit)
{
    // a busy bus: few devices, each with many interfaces, listed before the last device
    FakeUsbTree tree;
    for (int i = 0; i < 8; ++i) {
        tree.device(QString::asprintf("1-%d", i), "15ba", "0003", nullptr, nullptr);
        for (int k = 0; k < 20; ++k)
            tree.interfaceFolder(QString::asprintf("1-%d:1.%d", i, k));
    }
    tree.device("2-1", "131b", "0004", "LAST", nullptr);
    const UsbDeviceList list = enumerateUsbDevices();
    ASSERT_EQ(list.size(), 9);
    EXPECT_EQ(list.last().serialNumber, "LAST");
}

} // namespace
