// Download, verify and upload: real ARM images against the tool chain's own binary output, the log
// lines and levels, how work is split by the memory's limits, erasing, the fit check and failures.
#include "TargetTestSupport.h"

#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/LoadFileInterface.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <list>

using namespace hosttarget;

namespace {

// A load file of sections given by the test.
class TestLoadFile : public LoadFileInterface
{
public:
    TestLoadFile() { m_sectionsRead = true; }
    bool hasEntryPoint() const override { return false; }
    void setEntryPoint(std::uint32_t) override {}
    std::uint32_t entryPoint() const override { return 0; }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(std::uint32_t) override {}
    bool readSections() override { return true; }

    // A section with bytes (filled with a pattern) or, with pattern < 0, without.
    void add(const char *name, std::uint32_t address, std::uint32_t size, int pattern, bool second = false)
    {
        const std::uint8_t *data = nullptr;
        if (pattern >= 0) {
            m_buffers.emplace_back(size);
            for (std::uint32_t i = 0; i < size; ++i)
                m_buffers.back()[i] = std::uint8_t(pattern + i);
            data = m_buffers.back().data();
        }
        auto s = std::make_unique<StandardLoadFileSection>(name, address, size, data);
        if (second)
            m_sections.addSecondarySection(std::move(s));
        else
            m_sections.addSection(std::move(s));
    }

private:
    std::list<std::vector<std::uint8_t>> m_buffers;
};

// Sections of an image as the tool chain lists them: name, size, LMA and whether they have bytes.
struct ToolSection
{
    QString name;
    std::uint32_t size, lma;
    bool loaded;
};

std::vector<ToolSection> toolSections(const QString &image)
{
    const QString text = QString::fromLatin1(runTool(QStringLiteral(TARGET_TEST_ARM_OBJDUMP), {"-h", image}));
    const QStringList lines = text.split(QLatin1Char('\n'));
    std::vector<ToolSection> out;
    static const QRegularExpression row(QStringLiteral("^\\s*\\d+\\s+(\\S+)\\s+([0-9a-f]+)\\s+([0-9a-f]+)\\s+([0-9a-f]+)"));
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const auto m = row.match(lines[i]);
        if (!m.hasMatch())
            continue;
        const QString flags = lines[i + 1];
        out.push_back({m.captured(1), m.captured(2).toUInt(nullptr, 16), m.captured(4).toUInt(nullptr, 16),
                       flags.contains(QLatin1String("LOAD")) && flags.contains(QLatin1String("CONTENTS"))});
    }
    return out;
}

// A target whose download memory is an erasable loader channel with 4 KB sectors.
class ChannelTarget : public HostMemoryTarget
{
public:
    ChannelTarget() : channel(*this, 4096) { addBoard(*this, true); }
    TargetMemoryInterface *loaderMemoryInterface() override { return &channel; }
    TargetMemoryInterface *secondaryMemoryInterface() override { return secondary; }
    SectorChannel channel;
    TargetMemoryInterface *secondary = nullptr;
};

TEST(Download, RealImagesDownloadVerifyAndUploadByteForByteAsTheToolChainWritesThem)
{
    for (const char *name : {"arm7", "arm7thumb", "cm3"}) {
        SCOPED_TRACE(name);
        const bool cortexM = QByteArray(name) == "cm3";
        const QString path = imagePath(name);
        HostMemoryTarget t;
        addBoard(t, cortexM);
        ElfDwarfFile image(Path(path), false);
        t.download(&image, path, true);
        EXPECT_TRUE(t.verify(&image, path));
        EXPECT_EQ(t.debugAccessDepth, 0);

        // every section with bytes comes back as objcopy writes it; NOBITS ones were never written
        TestLoadFile request;
        const std::vector<ToolSection> sections = toolSections(path);
        int loaded = 0, nobits = 0;
        for (const ToolSection &s : sections) {
            if (s.loaded) {
                request.add(s.name.toLatin1().constData(), s.lma, s.size, -1);
                ++loaded;
            }
        }
        ASSERT_GE(loaded, 3); // .text, .rodata, .data
        LoadFileSections uploaded;
        t.upload(&request, path, uploaded);
        ASSERT_EQ(int(uploaded.main.size()), loaded);
        QTemporaryDir dir;
        for (const auto &owned : uploaded.main) {
            const LoadFileSectionInterface *s = owned.get();
            SCOPED_TRACE(s->name());
            const QString out = dir.filePath(QString::fromLatin1(s->name()).mid(1) + QStringLiteral(".bin"));
            runTool(QStringLiteral(TARGET_TEST_ARM_OBJCOPY), {"-O", "binary", "-j", QString::fromLatin1(s->name()), path, out});
            QFile f(out);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray expected = f.readAll();
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(s->data()), int(s->size())), expected);
        }
        for (const ToolSection &s : sections)
            if (s.name == QLatin1String(".bss") && !s.loaded)
                ++nobits;
        EXPECT_EQ(nobits, 1);
        // RAM keeps its power-up pattern: .data was loaded at its flash address, .bss not at all
        std::vector<std::uint8_t> ram(0x8000);
        t.readBytes(cortexM ? 0x20000000 : 0x40000000, 0x8000, ram.data());
        EXPECT_TRUE(std::all_of(ram.begin(), ram.end(), [](std::uint8_t b) { return b == 0xAA; }));
    }
}

