// The target I/O server's requests through a flat program memory: parameter blocks as the program's
// library lays them out, files only inside the test's folder, the terminal through a queue double.
#include "TargetIOTestSupport.h"

#include "foundation/HException.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/KestrunEnvironmentSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <functional>
#include <ctime>

using namespace targetio;

namespace {

class ServerTest : public ServerFixture
{
protected:
    ServerTest()
    {
        server.setFileFolder(folder.path());
        buffer = memory.allocate(256);
    }

    std::string file(const QString &name)
    {
        QFile f(folder.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
    }
    void makeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    int open(const char *name, const char *mode)
    {
        ArgumentList l(memory);
        l.text(name).text(mode);
        list(0x06, l);
        return result();
    }
    int call(std::uint32_t code, std::initializer_list<std::uint32_t> words)
    {
        ArgumentList l(memory);
        for (std::uint32_t w : words)
            l.word(w);
        list(code, l);
        return result();
    }
    int callDirect(std::uint32_t code, std::uint32_t value)
    {
        direct(code, value);
        return result();
    }
    QStringList folderEntries() const { return QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }

    QTemporaryDir folder;
    std::uint32_t buffer = 0;
};

TEST_F(ServerTest, WritesLandInTheServersFolder)
{
    int h = open("out.txt", "w");
    ASSERT_EQ(h, 3);
    ArgumentList f(memory);
    f.word(std::uint32_t(h)).text("%d-%s").word(5).text("x");
    list(0x09, f);
    EXPECT_EQ(result(), 3);
    EXPECT_EQ(call(0x13, {'!', std::uint32_t(h)}), '!');
    ArgumentList s(memory);
    s.text("line\n").word(std::uint32_t(h));
    list(0x14, s);
    EXPECT_GE(result(), 0);
    std::uint32_t bytes = memory.text("ABCD");
    EXPECT_EQ(call(0x22, {bytes, 1, 3, std::uint32_t(h)}), 3);
    EXPECT_EQ(callDirect(0x07, std::uint32_t(h)), 0);
    EXPECT_EQ(callDirect(0x08, std::uint32_t(h)), 0);
    EXPECT_EQ(file("out.txt"), "5-x!line\nABC");
    EXPECT_EQ(folderEntries(), QStringList{"out.txt"});
    // The slot is free again.
    EXPECT_EQ(callDirect(0x08, std::uint32_t(h)), -1);
    EXPECT_EQ(server.savedError(), 9);
}

TEST_F(ServerTest, ReadsPositionsAndIndicatorsOfAFile)
{
    makeFile("in.txt", "hello\nworld 42\n");
    int h = open("in.txt", "r");
    ASSERT_EQ(h, 3);
    std::uint32_t uh = std::uint32_t(h);
    EXPECT_EQ(callDirect(0x11, uh), 'h');
    EXPECT_EQ(call(0x49, {'h', uh}), 'h');
    EXPECT_EQ(call(0x12, {buffer, 16, uh}), 0);
    EXPECT_EQ(memory.textAt(buffer), "hello\n");
    std::uint32_t word = memory.allocate(16), number = memory.allocate(4);
    ArgumentList scan(memory);
    scan.word(uh).text("%s %d").word(word).word(number);
    list(0x0D, scan);
    EXPECT_EQ(result(), 2);
    EXPECT_EQ(memory.textAt(word), "world");
    EXPECT_EQ(memory.readWord(number), 42u);
    EXPECT_EQ(callDirect(0x11, uh), '\n');
    EXPECT_EQ(callDirect(0x11, uh), -1);
    EXPECT_EQ(call(0x12, {buffer, 16, uh}), -1);
    EXPECT_EQ(callDirect(0x28, uh), 16);
    EXPECT_EQ(callDirect(0x29, uh), 0);
    EXPECT_EQ(callDirect(0x27, uh), 0);
    EXPECT_EQ(callDirect(0x28, uh), 0);
    EXPECT_EQ(callDirect(0x26, uh), 15);
    std::uint32_t position = memory.allocate(4);
    EXPECT_EQ(call(0x24, {uh, position}), 0);
    EXPECT_EQ(memory.readWord(position), 0u);
    ArgumentList seek(memory);
    seek.word(uh).i32(6).word(SEEK_SET);
    list(0x23, seek);
    EXPECT_EQ(result(), 0);
    EXPECT_EQ(call(0x4A, {uh, position}), 0);
    EXPECT_EQ(memory.readWord(position), 6u);
    EXPECT_EQ(callDirect(0x25, uh), 0);
    EXPECT_EQ(call(0x4B, {uh, position}), 0);
    EXPECT_EQ(call(0x21, {buffer, 1, 5, uh}), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(&memory.bytes[buffer - memory.base]), 5), "world");
    // Four-byte elements: " 42\n" is left, one element.
    EXPECT_EQ(call(0x21, {buffer, 4, 10, uh}), 1);
}

// A program may switch between reading and writing one stream without the flush or positioning
// call the C library needs in between; the server puts it in, so nothing is lost or corrupted.
TEST_F(ServerTest, ReadingAndWritingOneStreamInTurnsNeedsNoCallBetween)
{
    int h = open("both.txt", "w+");
    ASSERT_EQ(h, 3);
    const std::uint32_t uh = std::uint32_t(h);
    const auto puts = [&](const char *text) {
        ArgumentList l(memory);
        l.text(text).word(uh);
        list(0x14, l);
        return result();
    };
    EXPECT_GE(puts("abc"), 0);
    EXPECT_EQ(call(0x49, {'x', uh}), 'x'); // pushed back over the written "c"
    EXPECT_GE(puts("def"), 0);             // written where the pushed-back character stood
    EXPECT_EQ(callDirect(0x11, uh), -1);   // read at the end
    EXPECT_EQ(call(0x13, {'!', uh}), '!');
    EXPECT_EQ(callDirect(0x25, uh), 0);    // rewind
    EXPECT_EQ(callDirect(0x11, uh), 'a');
    EXPECT_EQ(call(0x13, {'B', uh}), 'B');
    EXPECT_EQ(callDirect(0x08, uh), 0);
    EXPECT_EQ(file("both.txt"), "aBdef!");
}

TEST_F(ServerTest, ReopenRemoveRenameAndTemporaryFiles)
{
    makeFile("a.txt", "A");
    int h = open("a.txt", "r");
    ArgumentList re(memory);
    re.text("b.txt").text("w").word(std::uint32_t(h));
    list(0x4C, re);
    EXPECT_EQ(result(), h);
    EXPECT_EQ(call(0x13, {'B', std::uint32_t(h)}), 'B');
    EXPECT_EQ(callDirect(0x08, std::uint32_t(h)), 0);
    EXPECT_EQ(file("b.txt"), "B");
    ArgumentList ren(memory);
    ren.text("b.txt").text("c.txt");
    list(0x4F, ren);
    EXPECT_EQ(result(), 0);
    ArgumentList rem(memory);
    rem.text("a.txt");
    list(0x4E, rem);
    EXPECT_EQ(result(), 0);
    EXPECT_EQ(folderEntries(), QStringList{"c.txt"});
    list(0x4E, rem);
    EXPECT_EQ(result(), -1);

    int t = [&] { ArgumentList none(memory); list(0x50, none); return result(); }();
    EXPECT_EQ(t, 3);
    EXPECT_EQ(call(0x13, {'T', std::uint32_t(t)}), 'T');
    EXPECT_EQ(callDirect(0x26, std::uint32_t(t)), 1);

    EXPECT_EQ(call(0x51, {buffer, 256}), 0);
    QString name = QString::fromStdString(memory.textAt(buffer));
    EXPECT_TRUE(name.startsWith(folder.path() + "/")) << name.toStdString();
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_EQ(call(0x51, {buffer, 4}), -1);
}

TEST_F(ServerTest, OpenFailsWhenEverySlotHoldsAFile)
{
    makeFile("f", "");
    for (int slot = TargetIOServer::FirstFileSlot; slot < TargetIOServer::FileSlots; ++slot)
        ASSERT_EQ(open("f", "r"), slot);
    EXPECT_EQ(open("f", "r"), -1);
    server.closeAllFiles({});
    EXPECT_EQ(open("f", "r"), 3);
}

TEST_F(ServerTest, OpenRefusesAMissingFileABadModeAndAnEmptyName)
{
    EXPECT_EQ(open("missing.txt", "r"), -1);
    EXPECT_EQ(server.savedError(), ENOENT);
    EXPECT_EQ(open("x.txt", "r,ccs=UTF-8"), -1);
    EXPECT_EQ(open("x.txt", "q"), -1);
    EXPECT_EQ(open("", "w"), -1);
    EXPECT_TRUE(folderEntries().isEmpty());
}

// Handles that name no open file: -1 and saved error 9, nothing else.
TEST_F(ServerTest, UnusableHandlesGiveMinusOneAndError9)
{
    struct Row
    {
        std::uint32_t code;
        bool list;
    } rows[] = {{0x07, false}, {0x08, false}, {0x11, false}, {0x25, false}, {0x26, false}, {0x27, false},
                {0x28, false}, {0x29, false}};
    for (std::uint32_t handle : {0u, 1u, 2u, 5u, 199u, 200u, 0xFFFFFFFFu}) {
        for (const Row &row : rows) {
            if (row.code == 0x11 && handle == 0)
                continue; // standard input
            SCOPED_TRACE(::testing::Message() << std::hex << row.code << " handle " << handle);
            EXPECT_EQ(callDirect(row.code, handle), -1);
            EXPECT_EQ(server.savedError(), 9);
        }
        if (handle == 1 || handle == 2 || handle == 0)
            continue;
        std::uint32_t pos = memory.allocate(4);
        EXPECT_EQ(call(0x13, {'x', handle}), -1);
        EXPECT_EQ(call(0x21, {buffer, 1, 4, handle}), -1);
        EXPECT_EQ(call(0x22, {buffer, 1, 4, handle}), -1);
        EXPECT_EQ(call(0x24, {handle, pos}), -1);
        EXPECT_EQ(call(0x4B, {handle, pos}), -1);
        EXPECT_EQ(call(0x49, {'x', handle}), -1);
        EXPECT_EQ(call(0x12, {buffer, 8, handle}), -1);
        ArgumentList f(memory);
        f.word(handle).text("%d").word(1);
        list(0x09, f);
        EXPECT_EQ(result(), -1);
        ArgumentList s(memory);
        s.word(handle).text("%d").word(pos);
        list(0x0D, s);
        EXPECT_EQ(result(), -1);
        EXPECT_EQ(server.savedError(), 9);
    }
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(ServerTest, ZeroSizesDoNothing)
{
    makeFile("in.txt", "abc");
    std::uint32_t h = std::uint32_t(open("in.txt", "r+"));
    int writesBefore = memory.writes;
    EXPECT_EQ(call(0x12, {buffer, 0, h}), -1);
    EXPECT_EQ(call(0x21, {buffer, 0, 5, h}), 0);
    EXPECT_EQ(call(0x21, {buffer, 5, 0, h}), 0);
    EXPECT_EQ(call(0x22, {buffer, 0, 5, h}), 0);
    EXPECT_EQ(memory.writes - writesBefore, 4 * 3); // each request: its list, parameter word and result
    EXPECT_EQ(callDirect(0x11, h), 'a');            // nothing was read
    terminal.type("typed\n");
    EXPECT_EQ(call(0x12, {buffer, 0, 0}), -1);
    EXPECT_EQ(terminal.lineAvailable(), 1); // the line stays queued
}

// Element size times count is worked out in 64 bits and capped by the program's memory.
TEST_F(ServerTest, HugeTransfersAreCappedAndDoNotFault)
{
    makeFile("in.txt", QByteArray(100, 'z'));
    std::uint32_t h = std::uint32_t(open("in.txt", "r"));
    EXPECT_EQ(call(0x21, {buffer, 0x10000, 0x10001, h}), 0); // 100 bytes: no whole element
    EXPECT_EQ(callDirect(0x25, h), 0);
    EXPECT_EQ(call(0x21, {buffer, 1, 0xFFFFFFFF, h}), 100);
    EXPECT_EQ(memory.readByte(buffer + 99), 'z');
    // A buffer near the end of the address space: the cap stops at 2^32, the memory refuses.
    EXPECT_EQ(callDirect(0x25, h), 0);
    EXPECT_THROW(call(0x21, {0xFFFFFFF0u, 1, 0x100, h}), HException);
    std::uint32_t text = memory.text("hi");
    EXPECT_EQ(call(0x22, {text, 0x80000000u, 4, 1}), 4);
    EXPECT_EQ(terminal.shown, "hi");
}

TEST_F(ServerTest, TerminalCharactersWaitForACompleteLine)
{
    terminal.type("ab");
    EXPECT_EQ(callDirect(0x11, 0), -2);
    EXPECT_EQ(inputRequests, 1);
    terminal.type("\n");
    EXPECT_EQ(callDirect(0x11, 0), 'a');
    EXPECT_EQ(callDirect(0x15, 0), 'b');
    EXPECT_EQ(callDirect(0x15, 0), '\n');
    EXPECT_EQ(callDirect(0x15, 0), -2);
    EXPECT_EQ(inputRequests, 2);
    // Key requests see characters as they are typed.
    EXPECT_EQ(callDirect(0x2B, 0), 0);
    EXPECT_EQ(callDirect(0x2C, 0), -2);
    terminal.type(QString(QChar(0xE9)));
    EXPECT_EQ(callDirect(0x2B, 0), 1);
    EXPECT_EQ(callDirect(0x2C, 0), -23);
    terminal.type(QString(QChar(0x263A)));
    EXPECT_EQ(callDirect(0x2C, 0), 0);
}

TEST_F(ServerTest, TerminalLinesAndTexts)
{
    terminal.type("abc\nlonger line\n");
    EXPECT_EQ(callDirect(0x16, buffer), 0);
    EXPECT_EQ(memory.textAt(buffer), "abc");
    EXPECT_EQ(call(0x12, {buffer, 5, 0}), 0);
    EXPECT_EQ(memory.textAt(buffer), "long");
    EXPECT_EQ(callDirect(0x16, buffer), -2);
    terminal.type("xyz\n");
    EXPECT_EQ(call(0x21, {buffer, 2, 5, 0}), 1);
    EXPECT_EQ(memory.readByte(buffer + 1), 'y');

    outputUpdates = 0;
    EXPECT_EQ(callDirect(0x17, 'P'), 0);
    EXPECT_EQ(callDirect(0x17, 0x100), 0); // low byte 0: nothing shown
    EXPECT_EQ(callDirect(0x18, memory.text("put")), 0);
    EXPECT_EQ(call(0x13, {'c', 1}), 'c');
    ArgumentList s(memory);
    s.text("err").word(2);
    list(0x14, s);
    EXPECT_EQ(result(), 1);
    std::uint32_t bytes = memory.allocate(8);
    memory.writeBytes(bytes, 6, reinterpret_cast<const std::uint8_t *>("ab\0cd"));
    EXPECT_EQ(call(0x22, {bytes, 1, 5, 1}), 5);
    EXPECT_EQ(terminal.shown, "Pput\ncerrab");
    EXPECT_EQ(outputUpdates, 6);

    server.closeAllFiles({});
    EXPECT_EQ(callDirect(0x08, 4), -1);
    terminal.shown.clear();
    ArgumentList p(memory);
    p.text("oops");
    list(0x4D, p);
    EXPECT_EQ(terminal.shown, QString("oops: ") + QString::fromLocal8Bit(std::strerror(9)) + "\n");
}

TEST_F(ServerTest, AtTheEndOfTheInputWhatIsLeftIsReadThenEndOfFile)
{
    terminal.type("ab\nlast");
    terminal.ended = true;
    EXPECT_EQ(call(0x12, {buffer, 16, 0}), 0);
    EXPECT_EQ(memory.textAt(buffer), "ab");
    // the last line without its newline, character by character or as a line
    EXPECT_EQ(callDirect(0x15, 0), 'l');
    EXPECT_EQ(callDirect(0x16, buffer), 0);
    EXPECT_EQ(memory.textAt(buffer), "ast");
    const std::uint32_t number = memory.allocate(8);
    memory.writeWord(number, 77);
    ArgumentList scan(memory);
    scan.text("%d").word(number);
    const struct
    {
        const char *what;
        std::function<int()> request;
        int result;
    } requests[] = {
        {"getchar", [&] { return callDirect(0x15, 0); }, -1},
        {"fgetc", [&] { return callDirect(0x11, 0); }, -1},
        {"fgets", [&] { return call(0x12, {buffer, 16, 0}); }, -1},
        {"gets", [&] { return callDirect(0x16, buffer); }, -1},
        {"scanf", [&] { list(0x0E, scan); return result(); }, -1},
        {"read int", [&] { return callDirect(0x19, number); }, -1},
        {"fread", [&] { return call(0x21, {buffer, 1, 8, 0}); }, 0},
        {"getch", [&] { return callDirect(0x2C, 0); }, -1},
        {"kbhit", [&] { return callDirect(0x2B, 0); }, 0},
    };
    for (const auto &r : requests) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.request(), r.result);
    }
    EXPECT_EQ(memory.readWord(number), 77u);
    EXPECT_EQ(inputRequests, 0);
}

