// Starting, restarting and stopping debug sessions on the simulator as the Debug menu's commands do:
// the questions with their "Don't show this dialog again" boxes, the program's arguments and working
// directory, the target log around a download, the debug terminal, what the program reports (a debug
// break, an error) and externally built hex and binary images.

#include "IdeSessionFixture.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/LoadFileInterface.h"
#include "editors/codeedit/QCodeBuffer.h"
#include "ide/actions/Actions.h"
#include "tools/testsupport/MissingTool.h"
#include "ide/windows/debug/TargetWindow.h"
#include "ide/windows/targets/TargetIOServerWindow.h"
#include "ide/windows/tools/OutputWindow.h"
#include "project/ProjectSystem.h"
#include "debugger/base/ARMRegisters.h"
#include "target/ARMTargetInterface.h"
#include "target/TargetIOServer.h"
#include "target/TargetMemoryInterface.h"
#include "target/sim/QuellinTargetInterface.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace debugstart {

void putFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's modification time set to the reference file's (the file's own without one) and the
// seconds given, to the nanosecond as the build sees it.
void touch(const QString &path, int seconds, const QString &reference = QString())
{
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(reference.isEmpty() ? path : reference).constData(), &st), 0);
    const timespec times[2] = {{st.st_mtim.tv_sec + seconds, st.st_mtim.tv_nsec},
                               {st.st_mtim.tv_sec + seconds, st.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

qint64 modifiedNs(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Presses a button of the message box the question shows, the "Don't show this dialog again" box
// ticked first when asked to, and gives the box's answer.
int answerInTheBox(QWidget *parent, const WindowQuestion &question, int buttonIndex, bool tick)
{
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto *box = qobject_cast<VeskMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        press.stop();
        EXPECT_NE(box->checkBox(), nullptr);
        if (tick && box->checkBox())
            box->checkBox()->setChecked(true);
        QTest::mouseClick(box->button(buttonIndex), Qt::LeftButton);
    });
    press.start(10);
    return showWindowQuestion(parent, question);
}

} // namespace debugstart

using namespace debugstart;

class KestrunDebugStartTest : public IdeSessionFixture
{
protected:
    bool stopped() { return mainWindow().runState() == DebuggerHost::Stopped; }
    bool idle() { return mainWindow().runState() == DebuggerHost::Idle; }
    QString solutionFolder() const { return QFileInfo(m_solution).absolutePath(); }
    QString mainFile() const { return solutionFolder() + QStringLiteral("/src/main.c"); }
    QString elf() const { return solutionFolder() + QStringLiteral("/Cortex-M3 Debug/Hello.elf"); }
    QString terminalText() { return mainWindow().debugTerminalWindow()->terminal()->outputSoFar(); }

    // The sample copied and opened, its main.c replaced when a program is given.
    void openProgram(const QByteArray &program = QByteArray())
    {
        m_solution = copySample();
        if (!program.isEmpty())
            putFile(mainFile(), program);
        openSample(m_solution);
    }

    void setProjectProperty(const char *name, const QString &value)
    {
        theProjectSystem->setPropertyValue(mainWindow().activeProject(), QString::fromLatin1(name),
                                           QStringLiteral("Common"), value);
    }

    QStringList targetLogLines(const QString &part)
    {
        QStringList lines;
        for (const QString &line : mainWindow().targetBuildLog()->allText().split(QLatin1Char('\n')))
            if (line.contains(part))
                lines << line;
        return lines;
    }

    QString m_solution;
};

