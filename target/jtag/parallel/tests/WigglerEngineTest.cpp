// The Wiggler fill's requests: every code answered by the driver on both roads, requests per
// operation, the open's errors, scans split to the request buffer, a service that dies mid-request
// and who may reach the service.
#include "target/jtag/parallel/tests/WigglerBench.h"

#include "target/jtag/JTAGScans.h"
#include "target/jtag/tests/model/ModelledBoard.h"

#include "foundation/HException.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <set>
#include <thread>
#include <vector>

namespace {

// Notes every request on its way to the real link, with the status it got (posted ones ask for
// theirs, so over the socket they are answered too).
class RecordingLink : public WigglerDriverLink
{
public:
    struct Sent
    {
        std::uint32_t code;
        std::size_t inLength;
        std::uint32_t status;
    };
    RecordingLink(std::unique_ptr<WigglerDriverLink> link, std::deque<Sent> &log) : m_link(std::move(link)), m_log(log) {}
    std::uint32_t request(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
                          std::size_t outLength, std::size_t *returned) override
    {
        m_log.push_back({code, inLength, WigglerLinkFailed});
        m_log.back().status = m_link->request(code, in, inLength, out, outLength, returned);
        handOver();
        return m_log.back().status;
    }
    void post(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
              std::size_t outLength, std::size_t *returned, std::uint32_t *status) override
    {
        m_log.push_back({code, inLength, WigglerLinkFailed});
        m_link->post(code, in, inLength, out, outLength, returned, &m_log.back().status);
        m_owed.push_back({status, &m_log.back().status});
    }
    void flush() override
    {
        m_link->flush();
        handOver();
    }
    void gather(bool on) override { m_link->gather(on); }
    bool speculates() const override { return m_link->speculates(); }
    void expect(std::uint32_t mask, std::uint32_t value) override { m_link->expect(mask, value); }
    void guard(bool on) override { m_link->guard(on); }

private:
    void handOver()
    {
        for (const auto &o : m_owed)
            if (o.first)
                *o.first = *o.second;
        m_owed.clear();
    }
    std::unique_ptr<WigglerDriverLink> m_link;
    std::deque<Sent> &m_log;
    std::vector<std::pair<std::uint32_t *, const std::uint32_t *>> m_owed;
};

struct Engine
{
    explicit Engine(WigglerRig &rig)
    {
        fillWigglerJTAGEngine(&e, [&rig, this] { return std::make_unique<RecordingLink>(rig.open(), log); });
    }
    int open(const JTAGConfig &config, const char *port = "LPT1")
    {
        char address[4] = {};
        const int r = e.open(&e, port, &config, address);
        std::memcpy(&base, address, 4);
        return r;
    }
    std::vector<std::uint32_t> codesSince(std::size_t first) const
    {
        std::vector<std::uint32_t> c;
        for (std::size_t i = first; i < log.size(); ++i)
            c.push_back(log[i].code);
        return c;
    }
    JTAGEngine e;
    std::deque<RecordingLink::Sent> log;
    std::uint32_t base = 0;
};

// The ARM7TDMI at the TDO end of the modelled board: 9 IR bits and 2 bypass bits after it.
JTAGConfig arm7Config()
{
    JTAGConfig c;
    c.flags = JTAGFlagThumb | 1 << 8;
    c.preIR = 9;
    c.preDR = 2;
    return c;
}

class WigglerRequests : public ::testing::TestWithParam<WigglerRig::Road>
{
};

TEST_P(WigglerRequests, EveryRequestCodeIsAnsweredByTheDriver)
{
    ModelledBoard board(QStringLiteral(JTAGMODEL_TARGETS_DIR));
    ASSERT_TRUE(board.ok());
    WigglerRig rig(board.chain(), GetParam());
    ASSERT_TRUE(rig.started);
    Engine eng(rig);
    JTAGEngine *e = &eng.e;
    ASSERT_EQ(eng.open(arm7Config()), 1);
    EXPECT_EQ(eng.base, 0x378u);
    std::uint32_t idcode = 0;
    ASSERT_TRUE(resetTAPAndReadIdcode(e, &idcode));
    EXPECT_EQ(idcode, Arm7TdmiTapModel::defaultIdcode);
    unsigned major = 0, minor = 0;
    EXPECT_EQ(std::string(e->getVersion(e, &major, &minor)).rfind("Driver built: ", 0), 0u);
    EXPECT_EQ(major * 100 + minor, 116u);
    JTAGConfig c = arm7Config();
    e->configure(e, &c);
    e->setMaximumFrequency(e, 100000);
    EXPECT_EQ(jtagDivider(e->flags), 6u);
    e->setTDI(e, 1);
    e->setTMS(e, 0);
    e->clock(e);
    e->clockN(e, 3);
    e->readTDO(e);
    e->setNSRST(e, 1);
    e->setNTRST(e, 1);
    e->scanIR(e, 0xE);
    std::uint8_t in[8] = {1, 2, 3, 4}, out[8] = {};
    e->scanDR(e, 32, 1, in, out);
    e->selectScanChain(e, 2);
    e->writeICE(e, 8, 0x1234);
    EXPECT_EQ(e->readICE(e, 8), 0x1234u);
    std::uint32_t words[4] = {1, 2, 3, 4};
    e->dccStatus(e);
    e->writeDCC(e, 1, words);
    e->writeDCCNoHandshake(e, 1, words);
    e->readDCC(e, 1, words);
    e->selectScanChain(e, 1);
    e->scanIR(e, 12);
    e->writeInstruction(e, 0xE1A00000, 0);
    e->writeDataARM(e, 0);
    e->writeDataThumb(e, 0);
    e->readDataARM(e);
    e->readDataThumb(e);
    e->executeSystemSpeed(e, 0xE1A00000, 0);
    // The XScale and ADIv5 requests run their sequences on whatever answers.
    e->xscaleScanIR(e, 0x1F);
    e->xscaleSelectDCSR(e, 0, 0, 0);
    std::uint32_t line[8] = {};
    e->xscaleLoadICache(e, 0, line, 1);
    e->xscaleReadDBGTX(e, 1, words);
    e->xscaleWriteDBGRX(e, 1, words);
    e->xscaleWriteDBGRXNoHandshake(e, 1, words);
    std::uint32_t v = 0;
    e->writeDPAP(e, 0, 0);
    e->readDPAP(e, 0, 0, &v);
    std::uint8_t b[4] = {};
    std::uint16_t h[2] = {};
    e->writeMemAP8(e, 0, 4, b);
    e->readMemAP8(e, 0, 4, b);
    e->writeMemAP16(e, 0, 2, h);
    e->readMemAP16(e, 0, 2, h);
    e->writeMemAP32(e, 0, 1, words);
    e->readMemAP32(e, 0, 1, words);
    e->resetTAP(e);
    e->close(e);

    std::set<std::uint32_t> seen;
    for (const RecordingLink::Sent &s : eng.log) {
        EXPECT_EQ(s.status, 0u) << std::hex << s.code;
        seen.insert(s.code);
    }
    const std::uint32_t all[] = {
        0x9C402400, 0x9C406404, 0x9C406408, 0x9C40640C, 0x9C406414, 0x9C406418, 0x9C40641C, 0x9C406420, 0x9C406424,
        0x9C406428, 0x9C406430, 0x9C406434, 0x9C406438, 0x9C40643C, 0x9C406440, 0x9C406444, 0x9C406448, 0x9C40644C,
        0x9C406452, 0x9C406454, 0x9C406460, 0x9C406464, 0x9C406468, 0x9C40646C, 0x9C406472, 0x9C406474, 0x9C406478,
        0x9C40647C, 0x9C406480, 0x9C406484, 0x9C406488, 0x9C40648C, 0x9C406490, 0x9C406494, 0x9C406498, 0x9C40649C,
        0x9C4064A0, 0x9C4064A4, 0x9C4064A8, 0x9C4064AC, 0x9C4064B0, 0x9C4064B4};
    for (std::uint32_t code : all)
        EXPECT_TRUE(seen.count(code)) << std::hex << code;
    EXPECT_EQ(seen.size(), std::size(all));
}



TEST(WigglerFill, RequestsPerOperation)
{
    JtagChainModel chain;
    chain.addTap(4, 0x1);
    WigglerRig rig(chain);
    Engine eng(rig);
    JTAGEngine *e = &eng.e;
    ASSERT_EQ(eng.open(arm7Config()), 1);
    std::uint32_t words[600] = {};
    std::uint8_t bytes[4] = {};
    std::uint32_t line[8 * 70] = {};
    struct Case
    {
        const char *what;
        std::function<void()> run;
        std::vector<std::uint32_t> codes;
    } cases[] = {
        {"readMemAP32", [&] { e->readMemAP32(e, 0x20000000, 4, words); }, {0x9C40648C, 0x9C4064A8, 0x9C406490}},
        {"readMemAP8", [&] { e->readMemAP8(e, 0x20000000, 4, bytes); }, {0x9C406498, 0x9C406490}},
        {"writeMemAP32", [&] { e->writeMemAP32(e, 0x20000000, 4, words); }, {0x9C40648C, 0x9C4064A4}},
        {"readDR32", [&] { e->readDR32(e); }, {0x9C40647C}},
        {"setMaximumFrequency", [&] { e->setMaximumFrequency(e, 1000); }, {0x9C4064AC}},
        {"writeDCC of 600 words", [&] { e->writeDCC(e, 600, words); }, {0x9C406448}},
        {"70 cache lines", [&] { e->xscaleLoadICache(e, 0, line, 70); }, {0x9C40646C, 0x9C40646C}},
        {"clock", [&] { e->clock(e); }, {0x9C406414}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t first = eng.log.size();
        c.run();
        EXPECT_EQ(eng.codesSince(first), c.codes);
    }
    EXPECT_EQ(jtagDivider(e->flags), 255u);
    // At most 64 cache lines a request: 4 + 64 x 32 bytes, then the remaining 6 lines.
    EXPECT_EQ(eng.log[eng.log.size() - 3].inLength, 4u + 64 * 32);
    EXPECT_EQ(eng.log[eng.log.size() - 2].inLength, 4u + 6 * 32);
}

TEST(WigglerFill, DividerAndCableFlags)
{
    const std::pair<std::uint32_t, unsigned> dividers[] = {{100000, 6}, {1000000, 1}, {1000, 255}, {0, 255}};
    for (const auto &d : dividers)
        EXPECT_EQ(wigglerDivider(d.first), d.second) << d.first;
    JtagChainModel chain;
    WigglerRig rig(chain);
    ARM14PinWigglerTargetInterface t(nullptr);
    t.setDebugInterfaceType(ARMTargetInterface::ARM7TDI);
    t.setPortSharing(true);
    t.setInvertNSRST(false);
    EXPECT_EQ(t.openConfig().flags, 0x135u);
    ARM20PinWigglerTargetInterface t20(nullptr);
    t20.setDebugInterfaceType(ARMTargetInterface::ARM7TDI);
    EXPECT_EQ(t20.openConfig().flags, 0x110u);
    EXPECT_EQ(t20.portName(), QStringLiteral("LPT1"));
    EXPECT_EQ(t20.maximumReadBlockSize(), 10240u);
}

TEST(WigglerFill, OpenFailuresGiveTheDriversReason)
{
    JtagChainModel chain;
    chain.addTap(4, 0x1);
    WigglerRig rig(chain);
    Engine holder(rig);
    ASSERT_EQ(holder.open(arm7Config()), 1);
    struct Case
    {
        const char *port;
        std::uint32_t extraFlags;
        const char *error;
        bool sent;
    } cases[] = {
        {"LPT1", 0, "parallel port already in use", true},
        {"LPT2", 0, "invalid parameter", true},
        {"LPT1-12345", JTAGFlagSharePort, nullptr, true}, // ten characters reach the driver
        {"LPT1-123456", JTAGFlagSharePort, "open argument too long", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        Engine eng(rig);
        JTAGConfig config = arm7Config();
        config.flags |= c.extraFlags;
        EXPECT_EQ(eng.open(config, c.port), c.error ? 0 : 1);
        EXPECT_STREQ(eng.e.lastError, c.error);
        EXPECT_EQ(!eng.log.empty(), c.sent);
    }
    // No service: the driver cannot be opened.
    JTAGEngine e;
    fillWigglerJTAGEngine(&e, [] { return openWendrikSocket("/nonexistent/Wendrik 1.16"); });
    const JTAGConfig config = arm7Config();
    EXPECT_EQ(e.open(&e, "LPT1", &config, nullptr), 0);
    EXPECT_STREQ(e.lastError, "cannot open Wiggler ARMD device driver");
    // And so the target says.
    qputenv("KESTRUN_WENDRIK_SOCKET", "/nonexistent/Wendrik 1.16");
    ARM20PinWigglerTargetInterface t(nullptr);
    std::string message;
    try {
        t.connect();
    } catch (const HException &x) {
        message = x.message();
    }
    qunsetenv("KESTRUN_WENDRIK_SOCKET");
    EXPECT_EQ(message, "Cannot open target interface: cannot open Wiggler ARMD device driver");
}

TEST(WigglerFill, ScansLongerThanTheRequestBufferAreSplit)
{
    // Two chains alike, one scanned by the fill and one straight through the driver in one request.
    struct Scan
    {
        unsigned bits, count;
    } scans[] = {{100, 10}, {600, 1}, {7, 200}, {512, 3}};
    for (const Scan &s : scans) {
        SCOPED_TRACE(testing::Message() << s.bits << " x " << s.count);
        JtagChainModel a, b;
        a.addTap(4, 0x1);
        b.addTap(4, 0x1);
        WigglerRig rig(a);
        Engine eng(rig);
        ASSERT_EQ(eng.open(JTAGConfig{}), 1);
        const std::size_t bytes = (std::size_t(s.bits) * s.count + 7) / 8;
        std::vector<std::uint8_t> in(bytes), out(bytes), reference(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            in[i] = std::uint8_t(i * 37 + 11);
        const std::size_t first = eng.log.size();
        eng.e.scanDR(&eng.e, s.bits, s.count, in.data(), out.data());
        for (std::size_t i = first; i < eng.log.size(); ++i) {
            const bool single = s.bits > (WigglerScanBufferBytes - 20) * 8;
            if (!single) {
                EXPECT_LE(eng.log[i].inLength, WigglerScanBufferBytes);
            }
        }
        SimulatedPort port(b);
        SimulatedPorts ports(port);
        WendrikDriver driver(ports);
        WendrikOpen open(driver);
        std::uint8_t connect[31] = {};
        std::memcpy(connect + 20, "LPT1", 4);
        std::size_t info = 0;
        std::uint8_t base[4];
        ASSERT_EQ(open.control(0x9C402400, connect, sizeof connect, base, 4, &info), 0u);
        std::vector<std::uint8_t> request(20 + bytes);
        const std::uint32_t header[5] = {s.bits, s.count, std::uint32_t(bytes), std::uint32_t(bytes), 0};
        for (int k = 0; k < 5; ++k)
            wendrikPutWord(request.data() + 4 * k, header[k]);
        std::memcpy(request.data() + 20, in.data(), bytes);
        ASSERT_EQ(open.control(0x9C40647C, request.data(), request.size(), reference.data(), bytes, &info), 0u);
        EXPECT_EQ(out, reference);
    }
}

// A service that refuses a shared channel, answers the version and then closes on the next request,
// in the middle of it.
class DyingService
{
public:
    explicit DyingService(const std::string &path)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(m_fd, 1);
        m_thread = std::thread([this] {
            const int c = accept(m_fd, nullptr, nullptr);
            std::uint8_t header[16];
            // No shared channel: the requests come over the socket.
            recv(c, header, 16, MSG_WAITALL);
            const std::uint8_t refused[8] = {87};
            send(c, refused, sizeof refused, MSG_NOSIGNAL);
            recv(c, header, 16, MSG_WAITALL);
            std::uint8_t answer[8 + 34] = {0, 0, 0, 0, 34};
            send(c, answer, sizeof answer, MSG_NOSIGNAL);
            recv(c, header, 16, MSG_WAITALL);
            close(c);
        });
    }
    ~DyingService()
    {
        m_thread.join();
        close(m_fd);
    }

private:
    int m_fd;
    std::thread m_thread;
};

TEST(WigglerFill, AServiceThatDiesMidRequestFailsTheOpenAndLaterCallsReadZero)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("dying")).toStdString();
    DyingService service(path);
    JTAGEngine e;
    fillWigglerJTAGEngine(&e, [&] { return openWendrikSocket(path); });
    const JTAGConfig config = arm7Config();
    EXPECT_EQ(e.open(&e, "LPT1", &config, nullptr), 0);
    EXPECT_EQ(e.lastError, nullptr);
    EXPECT_EQ(e.readDataARM(&e), 0u);
    EXPECT_EQ(e.readTDO(&e), 0);
}

TEST(WigglerService, OnlyRootAndTheGroupGetThrough)
{
    const gid_t g = 4242, other = 4343;
    EXPECT_TRUE(WendrikService::admits(0, other, nullptr, 0, g));
    EXPECT_TRUE(WendrikService::admits(1000, g, nullptr, 0, g));
    const gid_t groups[] = {7, g};
    EXPECT_TRUE(WendrikService::admits(1000, other, groups, 2, g));
    EXPECT_FALSE(WendrikService::admits(1000, other, groups, 1, g));
    if (geteuid() != 0)
        GTEST_SKIP() << "the live half needs root to become other users";

    JtagChainModel chain;
    chain.addTap(4, 0x1);
    SimulatedPort port(chain);
    SimulatedPorts ports(port);
    WendrikDriver driver(ports);
    QTemporaryDir dir;
    chmod(dir.path().toLocal8Bit().constData(), 0755);
    const std::string path = dir.filePath(QStringLiteral("Wendrik 1.16")).toStdString();
    WendrikService service(driver, path, g);
    std::string error;
    ASSERT_TRUE(service.start(&error)) << error;
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);
    EXPECT_EQ(st.st_gid, g);