TEST_F(ServerTest, NumbersFromTypedLines)
{
    struct Row
    {
        std::uint32_t code;
        const char *line;
        int bytes;
        std::uint64_t value;
    } rows[] = {
        {0x19, "-42", 4, 0xFFFFFFD6u}, {0x1A, "0x10", 4, 16},         {0x1B, "  123", 4, 123},
        {0x1C, "4000000000", 4, 4000000000u}, {0x1F, "-2", 8, ~std::uint64_t(1)}, {0x20, "0x123456789", 8, 0x123456789u},
        {0x1D, "1.5", 4, 0x3FC00000u}, {0x1E, "-0.25", 8, 0xBFD0000000000000u},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        std::uint32_t at = memory.allocate(8);
        EXPECT_EQ(callDirect(row.code, at), -2);
        terminal.type(QString(row.line) + "\n");
        EXPECT_EQ(callDirect(row.code, at), 0);
        EXPECT_EQ(memory.readValue(at, row.bytes), row.value);
    }
}

TEST_F(ServerTest, ProgramArgumentsTakeWhatFits)
{
    server.closeAllFiles({"a", "123456789"});
    EXPECT_EQ(call(0x54, {buffer, 16}), 1);
    EXPECT_EQ(memory.readWord(buffer), buffer + 8);
    EXPECT_EQ(memory.readWord(buffer + 4), 0u);
    EXPECT_EQ(memory.textAt(buffer + 8), "a");
    EXPECT_EQ(memory.readByte(buffer + 10), 0xCC);

    EXPECT_EQ(call(0x54, {buffer, 64}), 2);
    EXPECT_EQ(memory.readWord(buffer + 4), buffer + 14);
    EXPECT_EQ(memory.textAt(buffer + 14), "123456789");
    std::uint32_t small = memory.allocate(8);
    EXPECT_EQ(call(0x54, {small, 2}), 0);
    EXPECT_EQ(memory.readByte(small), 0xCC);
}

