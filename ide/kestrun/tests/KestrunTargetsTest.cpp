// The targets window in the IDE: its commands connect through the main window, which keeps its
// target by a guarded pointer; a target that fails to connect stays named but unconnected, the
// connected one cannot be deleted, a lost connection disconnects, and load files are downloaded
// and verified on the simulator.

#include "IdeSessionFixture.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "ide/windows/debug/LocalsWindow.h"
#include "ide/windows/debug/TargetWindow.h"
#include "ide/windows/targets/TargetSessionControls.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/JavaScriptConsoleWindow.h"
#include "ide/windows/tools/OutputWindow.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "target/ARMTargetInterface.h"
#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"
#include "target/jtag/parallel/tests/SimulatedService.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include <cstring>

#include <gtest/gtest.h>

class KestrunTargetsTest : public IdeSessionFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(IdeSessionFixture::SetUp());
        openSample(copySample());
    }
    QString questions() const
    {
        QStringList texts;
        for (const WindowQuestion &q : asked)
            texts << q.text;
        return texts.join(QLatin1Char('\n'));
    }
    QAction *action(const char *name) { return mainWindow().findChild<QAction *>(QString::fromLatin1(name)); }
};

TEST_F(KestrunTargetsTest, ConnectAndDisconnectFromTheTargetsWindow)
{
    ASSERT_NE(targetWindow, nullptr);
    ASSERT_TRUE(targetWindow->selectTarget(QStringLiteral("ARM Simulator")));
    TargetInterface *sim = targetWindow->selectedTarget();
    ASSERT_NE(sim, nullptr);
    ASSERT_NE(action("TargetConnectSelected"), nullptr);
    action("TargetConnectSelected")->trigger();
    ASSERT_EQ(mainWindow().connectedTarget(), sim) << questions().toStdString();
    EXPECT_TRUE(sim->isConnected());
    EXPECT_TRUE(action("TargetDisconnectConnected")->isEnabled());
    EXPECT_TRUE(targetWindow->tree()->itemOf(sim)->font(0).bold());

    asked.clear();
    targetWindow->tree()->del();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().text, QStringLiteral("Cannot delete a target interface while connected"));
    EXPECT_EQ(targetWindow->selectedTarget(), sim);

    action("TargetDisconnectConnected")->trigger();
    EXPECT_FALSE(sim->isConnected());
    EXPECT_FALSE(action("TargetDisconnectConnected")->isEnabled());
    EXPECT_FALSE(targetWindow->tree()->itemOf(sim)->font(0).bold());
}

