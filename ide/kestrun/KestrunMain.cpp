#include "ide/kestrun/KestrunMain.h"

#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "ide/app/Splash.h"
#include "ide/base/VeskScriptSystem.h"
#include "ide/kestrun/EventLoopGuard.h"
#include "ide/kestrun/KestrunStartup.h"
#include "ide/kestrun/StartupServices.h"
#include "ide/kestrun/StartupMainWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/sourcecontrol/SourceCodeControlProviderList.h"
#include "ide/windows/tools/BuildLog.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/widgets/VeskIconFactory.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define KESTRUN_HUGE_PAGE_HEAP 1
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace {

// Set while the application object is made: a fatal message of the toolkit then means that the
// platform plug-in could not open a display.
bool makingApplication = false;

// Warnings go to standard error, without the platform plug-in's own chatter; debug output is dropped.
void reportWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg && makingApplication) {
        // In place of the toolkit's advice to reinstall and its abort.
        std::fprintf(stderr, "%s\n", noDisplayText().toLocal8Bit().constData());
        std::fflush(stderr);
        ::_exit(KestrunExitFailure);
    }
    if (type == QtDebugMsg || type == QtInfoMsg || isPlatformPluginNoise(context.category, text))
        return;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Start-up puts some ten megabytes of small objects on the heap, and the page faults of touching
// it one small page at a time cost more than building them. The heap is grown once by a reserve
// that the system may back with huge pages; nothing changes where the system offers none.
#ifdef KESTRUN_HUGE_PAGE_HEAP
bool startupHeapReserved = false;
#endif

void reserveStartupHeap()
{
#ifdef KESTRUN_HUGE_PAGE_HEAP
    constexpr std::size_t hugePage = std::size_t(2) << 20;
    constexpr std::size_t reserve = std::size_t(48) << 20;
    char *const before = static_cast<char *>(sbrk(0));
    if (before == reinterpret_cast<char *>(-1) || mallopt(M_TOP_PAD, int(reserve)) != 1)
        return;
    // Blocks below the threshold for mapped blocks come from the heap; the first that does not fit
    // its top grows it by the reserve.
    std::vector<void *> blocks;
    while (static_cast<char *>(sbrk(0)) == before && blocks.size() < 64)
        blocks.push_back(std::malloc(64 * 1024));
    char *const after = static_cast<char *>(sbrk(0));
    const auto first = (reinterpret_cast<std::uintptr_t>(before) + hugePage - 1) & ~(hugePage - 1);
    const auto last = reinterpret_cast<std::uintptr_t>(after) & ~(hugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    for (void *block : blocks)
        std::free(block);
    startupHeapReserved = true;
#endif
}

// After start-up the heap grows and shrinks by the library's usual margin again.
void endStartupHeap()
{
#ifdef KESTRUN_HUGE_PAGE_HEAP
    if (startupHeapReserved)
        mallopt(M_TOP_PAD, 128 * 1024);
    startupHeapReserved = false;
    // What start-up freed (the splash picture, files read, parsing) goes back to the system.
    malloc_trim(0);
#endif
}

// The settings start-up writes (the solution opened, the tip's date) reach the file together at
// its end, when the main window is shown, or when a step throws.
struct HeldSettingsWrites
{
    HeldSettingsWrites()
    {
        if (environmentSettings)
            environmentSettings->holdWrites();
    }
    ~HeldSettingsWrites() { release(); }
    void release()
    {
        if (environmentSettings)
            environmentSettings->releaseWrites();
    }
};

struct GuardedLog
{
    QPointer<BuildLog> log;
    ~GuardedLog() { delete log.data(); }
};

void failStartUp(const QString &title, const QString &text)
{
    std::fprintf(stderr, "kestrun: %s\n", text.toLocal8Bit().constData());
    VeskMessageBox::critical(nullptr, title, text, VeskMessageBox::Ok | VeskMessageBox::Default);
}

// Start-up from the splash screen on; any exception that escapes it is unrecoverable.
int runFromSplash(KestrunApplication &application, const QString &argument, const MainWindowFactory &makeMainWindow)
{
    auto splash = std::make_unique<Splash>(nullptr, *iconSplashPicture(), 1000, QString(), true);
    // The main window and the help system report their own windows to it while they are made.
    setStartupSplash(splash.get());

    if (EnvironmentPropertyValue *font = environmentSettings->value(EnvironmentSetting::ApplicationFont);
        font && !font->valueText().isEmpty())
        QApplication::setFont(font->fontValue(QApplication::font()));

    HeldSettingsWrites heldWrites;
    startupMessage(splash.get(), QStringLiteral("Creating Build Log..."));
    // The output window adopts the build log as a page; whichever goes first, it is deleted once.
    const GuardedLog log{new BuildLog(nullptr, "#Build_Log")};
    startupMessage(splash.get(), QStringLiteral("Creating Vesk Window..."));
    std::unique_ptr<StartupMainWindow> window = makeMainWindow(application);
    QWidget *mainWidget = window->widget();
    const StartupServices services(application, *window);
    VeskCodeEdit::registerLanguages();

    KestrunStartup startup(*window, splash.get());
    startup.createDockWindows();
    startup.createHelpAndScriptSystems();
    startup.createTargetWindow();
    if (EnvironmentPropertyValue *enabled = environmentSettings->value(EnvironmentSetting::SourceCodeControlEnabled);
        enabled && enabled->boolValue() && sourceCodeControlProviders)
        sourceCodeControlProviders->loadSourceCodeControlProvider();
    startup.loadConfigurationAndConnect();
    startup.openCommandLineFile(argument);
    startup.restoreLayout();
    startup.showTipOfTheDay(QDate::currentDate());
    startup.startingUp();
    splash.reset();
    // Its picture is 0.7 MiB decoded; the about box decodes it again if it is asked for.
    releaseEmbeddedPixmap(iconSplashPicture());

    QObject::connect(&application, &SingleApplication::messageReceived, mainWidget,
                     [w = window.get()](const QString &message) { w->handleMessage(message); });
    application.releaseMessages();

    mainWidget->show();
    QApplication::processEvents(QEventLoop::AllEvents, 100);
    window->focusCurrentEdit();
    // Once the window is on the screen: the file's sync to the disk, a wait of milliseconds on a
    // busy disk, then no longer holds up its showing.
    heldWrites.release();
    endStartupHeap();

    const int result = runGuardedEventLoop([&application] { return application.guardedExec(); },
                                           [w = window.get()](const QString &text) { w->displayError(text); });
    return result;
}

} // namespace