TEST_F(ServerTest, SixtyFourBitDivisionGuardsItsOperands)
{
    struct Row
    {
        std::int64_t dividend, divisor, quotient;
        int result;
    } rows[] = {{7, 2, 3, 0}, {-7, 2, -3, 0}, {INT64_MAX, 3, INT64_MAX / 3, 0}, {INT64_MIN, -1, INT64_MIN, 0},
                {5, 0, 0, -1}, {INT64_MIN, 0, 0, -1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dividend);
        ArgumentList l(memory);
        l.i64(std::uint64_t(row.dividend)).i64(std::uint64_t(row.divisor)).i64(0x5555);
        std::uint32_t at = l.place();
        memory.writeWord(P, at);
        request(0x30);
        EXPECT_EQ(result(), row.result);
        EXPECT_EQ(std::int64_t(memory.readValue(at + 16, 8)), row.quotient);
    }
}

TEST_F(ServerTest, ErrorsBreakExitAndTime)
{
    memory.writeWord(P, 0x1234);
    for (std::uint32_t code : {1u, 2u, 3u, 4u})
        request(code);
    direct(0x05, memory.text("custom"));
    EXPECT_EQ(errors, (QStringList{"divide by zero", "stack overflow", "stack underflow", "assert() failed", "custom"}));
    request(0x2A);
    EXPECT_EQ(breaks, 1);
    direct(0x2E, std::uint32_t(-3));
    EXPECT_EQ(exits, std::vector<int>{-3});
    EXPECT_EQ(result(), -3); // no result written

    std::uint32_t at = memory.allocate(4);
    EXPECT_EQ(callDirect(0x2F, at), 0);
    EXPECT_NEAR(double(memory.readWord(at)), double(std::time(nullptr)), 5);
}