    // A child as user 65534 in the given groups asks for the version: 0 answered, 1 refused.
    auto versionAs = [&](gid_t gid, std::vector<gid_t> supplementary) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (setgroups(supplementary.size(), supplementary.data()) != 0 || setgid(gid) != 0 || setuid(65534) != 0)
                _exit(3);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
            if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
                _exit(2);
            std::uint8_t request[16] = {0x80, 0x64, 0x40, 0x9C, 0, 0, 0, 0, 64};
            std::uint8_t answer[8];
            send(fd, request, sizeof request, MSG_NOSIGNAL);
            _exit(recv(fd, answer, 8, MSG_WAITALL) == 8 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(versionAs(g, {}), 0);
    EXPECT_EQ(versionAs(other, {g}), 0);
    EXPECT_EQ(versionAs(other, {}), 2);           // the socket's mode keeps it out
    chmod(path.c_str(), 0666);
    EXPECT_EQ(versionAs(other, {}), 1);           // and past that, its credentials
    EXPECT_EQ(service.refused(), 1u);
}

} // namespace

namespace {

TEST(WigglerService, ALongRunOfRequestsWithoutOutputDoesNotStallTheSocket)
{
    JtagChainModel chain;
    chain.addTap(4, 0x1);
    WigglerRig rig(chain, WigglerRig::SocketOnly);
    ASSERT_TRUE(rig.started);
    Engine eng(rig);
    JTAGEngine *e = &eng.e;
    ASSERT_EQ(eng.open(arm7Config()), 1);
    // Far more requests than the socket buffers hold.
    for (int i = 0; i < 60000; ++i)
        e->setTDI(e, i & 1);
    e->resetTAP(e);
    e->setTMS(e, 0);
    e->clock(e);
    EXPECT_EQ(e->readDR32(e), 0x1u);
}

} // namespace

