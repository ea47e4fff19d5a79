// The boards' loader programs on the simulator target with the boards' memory libraries: download,
// verify and upload through each loader, flash erased in the loader's 1 KiB sectors, and the
// loader's protected range.
#include "TargetTestSupport.h"

#include "target/ARMChannelMemoryInterface.h"
#include "target/ARM_DORRAT_RPC_MemoryInterface.h"
#include "target/sim/QuellinTargetInterface.h"

#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ElfImage.h"

#include <cctype>

using hosttarget::ProjectFixture;
using hosttarget::runTool;

namespace {

struct Board
{
    const char *name;
    const char *architecture;
    const char *core;
    const char *debugInterface;
    const char *user; // user program images: loader_user_<user>[_old].elf
};

constexpr Board ARM7 = {"Generic_ARM7TDMI", "v4T", "ARM7TDMI", "ARM7TDI", "arm7"};
constexpr Board CortexM3 = {"Generic_CortexM3", "v7M", "Cortex-M3", "ADIv5", "cm3"};
constexpr Board ARM9 = {"Generic_ARM9", "v5TE", "ARM926EJ-S", "ARM9TDI", "arm9"};

struct LoaderCase
{
    const Board *board;
    const char *type;
    const char *file;
    const char *variant = ""; // tells apart two loaders of one type
};

const LoaderCase loaderCases[] = {
    {&ARM7, "Comms Channel Loader", "CommsChannelLoader.elf"},
    {&ARM7, "Fast Comms Channel Loader", "CommsChannelLoader.elf"},
    {&ARM7, "RAM Loader", "RAMLoader.elf"},
    {&ARM7, "DORRAT RPC Loader", "RPCLoader.elf"},
    {&ARM7, "DORRAT RPC Loader", "DCCRPCLoader.elf", " over the comms channel"},
    {&CortexM3, "RAM Loader", "RAMLoader.elf"},
    {&CortexM3, "DORRAT RPC Loader", "RPCLoader.elf"},
};

QString boardFile(const Board &board, const QString &file)
{
    return QStringLiteral(KESTRUN_STAGE_DIR "/targets/") + QLatin1String(board.name) + QLatin1Char('/') + file;
}

QString userImage(const Board &board, bool old)
{
    return QStringLiteral(LOADER_TEST_IMAGES "/loader_user_") + QLatin1String(board.user)
           + (old ? QStringLiteral("_old.elf") : QStringLiteral(".elf"));
}

QByteArray binaryOf(const QString &image, const QTemporaryDir &dir)
{
    const QString out = dir.filePath(QFileInfo(image).completeBaseName() + QStringLiteral(".bin"));
    runTool(QStringLiteral(TARGET_TEST_ARM_OBJCOPY), {"-O", "binary", image, out});
    QFile f(out);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct Simulator
{
    Simulator(const LoaderCase &c)
    {
        const Board &board = *c.board;
        project.set("arm_simulator_memory_simulation_filename",
                    boardFile(board, QLatin1String(board.name) + QStringLiteral("_MemorySimulation.so")));
        project.set("arm_architecture", QLatin1String(board.architecture));
        project.set("arm_core_type", QLatin1String(board.core));
        project.set("arm_endian", QStringLiteral("Little"));
        project.set("arm_target_debug_interface_type", QLatin1String(board.debugInterface));
        project.set("arm_simulator_run_target_loader", QStringLiteral("Yes"));
        project.set("arm_target_flash_loader_type", QLatin1String(c.type));
        project.set("arm_target_flash_loader_file_path", boardFile(board, QLatin1String(c.file)));
        project.bind(target);
        target.connect();
    }
    ~Simulator()
    {
        if (target.isConnected())
            target.disconnect();
    }
    void download(const QString &path)
    {
        ElfDwarfFile file(Path(path), false);
        target.download(&file, path, false);
    }
    bool verify(const QString &path)
    {
        ElfDwarfFile file(Path(path), false);
        return target.verify(&file, path);
    }
    QByteArray read(std::uint32_t address, std::uint32_t count)
    {
        QByteArray bytes(int(count), 0);
        target.readBytes(address, count, reinterpret_cast<std::uint8_t *>(bytes.data()));
        return bytes;
    }

    ProjectFixture project;
    QuellinTargetInterface target;
};

class LoaderProgram : public ::testing::TestWithParam<LoaderCase>
{
};

TEST_P(LoaderProgram, DownloadVerifyAndUploadGiveTheToolChainsFlashImageErasedBySectors)
{
    QTemporaryDir dir;
    const LoaderCase &c = GetParam();
    Simulator s(c);
    hosttarget::TargetLog log;
    log.attach(&s.target);
    try {
        const QString old = userImage(*c.board, true), user = userImage(*c.board, false);
        const QByteArray oldBinary = binaryOf(old, dir), binary = binaryOf(user, dir);
        ASSERT_GT(oldBinary.size(), binary.size() + 2048);

        s.download(old);
        ASSERT_TRUE(s.verify(old));
        s.download(user);
        EXPECT_TRUE(s.verify(user));
        EXPECT_EQ(s.target.loaderNesting(), 0);
        EXPECT_EQ(s.target.loaderChannel(), nullptr);

        // flash holds objcopy's image; the rest of its last 1 KiB sector is erased, the next
        // sector still holds the old program
        const std::uint32_t size = std::uint32_t(binary.size());
        const std::uint32_t sectorEnd = (size + 1023) / 1024 * 1024;
        const std::uint32_t oldSize = std::uint32_t(oldBinary.size());
        EXPECT_EQ(s.read(0, size), binary);
        EXPECT_EQ(s.read(size, sectorEnd - size), QByteArray(int(sectorEnd - size), char(0xFF)));
        EXPECT_EQ(s.read(sectorEnd, oldSize - sectorEnd), oldBinary.mid(int(sectorEnd)));

        // upload through the loader reads the same bytes, and a changed byte is found
        s.target.loadLoader();
        ASSERT_NE(s.target.loaderChannel(), nullptr);
        QByteArray uploaded(int(size), 0);
        s.target.loaderMemoryInterface()->readBlock(0, size, reinterpret_cast<std::uint8_t *>(uploaded.data()));
        EXPECT_EQ(uploaded, binary);
        QByteArray changed = binary;
        changed[100] = char(changed[100] ^ 0x40);
        EXPECT_FALSE(s.target.loaderMemoryInterface()->verifyBytes(
            0, size, reinterpret_cast<const std::uint8_t *>(changed.constData())));
        s.target.unloadLoader();
    } catch (const HException &e) {
        ADD_FAILURE() << e.message() << "\n" << log.lines.join(QLatin1Char('\n')).toStdString();
    }
}

// Without "Run Target Loader" the simulator runs the loader program once to set the board up and
// then downloads straight into the simulated memory: the same flash image results.
TEST_P(LoaderProgram, TheSimulatorsOwnLoaderStepRunsTheLoaderOnceAndDownloadsDirectly)
{
    QTemporaryDir dir;
    const LoaderCase &c = GetParam();
    Simulator s(c);
    s.project.set("arm_simulator_run_target_loader", QStringLiteral("No"));
    try {
        const QString user = userImage(*c.board, false);
        const QByteArray binary = binaryOf(user, dir);
        s.download(user);
        EXPECT_TRUE(s.verify(user));
        EXPECT_EQ(s.target.loaderNesting(), 0);
        EXPECT_EQ(s.read(0, std::uint32_t(binary.size())), binary);
    } catch (const HException &e) {
        ADD_FAILURE() << e.message();
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, LoaderProgram, ::testing::ValuesIn(loaderCases),
                         [](const ::testing::TestParamInfo<LoaderCase> &info) {
                             std::string name = std::string(info.param.board->user) + "_" + info.param.type
                                                + info.param.variant;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// The RPC loader that offers a comms-channel server is driven through it: the library calls, the
// buffer's contents, the start-up and exit reports all go over the simulator's comms channel.
TEST(LoaderPrograms, TheRPCLoaderInCommsChannelModeRunsOverTheSimulatorsChannel)
{
    for (const Board *board : {&ARM7, &ARM9}) {
        SCOPED_TRACE(board->name);
        Simulator s({board, "DORRAT RPC Loader", "DCCRPCLoader.elf"});
        hosttarget::TargetLog log;
        log.attach(&s.target);
        try {
            s.target.loadLoader();
            auto *channel = dynamic_cast<ARM_DORRAT_RPC_MemoryInterface *>(s.target.loaderChannel());
            ASSERT_NE(channel, nullptr);
            EXPECT_TRUE(channel->isDCCMode());
            EXPECT_TRUE(channel->isRunning());
            EXPECT_EQ(channel->bufferSize(), 4096u);

            // more than a buffer in RAM below the loader: written, filled in part, read and checked
            ElfImage loader(boardFile(*board, QStringLiteral("DCCRPCLoader.elf")));
            const std::uint32_t at = loader.findSymbol(QStringLiteral("__loader_start__"))->value() - 0x2000;
            std::vector<std::uint8_t> data(5000);
            for (std::size_t i = 0; i < data.size(); ++i)
                data[i] = std::uint8_t(i * 7 + 1);
            channel->writeBytes(at, std::uint32_t(data.size()), data.data());
            channel->fillBytes(at + 100, 50, 0xA5);
            std::fill(data.begin() + 100, data.begin() + 150, std::uint8_t(0xA5));
            std::vector<std::uint8_t> back(data.size());
            channel->readBytes(at, std::uint32_t(back.size()), back.data());
            EXPECT_EQ(back, data);
            EXPECT_TRUE(channel->verifyBytes(at, std::uint32_t(data.size()), data.data()));
            data[4999] ^= 1;
            EXPECT_FALSE(channel->verifyBytes(at, std::uint32_t(data.size()), data.data()));

            s.target.unloadLoader();
            EXPECT_EQ(s.target.loaderChannel(), nullptr);
            EXPECT_EQ(s.read(at, 4), QByteArray::fromHex("0108 0f16"));
        } catch (const HException &e) {
            ADD_FAILURE() << e.message() << "\n" << log.lines.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// A user section that begins where the loader's memory ends, and runs into it from below: the part
// inside waits in the protected copy until the loader has stopped, and flushing that copy leaves
// the section's bytes above the range as the loader wrote them. Every loader of every board.
TEST(LoaderPrograms, AProtectedRangeJustBelowAUserSectionLeavesTheSectionsFirstByteIntact)
{
    const LoaderCase cases[] = {loaderCases[0], loaderCases[2], loaderCases[3], loaderCases[4], loaderCases[5], loaderCases[6],
                                {&ARM9, "Comms Channel Loader", "CommsChannelLoader.elf"},
                                {&ARM9, "RAM Loader", "RAMLoader.elf"},
                                {&ARM9, "DORRAT RPC Loader", "RPCLoader.elf"},
                                {&ARM9, "DORRAT RPC Loader", "DCCRPCLoader.elf"}};
    for (const LoaderCase &c : cases) {
        SCOPED_TRACE(std::string(c.board->name) + " " + c.type);
        Simulator s(c);
        s.project.set("arm_target_loader_first_program_section", QStringLiteral("loader"));
        ElfImage loader(boardFile(*c.board, QLatin1String(c.file)));
        const std::uint32_t end = loader.findSymbol(QStringLiteral("__loader_end__"))->value();

        std::vector<std::uint8_t> low(16, 0x3C), high(16);
        for (int i = 0; i < 16; ++i)
            high[i] = std::uint8_t(0xA0 + i);
        s.target.writeBytes(end, 16, std::vector<std::uint8_t>(16, 0).data());

        hosttarget::TargetLog log;
        log.attach(&s.target);
        try {
        s.target.loadLoader();
        ARMChannelMemoryInterface *channel = s.target.loaderChannel();
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->protectedEnd(), end);
        channel->writeBytes(end - 16, 16, low.data());
        channel->writeBytes(end, 16, high.data());
        EXPECT_TRUE(channel->protectedDirty());
        s.target.unloadLoader();

        EXPECT_EQ(s.read(end - 16, 16), QByteArray(16, char(0x3C)));
        EXPECT_EQ(s.read(end, 16), QByteArray(reinterpret_cast<const char *>(high.data()), 16));
        } catch (const HException &e) {
            ADD_FAILURE() << e.message() << "\n" << log.lines.join(QLatin1Char('\n')).toStdString();
        }
    }
}

} // namespace
