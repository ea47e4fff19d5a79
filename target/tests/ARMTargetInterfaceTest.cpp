// The ARM target base: memory ranges from the project's memory map, the debug interface type,
// function calls and runs to an address on the target, the loader program and the comms channel.
#include "TargetTestSupport.h"

#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/MemoryMap.h"

#include <QDateTime>

using namespace hosttarget;

namespace {

void touch(const QString &path, int secondsFromNow)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(secondsFromNow), QFileDevice::FileModificationTime);
}

const char *const board = "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"b\">\n"
                          "  <MemorySegment name=\"FLASH\" start=\"0x08000000\" size=\"0x20000\" access=\"ReadOnly\"/>\n"
                          "  <MemorySegment name=\"RAM\" start=\"0x20000000\" size=\"0x8000\"/>\n"
                          "  <MemorySegment name=\"RAM2\" start=\"0x20008000\" size=\"0x8000\"/>\n"
                          "  <MemorySegment name=\"GAP\" start=\"0x40000000\" size=\"0x1000\" access=\"None\"/>\n"
                          "</Root>\n";

TEST(ARMTargetMemory, RangesFollowTheMemoryMapFileAndReloadWhenItChanges)
{
    ProjectFixture f;
    HostMemoryTarget t;
    EXPECT_TRUE(t.memoryRanges().empty()); // unbound
    const QString map = f.write(QStringLiteral("board.xml"), board);
    f.addFile(map);
    f.bind(t);
    EXPECT_EQ(t.memoryMapFilePath(), map);
    const MemoryRangeList &ranges = t.memoryRanges();
    ASSERT_EQ(ranges.size(), 3u); // the two RAM segments touch and merge
    EXPECT_EQ(ranges[0].low, 0x08000000u);
    EXPECT_EQ(ranges[0].high, 0x0801FFFFu);
    EXPECT_EQ(ranges[0].kind, 1u);
    EXPECT_EQ(ranges[1].low, 0x20000000u);
    EXPECT_EQ(ranges[1].high, 0x2000FFFFu);
    EXPECT_EQ(ranges[1].kind, 0u);
    EXPECT_EQ(ranges[2].kind, 2u);
    EXPECT_TRUE(t.isInMemoryMap(0x20007FF0, 0x20));

    // same time stamp: the ranges are kept, even though the text changed
    const QDateTime stamp = QFileInfo(map).lastModified();
    f.write(QStringLiteral("board.xml"),
            "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"b\">\n"
            "  <MemorySegment name=\"RAM\" start=\"0x10000000\" size=\"0x100\"/>\n</Root>\n");
    {
        QFile file(map);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(t.memoryRanges().size(), 3u);
    touch(map, 10);
    ASSERT_EQ(t.memoryRanges().size(), 1u);
    EXPECT_EQ(t.memoryRanges()[0].low, 0x10000000u);
    EXPECT_EQ(t.memoryRanges()[0].high, 0x100000FFu);

    f.write(QStringLiteral("board.xml"), "<!DOCTYPE Board_Memory_Definition_File>\n<Root><broken");
    touch(map, 20);
    try {
        t.memoryRanges();
        ADD_FAILURE() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(QString::fromStdString(e.message()), QStringLiteral("cannot load memory map file: ") + map);
    }
}

TEST(ARMTargetMemory, HardwareBreakpointsAreNeededOutsideReadWriteMemory)
{
    ProjectFixture f;
    f.addFile(f.write(QStringLiteral("board.xml"), board));
    HostMemoryTarget t;
    f.bind(t);
    struct Row
    {
        std::uint32_t address;
        bool check, needed;
    };
    const Row rows[] = {{0x08000100, true, true}, {0x20000100, true, false}, {0x40000000, true, true},
                        {0x60000000, true, true}, {0x20000100, false, true}};
    for (const Row &r : rows)
        EXPECT_EQ(t.needsHardwareBreakpoint(r.address, r.check), r.needed) << std::hex << r.address;
}

TEST(ARMTargetMemory, ASegmentRunningPastTheTopOfTheAddressSpaceEndsThere)
{
    ProjectFixture f;
    f.addFile(f.write(QStringLiteral("board.xml"),
                      "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"b\">\n"
                      "  <MemorySegment name=\"TOP\" start=\"0xFFFFF000\" size=\"0x2000\"/>\n</Root>\n"));
    HostMemoryTarget t;
    f.bind(t);
    const MemoryRangeList &ranges = t.memoryRanges();
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].low, 0xFFFFF000u);
    EXPECT_EQ(ranges[0].high, 0xFFFFFFFFu);
    EXPECT_FALSE(t.isInMemoryMap(0x00000100, 4));
    EXPECT_TRUE(t.needsHardwareBreakpoint(0x20000000, true));
}

