// tessick: builds a solution, one of its projects or one of its imported solutions from the command line.

#include "build/ARMBuildSetUp.h"
#include "build/ARMBuildSystem.h"
#include "build/FileStatusCache.h"
#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "foundation/PropertyValue.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"
#include "project/SolutionErrors.h"
#include "tools/common/ArgParse.h"
#include "tools/common/ToolMessages.h"
#include "tools/common/ToolIdentity.h"
#include "tools/tessick/FileQuestions.h"
#include "tools/tessick/NoOpRecord.h"
#include "tools/tessick/TessickBuilder.h"
#include "tools/common/RunRecord.h"
#include "foundation/ProductIdentity.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"

#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Exit
{
    int code;
};

// A -D definition goes into the user's global macros at once, so it stays for later builds and
// for the IDE; an empty value removes the name.
void setGlobalMacro(const QString &name, const QString &value)
{
    EnvironmentPropertyValue *stored =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::MacrosGlobalMacros) : nullptr;
    if (!stored)
        return;
    MacroMap map = macrosFromList(stored->stringListValue());
    if (value.isEmpty())
        map.remove(name);
    else
        map[name] = value;
    stored->setValue(macrosToList(map));
}

void printUsage()
{
    std::fprintf(stderr,
                 "%s tessick   Release %s\n"
                 "Copyright (c) %s\n"
                 "\n"
                 "\n"
                 "Usage: tessick [option] <project>.vzp\n"
                 "\n"
                 "  -batch              batch build\n"
                 "  -config 'name'      build in 'name' configuration\n"
                 "  -clean              remove output files as build occurs\n"
                 "  -D macro=value      set the value of a macro\n"
                 "  -echo               show command lines as they are executed\n"
                 "  -packagesdir 'name' set $(PackagesDir) to 'name'\n"
                 "  -project 'name'     build/batch build 'name' project\n"
                 "  -rebuild            always do the build step\n"
                 "  -show               show command lines but don't execute them\n"
                 "  -veskdir 'name'   set $(VeskDir) to 'name'\n"
                 "  -solution 'name'    build/batch build 'name' solution\n"
                 "  -verbose            show build information\n",
                 kToolsProductName, productVersion(), companyName());
    throw Exit{0};
}

class TessickArgParse : public ArgParse
{
public:
    TessickArgParse()
    {
        addFlagOption("-batch", &batch);
        addFlagOption("-clean", &clean);
        addArgumentOption("-config", &TessickArgParse::setText);
        addArgumentOption("-D", &TessickArgParse::defineMacro);
        addFlagOption("-echo", &echo);
        addOption("-help", &TessickArgParse::help);
        addArgumentOption("-packagesdir", &TessickArgParse::setText);
        addArgumentOption("-project", &TessickArgParse::setText);
        addFlagOption("-rebuild", &rebuild);
        addFlagOption("-show", &show);
        addArgumentOption("-solution", &TessickArgParse::setText);
        addArgumentOption("-VeskDir", &TessickArgParse::setText);
        addArgumentOption("-veskdir", &TessickArgParse::setText);
        addFlagOption("-verbose", &verbose);
    }

    void argument(const char *text) override { solutionFile = QString::fromLocal8Bit(text); }

    void parse(int argc, char **argv)
    {
        if (argc < 2)
            printUsage();
        veskDir = installDir();
        parseOptions(argc - 1, argv + 1);
        if (reporter()->errorCount() != 0)
            throw Exit{1};
        const char *problem = nullptr;
        if (!solutionName.isEmpty() && !projectName.isEmpty())
            problem = "-solution and -project are exclusive.";
        else if (solutionFile.isEmpty())
            problem = ".vzp file must be specified.";
        else if (configuration.isEmpty())
            problem = "-config must be specified.";
        if (problem) {
            error() << problem << std::endl;
            throw Exit{1};
        }
    }