TEST_F(ServerTest, EnvironmentLookUp)
{
    qputenv("TARGET_IO_TEST_VALUE", "forty-two");
    ArgumentList l(memory);
    l.text("TARGET_IO_TEST_VALUE").word(buffer).word(10);
    list(0x52, l);
    EXPECT_EQ(result(), 0);
    EXPECT_EQ(memory.textAt(buffer), "forty-two");
    ArgumentList small(memory);
    small.text("TARGET_IO_TEST_VALUE").word(buffer).word(9);
    list(0x52, small);
    EXPECT_EQ(result(), -1);
    ArgumentList missing(memory);
    missing.text("TARGET_IO_TEST_MISSING").word(buffer).word(64);
    list(0x52, missing);
    EXPECT_EQ(result(), -1);
}

TEST_F(ServerTest, HostCommandsAreOffUnlessEnabledAndRunWithoutAShell)
{
    ArgumentList l(memory);
    l.text("touch made");
    std::uint32_t at = l.place();
    memory.writeWord(P, at);
    request(0x53);
    EXPECT_EQ(result(), -1);
    EXPECT_TRUE(folderEntries().isEmpty());

    server.setSystemCommandsEnabled(true);
    memory.writeWord(P, at);
    request(0x53);
    EXPECT_EQ(result(), 0);
    EXPECT_EQ(folderEntries(), QStringList{"made"});

    ArgumentList shell(memory);
    shell.text("echo a; touch evil $(touch evil2)");
    list(0x53, shell);
    EXPECT_EQ(result(), 0);
    EXPECT_EQ(terminal.shown, "a; touch evil $(touch evil2)\n");
    EXPECT_EQ(folderEntries(), QStringList{"made"});
}