#include "target/jtag/tests/model/XScaleTapModel.h"

namespace {

// The XScale requests against the modelled XScale TAP, 7-bit IR alone and 5-bit behind a 4-bit TAP
// on the TDO side and one bypass bit.
TEST_P(WigglerRequests, XScaleRegistersCacheAndDebugChannels)
{
    for (bool sevenBits : {true, false}) {
        SCOPED_TRACE(sevenBits ? "7-bit IR" : "5-bit IR behind padding");
        JtagChainModel chain;
        if (!sevenBits)
            chain.addTap(4, 0x1);
        XScaleTapModel &x = chain.add(std::make_unique<XScaleTapModel>(sevenBits ? 7 : 5));
        WigglerRig rig(chain, GetParam());
        ASSERT_TRUE(rig.started);
        Engine eng(rig);
        JTAGEngine *e = &eng.e;
        JTAGConfig config;
        config.flags = sevenBits ? unsigned(JTAGFlagXScale7BitIR) : 0u;
        config.postIR = sevenBits ? 0 : 4;
        config.postDR = sevenBits ? 0 : 1;
        ASSERT_EQ(eng.open(config), 1);
        e->resetTAP(e);
        e->setTMS(e, 0);
        e->clock(e);

        // Requests without output are not waited for: a request with output
        // makes sure the service has run them before the model is looked at.
        auto sync = [e] { e->readTDO(e); };
        e->xscaleSelectDCSR(e, 1, 0, 0x80000004);
        sync();
        EXPECT_EQ(x.dcsr & 0x80000000u, 0x80000000u);
        EXPECT_TRUE(x.holdReset);
        EXPECT_FALSE(x.externalBreak);

        std::uint32_t lines[16];
        for (std::uint32_t i = 0; i < 16; ++i)
            lines[i] = 0xE1A00000u + i * 0x01010101u;
        e->xscaleLoadICache(e, 0xFFFF0040, lines, 2);
        sync();
        EXPECT_EQ(x.parityErrors, 0u);
        ASSERT_EQ(x.cacheLines.count(0xFFFF0040u / 32), 1u);
        EXPECT_EQ(x.cacheLines[0xFFFF0040u / 32][7], lines[7]);
        EXPECT_EQ(x.cacheLines[0xFFFF0060u / 32][0], lines[8]);

        const std::uint32_t words[3] = {0x11111111, 0x22222222, 0x33333333};
        EXPECT_EQ(e->xscaleWriteDBGRX(e, 1, words), 1u);
        // The handler has not taken the first word: the next one is refused.
        EXPECT_EQ(e->xscaleWriteDBGRX(e, 1, words + 1), 0u);
        std::uint32_t got = 0;
        ASSERT_TRUE(x.takeReceived(got));
        EXPECT_EQ(got, words[0]);
        e->xscaleWriteDBGRXNoHandshake(e, 1, words + 2);
        sync();
        EXPECT_EQ(x.receivedLog.back(), words[2]);

        x.transmit(0xCAFEF00D);
        x.transmit(0x0BADBEEF);
        std::uint32_t back[4] = {};
        EXPECT_EQ(e->xscaleReadDBGTX(e, 4, back), 2u);
        EXPECT_EQ(back[0], 0xCAFEF00Du);
        EXPECT_EQ(back[1], 0x0BADBEEFu);
        e->close(e);
    }
}

} // namespace

