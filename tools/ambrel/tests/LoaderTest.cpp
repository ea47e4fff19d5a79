// The loader's front end and loader object over a target in host memory, registered in the factory
// as the serial loader for these tests only.

#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/LoadFileInterface.h"
#include "foundation/HException.h"
#include "target/ARMTargetInterfaceFactory.h"
#include "target/tests/HostMemoryTarget.h"
#include "tools/ambrel/Loader.h"
#include "tools/ambrel/LoaderArgParse.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using hosttarget::HostMemoryTarget;

namespace {

constexpr std::uint32_t kFlash = 0x1000;
constexpr std::uint32_t kFlashSize = 0x1000;

QPointer<HostMemoryTarget> lastTarget;

TargetInterface *makeHostTarget(QObject *parent)
{
    auto *target = new HostMemoryTarget(parent);
    target->memory.addRegion(kFlash, kFlashSize);
    lastTarget = target;
    return target;
}

QString image(const char *name)
{
    return QStringLiteral(AMBREL_TEST_IMAGES "/") + QLatin1String(name);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QByteArray targetBytes(std::uint32_t size)
{
    QByteArray bytes(int(size), '\0');
    lastTarget->memory.read(kFlash, size, reinterpret_cast<std::uint8_t *>(bytes.data()));
    return bytes;
}

class LoaderFrontEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ARMTargetInterfaceFactory::instance().registerCreator("SerialLoaderTargetInterface", &makeHostTarget);
        out = std::tmpfile();
    }
    void TearDown() override
    {
        ARMTargetInterfaceFactory::instance().registerCreator("SerialLoaderTargetInterface", nullptr);
        std::fclose(out);
    }

    // One run of a fresh front end; the error text of a failure, empty on success.
    std::string run(QStringList args, int *exitCode = nullptr)
    {
        args.prepend("ambrel");
        std::vector<QByteArray> bytes;
        for (const QString &a : args)
            bytes.push_back(a.toLocal8Bit());
        std::vector<const char *> words;
        for (const QByteArray &b : bytes)
            words.push_back(b.constData());
        frontEnd = std::make_unique<LoaderArgParse>(out);
        try {
            const int code = frontEnd->run(int(words.size()), words.data());
            if (exitCode)
                *exitCode = code;
        } catch (const HException &e) {
            return e.message();
        }
        return std::string();
    }

    std::string output()
    {
        std::fflush(out);
        std::rewind(out);
        std::string text;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0)
            text.append(buffer, n);
        return text;
    }

    std::ostringstream errors;
    ErrorReporter reporter{"ambrel", errors};
    std::FILE *out = nullptr;
    std::unique_ptr<LoaderArgParse> frontEnd;
};

} // namespace

TEST_F(LoaderFrontEnd, EveryFormatOfTheImageWritesTheSameBytes)
{
    const QByteArray expected = fileBytes(image("image.bin"));
    ASSERT_GT(expected.size(), 16);
    const QStringList cases[] = {
        {image("image.elf")},
        {image("image.hex")},
        {image("image.srec")},
        {"-loadaddress", "0x1000", image("image.bin")},
    };
    for (const QStringList &files : cases) {
        SCOPED_TRACE(files.join(' ').toStdString());
        int exitCode = -1;
        EXPECT_EQ(run(QStringList{"-target", "serial", "-quiet"} + files, &exitCode), "");
        EXPECT_EQ(exitCode, 0);
        ASSERT_TRUE(lastTarget);
        EXPECT_EQ(targetBytes(std::uint32_t(expected.size())), expected);
        EXPECT_TRUE(lastTarget->trace.contains("connect"));
        EXPECT_TRUE(lastTarget->trace.contains("reset 1 1"));
        EXPECT_EQ(lastTarget->trace.last(), "disconnect") << lastTarget->trace.join(", ").toStdString();
    }
}

TEST_F(LoaderFrontEnd, TheProgramStartsAtTheEntryPointOfTheFirstFile)
{
    EXPECT_EQ(run({"-target", "serial", "-quiet", "-nodisconnect", image("image.elf")}), "");
    ASSERT_TRUE(lastTarget);
    EXPECT_TRUE(lastTarget->isConnected());
    EXPECT_TRUE(lastTarget->trace.contains("go"));
    EXPECT_EQ(lastTarget->registers()->currentRegister(15), frontEnd->loader.loadFile()->entryPoint());
}

