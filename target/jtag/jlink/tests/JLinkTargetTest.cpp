// The J-Link target and its debug ports against the stand-in library: what connect checks and
// reports, the library calls each operation makes, and registers and memory of the modelled cores.
#include "target/jtag/jlink/tests/FakeJLink.h"
#include "target/jtag/jlink/tests/QemuBreakpoint.h"
#include "target/jtag/jlink/tests/ModelChainBoard.h"

#include "target/jtag/jlink/SeggerJLINKARMDIDebugInterface.h"
#include "target/jtag/jlink/SeggerJLINKTargetInterface.h"
#include "target/jtag/jlink/SeggerJLinkADIv5DebugInterface.h"
#include "target/jtag/TellwynADIv5DebugInterface.h"
#include "target/jtag/TellwynARMDIDebugInterface.h"

#include "debugger/base/ARMRegisters.h"
#include "debugger/base/DebuggerBreakpoint.h"
#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "foundation/PropertyValue.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString arm7Board = QStringLiteral("arm7:" KESTRUN_STAGE_DIR "/targets/Generic_ARM7TDMI/Generic_ARM7TDMI_MemorySimulation.so");
const QString cm3Board = QStringLiteral("cm3:" KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so");

// Turns the outcome into a string, so one comparison covers both the message and the absence of an
// error. Exceptions of other types pass through to the test framework.
std::string failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const HException &e) {
        return e.message();
    }
    return "(no error)";
}

class JLinkTarget : public ::testing::Test
{
public:
    void SetUp() override
    {
        setDirectoryMacros(QStringLiteral(KESTRUN_STAGE_DIR));
        ASSERT_TRUE(fake.ok()) << dlerror();
        // Puts the knobs at their defaults, so values set by one test cannot reach the next
        // through a library that stays loaded.
        fake.set("dllVersion", 40000);
        fake.set("tifMask", 3);
        fake.set("openError", 0);
    }
    void TearDown() override
    {
        target.reset();
        // make() sets this global to suit its core, so it is put back for code that runs after the
        // test.
        notCortexM = true;
    }
    // A target of the given core on a fresh board, the library given as its folder.
    void make(ARMTargetInterface::DebugInterfaceType type)
    {
        // Every type but ADIv5 gets the ARM7 board.
        const bool arm = type != ARMTargetInterface::ADIv5;
        fake.useBoard((arm ? arm7Board : cm3Board).toLocal8Bit().constData());
        ASSERT_NE(fake.board(), nullptr);
        ASSERT_TRUE(fake.board()->ok());
        notCortexM = arm;
        target = std::make_unique<SeggerJLINKTargetInterface>(nullptr);
        target->setDebugInterfaceType(type);
        target->setDLLFileName(fake.folder.path());
    }
    void connect(ARMTargetInterface::DebugInterfaceType type)
    {
        make(type);
        target->connect();
        // Drops the calls made by connecting, so a test that compares the log sees just its own.
        fake.clear();
    }
    // Looks the board up on each use, because make() replaces it and an older reference would
    // dangle.
    ModelChainBoard &board() { return *fake.board(); }
    SeggerJLINKARMDIDebugInterface &armPort()
    {
        // The cast is unchecked, so this may be used only after connecting with an ARM7 type. With
        // ADIv5 the port is of another class.
        return *static_cast<SeggerJLINKARMDIDebugInterface *>(target->debugInterface());
    }

    // Declared before target, and therefore destroyed after it.
    FakeJLink fake;
    std::unique_ptr<SeggerJLINKTargetInterface> target;
};