TEST_F(ServerTest, HostCommandsFollowThePublishedTargetSettingUnlessSetForTheServer)
{
    ArgumentList l(memory);
    l.text("touch made");
    const std::uint32_t at = l.place();
    auto system = [&] {
        memory.writeWord(P, at);
        request(0x53);
        return result();
    };
    KestrunEnvironmentSettings settings;
    environmentSettings = &settings;
    settings.defineProperties();
    kestrunEnvironmentSettings = &settings;
    EXPECT_EQ(system(), -1); // the default is No
    settings.allowSystemCommand()->setValueText(QStringLiteral("Yes"));
    EXPECT_EQ(system(), 0);
    EXPECT_EQ(folderEntries(), QStringList{"made"});
    QFile::remove(folder.filePath("made"));
    server.setSystemCommandsEnabled(false);
    EXPECT_EQ(system(), -1);
    EXPECT_TRUE(folderEntries().isEmpty());
    settings.allowSystemCommand()->resetToDefault();
    kestrunEnvironmentSettings = nullptr;
    environmentSettings = nullptr;
}

TEST_F(ServerTest, CodesOutsideTheTableDoNothing)
{
    for (std::uint32_t code : {0u, 0x2Du, 0x55u, 0x100u, 0xFFFFFFFFu}) {
        memory.writeWord(P, 0xA5A5A5A5);
        int writes = memory.writes;
        request(code);
        EXPECT_EQ(memory.writes, writes) << code;
        EXPECT_EQ(memory.readWord(P), 0xA5A5A5A5u);
        EXPECT_FALSE(TargetIOServer::isRequestCode(code));
    }
    int codes = 0;
    for (std::uint32_t code = 1; code <= 0x54; ++code)
        codes += TargetIOServer::isRequestCode(code);
    EXPECT_EQ(codes, 83);
}

