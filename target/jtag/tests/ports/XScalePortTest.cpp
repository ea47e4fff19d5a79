// The XScale debug port and the hardware target over the FT2232 engine and the bit-level engine,
// against the modelled XScale: the handler loaded through a reset, run control, registers, memory
// of every width, breakpoints of both kinds set through the breakpoint factory, vector traps and
// function calls.

#include "target/jtag/tests/ports/ModelTarget.h"

#include "target/jtag/TellwynARMXScaleDebugInterface.h"
#include "target/jtag/tests/model/XScaleCoreModel.h"
#include "target/jtag/tests/model/XScaleTapModel.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "foundation/HException.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <tuple>
#include <vector>

namespace {

// The port with the handler file and load address given by the test.
class XScaleFilePort : public TellwynARMXScaleDebugInterface
{
public:
    XScaleFilePort(ARMHardwareTargetInterface *target, JTAGEngine *engine, QString file, QString address)
        : TellwynARMXScaleDebugInterface(target, engine), m_file(std::move(file)), m_address(std::move(address))
    {
        postResetDelay = 1;
        resetDelay = 1;
    }
    QString debugHandlerFile() const override { return m_file; }
    QString debugHandlerLoadAddressText() const override { return m_address; }

private:
    QString m_file, m_address;
};

class XScaleModelTarget : public ModelTarget
{
public:
    using ModelTarget::ModelTarget;
    std::unique_ptr<ARMDebugInterface> createDebugInterface(int type) override
    {
        if (type != XScale && type != XScale7BitIR)
            return ModelTarget::createDebugInterface(type);
        return std::make_unique<XScaleFilePort>(this, &engine(), handlerFile, loadAddress);
    }
    QString handlerFile, loadAddress;
};

// Each test over both engines, with our handler program run by the core or the host-side stand-in.
class XScalePort : public ::testing::TestWithParam<std::tuple<ModelTarget::Backend, bool>>
{
protected:
    void SetUp() override
    {
        tap = &chain.add(std::make_unique<XScaleTapModel>());
        core = std::make_unique<XScaleCoreModel>(*tap);
        core->runHandlerProgram = std::get<1>(GetParam());
        // 0: b 0x100; 0x100: mov r0,#0; add r0,r0,#1; b 0x104
        put32(0, 0xEA00003E);
        put32(0x100, 0xE3A00000);
        put32(0x104, 0xE2800001);
        put32(0x108, 0xEAFFFFFD);
        // 0x200: add r0,r0,r1; bx lr. 0x210: b 0x210
        put32(0x200, 0xE0800001);
        put32(0x204, 0xE12FFF1E);
        put32(0x210, 0xEAFFFFFE);
        // 0x300: ldr r1,=0x1000 (via mov); str r0,[r1]; swi 0; 0x30C: b 0x30C
        put32(0x300, 0xE3A01A01);
        put32(0x304, 0xE5810000);
        put32(0x308, 0xEF000000);
        put32(0x30C, 0xEAFFFFFE);
        handler = core->runHandlerProgram ? QStringLiteral(KESTRUN_XSCALE_HANDLER_BIN) : writeHandler(96);
        notCortexM = true;
        target = std::make_unique<XScaleModelTarget>(chain, ARMTargetInterface::XScale7BitIR,
                                                     std::get<0>(GetParam()));
        target->handlerFile = handler;
        target->connect();
    }
    void TearDown() override { target.reset(); }

