// Target scripts of the project and the script object "TargetInterface", run through the engine.
#include "TargetTestSupport.h"

#include "target/ScriptFileCache.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryFile>

using namespace hosttarget;

namespace {

class TargetScripts : public ::testing::Test
{
protected:
    TargetScripts()
    {
        t.memory.addRegion(0x20000000, 0x1000, 0);
        log.attach(&t);
    }
    bool run(const char *program) { return targetScriptHost()->runScript(QString::fromUtf8(program), &t); }

    RecordingScriptHost host;
    HostMemoryTarget t;
    TargetLog log;
};

TEST_F(TargetScripts, MemoryMethodsReadAndWriteTheTargetsOwnMemory)
{
    ASSERT_TRUE(run("var T = TargetInterface;\n"
                    "T.pokeUint32(0x20000000, 0x11223344);\n"
                    "T.message(T.peekUint32(0x20000000));\n"
                    "T.message(T.peekByte(0x20000000));\n"
                    "T.message(T.peekUint16(0x20000002));\n"
                    "T.pokeByte(0x20000004, 0x1FF);\n"
                    "T.pokeUint16(0x20000006, 0xBEEF);\n"
                    "T.message(T.peekBytes(0x20000004, 4));\n"
                    "T.pokeBytes(0x20000010, [1, 2, 300]);\n"
                    "T.message(T.peekBytes(0x20000010, 3));\n"
                    "T.pokeMultUint16(0x20000020, [0xA1B2, 0x1234]);\n"
                    "T.message(T.peekMultUint16(0x20000020, 2));\n"
                    "T.pokeMultUint32(0x20000030, [0xFFFFFFFF, -1, 5]);\n"
                    "T.message(T.peekMultUint32(0x20000030, 3));\n"
                    "T.message(T.peekBytes(0x20000000, 0).length);\n"
                    "T.pokeBytes(0x20000040, []);\n"
                    "T.pokeWord(0x20000044, 0xCAFEF00D);\n"
                    "T.message(T.peekWord(0x20000044));\n"
                    "T.setDeviceTypeProperty('LPC2148');\n"
                    "T.eraseBytes(0x20000000, 16);\n"))
        << host.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.messages, (QStringList{"287454020", "68", "4386", "255,0,239,190", "1,2,44", "41394,4660",
                                         "4294967295,4294967295,5", "0", "3405705229"}));
    std::uint8_t b[4];
    t.readBytes(0x20000020, 4, b);
    EXPECT_EQ(b[0], 0xB2); // little-endian target
    EXPECT_EQ(b[1], 0xA1);
    t.connect();
    EXPECT_EQ(t.deviceId(), QStringLiteral("LPC2148"));
}

TEST_F(TargetScripts, RegistersCommsChannelAndHostFiles)
{
    t.registers()->reset();
    t.registers()->words[25] = 0x1000; // SVC stack pointer
    t.dccIn = {42};
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(QByteArray("\x01\xFF\x00\x7F", 4));
    file.close();
    const QByteArray program = "var T = TargetInterface;\n"
                               "T.setRegister('r0', 5); T.setRegister('r14_irq', 9); T.setRegister('nothing', 1);\n"
                               "T.message(T.getRegister('r0'));\n"
                               "T.message(T.getRegister('sp'));\n"
                               "T.message(T.getRegister('r14_irq'));\n"
                               "T.message(T.getRegister('xpsr'));\n"
                               "T.message(T.commReadWord());\n"
                               "T.commWriteWord(0x80000001);\n"
                               "T.message(T.readBinary('"
                               + file.fileName().toUtf8() + "'));\n"
                                                            "T.message(T.readBinary('/no/such/file'));\n";
    ASSERT_TRUE(run(program.constData())) << host.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.messages, (QStringList{"5", "4096", "9", "undefined", "42", "1,255,0,127", "undefined"}));
    EXPECT_EQ(t.registers()->words[0], 5u);
    EXPECT_EQ(t.registers()->words[32], 9u);
    EXPECT_EQ(t.dccOut, (std::vector<std::uint32_t>{0x80000001}));
}