    QString configuration;
    QString solutionFile;
    QString projectName;
    QString solutionName;
    QString veskDir;
    QString packagesDir;
    bool batch = false;
    bool clean = false;
    bool echo = false;
    bool show = false;
    bool rebuild = false;
    bool verbose = false;

private:
    void setText(const char *option, const char *argument)
    {
        const QString value = QString::fromLocal8Bit(argument);
        const QString name = QString::fromLatin1(option);
        if (name == "-config")
            configuration = value;
        else if (name == "-packagesdir")
            packagesDir = value;
        else if (name == "-project")
            projectName = value;
        else if (name == "-solution")
            solutionName = value;
        else
            veskDir = value;
    }

    void defineMacro(const char *, const char *argument)
    {
        const QString text = QString::fromLocal8Bit(argument);
        const int eq = text.indexOf('=');
        const QString name = eq < 0 ? text : text.left(eq);
        const QString value = eq < 0 ? QString() : text.mid(eq + 1);
        // The definition is stored again by every such run: none is repeated from a record.
        FileQuestions::spoil();
        setGlobalMacro(name, value);
    }

    void help(const char *, const char *) { printUsage(); }
};

void printChoices(const char *what, const QString &name, const QStringList &names)
{
    std::printf("can't find %s '%s' supported %ss:\n", what, name.toLocal8Bit().constData(), what);
    for (const QString &n : names)
        std::printf("%s\n", n.toLocal8Bit().constData());
    throw Exit{1};
}

// What a build that ran to its end printed, and whether it gave any command to run.
struct Outcome
{
    bool executed = true;
    std::string printed;
};

// A warning of the toolkit goes to the standard error stream, which no record repeats.
QtMessageHandler g_previousHandler = nullptr;