    void put32(std::uint32_t a, std::uint32_t v) { core->ram.write(a, 4, v); }
    // Word n of the handler file (zero past its end).
    std::uint32_t handlerWord(std::size_t n)
    {
        QFile f(handler);
        const QByteArray b = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        std::uint32_t w = 0;
        for (std::size_t i = 0; i < 4; ++i)
            if (4 * n + i < std::size_t(b.size()))
                w |= std::uint32_t(std::uint8_t(b[int(4 * n + i)])) << (8 * i);
        return w;
    }
    std::size_t handlerLines() { return std::size_t((QFileInfo(handler).size() + 31) / 32); }
    // What the FT2232 engine still holds reaches the model (the adapter target's flush), and the
    // handler gets the cycles to act on it.
    void sync()
    {
        flushFT2232JTAGEngine(&target->engine());
        run(400);
    }
    std::uint32_t get32(std::uint32_t a) { return core->ram.read(a, 4); }
    QString writeHandler(int size)
    {
        const QString path = dir.filePath(QStringLiteral("handler%1.bin").arg(size));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            QByteArray bytes(size, 0);
            for (int i = 0; i < size; ++i)
                bytes[i] = char(i * 7 + 1);
            f.write(bytes);
        }
        return path;
    }
    TellwynARMXScaleDebugInterface &port()
    {
        return *static_cast<TellwynARMXScaleDebugInterface *>(target->debugInterface());
    }
    ARMRegisters &regs() { return *target->registers(); }
    void run(int cycles = 300)
    {
        for (int i = 0; i < cycles; ++i)
            chain.clock(false, false);
    }
    bool pollUntilStopped(int ms = 2000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            target->poll();
            if (target->targetState() == TargetInterface::Stopped)
                return true;
        }
        return false;
    }

    QTemporaryDir dir;
    QString handler;
    JtagChainModel chain;
    XScaleTapModel *tap = nullptr;
    std::unique_ptr<XScaleCoreModel> core;
    std::unique_ptr<XScaleModelTarget> target;
};

TEST_P(XScalePort, TheResetLoadsTheHandlerAtTheDefaultOrGivenAddress)
{
    struct Case
    {
        const char *address;
        std::uint32_t handler, resetBranch, highBranch;
    };
    const Case cases[] = {{"", 0xFEFFFC20, 0xEABFFF06, 0xEAC03F06}, {"0x12345", 0x12020, 0xEA004806, 0xEA008806}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        target->loadAddress = c.address;
        target->disconnect();
        target->connect();
        target->reset(true, false);
        EXPECT_TRUE(port().isHalted());
        EXPECT_EQ(core->handlerAddress, c.handler);
        EXPECT_EQ(tap->cacheLines[0][0], c.resetBranch);
        EXPECT_EQ(tap->cacheLines[0xFFFF0000u >> 5][0], c.highBranch);
        EXPECT_EQ(tap->cacheLines[0][1], handlerWord(1));   // the file's first line, word 0 replaced
        // the lines after the first 64 bytes at the handler address, and no more
        const std::size_t lines = handlerLines() - 2;
        for (std::size_t l = 0; l < lines; ++l) {
            ASSERT_EQ(tap->cacheLines.count((c.handler >> 5) + std::uint32_t(l)), 1u) << l;
            EXPECT_EQ(tap->cacheLines[(c.handler >> 5) + std::uint32_t(l)][3], handlerWord(16 + 8 * l + 3)) << l;
        }
        EXPECT_EQ(tap->cacheLines.count((c.handler >> 5) + std::uint32_t(lines)), 0u);
        EXPECT_EQ(port().vectorLine()[0], c.resetBranch);
        sync();
        EXPECT_EQ(core->debugRegisters[5], 0x80000000u);
        EXPECT_EQ(tap->dcsr & ~0x1Cu, 0x40010000u);
        EXPECT_FALSE(tap->holdReset);
        EXPECT_EQ(regs().pc(), 0u);
        EXPECT_EQ(tap->parityErrors, 0u);
        tap->cacheLines.clear();
    }
}

TEST_P(XScalePort, AHandlerThatCannotBeLoadedOrDoesNotAnswerFailsTheReset)
{
    struct Case
    {
        QString file;
        const char *address;
        bool silent;
        std::string message;
    };
    // what is loaded matters here, not what runs
    core->runHandlerProgram = false;
    const QString missing = dir.filePath("none.bin");
    const Case cases[] = {
        {writeHandler(64), "", false, "XScale debug handler too small"},
        {missing, "", false, "Cannot open file: " + missing.toStdString()},
        {handler, "0x7000000", false, "Debug handler load address out of range"},
        {handler, "", true, "Debug monitor not responding"},
    };
    target->setStopTimeout(100);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        target->handlerFile = c.file;
        target->loadAddress = c.address;
        core->silent = c.silent;
        target->disconnect();
        target->connect();
        EXPECT_EQ(failureOf([&] { target->reset(true, false); }), c.message);
    }
    // of a file larger than 2048 bytes only the first 2048 are loaded: 62 lines after the first two;
    // words at 0x420 in use keep the high vectors' line out
    core->silent = false;
    target->handlerFile = writeHandler(4000);
    target->loadAddress = "";
    target->disconnect();
    target->connect();
    tap->cacheLines.clear();
    target->reset(true, false);
    EXPECT_EQ(tap->cacheLines.size(), 1u + 62u);
    EXPECT_EQ(tap->cacheLines.count(0xFFFF0000u >> 5), 0u);
}