TEST_F(JLinkTarget, ConnectFailuresGiveTheirMessages)
{
    QTemporaryDir dir;
    // A file with the right name that holds plain text gets past the check for existence and fails
    // at loading.
    QFile notALibrary(dir.filePath("JLinkARM.dll"));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("text");
    // Closing flushes the text to disk before the target tries the file.
    notALibrary.close();
    FakeJLink withoutTif(FAKE_JLINK_WITHOUT_TIF), withoutExec(FAKE_JLINK_WITHOUT_EXEC);
    ASSERT_TRUE(withoutTif.ok());
    withoutTif.useBoard(cm3Board.toLocal8Bit().constData());
    const QString missing = dir.filePath("absent/JLinkARM.dll");
    const QString withoutExecFile = withoutExec.folder.filePath("JLinkARM.dll");
    struct Case
    {
        const char *name;
        QString dll;
        SeggerJLINKTargetInterface::SeggerJLINK_TIF tif;
        ARMTargetInterface::DebugInterfaceType type;
        // Null leaves the knobs alone; otherwise the named one takes value just before the
        // connect.
        const char *knob;
        std::uint32_t value;
        std::string message;
    };
    const auto jtag = SeggerJLINKTargetInterface::JTAG, swd = SeggerJLINKTargetInterface::SWD;
    const Case cases[] = {
        {"no file set", QString(), jtag, ARMTargetInterface::ADIv5, nullptr, 0,
         "The location of the JLinkARM.dll has not been specified, set the \"JLINK DLL File\" target property to "
         "point to the JLinkARM.dll file."},
        {"missing file", missing, jtag, ARMTargetInterface::ADIv5, nullptr, 0,
         "The file \"" + missing.toStdString()
             + "\" does not exist, set the \"JLINK DLL File\" target property to point to the JLinkARM.dll file."},
        {"not a library", dir.path(), jtag, ARMTargetInterface::ADIv5, nullptr, 0,
         "Cannot access " + notALibrary.fileName().toStdString()},
        {"entry point missing", withoutExec.folder.path(), jtag, ARMTargetInterface::ADIv5, nullptr, 0,
         "Cannot find JLINKARM_ExecCommand in " + withoutExecFile.toStdString()},
        {"no interface selection", withoutTif.folder.path(), swd, ARMTargetInterface::ADIv5, nullptr, 0,
         "JlinkARM.dll does not support SWD"},
        {"no SWD in the adapter", fake.folder.path(), swd, ARMTargetInterface::ADIv5, "tifMask", 1,
         "Jlink does not support SWD"},
        {"XScale", fake.folder.path(), jtag, ARMTargetInterface::XScale, nullptr, 0, "J-Link does not support XScale"},
        {"the library's own error", fake.folder.path(), jtag, ARMTargetInterface::ADIv5, "openError", 1,
         "Cannot connect to J-Link via USB."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new ADIv5 target, and its own type is set afterwards. The XScale
        // case therefore keeps the Cortex-M3 board.
        make(ARMTargetInterface::ADIv5);
        target->setDebugInterfaceType(c.type);
        target->setDLLFileName(c.dll);
        target->setTif(c.tif);
        if (c.knob)
            fake.set(c.knob, c.value);
        EXPECT_EQ(failureOf([&] { target->connect(); }), c.message);
        EXPECT_FALSE(target->isConnected());
        // Disconnecting after a failed connect has to be harmless as well.
        target->disconnect();
        // Both knobs are put back each time, so a refusal forced in one case does not leak into
        // the next.
        fake.set("tifMask", 3);
        fake.set("openError", 0);
    }
    // a library a failed connect left loaded gives way to the one the path names now; a library
    // without the interface selection still connects over JTAG
    make(ARMTargetInterface::ADIv5);
    target->setTif(swd);
    // Makes the connect fail after the library has been loaded, which is the state the next
    // attempt has to cope with.
    fake.set("tifMask", 1);
    EXPECT_EQ(failureOf([&] { target->connect(); }), "Jlink does not support SWD");
    fake.set("tifMask", 3);
    target->setTif(jtag);
    target->setDLLFileName(withoutTif.folder.path());
    withoutTif.clear();
    EXPECT_EQ(failureOf([&] { target->connect(); }), "(no error)");
    // The first 16 characters are "JLINKARM_OpenEx" and its newline. Found in this log, they show
    // that the second library was the one opened.
    EXPECT_EQ(withoutTif.calls().substr(0, 16), "JLINKARM_OpenEx\n");
}

TEST_F(JLinkTarget, ConnectSetsTheAdapterUpInOrderAndSWDSelectsTheInterface)
{
    make(ARMTargetInterface::ADIv5);
    target->setSpeed(2000);
    fake.clear();
    target->connect();
    const std::string calls = fake.calls();
    // Compares the whole sequence up to the IDCODE read, so a call that is added, missing or out
    // of place fails the test.
    EXPECT_EQ(calls.substr(0, calls.find("JLINKARM_GetId")),
              "JLINKARM_OpenEx\nJLINKARM_GetDLLVersion\nJLINKARM_SetSpeed(2000)\nJLINKARM_SetEndian(0)\n"
              "JLINKARM_ConfigJTAG(0,0)\nJLINKARM_ResetPullsRESET(1)\nJLINKARM_ResetPullsTRST(0)\n"
              "JLINKARM_ExecCommand(SetCheckModeAfterRead=0,80)\n");
    EXPECT_EQ(target->deviceId(), QStringLiteral("Cortex-M3 (ADIv5 JTAG-DP)"));
    target->disconnect();
    EXPECT_NE(fake.calls().find("JLINKARM_Close"), std::string::npos);

    make(ARMTargetInterface::ADIv5);
    target->setTif(SeggerJLINKTargetInterface::SWD);
    fake.clear();
    target->connect();
    const std::string swd = fake.calls();
    // The speed is 0 because this is a new target: the 2000 set above belonged to the one make()
    // replaced. It comes after the selection of interface 1, which is SWD.
    EXPECT_NE(swd.find("JLINKARM_ResetPullsTRST(0)\nJLINKARM_TIF_GetAvailable\nJLINKARM_TIF_Select(1)\n"
                       "JLINKARM_SetSpeed(0)\nJLINKARM_ExecCommand"),
              std::string::npos)
        << swd;
    EXPECT_EQ(swd.find("JLINKARM_GetId"), std::string::npos) << "SWD has no JTAG IDCODE";
}

TEST_F(JLinkTarget, PropertiesAnswerFromTheLibraryOnlyWhileConnected)
{
    make(ARMTargetInterface::ADIv5);
    EXPECT_EQ(target->property("firmware").toString(), QString());
    EXPECT_EQ(target->property("currentSpeed").toUInt(), 0u);
    EXPECT_EQ(target->property("DLLVersion").toUInt(), 0u);
    EXPECT_EQ(target->property("compileDate").toString(), QString());
    PropertyValue *value = target->findChild(SeggerJLINKTargetInterface::dllFileNameDefinition());
    ASSERT_NE(value, nullptr);
    // The property shows the folder as it was given, not the library file found in it.
    EXPECT_EQ(value->valueText(), fake.folder.path());
    // a connect that failed after opening the library leaves the target disconnected
    target->setTif(SeggerJLINKTargetInterface::SWD);
    fake.set("tifMask", 1);
    EXPECT_EQ(failureOf([&] { target->connect(); }), "Jlink does not support SWD");
    for (const char *name : {"currentSpeed", "DLLVersion", "FWVersion"})
        EXPECT_EQ(target->property(name).toUInt(), 0u) << name;
    EXPECT_EQ(target->property("firmware").toString(), QString());
    target->setTif(SeggerJLINKTargetInterface::JTAG);
    fake.set("tifMask", 3);
    target->connect();
    EXPECT_EQ(target->property("firmware").toString(), QStringLiteral("Modelled J-Link compiled Dec 16 2026"));
    EXPECT_EQ(target->property("currentSpeed").toUInt(), 4000u);
    EXPECT_EQ(target->property("DLLVersion").toUInt(), 40000u);
    EXPECT_EQ(target->property("FWVersion").toUInt(), 70000u);
    EXPECT_EQ(target->property("compileDate").toString(), QStringLiteral("Dec 16 2026 12:00:00"));
}

TEST_F(JLinkTarget, OperationsMakeTheirLibraryCalls)
{
    struct Case
    {
        const char *name;
        // The fixture is passed in rather than captured, as the table is built before the target
        // is connected.
        std::function<void(JLinkTarget &)> operation;
        std::string calls;
    };
    const Case cases[] = {
        {"12 MHz", [](JLinkTarget &t) { t.target->setMaximumJTAGFrequency(12000000); }, "JLINKARM_SetSpeed(12000)\n"},
        {"device after 36600", [](JLinkTarget &t) { t.target->selectDevice(1, 2, 3, 4); }, "JLINKARM_ConfigJTAG(1,3)\n"},
        {"reset line", [](JLinkTarget &t) { t.armPort().setNSRST(false); t.armPort().setNSRST(true); },
         "JLINKARM_ClrRESET\nJLINKARM_SetRESET\n"},
        {"run-test/idle", [](JLinkTarget &t) { t.armPort().runTestIdle(); }, "JLINKARM_ClrTMS\nJLINKARM_Clock\n"},
        {"TAP reset", [](JLinkTarget &t) { t.armPort().resetTAP(); },
         "JLINKARM_JTAG_StoreRaw(0000000,1111110)\nJLINKARM_JTAG_SyncBits\n"},
        {"ICE register in place", [](JLinkTarget &t) { t.armPort().writeICERegister(8, 5); },
         "JLINKARM_WriteICEReg(8,0x5)\n"},
        // SCAN_N, chain 1 and INTEST put back after another instruction
        {"ICE register after IDCODE", [](JLinkTarget &t) {
             // 0xE displaces INTEST, so the read needs three scans first. In the first, TMS 1100
             // walks to Shift-IR, TDI then carries 0100, which is 2 (SCAN_N) low bit first, and
             // TMS ends 11 through Exit1 to Update. The second sends 1000, chain 1, and the third
             // 0011, which is 0xC.
             t.armPort().loadInstructionRegister(0xE);
             // Clears the scan that loaded 0xE, leaving just the calls made by the register read.
             t.fake.clear();
             t.armPort().readICERegister(1);
         },
         "JLINKARM_JTAG_StoreGetRaw(000001000,110000011)\nJLINKARM_JTAG_StoreGetRaw(00010000,10000011)\n"
         "JLINKARM_JTAG_StoreGetRaw(000000110,110000011)\nJLINKARM_ReadICEReg(1)\n"},
        {"DCC without handshake", [](JLinkTarget &t) {
             const std::uint32_t words[2] = {1, 2};
             t.armPort().writeDCC(2, words, 100, true);
         },
         "JLINKARM_WriteDCCFast(2)\n"},
        {"ETM", [](JLinkTarget &t) { t.target->readETMRegister(5); t.target->writeETMRegister(6, 7); },
         "JLINKARM_ETM_ReadReg(5)\nJLINKARM_ETM_WriteReg(6,0x7)\n"},
        {"context", [](JLinkTarget &t) { t.armPort().saveContext(); },
         "JLINKARM_Halt\n" + [] {
             std::string s;
             for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 9, 8, 18, 19, 20, 21, 22, 23, 24, 17, 26,
                           27, 25, 29, 30, 28, 32, 33, 31, 35, 36, 34})
                 s += "JLINKARM_ReadReg(" + std::to_string(i) + ")\n";
             return s;
         }()},
        // pads of 2 IR bits nearer TDO and 3 nearer TDI around 0xC
        {"IR scan with pads", [](JLinkTarget &t) {
             // After the four bits that reach Shift-IR, the expected TDI is 11 for the pads nearer
             // TDO, 0011 for 0xC low bit first, 111 for the pads nearer TDI, and a last 0 while
             // TMS leaves for Update. The pads are ones, the BYPASS instruction.
             t.target->selectDevice(2, 3, 0, 0);
             t.fake.clear();
             t.target->packScanChain(0xC, 0, 3);
             t.target->scanIR(4, 1);
         },
         "JLINKARM_JTAG_StoreGetRaw(00001100111110,11000000000011)\n"},
    };
    connect(ARMTargetInterface::ARM7TDI);
    // The core is halted once for all cases, since they share this connection.
    target->stop(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with no pads, chain 1 and INTEST loaded, so the order of the cases
        // does not matter. The "in place" case relies on this to need no scan before its write.
        target->selectDevice(0, 0, 0, 0);
        armPort().selectScanChain(1);
        armPort().loadInstructionRegister(0xC);
        fake.clear();
        c.operation(*this);
        EXPECT_EQ(fake.calls(), c.calls);
    }
}