void messageSpoilsRecord(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    FileQuestions::spoil();
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

int run(int argc, char **argv, Outcome &outcome)
{
    g_previousHandler = qInstallMessageHandler(messageSpoilsRecord);
    initInstallDirs(argv[0], 1);
    ErrorReporter reporter(argv[0], std::cerr);
    prefixToolkitMessages(argv[0]);
    TessickArgParse parser;

    ARMKestrunEnvironmentSettings settings;
    installEnvironmentSettings(settings);
    bool settingsFailed = false;
    QObject::connect(&settings, &EnvironmentSettings::writeFailed, [&](const QString &message) {
        std::cerr << argv[0] << ": " << message.toLocal8Bit().constData() << std::endl;
        settingsFailed = true;
    });

    ARMProjectSystem projectSystem;
    ARMBuildSystem buildSystem{QStringList()};
    setUpARMBuild(buildSystem);

    parser.parse(argc, argv);
    setDirectoryMacros(parser.veskDir, parser.packagesDir);

    struct SolutionCloser
    {
        ARMProjectSystem &system;
        ~SolutionCloser() { system.closeSolution(); }
    } closer{projectSystem};
    projectSystem.openSolution(parser.solutionFile);

    BuildFlags flags = 0;
    if (parser.clean)
        flags = BuildRemoveOutputs | BuildForce | BuildNoCommands;
    if (parser.rebuild)
        flags |= BuildForce;
    if (!parser.verbose)
        flags |= BuildQuiet;
    const bool echo = parser.echo || parser.show;

    ProjectElement *element = projectSystem.root();
    if (!parser.projectName.isEmpty()) {
        element = projectSystem.findProjectByName(element, parser.projectName);
        if (!element)
            printChoices("project", parser.projectName, projectSystem.projectNames());
    }
    if (!parser.solutionName.isEmpty()) {
        const auto &solutions = projectSystem.solutionMap();
        auto it = solutions.find(parser.solutionName);
        if (it == solutions.end())
            printChoices("solution", parser.solutionName, solutions.keys());
        element = it.value();
    }
    const QStringList configurations =
        projectSystem.getConfigurationNames(element, ProjectSystem::IncludeVisible);
    if (!configurations.contains(parser.configuration))
        printChoices("configuration", parser.configuration, configurations);

    TessickBuilder builder(echo, parser.show);
    const bool setUpUnspoiled = FileQuestions::beginBuild();
    buildSystem.build(element, parser.configuration, &builder, flags, true, parser.batch);
    std::fflush(stdout);
    outcome.executed = builder.executed();
    outcome.printed = builder.printed();
    const int code = builder.failed() || buildSystem.failed || settingsFailed ? 1 : 0;
    // A build that ran its commands and succeeded is built again without running anything, as a
    // no-op build would be: when that finds nothing to do, its record answers the next no-op
    // build (a forced build always finds work).
    if (code == 0 && outcome.executed && !parser.show && !(flags & BuildForce) && setUpUnspoiled
        && FileQuestions::startCheck(builder.outputFolders())) {
        TessickBuilder check = TessickBuilder::checking();
        // Asked afresh, as by the no-op build in a process of its own.
        buildSystem.forgetDependencies();
        buildSystem.build(element, parser.configuration, &check, flags, true, parser.batch);
        outcome.executed = check.executed() || check.failed() || buildSystem.failed;
        outcome.printed = check.printed();
    }
    return code;
}

// After a build that gave no command to run, or whose check after its commands found none, and
// ended with 0: the record from which the front end (tessick) repeats it while nothing it asked
// about changes. Otherwise an older record goes.
void writeNoOpRecord(int argc, char **argv, const Outcome &outcome, int code)
{
    ReplayRecord record;
    const bool sound = FileQuestions::answers() && code == 0 && !outcome.executed;
    record.folder = workingFolder();
    const std::string path = noOpRecordPath(argc, argv, record.folder);
    if (path.empty())
        return;
    if (!sound) {
        ::unlink(path.c_str());
        return;
    }
    for (int i = 0; i < argc; ++i)
        record.arguments.emplace_back(argv[i]);
    record.environment = noOpEnvironment();
    // Written whole under another name and renamed, so that a front end never reads half of one;
    // the thousands of files of a large build go out a piece at a time as they are encoded.
    const std::string folder = path.substr(0, path.rfind('/'));
    ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return;
    constexpr size_t piece = 256 * 1024;
    std::string text = encodeReplayHead(record, noOpRecordMagic, piece + outcome.printed.size() + 4096);
    size_t length = 0;
    const auto flush = [&] {
        writeAll(fd, text);
        length += text.size();
        text.clear();
    };
    FileQuestions::forEachAnswer([&](std::string_view file, const struct stat *st) {
        appendReplayFile(text, file, st);
        if (text.size() >= piece)
            flush();
    });
    appendReplayTail(text, outcome.printed);
    flush();
    struct stat st;
    const bool whole = ::fstat(fd, &st) == 0 && size_t(st.st_size) == length;
    if (::close(fd) == 0 && whole && ::rename(temporary.c_str(), path.c_str()) == 0)
        return;
    ::unlink(temporary.c_str());
}

// The build files (dependency files, command records) the last run with this command line in this
// folder read, beside its no-op record: a no-op build answers them with a stat each. What the store
// holds only saves reading the files again, so its own reading is no question of the run.
void openBuildFileStore(int argc, char **argv)
{
    const FileQuestions::Aside aside;
    const std::string record = noOpRecordPath(argc, argv, workingFolder());
    if (record.empty())
        return;
    const size_t slash = record.rfind('/');
    const std::string store = record.substr(0, slash) + "/files" + record.substr(slash);
    BuildFileStore::open(QFile::decodeName(store.c_str()), FileQuestions::started());
}

} // namespace

int main(int argc, char **argv)
{
    try {
        Outcome outcome;
        openBuildFileStore(argc, argv);
        const int code = run(argc, argv, outcome);
        writeNoOpRecord(argc, argv, outcome, code);
        BuildFileStore::close();
        return code;
    } catch (const Exit &e) {
        std::fflush(stdout);
        return e.code;
    } catch (const SolutionLoadError &e) {
        if (e.kind == 1)
            std::fprintf(stderr, "%s: load error: bad XML file - %s\n", argv[0], e.message().toLocal8Bit().constData());
        else
            std::fprintf(stderr, "%s: load error: %s%s\n", argv[0], e.fileName.toLocal8Bit().constData(),
                         e.reason.toLocal8Bit().constData());
    } catch (const HException &e) {
        std::fprintf(stderr, "%s: error: %s\n", argv[0], e.message().c_str());
    } catch (...) {
        std::fprintf(stderr, "%s: Internal error detected\n", argv[0]);
    }
    return 1;
}
