#include "tools/ambrel/LoaderArgParse.h"

#include "tools/ambrel/DebugIOProgramServer.h"

#include "build/ARMBuildSystem.h"
#include "debugger/core/ARMDebugger.h"
#include "debuginfo/DebugInfoMessages.h"
#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "project/ARMProjectSystem.h"
#include "project/SolutionErrors.h"
#include "tools/ambrel/TextProgressBar.h"
#include "tools/common/ErrorReporter.h"
#include "tools/common/ToolMessages.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

namespace {

void setStartMacros()
{
    const QString dir = installDir();
    MacroMap &macros = globalMacroMap();
    setMacro(macros, QStringLiteral("Platform"), QStringLiteral("arm"));
    setMacro(macros, QStringLiteral("VeskDir"), dir);
    setMacro(macros, QStringLiteral("PackagesDir"), dir);
    setMacro(macros, QStringLiteral("TargetsDir"), dir + QStringLiteral("/targets"));
    setMacro(macros, QStringLiteral("SamplesDir"), dir + QStringLiteral("/samples"));
}

void reportError(const char *program, const std::string &text)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s", program, text.c_str());
    std::fflush(stderr);
}

} // namespace

int ambrelMain(int argc, char **argv)
{
    initInstallDirs(argv[0], 1);
    QCoreApplication application(argc, argv);
    const char *program = argv[0];
    ErrorReporter reporter(program, std::cerr);
    prefixToolkitMessages(program);
    // The readers' notes on what they skip go with the diagnostics: standard output belongs to the
    // served program. "-quiet" silences them as it does the progress.
    const DebugInfoMessageScope readerMessages([](std::string_view text) {
        if (!LoaderArgParse::instance().quiet)
            std::fwrite(text.data(), 1, text.size(), stderr);
    });
    int exitCode = 1;
    // The target options among the settings: the served program's host commands follow them.
    ARMKestrunEnvironmentSettings settings;
    environmentSettings = &settings;
    kestrunEnvironmentSettings = &settings;
    try {
        settings.defineProperties();
        setStartMacros();
        ARMProjectSystem projectSystem;
        ARMBuildSystem buildSystem{QStringList()};
        setMacro(globalMacroMap(), QStringLiteral("Platform"), QStringLiteral("arm"));
        LoaderArgParse &frontEnd = LoaderArgParse::instance();
        // The debugger that serves "-serve": the Loader's target and the served program's I/O server.
        ARMDebugger debugger;
        AmbrelDebuggerHost host(frontEnd.loader);
        debugger.setHost(&host);
        setDebuggerHost(&host);
        DebugIOProgramServer programServer(debugger, host);
        frontEnd.setProgramServer(&programServer);
        struct Unpublish
        {
            LoaderArgParse &frontEnd;
            ~Unpublish()
            {
                frontEnd.setProgramServer(nullptr);
                setDebuggerHost(nullptr);
            }
        } unpublish{frontEnd};
        std::vector<const char *> words(argv, argv + argc);
        exitCode = frontEnd.run(int(words.size()), words.data());
        std::fflush(stdout);
    } catch (const SolutionLoadError &e) {
        const std::string text = e.kind == 1
            ? "load error: bad XML file - " + e.reason.toStdString() + "\n\n"
            : "load error: " + e.fileName.toStdString() + e.reason.toStdString() + "\n\n";
        reportError(program, text);
        exitCode = 1;
    } catch (const HException &e) {
        QString text = QString::fromStdString(e.message());
        richTextToConsole(text);
        reportError(program, "error: " + text.toStdString() + "\n\n");
        exitCode = 1;
    } catch (...) {
        reportError(program, "error: abnormal program termination\n");
        exitCode = 1;
    }
    kestrunEnvironmentSettings = nullptr;
    environmentSettings = nullptr;
    return exitCode;
}