TEST(Download, LogLinesAndLevelsOfDownloadVerifyAndUpload)
{
    HostMemoryTarget t;
    addBoard(t, true);
    TargetLog log;
    log.attach(&t);
    TestLoadFile file;
    file.add("", 0x08000000, 1536, 1);
    file.add(".data", 0x08000600, 100, 2);
    const QString path = QStringLiteral("/some/folder/prog.elf");
    const QString q1 = QString(QChar(0x201C)), q2 = QString(QChar(0x201D)), dash = QString(QChar(0x2014));

    t.download(&file, path, true);
    EXPECT_EQ(log.lines, (QStringList{
                             "begin 256: Downloading " + q1 + "prog.elf" + q2 + " to Host Target",
                             "phase Programming 1636 bytes",
                             "message: Programming 1.5 kB of addresses 08000000 " + dash + " 080005ff",
                             "message: Programming 100 bytes of .data addresses 08000600 " + dash + " 08000663",
                             "end",
                             "level 256: Download complete",
                         }));
    EXPECT_EQ(log.progressValues, (QList<int>{1536, 1636}));

    log.lines.clear();
    EXPECT_TRUE(t.verify(&file, path));
    EXPECT_EQ(log.lines, (QStringList{
                             "begin 256: Verifying " + q1 + "prog.elf" + q2 + " on Host Target",
                             "phase Verifying 1636 bytes",
                             "message: Verifying 1.5 kB of addresses 08000000 " + dash + " 080005ff",
                             "message: Verifying 100 bytes of .data addresses 08000600 " + dash + " 08000663",
                             "end",
                             "level 256: Verify complete",
                         }));

    log.lines.clear();
    LoadFileSections out;
    t.upload(&file, path, out);
    EXPECT_EQ(log.lines, (QStringList{
                             "begin 256: Uploading prog.elf from Host Target",
                             "phase Uploading 1636 bytes",
                             "message: uploading section : size 0x600, addr 0x8000000",
                             "message: uploading section .data: size 0x64, addr 0x8000600",
                             "end",
                             "level 256: Upload complete",
                         }));
    ASSERT_EQ(out.main.size(), 2u);
    EXPECT_EQ(QString::fromLatin1(out.main[1]->name()), QStringLiteral(".data"));
    EXPECT_EQ(out.main[1]->data()[0], 2);
}

TEST(Download, VerifyStopsAtTheFirstMismatchAndFailsAtLevel260)
{
    ChannelTarget t;
    t.channel.verifyLimit = 0x40;
    TargetLog log;
    log.attach(&t);
    TestLoadFile file;
    file.add("a", 0x08000000, 0x100, 1);
    file.add("b", 0x08000100, 0x100, 2);
    t.download(&file, QStringLiteral("x.elf"), false);
    std::uint8_t wrong = 0;
    t.writeBytes(0x08000050, 1, &wrong);
    log.lines.clear();
    log.progressValues.clear();
    EXPECT_FALSE(t.verify(&file, QStringLiteral("x.elf")));
    // one good step, the failing one reports the total, the second section is not looked at
    EXPECT_EQ(log.progressValues, (QList<int>{0x40, 0x200}));
    EXPECT_EQ(log.lines.filter(QStringLiteral("message: Verifying ")).size(), 1); // section "a" only
    EXPECT_EQ(log.lines.last(), QStringLiteral("level 260: Verify failed"));
    EXPECT_EQ(log.lines[log.lines.size() - 2], QStringLiteral("end"));
}

