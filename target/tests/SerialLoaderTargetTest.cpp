// The serial loader target against a boot loader written in Python on the far end of a
// pseudo-terminal pair: the requests byte for byte, busy retries and their pauses, download and
// verify of a real image, and a failed handshake.
#include "TargetTestSupport.h"

#include "target/HSerialLink.h"
#include "target/SerialLoaderTargetInterface.h"

#include "debuginfo/ElfDwarfFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace hosttarget;

namespace {

// socat's pty pair and the peer on its second end; both are ended when this goes.
class PeerFixture
{
public:
    explicit PeerFixture(const char *mode)
    {
        socat.start(QStringLiteral("socat"), {"-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"});
        EXPECT_TRUE(socat.waitForStarted(5000));
        QByteArray err;
        QElapsedTimer timer;
        timer.start();
        static const QRegularExpression ptyLine(QStringLiteral("PTY is (\\S+)"));
        QStringList ptys;
        while (ptys.size() < 2 && timer.elapsed() < 5000) {
            socat.waitForReadyRead(100);
            err += socat.readAllStandardError();
            ptys.clear();
            for (auto it = ptyLine.globalMatch(QString::fromLatin1(err)); it.hasNext();)
                ptys << it.next().captured(1);
        }
        // socat is ready once it says it starts the transfer
        while (!err.contains("starting data transfer loop") && timer.elapsed() < 5000) {
            socat.waitForReadyRead(100);
            err += socat.readAllStandardError();
        }
        EXPECT_EQ(ptys.size(), 2) << err.toStdString();
        if (ptys.size() < 2)
            return;
        hostPort = ptys[0];
        logPath = dir.filePath(QStringLiteral("requests.log"));
        memoryPath = dir.filePath(QStringLiteral("memory.bin"));
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(KESTRUN_SOURCE_DIR "/target/tests/data/serial_loader_peer.py"), ptys[1], logPath,
                    memoryPath, QString::fromLatin1(mode)});
        EXPECT_TRUE(peer.waitForStarted(5000));
        // the peer has its end open when its log exists
        while (!QFile::exists(logPath) && timer.elapsed() < 10000)
            QThread::msleep(10);
    }
    ~PeerFixture()
    {
        for (QProcess *p : {&peer, &socat}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
    bool peerFinished() { return peer.waitForFinished(5000) && peer.exitCode() == 0; }
    // (milliseconds, request bytes) as the peer received them.
    QList<QPair<int, QByteArray>> requests() const
    {
        QList<QPair<int, QByteArray>> list;
        QFile f(logPath);
        if (!f.open(QIODevice::ReadOnly))
            return list;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2)
                list.append({parts[0].toInt(), QByteArray::fromHex(parts[1])});
        }
        return list;
    }

    QTemporaryDir dir;
    QProcess socat;
    QProcess peer;
    QString hostPort, logPath, memoryPath;
};

QByteArray request(std::uint8_t tag, std::initializer_list<std::uint32_t> words = {})
{
    QByteArray out;
    out.append(char(tag));
    for (std::uint32_t w : {LoaderProtocol::RequestKey})
        for (int i = 0; i < 4; ++i)
            out.append(char(w >> (8 * i)));
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.append(char(w >> (8 * i)));
    return out;
}

TEST(SerialLoaderTarget, ABusyLoaderIsAskedAgainAfterPausesAndTheImageLandsAsTheToolChainWritesIt)
{
    PeerFixture peer("busy3");
    ASSERT_FALSE(peer.hostPort.isEmpty());
    SerialLoaderTargetInterface target;
    target.setPort(peer.hostPort);
    target.setTimeout(3000);
    QElapsedTimer timer;
    timer.start();
    target.connect();
    const qint64 connectMs = timer.elapsed();
    EXPECT_TRUE(target.isConnected());
    // Three pauses; the upper limit only catches a hang (a loaded machine stretches the pauses).
    EXPECT_GE(connectMs, 3000);
    EXPECT_LT(connectMs, 10000);

    const QString path = QStringLiteral(TARGET_TEST_IMAGES "/arm7.elf");
    ElfDwarfFile image(Path(path), false);
    target.download(&image, path, false);
    EXPECT_TRUE(target.verify(&image, path));
    const LoaderInfo info = LoaderProtocol::getLoaderInfo(*target.dataLink());
    EXPECT_EQ(info.majorVersion, 2);
    EXPECT_EQ(info.minorVersion, 7);
    EXPECT_EQ(info.description, QStringLiteral("Test boot loader for the serial targ")); // 36 bytes arrived
    std::uint8_t none = 0;
    target.readBytes(0, 0, &none);
    target.disconnect();
    EXPECT_FALSE(target.isConnected());
    ASSERT_TRUE(peer.peerFinished());

    // the peer's memory is objcopy's binary image
    const QString binary = peer.dir.filePath(QStringLiteral("image.bin"));
    runTool(QStringLiteral(TARGET_TEST_ARM_OBJCOPY), {"-O", "binary", path, binary});
    QFile expected(binary), got(peer.memoryPath);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), expected.readAll());

    // four connect requests and no fifth, 1000 ms apart from the second on, each exactly tag and key
    const QList<QPair<int, QByteArray>> requests = peer.requests();
    ASSERT_GE(requests.size(), 6);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(requests[i].second, request(1)) << i;
    EXPECT_NE(requests[4].second, request(1));
    for (int i = 1; i < 4; ++i) {
        const int gap = requests[i].first - requests[i - 1].first;
        EXPECT_GE(gap, 950) << i;
        EXPECT_LT(gap, 3000) << i;
    }
    // then erase, write and verify requests with little-endian address and count, and the last
    // ones: the empty read and the disconnect
    bool sawWrite = false, sawErase = false, sawVerify = false;
    for (const auto &r : requests) {
        const QByteArray &bytes = r.second;
        const std::uint8_t tag = std::uint8_t(bytes[0]);
        if (tag == 3 || tag == 4 || tag == 5 || tag == 7) {
            ASSERT_GE(bytes.size(), 13);
            std::uint32_t address = 0, count = 0;
            std::memcpy(&address, bytes.constData() + 5, 4);
            std::memcpy(&count, bytes.constData() + 9, 4);
            EXPECT_EQ(bytes.left(5), request(tag).left(5));
            EXPECT_EQ(bytes.size(), 13 + (tag == 3 ? int(count) : 0));
            EXPECT_LE(count, tag == 7 ? 65536u : tag == 5 ? 10240u : 1024u);
            sawWrite |= tag == 3;
            sawErase |= tag == 5;
            sawVerify |= tag == 7;
        }
    }
    EXPECT_TRUE(sawWrite && sawErase && sawVerify);
    EXPECT_EQ(requests[requests.size() - 3].second, request(8));
    EXPECT_EQ(requests[requests.size() - 2].second, request(4, {0, 0}));
    EXPECT_EQ(requests.last().second, request(2));
}