TEST(ARMTargetInterface, TheDebugInterfaceTypeComesFromTheProjectAndSetsTheCoreKind)
{
    struct Row
    {
        const char *text;
        ARMTargetInterface::DebugInterfaceType type;
    };
    const Row rows[] = {{"ARM7DI", ARMTargetInterface::ARM7DI}, {"ARM9TDI", ARMTargetInterface::ARM9TDI},
                        {"arm9tdi", ARMTargetInterface::ARM7TDI}, {"XScale7BitIR", ARMTargetInterface::XScale7BitIR},
                        {"ADIv5", ARMTargetInterface::ADIv5},     {"Cortex", ARMTargetInterface::ARM7TDI},
                        {"ARMTargetInterface::ARM9TDI", ARMTargetInterface::ARM7TDI},
                        {"ADIv5 ", ARMTargetInterface::ARM7TDI}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        ProjectFixture f;
        f.set("arm_target_debug_interface_type", QString::fromLatin1(row.text));
        HostMemoryTarget t;
        t.setDebugInterfaceType(ARMTargetInterface::XScale);
        f.bind(t);
        EXPECT_EQ(t.debugInterfaceType(), row.type);
        EXPECT_EQ(notCortexM, row.type != ARMTargetInterface::ADIv5);
    }
    notCortexM = true;
}

// A target that runs a "function": r0 becomes r0 * 3 + r1 and it returns to the link register.
class CallTarget : public HostMemoryTarget
{
public:
    CallTarget()
    {
        onGo = [](HostMemoryTarget &t) {
            ARMRegisters &r = *t.registers();
            r.setCurrentRegister(0, r.currentRegister(0) * 3 + r.currentRegister(1));
            t.stopAt(r.currentRegister(14));
        };
    }
    int removals() const { return trace.filter(QStringLiteral("remove ")).size(); }
};

TEST(ExecuteFunction, RunsInAFreshRegisterSetAndReturnsR0)
{
    CallTarget t;
    t.registers()->reset();
    t.registers()->setCurrentRegister(13, 0x20001000);
    t.registers()->setCurrentRegister(0, 77);
    ARMRegisters seen;
    t.onGo = [&seen](HostMemoryTarget &target) {
        seen = *target.registers();
        target.registers()->setCurrentRegister(0, 99);
        target.stopAt(0);
    };
    EXPECT_EQ(t.executeFunction(0x08000101, 1, 2, 3, 4, 0xFFFFFFFF, 100), 99u);
    EXPECT_EQ(seen.currentRegister(0), 1u);
    EXPECT_EQ(seen.currentRegister(3), 4u);
    EXPECT_EQ(seen.currentRegister(13), 0x20001000u); // the caller's stack
    EXPECT_EQ(seen.currentRegister(14), 0u);
    EXPECT_EQ(seen.currentRegister(15), 0x08000101u);
    EXPECT_TRUE(seen.isThumb());
    EXPECT_EQ(t.registerSetIndex(), 0);
    EXPECT_EQ(t.registers()->currentRegister(0), 77u); // the interrupted context is untouched
    EXPECT_EQ(t.removals(), 1);
    EXPECT_EQ(t.breakpointsAlive, 0);
    EXPECT_EQ(t.debugAccessDepth, 0);
    EXPECT_TRUE(t.trace.contains(QStringLiteral("create 0x0")));
    EXPECT_TRUE(t.breakpointSet().isEmpty());
}