TEST_F(ServerTest, ParameterBlocksOutsideTheProgramsMemoryFailAsMemoryErrors)
{
    EXPECT_THROW(server.handleRequest(&memory, &memory, 0x06, 0x10), HException);
    memory.writeWord(P, 0x10); // a list outside the memory
    EXPECT_THROW(request(0x06), HException);
    ArgumentList l(memory);
    l.word(0x10).text("w"); // a name outside the memory
    memory.writeWord(P, l.place());
    EXPECT_THROW(request(0x06), HException);
    EXPECT_TRUE(folderEntries().isEmpty());
    EXPECT_EQ(open("ok", "w"), 3); // the server goes on
}

// Every request with a parameter block of zeros at address 0: no fault, no host file touched.
TEST(ServerRequests, EveryCodeWithAZeroBlockIsHarmless)
{
    QTemporaryDir folder;
    QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    FlatMemory memory(0, 0x10000);
    std::fill(memory.bytes.begin(), memory.bytes.end(), 0);
    QueueTerminal terminal;
    TargetIOServer server(nullptr, &terminal);
    server.setFileFolder(folder.path());
    for (std::uint32_t code = 0; code <= 0x55; ++code) {
        SCOPED_TRACE(code);
        std::fill(memory.bytes.begin(), memory.bytes.end(), 0);
        EXPECT_NO_THROW(server.handleRequest(&memory, &memory, code, 0x100));
    }
    QDir::setCurrent(before);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(ServerTest, FormatsThroughMemoryBAndArgumentListAddresses)
{
    FlatMemory program(0x00000000, 0x1000);
    std::uint32_t format = program.text("%s=%d");
    std::uint32_t values = ArgumentList(memory).text("v").word(7).place();
    ArgumentList l(memory);
    l.word(format).word(values);
    memory.writeWord(P, l.place());
    server.handleRequest(&memory, &program, 0x3E, P);
    EXPECT_EQ(terminal.shown, "v=7");
    EXPECT_EQ(result(), 3);

    std::uint32_t at = memory.allocate(4);
    std::uint32_t pointers = ArgumentList(memory).word(at).place();
    std::uint32_t scanFormat = program.text("%x");
    ArgumentList s(memory);
    s.word(scanFormat).word(pointers);
    memory.writeWord(P, s.place());
    terminal.type("beef\n");
    server.handleRequest(&memory, &program, 0x46, P);
    EXPECT_EQ(result(), 1);
    EXPECT_EQ(memory.readWord(at), 0xBEEFu);
}

} // namespace