TEST(SerialLoaderTarget, AFailedHandshakeClosesTheLinkSoTheTargetIsNotConnected)
{
    PeerFixture peer("badtag");
    ASSERT_FALSE(peer.hostPort.isEmpty());
    SerialLoaderTargetInterface target;
    target.setPort(peer.hostPort);
    try {
        target.connect();
        ADD_FAILURE() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "connect failed, unexpected tag returned");
    }
    EXPECT_FALSE(target.isConnected());
    EXPECT_EQ(target.dataLink(), nullptr);
}

TEST(SerialLoaderTarget, DefaultsAndPortNames)
{
    SerialLoaderTargetInterface target;
    EXPECT_EQ(target.objectName(), QStringLiteral("Serial Loader Target Interface"));
    EXPECT_EQ(target.property("port").toString(), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(target.property("baudrate").toInt(), 9600);
    EXPECT_EQ(target.property("bits").toInt(), 8);
    EXPECT_EQ(target.property("timeout").toUInt(), 5000u);
    EXPECT_EQ(target.capabilities(), TargetCapability::LoaderTarget);
    ObjectPropertyInfo info;
    ASSERT_TRUE(target.propertyInfo(QStringLiteral("bits"), info));
    EXPECT_EQ(info.group, QStringLiteral("Serial Port"));
    EXPECT_EQ(info.title, QStringLiteral("Byte Size"));
    EXPECT_EQ(HSerialLink::devicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(HSerialLink::devicePath(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(HSerialLink::devicePath(QStringLiteral("/dev/pts/4")), QStringLiteral("/dev/pts/4"));
    EXPECT_TRUE(HSerialLink::isSupportedBaudRate(14400));
    EXPECT_FALSE(HSerialLink::isSupportedBaudRate(14401));
    // The message names the device and why the system refused it.
    QTemporaryDir dir;
    const QString plainFile = dir.filePath(QStringLiteral("not-a-port"));
    QFile(plainFile).open(QIODevice::WriteOnly);
    const struct
    {
        QString port;
        std::string message;
    } failures[] = {
        {QStringLiteral("/no/such/port"), "Cannot open serial link /no/such/port: No such file or directory"},
        {QStringLiteral("ttyNoSuch9"), "Cannot open serial link /dev/ttyNoSuch9: No such file or directory"},
        {plainFile, "Cannot open serial link " + plainFile.toStdString() + ": Inappropriate ioctl for device"},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.port.toStdString());
        target.setPort(f.port);
        try {
            target.connect();
            ADD_FAILURE() << "no exception";
        } catch (const HException &e) {
            EXPECT_EQ(e.message(), f.message);
        }
        EXPECT_FALSE(target.isConnected());
    }
}

TEST(SerialLoaderTarget, LoaderInformationIsDecodedOnlyAsFarAsItArrived)
{
    std::uint8_t reply[81] = {247, 0x34, 0x12};
    reply[33] = 3;
    reply[37] = 4;
    for (int i = 41; i < 81; ++i)
        reply[i] = std::uint8_t('a' + (i - 41) % 26);
    const LoaderInfo full = LoaderProtocol::decodeLoaderInfo(reply, 81);
    EXPECT_EQ(full.description.size(), 40);
    const LoaderInfo arrived = LoaderProtocol::decodeLoaderInfo(reply, 77);
    EXPECT_EQ(arrived.description.size(), 36);
    EXPECT_EQ(arrived.field1, 0x1234);
    EXPECT_EQ(arrived.majorVersion, 3);
    EXPECT_EQ(arrived.minorVersion, 4);
    const LoaderInfo shortReply = LoaderProtocol::decodeLoaderInfo(reply, 20);
    EXPECT_EQ(shortReply.majorVersion, 0);
    EXPECT_TRUE(shortReply.description.isEmpty());
}

} // namespace