#include "driver/WendrikChannel.h"

#include <fcntl.h>
#include <sys/mman.h>

namespace {

std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> values)
{
    std::vector<std::uint8_t> b;
    for (std::uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> 8 * i));
    return b;
}

// Requests posted one after another and answered later come back in order, each with its own
// status and output, as the same requests answered one at a time in process.
TEST_P(WigglerRequests, PostedRequestsAreAnsweredInOrderWithTheirOwnErrors)
{
    struct Request
    {
        const char *what;
        std::uint32_t code;
        std::vector<std::uint8_t> in;
        std::size_t outLength;
        bool wanted;
    };
    std::vector<std::uint8_t> connect(31);
    std::memcpy(connect.data() + 20, "LPT1", 4);
    const std::vector<Request> batch = {
        {"connect", 0x9C402400, connect, 4, true},
        {"TAP reset", 0x9C406420, {}, 0, false},
        {"TMS low", 0x9C40640C, words({0}), 0, false},
        {"clock to Idle", 0x9C406414, words({1}), 0, false},
        {"IDCODE scan", 0x9C40647C, words({32, 1, 0, 4, 0}), 4, true},
        {"unused function 0x904", 0x9C406410, {}, 0, true},
        {"scan of 0 bits", 0x9C40647C, words({0, 1, 0, 4, 0}), 4, true},
        {"short connect", 0x9C402400, std::vector<std::uint8_t>(20), 4, true},
        {"version", 0x9C406480, {}, 64, true},
        {"TDI high", 0x9C406408, words({1}), 0, false},
        {"TDO", 0x9C406418, {}, 4, true},
        {"last count", 0x9C406490, {}, 4, true},
    };
    struct Answer
    {
        std::uint32_t status = 0x5A5A5A5A;
        std::size_t returned = 99;
        std::vector<std::uint8_t> out;
    };
    auto run = [&](WigglerRig::Road road, bool posted) {
        JtagChainModel chain;
        chain.addTap(4, 0x1);
        WigglerRig rig(chain, road);
        std::vector<Answer> answers(batch.size());
        std::unique_ptr<WigglerDriverLink> link = rig.open();
        if (!link)
            return answers;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const Request &r = batch[i];
            Answer &a = answers[i];
            a.out.assign(r.outLength, 0);
            if (posted)
                link->post(r.code, r.in.data(), r.in.size(), a.out.data(), r.outLength, r.wanted ? &a.returned : nullptr,
                           r.wanted ? &a.status : nullptr);
            else
                a.status = link->request(r.code, r.in.data(), r.in.size(), a.out.data(), r.outLength, &a.returned);
        }
        link->flush();
        return answers;
    };
    const std::vector<Answer> reference = run(WigglerRig::InProcess, false), got = run(GetParam(), true);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        SCOPED_TRACE(batch[i].what);
        if (!batch[i].wanted)
            continue;
        EXPECT_EQ(got[i].status, reference[i].status);
        EXPECT_EQ(got[i].returned, reference[i].returned);
        EXPECT_EQ(got[i].out, reference[i].out);
    }
    // The write-only requests ran before the scan: the TAP was in Idle with IDCODE selected.
    EXPECT_EQ(unpackBits(got[4].out.data(), 0, 31), 0x1u);
    EXPECT_EQ(got[5].status, 87u);
    EXPECT_EQ(got[6].status, 87u);
    EXPECT_EQ(got[7].status, 87u);
    EXPECT_EQ(got[8].returned, 34u);
}