TEST(ExecuteFunction, ATimeOutIsAnErrorAndTheBreakpointIsRemovedOnEveryPath)
{
    struct Row
    {
        const char *what;
        std::function<void(HostMemoryTarget &)> onGo;
        bool failRemoval;
        const char *message;
    };
    const Row rows[] = {
        {"never returns", [](HostMemoryTarget &) {}, false,
         "cannot execute function: the function did not return within 40 ms"},
        {"cannot run", [](HostMemoryTarget &) { throw HException("Cannot run the core"); }, false,
         "cannot execute function: Cannot run the core"},
        {"removal fails", [](HostMemoryTarget &t) { t.stopAt(0); }, true,
         "cannot execute function: breakpoint removal failed"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        CallTarget t;
        t.registers()->setCurrentRegister(0, 5);
        t.onGo = row.onGo;
        t.failBreakpointRemoval = row.failRemoval;
        try {
            t.executeFunction(0x100, 1, 0, 0, 0, 0x20001000, 40);
            ADD_FAILURE() << "no exception";
        } catch (const HException &e) {
            EXPECT_EQ(e.message(), row.message);
        }
        EXPECT_EQ(t.removals(), 1);
        EXPECT_EQ(t.breakpointsAlive, 0);
        EXPECT_EQ(t.registerSetIndex(), 0);
        EXPECT_EQ(t.registers()->currentRegister(0), 5u);
        EXPECT_EQ(t.debugAccessDepth, 0);
    }
    CallTarget t;
    t.onGo = [](HostMemoryTarget &) {};
    EXPECT_THROW(t.executeFunction(0x100, 1, 0, 0, 0, 0x20001000, 10), HException);
    EXPECT_TRUE(t.trace.contains(QStringLiteral("stop 0"))); // the core does not go on running the call
}

TEST(RunToAddress, TheBreakpointIsRemovedOnceWhateverHappens)
{
    struct Row
    {
        const char *what;
        std::function<void(HostMemoryTarget &)> onGo;
        bool failRemoval;
        int result;          // 1 reached, 0 timed out, -1 throws
        const char *message; // when it throws
    };
    const Row rows[] = {
        {"reached", [](HostMemoryTarget &t) { t.stopAt(0x08000200); }, false, 1, nullptr},
        {"timed out", [](HostMemoryTarget &) {}, false, 0, nullptr},
        {"cannot run", [](HostMemoryTarget &) { throw HException("Cannot run the core"); }, false, -1,
         "cannot run to address: Cannot run the core"},
        {"removal fails", [](HostMemoryTarget &t) { t.stopAt(0x08000200); }, true, -1,
         "cannot run to address: breakpoint removal failed"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        CallTarget t;
        t.onGo = row.onGo;
        t.failBreakpointRemoval = row.failRemoval;
        if (row.result >= 0) {
            EXPECT_EQ(t.runToAddress(0x08000200, 30), row.result == 1);
        } else {
            try {
                t.runToAddress(0x08000200, 30);
                ADD_FAILURE() << "no exception";
            } catch (const HException &e) {
                EXPECT_EQ(e.message(), row.message);
            }
        }
        EXPECT_EQ(t.trace.filter(QStringLiteral("remove 0x8000200")).size(), 1);
        EXPECT_EQ(t.breakpointsAlive, 0);
        EXPECT_EQ(t.debugAccessDepth, 0);
    }
}

TEST(ARMScriptMethods, FunctionCallsAndRunsFromScripts)
{
    RecordingScriptHost host;
    CallTarget t;
    TargetLog log;
    log.attach(&t);
    EXPECT_TRUE(host.runScript(QStringLiteral("TargetInterface.message(TargetInterface.executeFunction(0x100, 7, 100));"), &t))
        << host.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.messages, QStringList{"21"});
    t.onGo = [](HostMemoryTarget &) {};
    EXPECT_FALSE(host.runScript(QStringLiteral("TargetInterface.runToAddress(0x200, 20);"), &t));
    EXPECT_EQ(host.errors.last(), QStringLiteral("Script Runtime Error: line 1: TargetInterface.runToAddress() timed out"));
    EXPECT_TRUE(host.runScript(QStringLiteral("try { TargetInterface.executeFunction(0x100, 1, 20); }"
                                              " catch (e) { TargetInterface.message(e.message); }"),
                               &t));
    EXPECT_EQ(log.messages.last(), QStringLiteral("line 1: cannot execute function: the function did not return within 20 ms"));
}

TEST(ARMTargetInterface, CommsChannelBytesArePackedLowByteFirst)
{
    HostMemoryTarget t;
    const std::uint8_t bytes[5] = {1, 2, 3, 4, 5};
    t.writeDCCBytes(5, bytes, 100, false);
    EXPECT_EQ(t.dccOut, (std::vector<std::uint32_t>{0x04030201, 0x00000005}));
    t.dccIn = {0x44332211, 0x00006655};
    std::uint8_t back[6] = {};
    t.readDCCBytes(6, back, 100);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 6), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    EXPECT_TRUE(t.dccIn.empty());
}