TEST_P(XScalePort, RunStopRegistersAndStep)
{
    target->reset(true, false);
    target->go();   // through the reset vector's branch, simulated on the host
    run();
    EXPECT_FALSE(core->inHandler());
    target->stop(false);
    EXPECT_TRUE(core->inHandler());
    EXPECT_EQ(port().stopReason(), 0);
    const std::uint32_t pc = regs().pc();
    EXPECT_TRUE(pc == 0x104 || pc == 0x108) << std::hex << pc;
    EXPECT_GT(regs().registerValue(0), 10u);
    for (int n = 0; n < ARMRegisterNumber::Count; ++n)
        EXPECT_EQ(regs().registerValue(n), core->registers().words[n]) << n;

    regs().setRegisterValue(5, 0x55AA55AA);
    regs().setRegisterValue(ARMRegisterNumber::PC, 0x104);
    regs().setRegisterValue(0, 41);
    port().singleStep();
    EXPECT_EQ(regs().pc(), 0x108u);
    EXPECT_EQ(regs().registerValue(0), 42u);
    EXPECT_EQ(core->registers().words[5], 0x55AA55AAu);
    sync();
    EXPECT_EQ(core->debugRegisters[0], 0u);
    EXPECT_EQ(tap->dcsr & ~0x1Cu, 0x40010000u);
    EXPECT_EQ(regs().registerValue(ARMRegisterNumber::CPSR) & 0xC0, 0xC0u);
}

TEST_P(XScalePort, MemoryOfEveryWidthThroughTheHandler)
{
    target->reset(true, false);
    const std::uint32_t words[] = {0x11223344, 0x55667788, 0x99AABBCC};
    target->writeUint32s(0x800, 3, words);
    EXPECT_EQ(get32(0x804), 0x55667788u);
    std::uint32_t back[3] = {};
    target->readUint32s(0x800, 3, back);
    EXPECT_EQ(std::memcmp(back, words, sizeof words), 0);

    const std::uint16_t halves[] = {0xA1A2, 0xB1B2, 0xC1C2};
    target->writeUint16s(0x902, 3, halves);
    EXPECT_EQ(get32(0x900) >> 16, 0xA1A2u);
    EXPECT_EQ(get32(0x904), 0xC1C2B1B2u);
    std::uint16_t halvesBack[3] = {};
    target->readUint16s(0x902, 3, halvesBack);
    EXPECT_EQ(std::memcmp(halvesBack, halves, sizeof halves), 0);

    std::uint8_t bytes[7];
    for (std::uint8_t i = 0; i < 7; ++i)
        bytes[i] = std::uint8_t(0xD0 + i);
    target->writeBytes(0xA01, 7, bytes);
    EXPECT_EQ(get32(0xA00), 0xD2D1D000u);
    std::uint8_t bytesBack[7] = {};
    target->readBytes(0xA01, 7, bytesBack);
    EXPECT_EQ(std::memcmp(bytesBack, bytes, 7), 0);
    EXPECT_TRUE(target->verifyBytes(0xA01, 7, bytes));
    bytes[6] ^= 1;
    EXPECT_FALSE(target->verifyBytes(0xA01, 7, bytes));
    EXPECT_EQ(failureOf([&] { target->readDCC(1, back, 20); }), "Read from ARM debug comm port timed out");
}