TEST_F(LoaderFrontEnd, FailuresOfTheLoadGiveTheirMessages)
{
    const std::string missing = "/nonexistent/app.hex";
    struct Case
    {
        QStringList args;
        std::string message;
    } cases[] = {
        {{image("image.bin")}, "no load address specified (-loadaddress option)"},
        {{"/nonexistent/app.hex"}, "The file \"/nonexistent/app.hex\" does not exist"},
        {{image("image.ld.none")}, ""}, // placeholder replaced below
        {{"-nodownload", image("image.elf")}, "Verification of " + image("image.elf").toStdString() + " has failed"},
        {{"-setprop", "Erase All=maybe"},
         "invalid value \"maybe\"\n\nThe only valid values for \"Erase All\" are \"Yes\" or \"No\""},
        {{"-setprop", "=x"}, "format for option should be \"-setprop PROPERTY=VALUE\""},
        {{"-setprop", "Erase All="}, "format for option should be \"-setprop PROPERTY=VALUE\""},
        {{"-setprop", "Nothing=1"}, "unknown property: Nothing"},
    };
    // A file whose name no format claims.
    QTemporaryDir dir;
    const QString odd = dir.filePath("image.dat");
    QFile::copy(image("image.bin"), odd);
    cases[2] = {{odd}, "Cannot determine type of file \"" + odd.toStdString() + "\""};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(run(QStringList{"-target", "serial", "-quiet"} + c.args), c.message);
    }
}