// More answers owed than the shared channel has slots or the socket's buffers hold.
TEST_P(WigglerRequests, ALongBatchOfPostedReadsIsAnsweredWhole)
{
    JtagChainModel chain;
    chain.addTap(4, 0x1);
    WigglerRig rig(chain, GetParam());
    std::unique_ptr<WigglerDriverLink> link = rig.open();
    ASSERT_TRUE(link);
    std::uint8_t connect[31] = {};
    std::memcpy(connect + 20, "LPT1", 4);
    std::uint8_t base[4];
    std::size_t returned = 0;
    ASSERT_EQ(link->request(0x9C402400, connect, sizeof connect, base, 4, &returned), 0u);
    constexpr std::size_t count = WendrikChannelLayout::Slots + 1000;
    std::vector<std::uint8_t> out(count * 64, 0xEE);
    std::vector<std::size_t> lengths(count, 0);
    std::vector<std::uint32_t> status(count, 1);
    for (std::size_t i = 0; i < count; ++i)
        link->post(0x9C406480, nullptr, 0, out.data() + 64 * i, 64, &lengths[i], &status[i]);
    link->flush();
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(status[i], 0u) << i;
        ASSERT_EQ(lengths[i], 34u) << i;
        ASSERT_EQ(out[64 * i], 1u) << i;
        ASSERT_EQ(out[64 * i + 4], 16u) << i;
    }
}