TEST(ARMTargetInterface, RegisterSetsNestThreeDeep)
{
    HostMemoryTarget t;
    t.registers()->setCurrentRegister(0, 1);
    t.pushRegisterSet();
    EXPECT_EQ(t.registers()->words[16], 0xD3u); // a fresh set in the reset state
    t.pushRegisterSet();
    EXPECT_EQ(t.registerSetIndex(), 2);
    EXPECT_THROW(t.pushRegisterSet(), HException);
    t.popRegisterSet();
    t.popRegisterSet();
    EXPECT_EQ(t.registers()->currentRegister(0), 1u);
    EXPECT_THROW(t.popRegisterSet(), HException);
}

TEST(ARMTargetInterface, BreakpointsAddedAndRemovedThroughTheTarget)
{
    HostMemoryTarget t;
    t.addBreakpoint(t.createBreakpoint(0x100, 2, 0, 0xFFFFFFFF, 0, BreakpointFlag::Execute, false).release());
    t.addBreakpoint(t.createBreakpoint(0x200, 2, 0, 0xFFFFFFFF, 0, BreakpointFlag::Execute | BreakpointFlag::Internal,
                                       false)
                        .release());
    EXPECT_EQ(t.breakpointSet().count(), 2);
    t.clearBreakpoints();
    EXPECT_EQ(t.breakpointSet().count(), 1);
    EXPECT_EQ(t.trace.filter(QStringLiteral("remove")), QStringList{"remove 0x200"});
    t.removeAllBreakpoints();
    EXPECT_EQ(t.breakpointsAlive, 0);
    EXPECT_EQ(t.debugAccessDepth, 0);
}

class LoaderTest : public ::testing::Test
{
protected:
    LoaderTest()
    {
        addBoard(t, true);
        f.set("arm_target_flash_loader_file_path", loaderPath);
        f.set("arm_target_flash_loader_type", QStringLiteral("RAM Loader"));
        f.set("arm_target_loader_parameter", QStringLiteral("0x10"));
        f.bind(t);
        t.makeChannel = [this] {
            auto c = std::make_unique<SectorChannel>(t, 4096);
            channel = c.get();
            return c;
        };
    }
    RecordingScriptHost host;
    ProjectFixture f;
    HostMemoryTarget t;
    SectorChannel *channel = nullptr;
    QString loaderPath = imagePath("cm3");
};

TEST_F(LoaderTest, NestedLoadsStartTheLoaderOnceAndTheLastUnloadEndsIt)
{
    ElfDwarfFile loader(Path(loaderPath), false);
    t.loadLoader();
    t.loadLoader();
    ASSERT_NE(t.loaderChannel(), nullptr);
    EXPECT_EQ(t.loaderMemoryInterface(), t.loaderChannel());
    EXPECT_EQ(t.trace.filter(QStringLiteral("channel")), QStringList{"channel RAM Loader"});
    EXPECT_EQ(t.trace.value(0), QStringLiteral("reset 1 1"));
    EXPECT_EQ(channel->calls, QStringList{QStringLiteral("init 0x%1 1 16").arg(loader.entryPoint(), 0, 16)});
    // the loader image itself went to the target's own memory
    std::uint8_t first[4] = {}, expected[4] = {};
    t.readBytes(0x08000000, 4, first);
    std::memcpy(expected, loader.sections().main[0]->data(), 4);
    EXPECT_EQ(std::memcmp(first, expected, 4), 0);

    t.unloadLoader();
    EXPECT_NE(t.loaderChannel(), nullptr);
    SectorChannel *running = channel;
    t.unloadLoader();
    EXPECT_EQ(t.loaderChannel(), nullptr);
    EXPECT_EQ(t.loaderNesting(), 0);
    EXPECT_EQ(t.trace.last(), QStringLiteral("reset 1 0")); // "Reset After Download" defaults to Yes
    (void)running;
}