TEST_F(KestrunTargetsTest, ATargetThatFailsToConnectStaysTheMainWindowsTargetUnconnected)
{
    // No adapter library here: the J-Link cannot connect.
    targetWindow->tree()->setCurrentItem(nullptr);
    QObject *jlink = TargetWindow::createObject("SeggerJLINKTargetInterface", nullptr);
    ASSERT_NE(jlink, nullptr);
    ASSERT_TRUE(targetWindow->tree()->insertObject(jlink));
    const QString name = jlink->objectName();
    ASSERT_TRUE(targetWindow->selectTarget(name));
    asked.clear();
    action("TargetConnectSelected")->trigger();
    EXPECT_FALSE(qobject_cast<TargetInterface *>(jlink)->isConnected());
    // Still named in the status bar, though nothing is connected; why, the target log keeps.
    const QString shown = mainWindow().veskStatusBar()->messageText();
    EXPECT_EQ(mainWindow().veskStatusBar()->messageKind(), VeskStatusBar::Error);
    BuildLogItem *logged = mainWindow().targetBuildLog()->lastEntry();
    ASSERT_NE(logged, nullptr);
    EXPECT_EQ(logged->title(), shown);
    EXPECT_EQ(logged->level(), int(DiagnosticData::Error));
    EXPECT_EQ(mainWindow().connectedTarget(), jlink);
    EXPECT_FALSE(mainWindow().isTargetConnected());
    auto *pane = mainWindow().findChild<TextIconLabel *>(QStringLiteral("run-state-pane"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->segmentText(1), QLatin1Char(' ') + name + QLatin1Char(' '));
    EXPECT_FALSE(action("TargetDisconnectConnected")->isEnabled());
    EXPECT_TRUE(action("TargetConnectSelected")->isEnabled());

    // The failed one can be deleted, and the main window lets go of it; the simulator still connects.
    asked.clear();
    targetWindow->tree()->del();
    EXPECT_EQ(targetWindow->tree()->findObject(QLatin1Char('/') + name), nullptr);
    EXPECT_EQ(mainWindow().connectedTarget(), nullptr);
    ASSERT_TRUE(targetWindow->selectTarget(QStringLiteral("ARM Simulator")));
    action("TargetConnectSelected")->trigger();
    EXPECT_EQ(mainWindow().connectedTarget(), targetWindow->selectedTarget());
    action("TargetDisconnectConnected")->trigger();
}

TEST_F(KestrunTargetsTest, ALostConnectionDisconnectsAndShowsTheTargetLog)
{
    ASSERT_TRUE(targetWindow->selectTarget(QStringLiteral("ARM Simulator")));
    TargetInterface *sim = targetWindow->selectedTarget();
    action("TargetConnectSelected")->trigger();
    ASSERT_TRUE(sim->isConnected());
    TargetSessionControls *controls = TargetSessionControls::of(&mainWindow());
    ASSERT_NE(controls, nullptr);
    EXPECT_FALSE(controls->interruptActions().isEmpty());

    auto *output = qobject_cast<OutputWindow *>(mainWindow().outputWindow());
    ASSERT_NE(output, nullptr);
    mainWindow().showBuildLog();
    mainWindow().connectionLost(QStringLiteral("Target connection has been lost"));
    EXPECT_FALSE(sim->isConnected());
    EXPECT_TRUE(controls->interruptActions().isEmpty());
    EXPECT_FALSE(action("TargetDisconnectConnected")->isEnabled());
    EXPECT_EQ(output->currentLog(), mainWindow().targetLog());
    BuildLogItem *last = mainWindow().targetBuildLog()->lastEntry();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->title(), QStringLiteral("Target connection has been lost"));
    EXPECT_EQ(last->level(), int(DiagnosticData::Error));
}

TEST_F(KestrunTargetsTest, ConnectingDiscardsTheConsolesScriptContext)
{
    auto *console = mainWindow().findChild<JavaScriptConsoleWindow *>();
    ASSERT_NE(console, nullptr);
    QTest::keyClicks(console, QStringLiteral("kept = 1"));
    QTest::keyClick(console, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return console->isInputActive() && console->hasContext(); }, 60000));
    ASSERT_TRUE(targetWindow->selectTarget(QStringLiteral("ARM Simulator")));
    action("TargetConnectSelected")->trigger();
    EXPECT_FALSE(console->hasContext());
    action("TargetDisconnectConnected")->trigger();
}

TEST_F(KestrunTargetsTest, StoppingDebugDisconnectsOnlyWithAutoDisconnect)
{
    ASSERT_TRUE(targetWindow->selectTarget(QStringLiteral("ARM Simulator")));
    TargetInterface *sim = targetWindow->selectedTarget();
    for (const char *setting : {"No", "Yes"}) {
        SCOPED_TRACE(setting);
        environmentSettings->value(EnvironmentSetting::TargetAutoDisconnect)->setValue(setting);
        action("TargetConnectSelected")->trigger();
        ASSERT_TRUE(sim->isConnected());
        mainWindow().debugStopClicked();
        EXPECT_EQ(sim->isConnected(), !std::strcmp(setting, "No"));
    }
    environmentSettings->value(EnvironmentSetting::TargetAutoDisconnect)->setValue("No");
}