// A service that answers the version probe and the connect, then goes away at the next request;
// over the socket or through the shared channel it is handed.
class ServiceDyingMidBatch
{
public:
    ServiceDyingMidBatch(const std::string &path, bool channel)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(m_fd, 1);
        m_thread = std::thread([this, channel] { channel ? throughChannel() : overSocket(); });
    }
    ~ServiceDyingMidBatch()
    {
        m_thread.join();
        close(m_fd);
    }

private:
    void overSocket()
    {
        const int c = accept(m_fd, nullptr, nullptr);
        std::uint8_t header[16], input[31];
        recv(c, header, 16, MSG_WAITALL);
        std::uint8_t version[8 + 34] = {0, 0, 0, 0, 34};
        send(c, version, sizeof version, MSG_NOSIGNAL);
        recv(c, header, 16, MSG_WAITALL);
        recv(c, input, 31, MSG_WAITALL);
        const std::uint8_t connected[8 + 4] = {0, 0, 0, 0, 4, 0, 0, 0, 0x78, 0x03};
        send(c, connected, sizeof connected, MSG_NOSIGNAL);
        recv(c, header, 16, MSG_WAITALL);
        close(c);
    }
    void throughChannel()
    {
        const int c = accept(m_fd, nullptr, nullptr);
        std::uint8_t header[16];
        iovec io{header, sizeof header};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr m{};
        m.msg_iov = &io;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        recvmsg(c, &m, MSG_WAITALL);
        int memfd = -1;
        std::memcpy(&memfd, CMSG_DATA(CMSG_FIRSTHDR(&m)), sizeof memfd);
        auto *channel = static_cast<WendrikChannelLayout *>(
            mmap(nullptr, sizeof(WendrikChannelLayout), PROT_READ | PROT_WRITE, MAP_SHARED, memfd, 0));
        close(memfd);
        const std::uint8_t accepted[8] = {};
        send(c, accepted, sizeof accepted, MSG_NOSIGNAL);
        // The version, then the connect with the port's base; the third request is never answered.
        for (std::uint32_t number = 1; number <= 3; ++number) {
            while (channel->request.load() < number)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (number == 3)
                break;
            WendrikChannelLayout::Answer &answer = channel->answers[number - 1];
            answer.status = 0;
            answer.information = number == 1 ? 34 : 4;
            if (number == 2)
                wendrikPutWord(channel->out + channel->table[number - 1].outOffset, 0x378);
            channel->answer.store(number);
            wendrikFutexWake(channel->answer);
        }
        munmap(channel, sizeof(WendrikChannelLayout));
        close(c);
    }

    int m_fd;
    std::thread m_thread;
};