// argv, the relative file the program writes and debug_break() stopping the session, over the
// breakpoint transport of the debug I/O and over the memory-poll one, which runs on by itself.
TEST_F(KestrunDebugStartTest, TheProgramGetsTheProjectsArgumentsAndFolderAndADebugBreakStopsIt)
{
    openProgram("#include <stdio.h>\n#include <debugio.h>\n"
                "int main(int argc, char **argv)\n{\n  int i;\n  FILE *f;\n"
                "  for (i = 0; i < argc; ++i)\n    printf(\"arg %d [%s]\\n\", i, argv[i]);\n"
                "  f = fopen(\"here.txt\", \"w\");\n  if (f) {\n    fputs(\"written\\n\", f);\n    fclose(f);\n  }\n"
                "  debug_break();\n  printf(\"after break\\n\");\n  return 0;\n}\n");
    VeskWindow &w = mainWindow();
    const struct
    {
        const char *name;
        const char *arguments;  // null: the default, "$(ProjectName)$(EXE)"
        const char *folder;     // null: the default, "$(ProjectDir)"
        const char *linkerOptions;
        QStringList argv;
        QString written;
    } cases[] = {
        {"defaults, breakpoint transport", nullptr, nullptr, nullptr, {"arg 0 [Hello.elf]"}, QString()},
        {"set, memory-poll transport", "$(ProjectName)  -v $(Configuration)", "run",
         "--defsym=__dbgio_request=__dbgio_request_mempoll;--undefined=__dbgio_request_mempoll",
         // Split at every blank: the configuration's name makes two.
         {"arg 0 [Hello]", "arg 1 [-v]", "arg 2 [Cortex-M3]", "arg 3 [Debug]"}, QStringLiteral("run")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.arguments)
            setProjectProperty("debug_command_arguments", QString::fromLatin1(c.arguments));
        if (c.folder) {
            setProjectProperty("debug_working_directory", QString::fromLatin1(c.folder));
            ASSERT_TRUE(QDir(solutionFolder()).mkpath(QString::fromLatin1(c.folder)));
        }
        if (c.linkerOptions)
            setProjectProperty("linker_additional_options", QString::fromLatin1(c.linkerOptions));
        ASSERT_TRUE(w.build(7)) << log().allText().toStdString();
        const QString written = solutionFolder() + QLatin1Char('/') + c.written + QStringLiteral("/here.txt");
        QFile::remove(written);

        actionTable->DebugStartActive->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
        actionTable->DebugGo->activate();
        // The break stops the program; what it wrote before is there, what follows is not.
        ASSERT_TRUE(idetest::waitUntil([&] { return stopped() || idle(); })) << "state " << w.runState();
        EXPECT_TRUE(stopped()) << terminalText().toStdString();
        QStringList argv = terminalText().split(QLatin1Char('\n')).filter(QStringLiteral("arg "));
        EXPECT_EQ(argv.join(QLatin1Char('|')).toStdString(), c.argv.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(fileBytes(written), QByteArray("written\n")) << written.toStdString();
        EXPECT_FALSE(terminalText().contains(QStringLiteral("after break")));

        actionTable->DebugGo->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return idle(); })) << "state " << w.runState() << "\n"
                                                                << terminalText().toStdString();
        EXPECT_TRUE(terminalText().contains(QStringLiteral("after break"))) << terminalText().toStdString();
    }
}

TEST_F(KestrunDebugStartTest, ATargetErrorStopsTheProgramAndIsShownInABox)
{
    openProgram("#include <stdio.h>\n#include <debugio.h>\n"
                "int main(void)\n{\n  printf(\"before\\n\");\n  debug_runtime_error(\"the sensor is gone\");\n"
                "  printf(\"after error\\n\");\n  return 0;\n}\n");
    VeskWindow &w = mainWindow();
    ASSERT_TRUE(w.build(7));
    // Reported while no session runs: nothing is asked.
    auto *server = mainWindow().findChild<TargetIOServer *>();
    if (server) {
        emit server->errorOccurred("no session");
        QCoreApplication::processEvents();
        EXPECT_TRUE(asked.isEmpty());
    }

    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); }));
    asked.clear();
    bool stoppedWhenAsked = false;
    answerer = [&](const WindowQuestion &q) {
        if (q.text.startsWith(QStringLiteral("Target error")))
            stoppedWhenAsked = theDebugger && idetest::waitUntil([&] { return stopped(); }, 10000);
        return 0;
    };
    actionTable->DebugGo->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return !asked.isEmpty(); })) << "state " << w.runState();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, WindowQuestion::Critical);
    EXPECT_EQ(asked[0].title, QStringLiteral("Kestrun for ARM"));
    EXPECT_EQ(asked[0].text, QStringLiteral("Target error: the sensor is gone"));
    EXPECT_TRUE(stoppedWhenAsked);
    EXPECT_TRUE(stopped());
    EXPECT_EQ(w.veskStatusBar()->messageKind(), VeskStatusBar::Error);
    EXPECT_EQ(w.veskStatusBar()->messageText(), QStringLiteral("the sensor is gone"));
    EXPECT_TRUE(terminalText().contains(QStringLiteral("before")));
    EXPECT_FALSE(terminalText().contains(QStringLiteral("after error")));
    w.debugStopClicked();
}