TEST(Download, ErasableMemoryIsErasedOncePerSectorAndProgrammedInLimitedPieces)
{
    ChannelTarget t;
    t.channel.eraseLimit = 0x40;
    t.channel.programLimit = 0x80;
    t.channel.fillLimit = 0x20;
    TargetLog log;
    log.attach(&t);
    TestLoadFile file;
    file.add("", 0x08000000, 0x100, 1);
    file.add("", 0x08000100, 0x100, 2);
    file.add(".zero", 0x08003000, 0x50, -1);
    file.add("", 0x08002000, 0x80, 3);
    t.download(&file, QStringLiteral("x.elf"), false);
    EXPECT_EQ(t.channel.calls, (QStringList{
                                   "beginErase",
                                   "erase 0x8000000 64", // the whole first sector
                                   "erase 0x8003000 64",
                                   "erase 0x8002000 64",
                                   "endErase",
                                   "program 0x8000000 128",
                                   "program 0x8000080 128",
                                   "program 0x8000100 128",
                                   "program 0x8000180 128",
                                   "fill 0x8003000 32",
                                   "fill 0x8003020 32",
                                   "fill 0x8003040 16",
                                   "program 0x8002000 128 last",
                               }));
    EXPECT_EQ(log.lines.filter(QStringLiteral("message: Erasing ")).size(), 4);
    EXPECT_TRUE(log.lines.contains(QStringLiteral("phase Erasing 720 bytes")));
    // erase progress then program progress, each ending at the total
    EXPECT_EQ(log.progressValues, (QList<int>{0x40, 0x100, 0x200, 0x240, 0x250, 0x290, 0x2D0, // erase
                                              0x80, 0x100, 0x180, 0x200, 0x220, 0x240, 0x250, 0x2D0}));
}

TEST(Download, EraseAllErasesOncePerPassWithoutSectionLines)
{
    ChannelTarget t;
    t.setLoaderEraseAll(true);
    SectorChannel eeprom(t, 256);
    t.memory.addRegion(0x30000000, 0x1000, 0xFF);
    t.secondary = &eeprom;
    TargetLog log;
    log.attach(&t);
    TestLoadFile file;
    file.add("", 0x08000000, 0x100, 1);
    file.add("", 0x30000000, 0x10, 9, true);
    t.download(&file, QStringLiteral("x.elf"), false);
    EXPECT_EQ(t.channel.calls, (QStringList{"eraseAll", "program 0x8000000 256 last"}));
    EXPECT_EQ(eeprom.calls, (QStringList{"eraseAll", "program 0x30000000 16 last"}));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("phase Erasing entire FLASH memory 256 -")));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("phase Erasing entire EEPROM memory 16 -")));
    EXPECT_TRUE(log.lines.filter(QStringLiteral("message: Erasing ")).isEmpty());
    std::uint8_t b = 0;
    t.readBytes(0x30000000, 1, &b);
    EXPECT_EQ(b, 9);
    EXPECT_TRUE(t.verify(&file, QStringLiteral("x.elf")));
}

TEST(Download, NothingIsErasedWhenTheListIsEmptyAndOwnMemoryIsNeverErased)
{
    ChannelTarget t;
    TestLoadFile empty;
    t.download(&empty, QStringLiteral("x.elf"), false);
    EXPECT_TRUE(t.channel.calls.isEmpty());

    HostMemoryTarget own;
    addBoard(own, true);
    TargetLog log;
    log.attach(&own);
    TestLoadFile file;
    file.add("", 0x08000000, 0x10, 1);
    own.download(&file, QStringLiteral("x.elf"), false);
    EXPECT_TRUE(log.lines.filter(QStringLiteral("Erasing")).isEmpty());
}