bool isPlatformPluginNoise(const char *category, const QString &text)
{
    // The plug-ins' categories ("qt.qpa.xcb", "qt.qpa.fonts", ...), and what the offscreen and xcb
    // plug-ins say of window operations they do not carry out.
    if (category && std::strncmp(category, "qt.qpa", 6) == 0)
        return true;
    static const char *const texts[] = {
        "This plugin does not support",
        "QXcbConnection:",
        "QXcbClipboard:",
        "qt.qpa.",
        "Qt: Session management error:",
    };
    for (const char *noise : texts)
        if (text.startsWith(QLatin1String(noise)))
            return true;
    return false;
}

QString noDisplayText()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty())
        return QStringLiteral("kestrun: needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set");
    return QStringLiteral("kestrun: needs a display, and cannot open \"%1\"").arg(display.isEmpty() ? wayland : display);
}

QString refusedArgumentText(const QString &argument)
{
    const QString reason = QFileInfo(argument).isFile() ? QStringLiteral("not a solution (.vzp) or package (.vzq)")
                                                        : QStringLiteral("not an existing file");
    return QStringLiteral("kestrun: the running instance cannot open \"%1\": %2\n"
                          "usage: kestrun [SOLUTION.vzp | PACKAGE.vzq]\n")
        .arg(argument, reason);
}

int kestrunMain(int argc, char **argv, const MainWindowFactory &makeMainWindow)
{
    reserveStartupHeap();
    qInstallMessageHandler(reportWarnings);
    initInstallDirs(argv[0], 1);
    // $(VeskDir), $(TargetsDir) and the others, before any project or templates file is read.
    setDirectoryMacros(installDir());
    makingApplication = true;
    KestrunApplication application(argc, argv);
    makingApplication = false;
    return runKestrun(application, QString::fromLocal8Bit(argv[0]),
                      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(), makeMainWindow);
}

int runKestrun(KestrunApplication &application, const QString &programPath, const QString &argument,
               const MainWindowFactory &makeMainWindow)
{
    ARMKestrunEnvironmentSettings settings;
    installEnvironmentSettings(settings);
    // A loaded provider is not given back at exit: its library stays until the process ends.
    SourceCodeControlProviderList providers;
    sourceCodeControlProviders = &providers;
    providers.readSourceCodeControlProviders(sourceCodeControlProvidersFile());

    EnvironmentPropertyValue *multiple = settings.value(EnvironmentSetting::PermitMultipleVeskInstances);
    if (!(multiple && multiple->boolValue()) && application.isRunning()) {
        switch (application.handOver(argument.isNull() ? QString() : SingleApplication::messageForArgument(argument),
                                     5000)) {
        case SingleApplication::Taken:
            return KestrunExitHandedOver;
        case SingleApplication::Refused:
            // Another window would open nothing of it: say why and end.
            std::fprintf(stderr, "%s", refusedArgumentText(argument).toLocal8Bit().constData());
            return KestrunExitFailure;
        case SingleApplication::NoAnswer:
            // An instance that does not answer is no instance: this one starts.
            break;
        }
    }
    application.initialize();
    VeskIconFactory iconFactory;
    VeskIconFactory::installDefaultFactory(&iconFactory);
    installWidgetStyle(programPath);

    GUIBuilder builder;
    setGUIBuilder(&builder);
    if (!builder.load(installDir() + QStringLiteral("/bin/vesk.xml"))) {
        failStartUp(QStringLiteral("Critical"), QString::fromLatin1(cantFindConfigurationMessage));
        setGUIBuilder(nullptr);
        VeskIconFactory::installDefaultFactory(nullptr);
        return KestrunExitFailure;
    }

    int result = KestrunExitFailure;
    try {
        result = runFromSplash(application, argument, makeMainWindow);
    } catch (...) {
        std::fprintf(stderr, "kestrun: Internal error detected\n");
        VeskMessageBox::critical(nullptr, QStringLiteral("Unrecoverable failure"),
                                 QStringLiteral("Internal error detected"),
                                 VeskMessageBox::Ok | VeskMessageBox::Default);
        result = KestrunExitFailure;
    }
    GUIBuilder::clearRegistry();
    setGUIBuilder(nullptr);
    VeskIconFactory::installDefaultFactory(nullptr);
    return result;
}