TEST_F(JLinkTarget, OldLibrariesTakeThePadsNearerTDI)
{
    // Set before connecting, because the target reads the version while it connects. 36600 itself
    // still counts as old.
    fake.set("dllVersion", 36600);
    connect(ARMTargetInterface::ADIv5);
    // The second and fourth arguments are passed on here, where a newer library is given the first
    // and third.
    target->selectDevice(1, 2, 3, 4);
    EXPECT_EQ(fake.calls(), "JLINKARM_ConfigJTAG(2,4)\n");
}

// The ARM7TDMI in a loop in RAM: mov r0,#0; add r0,r0,#1; b .-4
TEST_F(JLinkTarget, Arm7RegistersAndMemoryAreTheCoresOwn)
{
    connect(ARMTargetInterface::ARM7TDI);
    target->stop(false);
    // The branch holds -3 words, counted from 8 bytes past itself: at offset 8 that is 8 + 8 - 12
    // = 4, the add. The mov runs once and r0 keeps counting up.
    const std::uint32_t ram = 0x40000000, code[] = {0xE3A00000, 0xE2800001, 0xEAFFFFFD};
    target->writeUint32s(ram, 3, code);
    ARMRegisters &regs = *target->registers();
    // Each register gets a value of its own, so a swapped pair would show: r9 is 0x9000 +
    // 0x40001000 = 0x4000A000.
    for (int n = 1; n < 15; ++n)
        regs.setRegisterValue(n, 0x1000 * n + 0x40001000);
    // Words 17 to 36 are the registers of the other modes, which the loop does not touch. They
    // must come back unchanged through the library's different order.
    for (int n = 17; n < 37; ++n)
        regs.setRegisterValue(n, 0x100 * n);
    regs.setPc(ram);
    target->go();
    // Polling gives the modelled core time to go round the loop before it is stopped.
    for (int i = 0; i < 20; ++i)
        target->poll();
    target->stop(false);
    // Taken from the model directly, so an ordering mistake that cancels out between writing and
    // reading through the library still shows.
    const ARMRegisters &core = board().arm7()->entryRegisters();
    for (int n = 0; n < 37; ++n)
        EXPECT_EQ(regs.registerValue(n), core.words[n]) << "register word " << n;
    // The loop starts r0 at 0, so a larger value proves that the core ran.
    EXPECT_GT(regs.registerValue(0), 0u);
    EXPECT_EQ(regs.registerValue(9), 0x4000A000u);
    EXPECT_EQ(regs.registerValue(20), 0x100u * 20);

    // every width and alignment lands in the board's memory in its byte order
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    const std::uint16_t halves[] = {0xA1B2, 0xC3D4};
    // An odd address and an odd length, which cannot be served by word transfers.
    target->writeBytes(ram + 0x101, 5, bytes);
    target->writeUint16s(ram + 0x202, 2, halves);
    std::uint8_t back[8] = {};
    // Read from the board itself, so the write is checked without the target's own read path.
    board().memory().readBytes(ram + 0x101, 5, back);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 5), std::vector<std::uint8_t>(bytes, bytes + 5));
    board().memory().readBytes(ram + 0x202, 4, back);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 4), (std::vector<std::uint8_t>{0xB2, 0xA1, 0xD4, 0xC3}));
    std::uint16_t halvesBack[2] = {};
    target->readUint16s(ram + 0x202, 2, halvesBack);
    EXPECT_EQ(halvesBack[1], 0xC3D4);
    std::uint8_t readBack[5] = {};
    target->readBytes(ram + 0x101, 5, readBack);
    EXPECT_EQ(std::vector<std::uint8_t>(readBack, readBack + 5), std::vector<std::uint8_t>(bytes, bytes + 5));
}