TEST(WigglerFill, AServiceThatDiesMidBatchLeavesZerosAndDoesNotHang)
{
    for (bool channel : {false, true}) {
        SCOPED_TRACE(channel ? "shared channel" : "socket");
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("dying")).toStdString();
        ServiceDyingMidBatch service(path, channel);
        JTAGEngine e;
        fillWigglerJTAGEngine(&e, [&] { return openWendrikSocket(path, channel); });
        const JTAGConfig config = arm7Config();
        char address[4] = {};
        ASSERT_EQ(e.open(&e, "LPT1", &config, address), 1);
        // A store of 14 registers posts every request before it looks at an answer.
        std::uint32_t values[14];
        std::fill(std::begin(values), std::end(values), 0xAAAAAAAAu);
        e.storeMultiple(&e, 0, 0x7FFE, 14, values);
        for (std::uint32_t v : values)
            EXPECT_EQ(v, 0u);
        EXPECT_EQ(e.readTDO(&e), 0);
        EXPECT_EQ(e.readICE(&e, 5), 0u);
        e.close(&e);
    }
}

// A memory block read by the core's loads and stores sends the same requests as one request at a
// time, and waits for answers only where the next request depends on them.
TEST(WigglerFill, AStoreOfRegistersWaitsOnceForAllItsAnswers)
{
    JtagChainModel chain;
    chain.addTap(4, 0x1);
    WigglerRig rig(chain);
    Engine eng(rig);
    JTAGEngine *e = &eng.e;
    ASSERT_EQ(eng.open(arm7Config()), 1);
    WigglerEngineData *d = wigglerEngineData(e);
    const std::size_t first = eng.log.size();
    const std::uint64_t waits = d->waits;
    std::uint32_t values[3];
    e->storeMultiple(e, 0, 0xE, 3, values);
    // STMDA and a no-operation on the instruction bus, to Idle, three data bus reads, a no-operation.
    const std::vector<std::uint32_t> codes = {0x9C406430, 0x9C406430, 0x9C40640C, 0x9C406414, 0x9C406438,
                                              0x9C406438, 0x9C406438, 0x9C406430};
    EXPECT_EQ(eng.codesSince(first), codes);
    EXPECT_EQ(d->waits - waits, 1u);
    EXPECT_EQ(d->pass, WigglerEngineData::Direct);
    EXPECT_TRUE(d->recorded.empty());
}