TEST_F(TargetScripts, ErrorLogsTheTextAndEndsTheScript)
{
    EXPECT_FALSE(run("TargetInterface.message('before');\n"
                     "try { TargetInterface.error('bad board'); } catch (e) { TargetInterface.message('caught'); }\n"
                     "TargetInterface.message('after');\n"));
    EXPECT_EQ(log.messages, (QStringList{"before", "error: bad board"}));
    EXPECT_EQ(host.errors, QStringList{"Script Runtime Error: bad board"});
}

TEST_F(TargetScripts, TargetFailuresReachTheScriptAsItsOwnExceptions)
{
    EXPECT_TRUE(run("try { TargetInterface.peekByte(0x70000000); } catch (e) { TargetInterface.message('caught ' + e.message); }\n"
                    "try { TargetInterface.pokeBytes(0x20000000, 5); } catch (e) { TargetInterface.message(e.message); }\n"
                    "try { TargetInterface.peekMultUint32(0x20000000, 0xFFFFFFFF); } catch (e) { TargetInterface.message(e.message); }\n"));
    EXPECT_EQ(log.messages, (QStringList{"caught line 1: Memory read operation failed", "line 2: array argument expected",
                                         "line 3: Memory read operation failed: 4294967295 units requested"}));
    EXPECT_FALSE(run("TargetInterface.peekUint32(0x70000000);"));
    EXPECT_EQ(host.errors, QStringList{"Script Runtime Error: line 1: Memory read operation failed"});
    EXPECT_FALSE(run("throw 5;"));
    EXPECT_EQ(host.errors.last(), QStringLiteral("Script Runtime Error: Uncaught exception: 5"));
}

TEST_F(TargetScripts, DelayWaitsAndResetLeavesTheTargetRunning)
{
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(run("TargetInterface.delay(30); TargetInterface.reset(); TargetInterface.go();"));
    EXPECT_GE(timer.elapsed(), 30);
    EXPECT_EQ(t.trace, (QStringList{"reset 0 0", "go"}));
    EXPECT_EQ(t.targetState(), TargetInterface::Running);
}

class ProjectScripts : public ::testing::Test
{
protected:
    ProjectScripts() { log.attach(&t); }
    RecordingScriptHost host;
    ProjectFixture f;
    HostMemoryTarget t;
    TargetLog log;
};

TEST_F(ProjectScripts, UnboundOrEmptySettingsRunNothing)
{
    EXPECT_TRUE(t.executeResetScript(false));
    EXPECT_TRUE(t.executeStopScript());
    EXPECT_EQ(t.loadTargetScript(), QString());
    f.bind(t);
    for (auto op : {&TargetInterface::executeAttachScript, &TargetInterface::executeRunScript,
                    &TargetInterface::executeStopScript, &TargetInterface::executeConnectScript,
                    &TargetInterface::executeDisconnectScript})
        EXPECT_TRUE((t.*op)());
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(ProjectScripts, EachSettingRunsAfterTheTargetScriptFile)
{
    const QString script = f.write(QStringLiteral("target.js"),
                                   "function say(x) { TargetInterface.message('said ' + x); }\n");
    f.addFile(script, QStringLiteral("Target Script"));
    struct Row
    {
        const char *property;
        bool (TargetInterface::*op)();
        const char *verb;
    };
    const Row rows[] = {
        {"target_attach_script", &TargetInterface::executeAttachScript, "attach"},
        {"target_go_script", &TargetInterface::executeRunScript, "run"},
        {"target_stop_script", &TargetInterface::executeStopScript, "stop"},
        {"target_connect_script", &TargetInterface::executeConnectScript, "connect"},
        {"target_disconnect_script", &TargetInterface::executeDisconnectScript, "disconnect"},
    };
    f.bind(t);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.verb);
        log.messages.clear();
        f.set(row.property, QStringLiteral("say('%1')").arg(QLatin1String(row.verb)));
        EXPECT_TRUE((t.*row.op)());
        EXPECT_EQ(log.messages, (QStringList{QStringLiteral("Executing %1 script say('%1')").arg(QLatin1String(row.verb)),
                                             QStringLiteral("Loading target script file ") + script,
                                             QStringLiteral("said ") + QLatin1String(row.verb)}));
    }
    f.set("target_reset_script", QStringLiteral("say('reset')"));
    log.messages.clear();
    EXPECT_TRUE(t.executeResetScript(true)); // no loader: the ordinary reset script
    EXPECT_EQ(log.messages.value(0), QStringLiteral("Executing reset script say('reset')"));
    EXPECT_EQ(log.messages.value(2), QStringLiteral("said reset"));
}