// Build Before Debug's question and Stop Debugging's, each answered once with the box ticked: the
// setting is on afterwards and the answer given stands without the question.
TEST_F(KestrunDebugStartTest, TickedQuestionsAreNotAskedAgainAndTheirAnswerStands)
{
    openProgram();
    VeskWindow &w = mainWindow();
    ASSERT_TRUE(w.build(7));
    // The open main.c takes the touched file again unasked.
    settings().value(EnvironmentSetting::TextEditorConfirmModifiedFileReload)->setValue(false);
    EnvironmentPropertyValue *buildBefore = settings().value(EnvironmentSetting::BuildBuildBeforeDebug);
    EnvironmentPropertyValue *inhibitStop = settings().value(EnvironmentSetting::BuildInhibitDebuggerStopDialog);
    ASSERT_FALSE(buildBefore->boolValue());
    ASSERT_FALSE(inhibitStop->boolValue());

    struct Press
    {
        QString title;
        int index;
    };
    QList<Press> presses;
    answerer = [&](const WindowQuestion &q) {
        for (const Press &p : std::as_const(presses))
            if (q.title == p.title) {
                EXPECT_NE(q.setting, nullptr) << q.title.toStdString();
                return answerInTheBox(&w, q, p.index, true);
            }
        return 0;
    };
    auto askedTitles = [&] {
        QStringList titles;
        for (const WindowQuestion &q : std::as_const(asked))
            titles << q.title;
        return titles;
    };

    // No, ticked: the old build is debugged, now and at the next start, without a question.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        touch(mainFile(), 2 + run, elf());
        const qint64 built = modifiedNs(elf());
        asked.clear();
        presses = {{QStringLiteral("Kestrun"), 1}};
        actionTable->DebugStartActive->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
        EXPECT_EQ(askedTitles(), run == 0 ? QStringList{"Kestrun"} : QStringList()) << run;
        EXPECT_TRUE(buildBefore->boolValue());
        EXPECT_EQ(modifiedNs(elf()), built);

        // Closing the solution while debugging: Yes, ticked, stops the session; then nothing is asked.
        asked.clear();
        presses = {{QStringLiteral("Stop Debugging?"), 0}};
        actionTable->FileCloseSolution->activate();
        EXPECT_EQ(askedTitles(), run == 0 ? QStringList{"Stop Debugging?"} : QStringList());
        EXPECT_TRUE(inhibitStop->boolValue());
        EXPECT_TRUE(idle());
        EXPECT_FALSE(theProjectSystem->hasSolution());
        openSample(m_solution);
    }

    // Yes, ticked, after the setting was turned off again: built now and at every start after.
    buildBefore->setValue(false);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        touch(mainFile(), 10 + run, elf());
        const qint64 built = modifiedNs(elf());
        asked.clear();
        presses = {{QStringLiteral("Kestrun"), 0}};
        actionTable->DebugStartActive->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
        EXPECT_EQ(askedTitles(), run == 0 ? QStringList{"Kestrun"} : QStringList());
        EXPECT_TRUE(buildBefore->boolValue());
        EXPECT_NE(modifiedNs(elf()), built);
        w.debugStopClicked();
    }
}

TEST_F(KestrunDebugStartTest, RestartResetsTheTargetOnlyWhileItsSettingIsOn)
{
    openProgram();
    VeskWindow &w = mainWindow();
    setProjectProperty("target_reset_script", QStringLiteral("TargetInterface.message(\"reset by script\")"));
    ASSERT_TRUE(w.build(7));
    for (const bool resets : {true, false}) {
        SCOPED_TRACE(resets);
        settings().value(EnvironmentSetting::DebuggerRestartResetsTarget)->setValue(resets);
        actionTable->DebugStartActive->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); }));
        const int before = int(targetLogLines(QStringLiteral("Executing reset script")).size());
        ASSERT_GT(before, 0);
        terminalText();
        // The program starts again from its entry point and runs to its end.
        actionTable->DebugRestart->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return idle(); })) << "state " << w.runState();
        EXPECT_EQ(int(targetLogLines(QStringLiteral("Executing reset script")).size()), before + (resets ? 1 : 0));
        EXPECT_TRUE(terminalText().contains(QStringLiteral("Hello from the Cortex-M3 board")));
    }
}