TEST_P(XScalePort, BreakpointsOfBothKindsFromTheFactoryAreHit)
{
    target->reset(true, false);
    ARMBreakpoint *instruction = target->createBreakpoint(0x108, 4, 0, 0xFFFFFFFF, 1, BreakpointFlag::Execute, true)
                                     .release();
    target->addBreakpoint(instruction);
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(regs().pc(), 0x108u);
    EXPECT_EQ(target->breakpointSet().firstHit(), instruction);
    target->removeBreakpoint(instruction);

    ARMBreakpoint *data = target->createBreakpoint(0x1000, 4, 0, 0xFFFFFFFF, 1, BreakpointFlag::DataWrite, true)
                              .release();
    target->addBreakpoint(data);
    regs().setRegisterValue(0, 0x7777);
    regs().setPc(0x300);
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(port().stopReason(), 1);
    EXPECT_EQ(get32(0x1000), 0x7777u);
    EXPECT_EQ(regs().pc(), 0x308u);
    target->removeBreakpoint(data);
}

TEST_P(XScalePort, AVectorTrapReportsTheVector)
{
    target->reset(true, false);
    target->setVectorCatch(1u << 2);   // SWI
    regs().setPc(0x300);
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(port().stopReason(), 2);
    EXPECT_EQ(target->caughtException(), 1u << 2);
    EXPECT_EQ(regs().pc(), 8u);
}

TEST_P(XScalePort, FunctionCallsReturnTheirResultOrTimeOutStopped)
{
    target->reset(true, false);
    regs().setPc(0x104);
    regs().setRegisterValue(7, 0x77);
    port().writeDebugRegister(0, 0x1235);
    EXPECT_EQ(target->executeFunction(0x200, 40, 2, 0, 0, 0x8000, 1000), 42u);
    EXPECT_EQ(regs().pc(), 0x104u);
    sync();
    EXPECT_EQ(core->debugRegisters[0], 0x1235u);

    const ARMRegisters before = regs();
    EXPECT_EQ(failureOf([&] { target->executeFunction(0x210, 0, 0, 0, 0, 0x8000, 50); }),
              "cannot execute function: Debug function call timed out");
    sync();
    EXPECT_TRUE(port().isHalted());
    EXPECT_TRUE(core->inHandler());
    EXPECT_EQ(regs().pc(), before.pc());
    EXPECT_EQ(regs().registerValue(7), 0x77u);
    EXPECT_EQ(core->debugRegisters[0], 0x1235u);
}

TEST_P(XScalePort, AHandlerThatStopsTakingWordsFailsTheRequestInItsTimeout)
{
    target->reset(true, false);
    core->deaf = true;
    std::uint32_t word = 0;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(failureOf([&] { target->readUint32s(0x100, 1, &word); }), "Cannot transmit 32 bit memory read operation");
    regs().setPc(0x100);
    EXPECT_EQ(failureOf([&] { port().go(); }), "Cannot write register state");
    EXPECT_LT(t.elapsed(), 5000);
}

INSTANTIATE_TEST_SUITE_P(Engines, XScalePort,
                         ::testing::Combine(::testing::Values(ModelTarget::FT2232, ModelTarget::BitLevel),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ModelTarget::Backend, bool>> &i) {
                             return std::string(std::get<0>(i.param) == ModelTarget::FT2232 ? "FT2232" : "BitLevel")
                                    + (std::get<1>(i.param) ? "HandlerProgram" : "StandIn");
                         });

// The XScale type with a 5-bit instruction register reaches its core the same way.
TEST(XScalePortFiveBit, TheHandlerLoadsAndServesMemory)
{
    QTemporaryDir dir;
    const QString handler = dir.filePath("handler.bin");
    QFile f(handler);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(128, '\x5A'));
    f.close();
    JtagChainModel chain;
    XScaleTapModel &tap = chain.add(std::make_unique<XScaleTapModel>(5));
    XScaleCoreModel core(tap);
    core.ram.write(0x40, 4, 0xC0FFEE00);
    notCortexM = true;
    XScaleModelTarget target(chain, ARMTargetInterface::XScale);
    target.handlerFile = handler;
    target.connect();
    EXPECT_EQ(target.deviceId(), QStringLiteral("Device ID: 0x69052013"));
    target.reset(true, false);
    EXPECT_EQ(core.entries, 1u);
    std::uint32_t word = 0;
    target.readUint32s(0x40, 1, &word);
    EXPECT_EQ(word, 0xC0FFEE00u);
}

} // namespace