TEST_F(LoaderTest, DownloadGoesThroughTheLoaderAndStopsWithoutAResetWhenAsked)
{
    f.set("arm_target_loader_reset_after_download", QStringLiteral("No"));
    QStringList calls;
    t.makeChannel = [this, &calls] {
        auto c = std::make_unique<SectorChannel>(t, 4096);
        channel = c.get();
        return c;
    };
    ElfDwarfFile image(Path(imagePath("cm3")), false);
    struct Keep : QObject
    {
    } keeper;
    QObject::connect(&t, qOverload<const QString &, int>(&TargetInterface::message), &keeper,
                     [this, &calls](const QString &, int) {
                         if (channel)
                             calls = channel->calls;
                     });
    t.download(&image, imagePath("cm3"), true);
    EXPECT_TRUE(calls.contains(QStringLiteral("beginErase")));
    EXPECT_EQ(calls.filter(QStringLiteral("program ")).size(), 2);
    EXPECT_EQ(t.trace.last(), QStringLiteral("stop 1"));
    EXPECT_EQ(t.loaderNesting(), 0);
}

TEST_F(LoaderTest, LoaderFailuresLeaveNoLoaderBehind)
{
    struct Row
    {
        const char *what;
        const char *property;
        QString value;
        std::string message;
    };
    const Row rows[] = {
        {"missing section symbols", "arm_target_loader_first_program_section", QStringLiteral("text"),
         "Cannot find __text_section_start__ symbol in loader."},
        {"missing file", "arm_target_flash_loader_file_path", QStringLiteral("/no/such/loader.elf"), ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        f.set(row.property, row.value);
        try {
            t.loadLoader();
            ADD_FAILURE() << "no exception";
        } catch (const HException &e) {
            if (!row.message.empty()) {
                EXPECT_EQ(e.message(), row.message);
            }
        }
        EXPECT_EQ(t.loaderNesting(), 0);
        EXPECT_EQ(t.loaderChannel(), nullptr);
        f.system->removePropertyValue(f.project, QString::fromLatin1(row.property), QStringLiteral("Common"));
        f.set("arm_target_flash_loader_file_path", loaderPath);
    }
    t.makeChannel = nullptr;
    try {
        t.loadLoader();
        ADD_FAILURE() << "no exception";
    } catch (const HException &e) {
        // the standard RAM loader channel needs the mailbox symbols this loader lacks
        EXPECT_EQ(e.message(), "Cannot find __comm_buffer_start__ symbol in loader.");
    }
}

TEST_F(LoaderTest, AnExeLoaderPathThatDoesNotExistLoadsTheElfBesideIt)
{
    const QString copy = f.dir.filePath(QStringLiteral("loader.elf"));
    ASSERT_TRUE(QFile::copy(loaderPath, copy));
    f.set("arm_target_flash_loader_file_path", f.dir.filePath(QStringLiteral("loader.exe")));
    t.loadLoader();
    EXPECT_NE(t.loaderChannel(), nullptr);
    t.unloadLoader();
}

TEST(ARMTargetLoader, WithoutALoaderFileTheTargetIsOnlyStoppedForHostAccess)
{
    HostMemoryTarget t;
    t.loadLoader();
    EXPECT_EQ(t.debugAccessDepth, 1);
    EXPECT_EQ(t.loaderMemoryInterface(), &t);
    t.unloadLoader();
    EXPECT_EQ(t.debugAccessDepth, 0);
    EXPECT_TRUE(t.trace.isEmpty());
}

TEST(ARMTargetLoader, SectionBoundariesAndSymbolsOfTheLoaderImage)
{
    ElfDwarfFile image(Path(imagePath("cm3")), false);
    const std::uint32_t start = ARMTargetInterface::loaderSymbolAddress(image, QStringLiteral("__data_start__"));
    EXPECT_EQ(start, 0x20000000u);
    EXPECT_EQ(ARMTargetInterface::loaderSectionBoundary(image, QStringLiteral("data"), QStringLiteral("start")), start);
    EXPECT_EQ(ARMTargetInterface::loaderSectionBoundary(image, QStringLiteral("bss"), QStringLiteral("end")),
              ARMTargetInterface::loaderSymbolAddress(image, QStringLiteral("__bss_end__")));
    try {
        ARMTargetInterface::loaderSymbolAddress(image, QStringLiteral("__comm_buffer_start__"));
        ADD_FAILURE();
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "Cannot find __comm_buffer_start__ symbol in loader.");
    }
}

} // namespace