TEST_F(KestrunDebugStartTest, TheTargetLogIsShownOnLoadAndHiddenAfterAsTheSettingsSay)
{
    openProgram();
    VeskWindow &w = mainWindow();
    w.show();
    ASSERT_TRUE(w.build(7));
    auto *output = qobject_cast<OutputWindow *>(w.outputWindow());
    ASSERT_NE(output, nullptr);
    const struct
    {
        bool show, hide;
        bool shownAfter;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("show %1 hide %2").arg(c.show).arg(c.hide).toStdString());
        settings().value(EnvironmentSetting::DebuggingShowTargetLogOnLoad)->setValue(c.show);
        settings().value(EnvironmentSetting::DebuggingHideTargetLogOnSuccessfulLoad)->setValue(c.hide);
        // Hidden in the debug layout, on the build log's page.
        actionTable->DebugStartActive->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); }));
        w.showBuildLog();
        w.hideWindow(output);
        w.debugStopClicked();
        actionTable->DebugStartActive->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); }));
        EXPECT_EQ(output->isVisible(), c.shownAfter);
        if (c.shownAfter) {
            EXPECT_EQ(output->currentLog(), w.targetLog());
        }
        EXPECT_FALSE(targetLogLines(QStringLiteral("Download complete")).isEmpty());
        w.debugStopClicked();
    }
}

// "Environment/Show Debug Terminal" when the program writes and when it waits for input.
TEST_F(KestrunDebugStartTest, TheDebugTerminalIsShownOrFocusedAsTheSettingSays)
{
    openProgram("#include <stdio.h>\n"
                "int main(void)\n{\n  char line[40];\n  printf(\"name?\\n\");\n"
                "  if (fgets(line, sizeof line, stdin))\n    printf(\"got %s\", line);\n  return 0;\n}\n");
    VeskWindow &w = mainWindow();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(w.build(7));
    TargetIOServerWindow *terminalWindow = mainWindow().debugTerminalWindow();
    TargetIOServerTerminal *terminal = terminalWindow->terminal();
    enum Seen { Hidden, Shown, Focused };
    auto seen = [&] {
        if (!terminalWindow->isVisible())
            return Hidden;
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == terminalWindow || terminalWindow->isAncestorOf(focus)) ? Focused : Shown;
    };
    const struct
    {
        const char *setting;
        Seen onOutput, onInput;
    } cases[] = {
        {"Focus on Input and Output", Focused, Focused},
        {"Focus on Input, Show on Output", Shown, Focused},
        {"Show on Input and Output", Shown, Shown},
        {"Unchanged on Input and Output", Hidden, Hidden},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        settings().value(EnvironmentSetting::ShowDebugTerminal)->setValue(QString::fromLatin1(c.setting));
        actionTable->DebugStartActive->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); }));
        auto *server = mainWindow().findChild<TargetIOServer *>();
        ASSERT_NE(server, nullptr);
        // Out of sight, the focus in the source editor.
        w.hideWindow(terminalWindow);
        ASSERT_NE(executionEditor(), nullptr);
        executionEditor()->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(seen(), Hidden);
        QList<Seen> onOutput, onInput;
        // Heard after the main window has reacted.
        const QMetaObject::Connection output =
            QObject::connect(server, &TargetIOServer::outputUpdated, [&] { onOutput << seen(); });
        // The wait for input runs inside the program's request, after the window's reaction: what
        // is seen is taken from there, and the session stopped.
        QTimer waiting;
        QObject::connect(&waiting, &QTimer::timeout, [&] {
            if (terminal->isWaiting()) {
                waiting.stop();
                onInput << seen();
                w.debugStopClicked();
            }
        });
        waiting.start(20);
        actionTable->DebugGo->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return idle(); })) << "state " << w.runState();
        QObject::disconnect(output);
        ASSERT_FALSE(onOutput.isEmpty());
        ASSERT_EQ(onInput.size(), 1);
        EXPECT_EQ(onOutput.first(), c.onOutput);
        EXPECT_EQ(onInput.first(), c.onInput);
    }
}