TEST_F(ProjectScripts, AResetScriptFileServesWhenThereIsNoTargetScriptAndChangesAreReread)
{
    const QString script = f.write(QStringLiteral("reset.js"), "function r() { TargetInterface.message('one'); }\n");
    f.addFile(script, QStringLiteral("Reset Script"));
    f.set("target_reset_script", QStringLiteral("r()"));
    f.bind(t);
    EXPECT_TRUE(t.executeResetScript(false));
    EXPECT_EQ(log.messages.last(), QStringLiteral("one"));
    f.write(QStringLiteral("reset.js"), "function r() { TargetInterface.message('two'); }\n");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime);
    file.close();
    EXPECT_TRUE(t.executeResetScript(false));
    EXPECT_EQ(log.messages.last(), QStringLiteral("two"));
}

TEST_F(ProjectScripts, AMissingScriptFileStopsTheOperationBeforeTheScriptRuns)
{
    const QString script = f.write(QStringLiteral("gone.js"), "");
    f.addFile(script, QStringLiteral("Target Script"));
    QFile::remove(script);
    f.set("target_stop_script", QStringLiteral("TargetInterface.message('ran')"));
    f.bind(t);
    try {
        t.executeStopScript();
        ADD_FAILURE() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(QString::fromStdString(e.message()), QStringLiteral("Cannot open ") + script);
    }
    EXPECT_FALSE(log.messages.contains(QStringLiteral("ran")));
}

TEST_F(ProjectScripts, AResetFromInsideAScriptDoesNotRunTheResetScriptAgain)
{
    f.set("target_reset_script", QStringLiteral("TargetInterface.message('reset script')"));
    f.bind(t);
    EXPECT_TRUE(targetScriptHost()->runScript(QStringLiteral("TargetInterface.reset();"), &t));
    EXPECT_EQ(host.errors, QStringList{"Script Runtime Error: Script already running."});
    EXPECT_FALSE(log.messages.contains(QStringLiteral("reset script")));
    EXPECT_TRUE(t.executeResetScript(false)); // and runs again once the first script ended
    EXPECT_TRUE(log.messages.contains(QStringLiteral("reset script")));
}

TEST_F(ProjectScripts, TheLoaderResetScriptRunsOnlyForALoader)
{
    f.set("target_reset_script", QStringLiteral("TargetInterface.message('plain')"));
    f.set("target_loader_reset_script", QStringLiteral("TargetInterface.message('loader')"));
    f.bind(t);
    EXPECT_TRUE(t.executeResetScript(true)); // no loader file: the ordinary script
    EXPECT_EQ(log.messages.last(), QStringLiteral("plain"));
    f.set("arm_target_flash_loader_file_path", f.dir.filePath(QStringLiteral("loader.elf")));
    EXPECT_TRUE(t.executeResetScript(true));
    EXPECT_EQ(log.messages.mid(log.messages.size() - 2),
              (QStringList{"Executing loader reset script TargetInterface.message('loader')", "loader"}));
    EXPECT_TRUE(t.executeResetScript(false));
    EXPECT_EQ(log.messages.last(), QStringLiteral("plain"));
}

TEST(ScriptFileCache, RecordsPathTimeAndKey)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("abc");
    file.close();
    ScriptFileCache cache;
    const Path path(file.fileName());
    EXPECT_FALSE(cache.isCurrent(path, QString()));
    EXPECT_EQ(cache.text(path, QString()), QStringLiteral("abc"));
    cache.record(path, QStringLiteral("k"));
    EXPECT_TRUE(cache.isCurrent(path, QStringLiteral("k")));
    EXPECT_FALSE(cache.isCurrent(path, QStringLiteral("other")));
    EXPECT_THROW(cache.text(Path("/no/such/file.js"), QString()), HException);
}

} // namespace