TEST_F(KestrunTargetsTest, TheTargetsWindowDownloadsAndVerifiesALoadFileOnTheSimulator)
{
    ASSERT_TRUE(targetWindow->selectTarget(QStringLiteral("ARM Simulator")));
    TargetInterface *sim = targetWindow->selectedTarget();
    action("TargetConnectSelected")->trigger();
    ASSERT_TRUE(sim->isConnected());
    const QString file = workPath(QStringLiteral("image.bin"));
    auto write = [&](const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // A vector table (stack, reset at 8) and Thumb "b ." over and over: the program the download
    // starts loops where it stands. The core takes its vectors at the reset before the download,
    // so memory holds them already.
    QByteArray bytes = QByteArray("\x00\x10\x00\x20\x09\x00\x00\x00", 8) + QByteArray("\xFE\xE7").repeated(124);
    write(bytes);
    sim->memoryInterface()->writeBytes(0, std::uint32_t(bytes.size()), reinterpret_cast<const std::uint8_t *>(bytes.constData()));
    QStringList addresses;
    TargetWindow::setTextAsker([&](const QString &caption, const QString &, QString *text) {
        addresses << caption;
        *text = QStringLiteral("0");
        return true;
    });
    TargetWindow::setFileAsker([&](const QString &, const QString &) { return file; });
    std::vector<std::unique_ptr<QMenu>> menus;
    auto entry = [&](const QString &submenu, const QString &text) -> QAction * {
        QMenu *menu = menus.emplace_back(std::make_unique<QMenu>()).get();
        targetWindow->addContextMenuItems(menu, sim);
        for (QAction *a : menu->actions())
            if (a->menu() && a->text() == submenu)
                for (QAction *e : a->menu()->actions())
                    if (e->text() == text)
                        return e;
        return nullptr;
    };

    asked.clear();
    QAction *download = entry(QStringLiteral("&Download File"), QStringLiteral("Download Binary File"));
    ASSERT_NE(download, nullptr);
    // The simulator runs inside go(): it is stopped from the event loop it turns (asked again and
    // again, since the download and its verification may outlast any one moment on a slow machine).
    auto *arm = qobject_cast<ARMTargetInterface *>(sim);
    ASSERT_NE(arm, nullptr);
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, arm, [arm] { arm->stop(false); });
    stopper.start(100);
    download->trigger();
    stopper.stop();
    EXPECT_EQ(addresses, QStringList{"Specify Load Address"});
    // Verified after the download without a word; the program runs.
    EXPECT_TRUE(asked.isEmpty()) << questions().toStdString();
    EXPECT_TRUE(mainWindow().targetBuildLog()->allText().contains(QStringLiteral("Verifying")))
        << mainWindow().targetBuildLog()->allText().toStdString();
    QByteArray memory(bytes.size(), '\0');
    sim->memoryInterface()->readBytes(0, std::uint32_t(memory.size()),
                                      reinterpret_cast<std::uint8_t *>(memory.data()));
    EXPECT_EQ(memory, bytes);

    // Verify says so. A binary image without a project goes where the user says, asked each time.
    entry(QStringLiteral("&Verify File"), QStringLiteral("Verify Binary File"))->trigger();
    ASSERT_EQ(asked.size(), 1) << questions().toStdString();
    EXPECT_EQ(asked[0].title, QStringLiteral("Verify Complete"));
    EXPECT_EQ(asked[0].text, QStringLiteral("Verifier has found no errors."));
    EXPECT_EQ(addresses.size(), 2);

    // A changed file is read again and differs; No shows no comparison.
    bytes[100] = char(bytes[100] ^ 0x5A);
    bytes.append("tail");
    write(bytes);
    asked.clear();
    answerer = [](const WindowQuestion &q) { return q.title == QLatin1String("Verify Failed") ? int(VeskMessageBox::No) : 0; };
    entry(QStringLiteral("&Verify File"), QStringLiteral("Verify Binary File"))->trigger();
    answerer = {};
    ASSERT_EQ(asked.size(), 1) << questions().toStdString();
    EXPECT_EQ(asked[0].title, QStringLiteral("Verify Failed"));
    EXPECT_EQ(asked[0].text, QStringLiteral("Verifier has found errors.<p>Do you want to compare the differences?"));
    EXPECT_EQ(addresses.size(), 3);

    TargetWindow::setTextAsker({});
    TargetWindow::setFileAsker({});
    action("TargetDisconnectConnected")->trigger();
}