// The Cortex-M3 in a loop in RAM: movs r0,#0; adds r0,#1; b .-2
TEST_F(JLinkTarget, CortexM3RegistersAndMemoryAreTheCoresOwn)
{
    connect(ARMTargetInterface::ADIv5);
    target->stop(false);
    const std::uint32_t ram = 0x20000000;
    // The branch holds -3 halfwords, counted from 4 bytes past itself: at offset 4 that is 4 + 4 -
    // 6 = 2, the adds. The movs therefore runs once.
    const std::uint16_t code[] = {0x2000, 0x3001, 0xE7FD};
    target->writeUint16s(ram, 3, code);
    ARMRegisters &regs = *target->registers();
    // Stops at r12, leaving the stack pointer and the link register as the reset left them.
    for (int n = 1; n < 13; ++n)
        regs.setRegisterValue(n, 0x1111 * n);
    regs.setPc(ram);
    target->go();
    for (int i = 0; i < 20; ++i)
        target->poll();
    target->stop(false);
    const ARMRegisters &core = board().cortexM3()->core().record;
    for (int n = 0; n < 17; ++n)
        EXPECT_EQ(regs.registerValue(n), core.words[n]) << "register " << n;
    EXPECT_EQ(regs.registerValue(7), 0x7777u);
    EXPECT_GT(regs.registerValue(0), 0u);
    const std::uint32_t words[] = {0x11223344, 0x55667788};
    target->writeUint32s(ram + 0x100, 2, words);
    std::uint8_t back[8] = {};
    // The words must lie low byte first in the board: 0x11223344 as 44 33 22 11.
    board().memory().readBytes(ram + 0x100, 8, back);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 8),
              (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}));
}