TEST_F(LoaderFrontEnd, ArgumentErrorsStopTheRunBeforeTheTargetIsConnected)
{
    const struct
    {
        QStringList args;
        std::string message;
    } cases[] = {
        {{image("image.elf"), "-bogus"}, "ambrel: unrecognised option -bogus\n"},
        {{image("image.elf"), "-serve", "-target"}, "ambrel: expected argument for option -target\n"},
        {{"-loadaddress", "zero", image("image.bin")}, "ambrel: invalid address for option -loadaddress: zero\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        errors.str("");
        int exitCode = -1;
        EXPECT_EQ(run(QStringList{"-target", "serial", "-quiet"} + c.args, &exitCode), "");
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(errors.str(), c.message);
        ASSERT_TRUE(lastTarget);
        EXPECT_TRUE(lastTarget->trace.isEmpty()) << lastTarget->trace.join(", ").toStdString();
    }
}

TEST(LoadAddress, IsANumberAsCWritesItThatFitsInThirtyTwoBits)
{
    const struct
    {
        const char *text;
        std::optional<std::uint32_t> address;
    } cases[] = {
        {"0x1000", 0x1000u}, {"0XfFfF0000", 0xFFFF0000u}, {"4096", 4096u}, {"010000", 4096u},
        {"0", 0u},           {"0xffffffff", 0xFFFFFFFFu}, {"4294967295", 0xFFFFFFFFu},
        {"", std::nullopt},  {"0x", std::nullopt},        {"zero", std::nullopt}, {"0x1000g", std::nullopt},
        {"08", std::nullopt}, {"-4", std::nullopt},       {" 12", std::nullopt},
        {"0x100000000", std::nullopt}, {"4294967296", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseLoadAddress(c.text), c.address);
    }
}

TEST_F(LoaderFrontEnd, AProgramThatIsNotWhereItStartsIsNotStarted)
{
    const std::uint32_t entry = ElfDwarfFile(Path(image("image.elf")), false).entryPoint() & ~1u;
    const QString at = QStringLiteral("0x%1").arg(entry, 8, 16, QLatin1Char('0'));
    const struct
    {
        QStringList args;
        QString message;
    } cases[] = {
        // the flash of the host target starts erased
        {{"-nodownload", "-noverify", image("image.elf")},
         "The memory at the entry point " + at + " is erased: \"" + image("image.elf") +
             "\" is not on the target (-nodownload did not download it)"},
        // a binary image starts at 0, where the host target has no memory: that might hold a boot loader
        {{"-loadaddress", "0x1000", image("image.bin")}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(run(QStringList{"-target", "serial", "-quiet"} + c.args), c.message.toStdString());
        ASSERT_TRUE(lastTarget);
        EXPECT_EQ(lastTarget->trace.contains("go"), c.message.isEmpty());
    }
}

TEST_F(LoaderFrontEnd, SequentialLoadResetsLoadsAndStartsEachFileInTurn)
{
    const QString elf = image("image.elf");
    EXPECT_EQ(run({"-target", "serial", "-quiet", "-sequentialload", elf, image("image.srec")}), "");
    ASSERT_TRUE(lastTarget);
    EXPECT_EQ(lastTarget->trace.count("reset 1 1"), 2) << lastTarget->trace.join(", ").toStdString();
    EXPECT_EQ(lastTarget->trace.count("go"), 2);
    EXPECT_EQ(lastTarget->trace.last(), "disconnect");

    // The second file is missing: the first program, started already, is not reset for it.
    EXPECT_EQ(run({"-target", "serial", "-quiet", "-sequentialload", elf, "/nonexistent/second.hex"}),
              "The file \"/nonexistent/second.hex\" does not exist");
    const QStringList &trace = lastTarget->trace;
    EXPECT_EQ(trace.count("reset 1 1"), 1) << trace.join(", ").toStdString();
    EXPECT_EQ(trace.last(), "go") << trace.join(", ").toStdString();
}

TEST_F(LoaderFrontEnd, FileTypeReadsAFileOfAnyName)
{
    QTemporaryDir dir;
    const QString odd = dir.filePath("image.dat");
    ASSERT_TRUE(QFile::copy(image("image.srec"), odd));
    EXPECT_EQ(run({"-target", "serial", "-quiet", "-filetype", "SREC", odd}), "");
    EXPECT_EQ(targetBytes(16), fileBytes(image("image.bin")).left(16));
}

TEST_F(LoaderFrontEnd, TargetPropertiesAreListedAndSet)
{
    EXPECT_EQ(run({"-target", "serial", "-listprops", "-setprop", "Erase All=YES", "-listprops"}), "");
    const std::string text = output();
    const std::string entry = "\"serial\" Properties:\n\n  Name:        Erase All\n  Description: ";
    EXPECT_EQ(text.find(entry), 0u) << text;
    const size_t second = text.find("\"serial\" Properties:", 1);
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_EQ(text.find(entry, second), second);
    const std::string erase = "  Value      : ";
    EXPECT_EQ(text.substr(text.find(erase) + erase.size(), 3), "No\n") << text;
    EXPECT_EQ(text.substr(text.find(erase, second) + erase.size(), 4), "Yes\n") << text;
    EXPECT_TRUE(lastTarget->loaderEraseAll());
    EXPECT_EQ(run({"-target", "serial", "-setprop", "Erase All=no"}), "");
    EXPECT_FALSE(lastTarget->loaderEraseAll());
}

TEST_F(LoaderFrontEnd, NothingToLoadLeavesTheTargetUnconnected)
{
    int exitCode = -1;
    EXPECT_EQ(run({"-target", "serial"}, &exitCode), "");
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(lastTarget->isConnected());
    EXPECT_TRUE(lastTarget->trace.isEmpty());
}

TEST_F(LoaderFrontEnd, WordsAfterServeAreTheProgramsArguments)
{
    struct RecordingServer : ProgramServer
    {
        QStringList arguments;
        int serve(LoaderArgParse &, LoadFileInterface *, std::uint32_t, const QStringList &args) override
        {
            arguments = args;
            return 3;
        }
    } server;
    frontEnd = nullptr;
    int exitCode = -1;
    QStringList words{"-target", "serial", "-quiet", image("image.elf"), "-serve", "one", "-noverify", "two"};
    words.prepend("ambrel");
    std::vector<QByteArray> bytes;
    std::vector<const char *> argv;
    for (const QString &w : words)
        bytes.push_back(w.toLocal8Bit());
    for (const QByteArray &b : bytes)
        argv.push_back(b.constData());
    LoaderArgParse parser(out);
    parser.setProgramServer(&server);
    exitCode = parser.run(int(argv.size()), argv.data());
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(server.arguments, (QStringList{"", "one", "two"}));
    EXPECT_FALSE(parser.doVerify);
}

TEST_F(LoaderFrontEnd, LoaderPropertiesReadAsScriptsSeeThem)
{
    Loader loader(out);
    loader.setTarget("serial");
    loader.setLoadFile(image("image.elf"));
    EXPECT_EQ(loader.property("target").toString(), "");
    EXPECT_EQ(loader.property("loadFile").toString(), image("image.elf"));
    loader.setProperty("loadAddress", 0x2000u);
    EXPECT_EQ(loader.property("loadAddress").toUInt(), 0x2000u);
    try {
        loader.download();
        ADD_FAILURE() << "download before connect";
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "Target is not connected");
    }
}

TEST_F(LoaderFrontEnd, ASecondTargetDisconnectsTheFirst)
{
    Loader loader(out);
    loader.setTarget("SerialLoaderTargetInterface");
    loader.connectTarget();
    QPointer<HostMemoryTarget> first = lastTarget;
    loader.setTarget("serial");
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(lastTarget, nullptr);
    EXPECT_FALSE(lastTarget->isConnected());
    try {
        loader.setTarget("nothing");
        ADD_FAILURE();
    } catch (const HException &) {
    }
    EXPECT_FALSE(loader.hasTarget());
}

namespace {

class LoaderScripts : public LoaderFrontEnd
{
protected:
    void SetUp() override
    {
        LoaderFrontEnd::SetUp();
        frontEnd = std::make_unique<LoaderArgParse>(out);
    }
    // The error text of a failing script, empty when it ran to its end.
    std::string script(const QString &text)
    {
        try {
            EXPECT_TRUE(frontEnd->scriptSystem.runScript(text));
        } catch (const HException &e) {
            return e.message();
        }
        return std::string();
    }
};

} // namespace

TEST_F(LoaderScripts, ConsoleWritesLines)
{
    EXPECT_EQ(script("Console.WriteLine(10); Console.WriteLine('ten'); Console.WriteLine(1 == 1);"), "");
    EXPECT_EQ(output(), "10\nten\ntrue\n");
}

TEST_F(LoaderScripts, AScriptLoadsAndVerifiesThroughTheLoader)
{
    const QString program = "Loader.SetTarget('serial');"
                            "Loader.ConnectTarget();"
                            "Loader.SetLoadFile('" + image("image.elf") + "');"
                            "Loader.Download();"
                            "Console.WriteLine(Loader.Verify());"
                            "Loader.ResetTarget();"
                            "Console.WriteLine(Loader.GetProperty('target') == '');"
                            "Console.WriteLine(Loader.GetProperty('loadFile'));";
    frontEnd->loader.setQuiet(true);
    EXPECT_EQ(script(program), "");
    EXPECT_EQ(output(), "true\ntrue\n" + image("image.elf").toStdString() + "\n");
    const QByteArray expected = fileBytes(image("image.bin"));
    EXPECT_EQ(targetBytes(std::uint32_t(expected.size())), expected);
    EXPECT_TRUE(lastTarget->trace.contains("reset 0 0"));
    // Memory that differs makes Verify answer false without an error.
    const std::uint8_t zero = 0;
    lastTarget->memory.write(kFlash + 4, 1, &zero);
    EXPECT_EQ(script("Console.WriteLine(Loader.Verify());"), "");
    EXPECT_EQ(output(), "true\ntrue\n" + image("image.elf").toStdString() + "\nfalse\n");
}

TEST_F(LoaderScripts, PropertiesConvertAsTheirTypesSay)
{
    EXPECT_EQ(script("Loader.SetProperty('loadAddress', 4096);"
                     "Console.WriteLine(Loader.GetProperty('loadAddress') + 1);"
                     "Loader.SetTarget('serial');"
                     "Console.WriteLine(Loader.GetTargetProperty('loaderEraseAll'));"
                     "Loader.SetTargetProperty('loaderEraseAll', 'TRUE');"
                     "Console.WriteLine(Loader.GetTargetProperty('loaderEraseAll'));"
                     "Loader.SetTargetProperty('loaderEraseAll', 'true');"
                     "Console.WriteLine(Loader.GetTargetProperty('loaderEraseAll'));"),
              "");
    EXPECT_EQ(output(), "4097\nfalse\nfalse\ntrue\n");
    EXPECT_EQ(frontEnd->loader.loadAddress(), 4096u);
}

TEST_F(LoaderScripts, FailuresLeaveTheScriptWithTheirTexts)
{
    const struct
    {
        const char *program;
        std::string message;
    } cases[] = {
        {"Loader.GetProperty('nothing');", "unknown property: nothing"},
        {"Loader.GetTargetProperty('loaderEraseAll');", "No target selected"},
        {"Loader.SetTarget('serial'); Loader.Download();", "Target is not connected"},
        {"Loader.SetLoadFile('/nonexistent/a.elf');", "The file \"/nonexistent/a.elf\" does not exist"},
        {"throw 5;", "uncaught exception - 5"},
        {"throw new Error('bad image');", "bad image"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(script(c.program), c.message);
    }
}

TEST_F(LoaderScripts, AScriptFileGetsTheLoadFilesAsArguments)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("load.js"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("var a = Loader.GetArguments(); Console.WriteLine(a.length); Console.WriteLine(a[1]);");
    file.close();
    frontEnd->scriptFile = file.fileName();
    const char *words[] = {"ambrel", "first.elf", "second.hex"};
    EXPECT_EQ(frontEnd->run(3, words), 0);
    EXPECT_EQ(output(), "2\nsecond.hex\n");
    frontEnd->scriptFile = dir.filePath("missing.js");
    try {
        frontEnd->run(3, words);
        ADD_FAILURE();
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "cannot open script file \"" + dir.filePath("missing.js").toStdString() + "\"");
    }
}

TEST_F(LoaderScripts, TheChosenTargetsMethodsAreDefinedForScripts)
{
    const char *words[] = {"ambrel", "-target", "serial"};
    EXPECT_EQ(frontEnd->run(3, words), 0);
    EXPECT_EQ(script("Console.WriteLine(typeof TargetInterface.reset);"), "");
    EXPECT_EQ(output(), "function\n");
}