namespace {

// The project's loader for the board behind a JTAG adapter: the Cortex-M3 board's RAM loader.
bool nameRamLoader(const QString &solution)
{
    QFile f(solution);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray text = f.readAll();
    const QByteArray type = "arm_target_debug_interface_type=\"ADIv5\"";
    if (!text.contains(type))
        return false;
    text.replace(type, type + " arm_target_flash_loader_file_path=\"$(TargetsDir)/Generic_CortexM3/RAMLoader.elf\""
                              " arm_target_flash_loader_type=\"RAM Loader\"");
    f.resize(0);
    f.write(text);
    return true;
}

// A process-wide environment value for the life of the object.
class Variable
{
public:
    Variable(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_saved = qgetenv(name);
        qputenv(name, value);
    }
    ~Variable()
    {
        if (m_had)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_saved;
};

} // namespace

TEST_F(KestrunTargetsTest, JTAGTargetsConnectOverTheirModelsDownloadAndStopAtMain)
{
    const QByteArray board = "cm3:" KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so";
    // The fake USB device tree with a plain FT2232, a JTAGkey and a Linvor of the fourth generation;
    // the J-Link's folder holding the stand-in library.
    QTemporaryDir usb, jlinkFolder;
    for (const char *device : {"1-1", "1-2", "1-4"})
        ASSERT_TRUE(QDir().mkpath(usb.filePath(QLatin1String(device))));
    for (const auto &[file, text] : {std::pair{"1-1/idVendor", "0403"}, std::pair{"1-1/idProduct", "6010"},
                                     std::pair{"1-2/idVendor", "0403"}, std::pair{"1-2/idProduct", "cff8"},
                                     std::pair{"1-4/idVendor", "131b"}, std::pair{"1-4/idProduct", "0004"},
                                     std::pair{"1-4/serial", "LINVOR4"}}) {
        QFile f(usb.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ASSERT_TRUE(QFile::link(QStringLiteral(KESTRUN_FAKE_JLINK), jlinkFolder.filePath(QStringLiteral("JLinkARM.dll"))));
    Variable devices("KESTRUN_USB_DEVICES", usb.path().toLocal8Bit());
    Variable driver("KESTRUN_FTDI_DRIVER", KESTRUN_FTDI_MODEL_LIBRARY);
    Variable ftdiModel("KESTRUN_FTDI_MODEL", board);
    Variable jtagkeyModel("KESTRUN_FTDI_MODEL_ALSO", "0403:cff8");
    Variable jlinkModel("KESTRUN_JLINK_MODEL", board);
    Variable usbDriver("KESTRUN_USB_DRIVER", KESTRUN_LINVOR_MODEL_LIBRARY);
    Variable linvorModel("KESTRUN_LINVOR_MODEL", board);
    Variable firmware("KESTRUN_LINVOR_FIRMWARE", "2.8");
    // The parallel port's service over its simulated port, run as its own process, once for each
    // cable's wiring.
    SimulatedService parallel(QStringLiteral("cm3"), QStringLiteral("0:4"));
    ASSERT_TRUE(parallel.ok()) << parallel.process.readAllStandardError().toStdString();
    SimulatedService parallel14(QStringLiteral("cm3"), QStringLiteral("0:4"), {QStringLiteral("--cable"), QStringLiteral("14")});
    ASSERT_TRUE(parallel14.ok()) << parallel14.process.readAllStandardError().toStdString();
    Variable socket("KESTRUN_WENDRIK_SOCKET", parallel.socket().toLocal8Bit());

    const struct
    {
        const char *className;
        // The modelled board's wiring or the library's folder, as the adapter tests give them.
        QList<std::pair<const char *, QString>> properties;
        SimulatedService *service = nullptr; // the parallel port's, when not the 20-pin cable's
    } families[] = {
        {"GenericFT2232TargetInterface",
         {{"outputValue", QStringLiteral("0x0308")}, {"outputDirection", QStringLiteral("0x030B")},
          {"trstMask", QStringLiteral("0x0100")}}},
        // The board's reset lines are push-pull on the JTAGkey's pins for them.
        {"AmontecJTAGkeyTargetInterface",
         {{"trstOpenDrain", QStringLiteral("false")}, {"srstOpenDrain", QStringLiteral("false")}}},
        {"SeggerJLINKTargetInterface", {{"DLLFileName", jlinkFolder.path()}}},
        {"ARMUSBLinvorTargetInterface", {}},
        {"ARM20PinWigglerTargetInterface", {}},
        {"ARM14PinWigglerTargetInterface", {}, &parallel14},
    };

    VeskWindow &w = mainWindow();
    const QString solution = copySample(QStringLiteral("jtag"));
    ASSERT_TRUE(nameRamLoader(solution));
    openSample(solution);
    ASSERT_TRUE(w.build(7));
    const QString elf = QFileInfo(solution).absolutePath() + QStringLiteral("/Cortex-M3 Debug/Hello.elf");
    const QString bin = workPath(QStringLiteral("jtag.bin"));
    ASSERT_EQ(idetest::runProgram(idetest::binutil("objcopy"), {QStringLiteral("-O"), QStringLiteral("binary"), elf, bin})
                  .exitCode,
              0);
    QFile image(bin);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray expected = image.readAll();
    ASSERT_GT(expected.size(), 1024);

    // A breakpoint in report() with a count of 2: the core halts at each call, the program goes on
    // past the first ("checksum") and stops at the second ("length", the greeting's 30 characters).
    const QString reportFile = QFileInfo(solution).absolutePath() + QStringLiteral("/src/report.cpp");
    int reportLine = 0;
    {
        QFile source(reportFile);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = source.readAll().split('\n');
        for (int i = 0; i < lines.size() && !reportLine; ++i)
            if (lines[i].trimmed() == "reporter.line(what, value);")
                reportLine = i + 1;
    }
    ASSERT_GT(reportLine, 0);
    ASSERT_NE(breakpointWindow, nullptr);
    newCountedBreakpoint(reportFile, reportLine, 2);
    auto *locals = qobject_cast<LocalsWindow *>(dock("LocalsWindow"));
    ASSERT_NE(locals, nullptr);
    w.showWindow(locals, true);

    for (const auto &family : families) {
        SCOPED_TRACE(family.className);
        QObject *made = TargetWindow::createObject(family.className, nullptr);
        ASSERT_NE(made, nullptr);
        auto *target = qobject_cast<TargetInterface *>(made);
        target->setObjectName(QStringLiteral("Modelled ") + QString::fromLatin1(family.className));
        for (const auto &[name, value] : family.properties)
            ASSERT_TRUE(target->setProperty(name, value)) << name;
        qputenv("KESTRUN_WENDRIK_SOCKET", (family.service ? family.service : &parallel)->socket().toLocal8Bit());
        targetWindow->tree()->setCurrentItem(nullptr);
        ASSERT_TRUE(targetWindow->tree()->insertObject(target));
        ASSERT_TRUE(targetWindow->selectTarget(target->objectName()));
        asked.clear();
        action("TargetConnectSelected")->trigger();
        ASSERT_EQ(mainWindow().connectedTarget(), target) << questions().toStdString();
        ASSERT_TRUE(target->isConnected()) << questions().toStdString();
        // The status bar's target pane: the target's description (the identified device) on its name.
        auto *pane = w.findChild<TextIconLabel *>(QStringLiteral("run-state-pane"));
        ASSERT_NE(pane, nullptr);
        const QString device = target->description();
        EXPECT_EQ(device, target->deviceId());
        EXPECT_EQ(pane->segmentText(1), device.isEmpty() ? QLatin1Char(' ') + target->objectName() + QLatin1Char(' ')
                                                         : QLatin1Char(' ') + device + QStringLiteral(" on ") +
                                                               target->objectName() + QLatin1Char(' '));
        if (std::strcmp(family.className, "GenericFT2232TargetInterface") == 0) {
            EXPECT_EQ(device, QStringLiteral("Cortex-M3 (ADIv5 JTAG-DP)"));
        }

        actionTable->DebugStartActive->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == DebuggerHost::Stopped; }, 120000))
            << "state " << w.runState() << "\n" << questions().toStdString();
        CodeEdit *edit = executionEditor();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->path().fileName(), QStringLiteral("main.c"));
        EXPECT_EQ(edit->buffer().line(edit->executionLine())->text.trimmed(), QStringLiteral("console_init();"));