TEST(Download, ASectionWithoutBytesIsWrittenAndVerifiedAsZeros)
{
    HostMemoryTarget t;
    addBoard(t, true);
    TestLoadFile file;
    file.add(".bss", 0x20000000, 5000, -1);
    t.download(&file, QStringLiteral("x.elf"), false);
    std::vector<std::uint8_t> ram(5000, 1);
    t.readBytes(0x20000000, 5000, ram.data());
    EXPECT_TRUE(std::all_of(ram.begin(), ram.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(t.verify(&file, QStringLiteral("x.elf")));
    std::uint8_t one = 1;
    t.writeBytes(0x20000000 + 4999, 1, &one);
    EXPECT_FALSE(t.verify(&file, QStringLiteral("x.elf")));
}

TEST(Download, ASectionOutsideTheMemoryMapFailsBeforeAnythingIsWritten)
{
    struct Row
    {
        const char *what;
        std::uint32_t address, size;
        const char *text;
    };
    const Row rows[] = {
        {"past the end of flash", 0x0801FFF0, 0x20,
         "The 0x0801FFF0 - 0x0802000F load section does not fit the target description."},
        {"across two adjacent read-write ranges", 0x20003FF0, 0x20,
         "The 0x20003FF0 - 0x2000400F load section does not fit the target description."},
        {"nowhere", 0x60000000, 4, "The 0x60000000 - 0x60000003 load section does not fit the target description."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ProjectFixture f;
        f.addFile(f.write(QStringLiteral("board.xml"),
                          "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"b\">\n"
                          "  <MemorySegment name=\"FLASH\" start=\"0x08000000\" size=\"0x20000\" access=\"ReadOnly\"/>\n"
                          "  <MemorySegment name=\"RAM1\" start=\"0x20000000\" size=\"0x4000\"/>\n"
                          "  <MemorySegment name=\"RAM2\" start=\"0x20004000\" size=\"0x4000\" access=\"ReadOnly\"/>\n"
                          "</Root>\n"));
        HostMemoryTarget t;
        addBoard(t, true);
        f.bind(t);
        TargetLog log;
        log.attach(&t);
        TestLoadFile file;
        file.add("", 0x08000000, 0x10, 1); // fits, but must not be written either
        file.add("", row.address, row.size, 2);
        try {
            t.download(&file, QStringLiteral("x.elf"), true);
            ADD_FAILURE() << "no exception";
        } catch (const HException &e) {
            EXPECT_EQ(e.message(), row.text);
        }
        std::uint8_t first = 0;
        t.readBytes(0x08000000, 1, &first);
        EXPECT_EQ(first, 0xFF);
        EXPECT_EQ(log.lines, (QStringList{"end", "level 260: Download failed"}));
        EXPECT_EQ(t.debugAccessDepth, 0);
    }
}

TEST(Download, AFailingWriteEndsTheDownloadWithTheTargetsMessage)
{
    HostMemoryTarget t;
    addBoard(t, true);
    TargetLog log;
    log.attach(&t);
    TestLoadFile file;
    file.add("", 0x08000000, 0x10, 1);
    file.add("", 0x50000000, 0x10, 1); // no memory there; no memory map to catch it first
    EXPECT_THROW(
        {
            try {
                t.download(&file, QStringLiteral("x.elf"), true);
            } catch (const HException &e) {
                EXPECT_EQ(e.message(), "Memory write operation failed");
                throw;
            }
        },
        HException);
    EXPECT_EQ(log.lines.mid(log.lines.size() - 2), (QStringList{"end", "level 260: Download failed"}));
    EXPECT_EQ(t.debugAccessDepth, 0);
    LoadFileSections out;
    EXPECT_THROW(t.upload(&file, QStringLiteral("x.elf"), out), HException);
    EXPECT_EQ(log.lines.last(), QStringLiteral("level 260: Upload failed"));
    EXPECT_EQ(out.main.size(), 1u); // the section read before the failure is kept
    EXPECT_THROW(t.verify(&file, QStringLiteral("x.elf")), HException);
    EXPECT_EQ(log.lines.last(), QStringLiteral("level 260: Verify failed"));
    EXPECT_EQ(t.debugAccessDepth, 0);
}

// A target that cannot be let run again once the work is done (the adapter went away).
class LostAtTheEndTarget : public HostMemoryTarget
{
public:
    void endDebugAccess(int flags) override
    {
        HostMemoryTarget::endDebugAccess(flags);
        throw HException("Cannot restart the processor");
    }
};

TEST(Download, AFailureToStopTheLoaderAfterwardsEndsTheLogWithTheFailureLine)
{
    struct Row
    {
        const char *what;
        std::function<void(TargetInterface &, LoadFileInterface &)> run;
        QStringList tail;
    };
    const Row rows[] = {
        {"download", [](TargetInterface &t, LoadFileInterface &f) { t.download(&f, QStringLiteral("x.elf"), true); },
         {"level 256: Download complete", "level 260: Download failed"}},
        {"verify", [](TargetInterface &t, LoadFileInterface &f) { t.verify(&f, QStringLiteral("x.elf")); },
         {"level 256: Verify complete", "level 260: Verify failed"}},
        {"verify of different bytes", [](TargetInterface &t, LoadFileInterface &f) {
             std::uint8_t other = 0x55;
             t.memoryInterface()->writeBytes(0x20000000, 1, &other);
             t.verify(&f, QStringLiteral("x.elf"));
         },
         {"end", "level 260: Verify failed"}},
        {"upload", [](TargetInterface &t, LoadFileInterface &f) {
             LoadFileSections out;
             t.upload(&f, QStringLiteral("x.elf"), out);
         },
         {"level 256: Upload complete", "level 260: Upload failed"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        LostAtTheEndTarget t;
        addBoard(t, true);
        TestLoadFile file;
        file.add("", 0x20000000, 0x10, 1);
        std::uint8_t bytes[0x10];
        for (int i = 0; i < 0x10; ++i)
            bytes[i] = std::uint8_t(1 + i);
        t.memory.write(0x20000000, 0x10, bytes);
        TargetLog log;
        log.attach(&t);
        try {
            row.run(t, file);
            ADD_FAILURE() << "no exception";
        } catch (const HException &e) {
            EXPECT_EQ(e.message(), "Cannot restart the processor");
        }
        EXPECT_EQ(log.lines.mid(log.lines.size() - 2), row.tail);
        EXPECT_EQ(log.lines.count(QStringLiteral("end")), 1);
        EXPECT_EQ(t.debugAccessDepth, 0);
    }
}

} // namespace