// Ports of a core that never halts, its debug state answered at once.
template <class Port> class NeverHaltingEmbeddedICE : public Port
{
public:
    using Port::Port;
    // A status of 0 has the debug-state bit clear, so to the wait the core looks as if it were
    // running. The count shows how often it asked.
    std::uint32_t readICERegister(unsigned) override
    {
        ++polls;
        return 0;
    }
    unsigned polls = 0;
};
// The same for the Cortex-M3 ports, whose wait asks readProcessorState instead of an ICE register.
template <class Port> class NeverHaltingCortexM3 : public Port
{
public:
    using Port::Port;
    bool readProcessorState() override
    {
        ++polls;
        return false;
    }
    unsigned polls = 0;
};

// A wait of 0 on a running core polls until the millisecond timer moves on, then gives up.
TEST_F(JLinkTarget, AWaitOfNoTimePollsUntilTheMillisecondTimerMovesOn)
{
    // The target is built but not connected. The overridden reads answer the wait without an
    // adapter, which is also why the engine ports can be given a null engine.
    make(ARMTargetInterface::ARM7TDI);
    NeverHaltingEmbeddedICE<SeggerJLINKARMDIDebugInterface> jlinkARM(target.get());
    NeverHaltingCortexM3<SeggerJLinkADIv5DebugInterface> jlinkCortexM3(target.get());
    NeverHaltingEmbeddedICE<TellwynARMDIDebugInterface> engineARM(target.get(), nullptr);
    NeverHaltingCortexM3<TellwynADIv5DebugInterface> engineCortexM3(target.get(), nullptr);
    struct Case
    {
        const char *name;
        ARMDebugInterface &port;
        // A reference to the live counter, so the check after the wait sees the final count.
        const unsigned &polls;
    } cases[] = {
        {"J-Link ARM7/ARM9", jlinkARM, jlinkARM.polls},
        {"J-Link Cortex-M3", jlinkCortexM3, jlinkCortexM3.polls},
        {"engine ARM7/ARM9", engineARM, engineARM.polls},
        {"engine Cortex-M3", engineCortexM3, engineCortexM3.polls},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.port.waitForDebugState(0));
        // The lower bound rules out a wait that returns at once, and the count below rules out one
        // that sleeps and looks a single time.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1));
        EXPECT_GT(c.polls, 1u);
    }
}

} // namespace

namespace {

// Registers at a breakpoint (in RAM, so planted) on the modelled Cortex-M3 equal the emulator's at the same one.
TEST_F(JLinkTarget, RegistersAtABreakpointEqualTheEmulators)
{
    // Each pass connects anew, which replaces both board and target, so nothing from the Cortex-M3
    // run remains for the ARM7TDMI.
    for (bool cortexM : {true, false}) {
        SCOPED_TRACE(cortexM ? "Cortex-M3" : "ARM7TDMI");
        connect(cortexM ? ARMTargetInterface::ADIv5 : ARMTargetInterface::ARM7TDI);
        expectRegistersAtBreakpointAsOnTheEmulator(*target, cortexM ? QStringLiteral(BREAK_PROGRAM)
                                                                    : QStringLiteral(ARM7_BREAK_PROGRAM), cortexM);
    }
}

} // namespace