namespace debugstart {

// A program made with the cross tool chain alone: a vector table, and main counting for ever.
struct ExternalImages
{
    QString elf, hex, bin;
    std::uint32_t main = 0, reset = 0;
};

ExternalImages buildExternalImages(const QString &folder)
{
    ExternalImages images;
    putFile(folder + QStringLiteral("/prog.c"),
              "volatile unsigned counter;\n"
              "int main(void)\n{\n  for (;;)\n    ++counter;\n}\n"
              "void reset_handler(void)\n{\n  main();\n}\n"
              "__attribute__((section(\".vectors\"), used)) static void *const vectors[] = {\n"
              "  (void *)0x20001000, (void *)reset_handler };\n");
    putFile(folder + QStringLiteral("/prog.ld"),
              "MEMORY { FLASH (rx) : ORIGIN = 0, LENGTH = 256K\n RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 64K }\n"
              "ENTRY(reset_handler)\n"
              "SECTIONS { .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) } > FLASH\n"
              " .bss : { *(.bss*) *(COMMON) } > RAM }\n");
    images.elf = folder + QStringLiteral("/prog.elf");
    images.hex = folder + QStringLiteral("/prog.hex");
    images.bin = folder + QStringLiteral("/prog.bin");
    const idetest::ToolOutput cc =
        idetest::runProgram(idetest::binutil("gcc"), {"-mcpu=cortex-m3", "-mthumb", "-O0", "-nostdlib", "-T",
                                                      folder + "/prog.ld", "-o", images.elf, folder + "/prog.c"});
    EXPECT_EQ(cc.exitCode, 0) << cc.err.toStdString();
    for (const auto &[format, file] : {std::pair{"ihex", images.hex}, std::pair{"binary", images.bin}}) {
        const idetest::ToolOutput copy =
            idetest::runProgram(idetest::binutil("objcopy"), {"-O", QString::fromLatin1(format), images.elf, file});
        EXPECT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    }
    for (const QString &line : idetest::runProgram(idetest::binutil("nm"), {images.elf}).out.split(QLatin1Char('\n'))) {
        if (line.endsWith(QStringLiteral(" T main")))
            images.main = line.section(QLatin1Char(' '), 0, 0).toUInt(nullptr, 16);
        if (line.endsWith(QStringLiteral(" T reset_handler")))
            images.reset = line.section(QLatin1Char(' '), 0, 0).toUInt(nullptr, 16);
    }
    return images;
}

QString writeExternalSolution(const QString &folder, const ExternalImages &images)
{
    const QString path = folder + QStringLiteral("/Images.vzp");
    const QString board =
        QStringLiteral(KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so");
    const QString arm = QStringLiteral("arm_architecture=\"v7M\" arm_core_type=\"Cortex-M3\" "
                                       "arm_target_debug_interface_type=\"ADIv5\" arm_endian=\"Little\" "
                                       "arm_simulator_memory_simulation_filename=\"%1\"")
                            .arg(board);
    putFile(path, QStringLiteral("<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"Images\" version=\"1\">\n"
                                   "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                   "  <project Name=\"HexImage\">\n"
                                   "    <configuration Name=\"Common\" project_type=\"Externally Built Executable\" "
                                   "external_build_file_name=\"%1\" %3/>\n  </project>\n"
                                   "  <project Name=\"BinImage\">\n"
                                   "    <configuration Name=\"Common\" project_type=\"Externally Built Executable\" "
                                   "external_build_file_name=\"%2\" external_load_file_type=\"bin\" "
                                   "external_load_address=\"0x0\" external_start_address=\"0x%4\" %3/>\n"
                                   "  </project>\n</solution>\n")
                        .arg(images.hex, images.bin, arm)
                        .arg(images.reset | 1, 0, 16)
                        .toUtf8());
    return path;
}

} // namespace debugstart

// Images without debug information, built outside: the hex file by its type found from the file,
// the binary one at the project's load address; each stops at main by its address, is verified and
// is opened once while unchanged.
TEST_F(KestrunDebugStartTest, ExternallyBuiltHexAndBinaryImagesAreDebuggedToMain)
{
    if (idetest::binutil("gcc").isEmpty() || idetest::binutil("objcopy").isEmpty())
        KESTRUN_MISSING_TOOL() << "arm-none-eabi-gcc or arm-none-eabi-objcopy is not installed";
    const QString folder = workPath(QStringLiteral("images"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const ExternalImages images = buildExternalImages(folder);
    ASSERT_NE(images.main, 0u);
    const QString solution = writeExternalSolution(folder, images);
    VeskWindow &w = mainWindow();
    w.openSolution(solution);
    w.setBuildConfiguration(QStringLiteral("Debug"));
    settings().value(EnvironmentSetting::DebuggerInitialBreakpoint)->setValue(QStringLiteral("0x%1").arg(images.main, 0, 16));
    QList<LoadFileInterface *> used;
    QObject::connect(&mainWindow(), &KestrunWindow::usingLoadFile, &w, [&](LoadFileInterface *image) { used << image; });
    QStringList addressQuestions;
    QString addressAnswer;
    TargetWindow::setTextAsker([&](const QString &caption, const QString &label, QString *text) {
        addressQuestions << caption + QLatin1Char('|') + label;
        *text = addressAnswer;
        return !addressAnswer.isNull();
    });
    auto pc = [&] {
        auto *arm = qobject_cast<ARMTargetInterface *>(mainWindow().connectedTarget());
        return arm ? arm->registers()->currentRegister(ARMRegisterNumber::PC) : 0u;
    };
    auto debugToMain = [&] {
        actionTable->DebugStartActive->activate();
        EXPECT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
        EXPECT_EQ(pc(), images.main);
    };
    const QByteArray bin = fileBytes(images.bin);
    ASSERT_FALSE(bin.isEmpty());
    auto flashHoldsTheImage = [&] {
        QByteArray flash(bin.size(), '\0');
        mainWindow().connectedTarget()->memoryInterface()->readBytes(
            0, std::uint32_t(flash.size()), reinterpret_cast<std::uint8_t *>(flash.data()));
        return flash == bin;
    };

    for (const char *project : {"HexImage", "BinImage"}) {
        SCOPED_TRACE(project);
        w.setActiveProject(QString::fromLatin1(project));
        used.clear();
        asked.clear();
        debugToMain();
        EXPECT_TRUE(flashHoldsTheImage());
        ASSERT_EQ(used.size(), 1);
        EXPECT_EQ(used[0]->hasAddresses(), project == std::string("HexImage"));
        EXPECT_EQ(used[0]->entryPoint(), images.reset | 1);
        w.debugStopClicked();
        // Unchanged: the same image; touched: read again.
        debugToMain();
        w.debugStopClicked();
        touch(project == std::string("HexImage") ? images.hex : images.bin, 5);
        debugToMain();
        ASSERT_EQ(used.size(), 3);
        EXPECT_EQ(used[1], used[0]);
        EXPECT_NE(used[2], used[0]);
        w.debugStopClicked();
        ASSERT_TRUE(actionTable->DebugVerifyActive->isEnabled());
        actionTable->DebugVerifyActive->activate();
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.last().title, QStringLiteral("Verify Complete"));
        EXPECT_TRUE(addressQuestions.isEmpty());
    }

    // A load address outside the board's memory: the download fails, the session ends, the next
    // start goes on as before.
    setProjectProperty("external_load_address", QStringLiteral("0x90000000"));
    w.veskStatusBar()->clearMessage();
    actionTable->DebugStartActive->activate();
    QCoreApplication::processEvents();
    EXPECT_TRUE(idle());
    EXPECT_EQ(w.veskStatusBar()->messageKind(), VeskStatusBar::Error);
    EXPECT_FALSE(targetLogLines(QStringLiteral("Download failed")).isEmpty());
    setProjectProperty("external_load_address", QStringLiteral("0"));
    debugToMain();
    EXPECT_TRUE(flashHoldsTheImage());
    w.debugStopClicked();

    // A binary image without a load address: asked at every start; cancelled, nothing starts.
    setProjectProperty("external_load_address", QString());
    w.veskStatusBar()->clearMessage();
    addressAnswer = QString();
    actionTable->DebugStartActive->activate();
    QCoreApplication::processEvents();
    EXPECT_TRUE(idle());
    EXPECT_EQ(w.veskStatusBar()->messageText(), QStringLiteral("No load address specified"));
    EXPECT_EQ(addressQuestions, QStringList{"Specify Load Address|Enter program load address:"});
    addressAnswer = QStringLiteral("0");
    debugToMain();
    EXPECT_TRUE(flashHoldsTheImage());
    EXPECT_EQ(addressQuestions.size(), 2);
    w.debugStopClicked();
    TargetWindow::setTextAsker({});
}

// The project's processor ("Target" of its property groups) against the one the target reports.
TEST_F(KestrunDebugStartTest, AnotherProcessorOnTheTargetIsDownloadedToOnlyWhenTheUserSaysSo)
{
    class OtherProcessor : public QuellinTargetInterface
    {
    public:
        bool matchesProcessor(const QString &processor) override
        {
            checked << processor;
            return processor == QLatin1String("Generic Cortex-M3");
        }
        QStringList checked;
    };
    openProgram();
    VeskWindow &w = mainWindow();
    const QString groups = workPath(QStringLiteral("groups.xml"));
    putFile(groups, "<!DOCTYPE PropertyGroups>\n<propertyGroups>\n"
                      "  <group name=\"Target\" group=\"Target Options\" short=\"Target Processor\" long=\"The processor.\""
                      " default=\"Generic Cortex-M3\">\n"
                      "    <groupEntry name=\"Generic Cortex-M3\"/>\n    <groupEntry name=\"Other Cortex-M3\"/>\n"
                      "  </group>\n</propertyGroups>\n");
    setProjectProperty("property_groups_file_path", groups);
    ASSERT_TRUE(w.build(7));
    auto *target = new OtherProcessor;
    target->setObjectName(QStringLiteral("Other Simulator"));
    targetWindow->tree()->setCurrentItem(nullptr);
    ASSERT_TRUE(targetWindow->tree()->insertObject(target));
    ASSERT_TRUE(targetWindow->selectTarget(target->objectName()));

    const struct
    {
        const char *processor;
        bool check;
        int answer;  // 0: nothing is asked
        bool debugs;
    } cases[] = {
        {"Generic Cortex-M3", true, 0, true},
        {"Other Cortex-M3", true, VeskMessageBox::No, false},
        {"Other Cortex-M3", true, VeskMessageBox::Yes, true},
        {"Other Cortex-M3", false, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.processor) + (c.check ? "" : ", unchecked") + " " + std::to_string(c.answer));
        setProjectProperty("Target", QString::fromLatin1(c.processor));
        settings().value(EnvironmentSetting::TargetEnableProcessorCheck)->setValue(c.check);
        asked.clear();
        target->checked.clear();
        answerer = [&](const WindowQuestion &) { return c.answer; };
        actionTable->DebugStartActive->activate();
        if (c.debugs) {
            ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
        } else {
            QCoreApplication::processEvents();
            EXPECT_TRUE(idle());
        }
        EXPECT_EQ(target->checked, c.check ? QStringList{QString::fromLatin1(c.processor)} : QStringList());
        if (c.answer) {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].title, QStringLiteral("Kestrun"));
            EXPECT_EQ(asked[0].text,
                      QStringLiteral("The target processor defined in the project (%1) is not the\nsame as the "
                                     "processor attached to the target interface (%2).\n\nDo you want to continue "
                                     "and download anyway?")
                          .arg(QString::fromLatin1(c.processor), target->description()));
            EXPECT_EQ(asked[0].buttons[1] & VeskMessageBox::Default, int(VeskMessageBox::Default));
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.first().text.toStdString();
        }
        w.debugStopClicked();
    }
    answerer = {};
    mainWindow().connectTargetInterface(nullptr, false, nullptr, QString());
}