        // The board's flash holds the image as objcopy makes it.
        QByteArray flash(expected.size(), '\0');
        target->memoryInterface()->readBytes(0, std::uint32_t(flash.size()), reinterpret_cast<std::uint8_t *>(flash.data()));
        EXPECT_EQ(flash, expected);

        actionTable->DebugStepOver->activate();
        EXPECT_TRUE(idetest::waitUntil(
            [&] {
                return w.runState() == DebuggerHost::Stopped && edit->executionLine() >= 0 &&
                       edit->buffer().line(edit->executionLine())->text.contains("printf");
            },
            60000));
        actionTable->DebugGo->activate();
        EXPECT_TRUE(idetest::waitUntil(
            [&] {
                CodeEdit *e = executionEditor();
                return w.runState() == DebuggerHost::Stopped && e && e->path().fileName() == QLatin1String("report.cpp");
            },
            60000)) << "state " << w.runState();
        if (CodeEdit *e = executionEditor()) {
            EXPECT_EQ(e->executionLine() + 1, reportLine);
        }
        EXPECT_EQ(locals->valueOf(QStringLiteral("value")).toStdString(), "30");
        w.debugStopClicked();
        action("TargetDisconnectConnected")->trigger();
        EXPECT_FALSE(target->isConnected());
        // Still the main window's target, no longer identified.
        EXPECT_EQ(pane->segmentText(1), QLatin1Char(' ') + target->objectName() + QLatin1Char(' '));
        // The next family starts from a board with nothing of this program's run.
        targetWindow->tree()->setCurrentItem(targetWindow->tree()->itemOf(target));
        asked.clear();
        targetWindow->tree()->del();
    }
}