TEST(WigglerService, EndedConnectionsGiveBackTheirThreadsAndTooManyAtOnceAreRefused)
{
    JtagChainModel chain;
    chain.addTap(4, 0x1);
    WigglerRig rig(chain, WigglerRig::SocketOnly);
    ASSERT_TRUE(rig.started);
    // One user's share of the connections (the test's, as every connection here is).
    std::vector<std::unique_ptr<WigglerDriverLink>> links;
    for (std::size_t i = 0; i < WendrikService::MaximumConnectionsPerUser; ++i) {
        links.push_back(rig.open());
        ASSERT_TRUE(links.back()) << i;
    }
    EXPECT_EQ(rig.service.connections(), WendrikService::MaximumConnectionsPerUser);
    EXPECT_FALSE(rig.open());
    EXPECT_EQ(rig.service.refused(), 1u);
    links.clear();
    // The threads end as their sockets close.
    for (int i = 0; i < 2000 && rig.service.connections() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(rig.service.connections(), 0u);
    for (std::size_t i = 0; i < WendrikService::MaximumConnectionsPerUser; ++i) {
        links.push_back(rig.open());
        ASSERT_TRUE(links.back()) << i;
    }
}

// A client that raises its request count past the slots it could have filled loses its channel
// instead of having thousands of stale slots run.
TEST(WigglerService, AChannelRaisedPastItsSlotsIsEnded)
{
    JtagChainModel chain;
    chain.addTap(4, 0x1);
    WigglerRig rig(chain, WigglerRig::Socket);
    ASSERT_TRUE(rig.started);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, rig.service.socketPath().c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    const int memfd = memfd_create("channel", MFD_ALLOW_SEALING);
    ASSERT_EQ(ftruncate(memfd, sizeof(WendrikChannelLayout)), 0);
    ASSERT_EQ(fcntl(memfd, F_ADD_SEALS, F_SEAL_SHRINK), 0);
    auto *c = static_cast<WendrikChannelLayout *>(
        mmap(nullptr, sizeof(WendrikChannelLayout), PROT_READ | PROT_WRITE, MAP_SHARED, memfd, 0));
    std::uint8_t header[16] = {};
    header[12] = 2;
    iovec io{header, sizeof header};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    cmsghdr *cm = CMSG_FIRSTHDR(&m);
    cm->cmsg_level = SOL_SOCKET;
    cm->cmsg_type = SCM_RIGHTS;
    cm->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(cm), &memfd, sizeof(int));
    ASSERT_EQ(sendmsg(fd, &m, MSG_NOSIGNAL), ssize_t(sizeof header));
    std::uint8_t answer[8] = {1};
    ASSERT_EQ(recv(fd, answer, sizeof answer, MSG_WAITALL), 8);
    EXPECT_EQ(answer[0], 0u);
    c->request.store(WendrikChannelLayout::Slots + 1);
    wendrikFutexWake(c->request);
    // The service closes the connection.
    std::uint8_t byte;
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0);
    EXPECT_EQ(c->answer.load(), 0u);
    munmap(c, sizeof(WendrikChannelLayout));
    close(memfd);
    close(fd);
}

// A request of billions of clocks, by count or through padding, neither keeps the other
// connections out while it runs nor the service from stopping.
TEST(WigglerService, AHugeRequestLetsOthersInAndEndsWhenTheServiceStops)
{
    auto options = [](std::uint32_t irBefore, std::uint32_t drAfter) {
        return words({0, irBefore, 0, 0, drAfter});
    };
    struct Case
    {
        const char *what;
        std::vector<std::uint8_t> options;
        std::uint32_t code;
        std::vector<std::uint8_t> in;
    } cases[] = {
        {"clock count", options(0, 0), 0x9C406414, words({0xFFFFFFFF})},
        {"after-padding of a data bus write", options(0, 0xFFFFFFF0), 0x9C406434, words({0})},
        {"before-padding of an instruction scan", options(0xFFFFFFF0, 0), 0x9C406424, {0xE}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        JtagChainModel chain;
        chain.addTap(4, 0x1);
        WigglerRig rig(chain, WigglerRig::SocketOnly);
        ASSERT_TRUE(rig.started);
        std::unique_ptr<WigglerDriverLink> busy = rig.open(), other = rig.open();
        ASSERT_TRUE(busy && other);
        std::vector<std::uint8_t> connect = c.options;
        connect.resize(31);
        std::memcpy(connect.data() + 20, "LPT1", 4);
        std::uint8_t out[64];
        std::size_t returned = 0;
        ASSERT_EQ(busy->request(0x9C402400, connect.data(), connect.size(), out, 4, &returned), 0u);
        busy->post(c.code, c.in.data(), c.in.size(), nullptr, 0, nullptr, nullptr);
        // Well into it, the other connection is still answered.
        while (rig.port.writes() < 4 * WendrikJtag::SliceClocks)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(other->request(0x9C406480, nullptr, 0, out, sizeof out, &returned), 0u);
        EXPECT_EQ(returned, 34u);
        rig.service.stop();
        EXPECT_EQ(busy->request(0x9C406480, nullptr, 0, out, sizeof out, &returned), WigglerDriverLink::WigglerLinkFailed);
    }
}

} // namespace

namespace {

INSTANTIATE_TEST_SUITE_P(Roads, WigglerRequests,
                         ::testing::Values(WigglerRig::InProcess, WigglerRig::Socket, WigglerRig::SocketOnly),
                         [](const auto &info) {
                             return info.param == WigglerRig::InProcess ? "InProcess"
                                    : info.param == WigglerRig::Socket  ? "SharedChannel"
                                                                        : "SocketOnly";
                         });

} // namespace