// With "Target/Enable Load Avoidance" on, a start downloads only what changed since the last download;
// Reset And Debug never downloads nor counts as one.
TEST_F(KestrunDebugStartTest, LoadAvoidanceSkipsOnlyAnUnchangedProgramLastDownloaded)
{
    openProgram();
    VeskWindow &w = mainWindow();
    ASSERT_TRUE(w.build(7));
    auto downloads = [&] { return int(targetLogLines(QStringLiteral("Downloading")).size()); };
    const struct
    {
        const char *name;
        bool avoid;
        std::function<void()> before;
        VeskAction *command;
        int downloaded;
    } steps[] = {
        {"first", true, [] {}, actionTable->DebugStartActive, 1},
        {"unchanged", true, [] {}, actionTable->DebugStartActive, 0},
        {"reset and debug", true, [] {}, actionTable->DebugResetActive, 0},
        {"unchanged after reset and debug", true, [] {}, actionTable->DebugStartActive, 0},
        {"touched", true, [&] { touch(elf(), 5); }, actionTable->DebugStartActive, 1},
        {"avoidance off", false, [] {}, actionTable->DebugStartActive, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        settings().value(EnvironmentSetting::TargetEnableLoadAvoidance)->setValue(step.avoid);
        step.before();
        step.command->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
        // Each start begins a fresh target log.
        EXPECT_EQ(downloads(), step.downloaded);
        ASSERT_NE(executionEditor(), nullptr);
        EXPECT_EQ(executionEditor()->buffer().line(executionEditor()->executionLine())->text.trimmed(),
                  QStringLiteral("console_init();"));
        w.debugStopClicked();
    }
}