// Unconnected, the status bar's target pane names the target a start connects; opening another
// solution (which disconnects) leaves it so.
TEST_F(KestrunTargetsTest, ThePaneNamesTheSelectedTargetAfterAnotherSolutionIsOpened)
{
    auto *pane = mainWindow().findChild<TextIconLabel *>(QStringLiteral("run-state-pane"));
    ASSERT_NE(pane, nullptr);
    targetWindow->tree()->setCurrentItem(nullptr);
    EXPECT_EQ(pane->segmentText(1), QStringLiteral(" Disconnected "));
    ASSERT_TRUE(targetWindow->selectTarget(QStringLiteral("ARM Simulator")));
    EXPECT_EQ(pane->segmentText(1), QStringLiteral(" ARM Simulator "));
    openSample(copySample(QStringLiteral("b")));
    EXPECT_EQ(pane->segmentText(1), QStringLiteral(" ARM Simulator "));
    // Connected, then disconnected by the next solution.
    action("TargetConnectSelected")->trigger();
    ASSERT_TRUE(mainWindow().isTargetConnected());
    openSample(copySample(QStringLiteral("c")));
    EXPECT_FALSE(mainWindow().isTargetConnected());
    EXPECT_EQ(pane->segmentText(1), QStringLiteral(" ARM Simulator "));
}
