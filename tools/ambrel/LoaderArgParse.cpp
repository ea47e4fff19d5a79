/*
 * Turns a command line into one run against an ARM target. Option handlers either store a setting
 * in the front end or act on the loader at once, and run then works from that state in a fixed
 * order: find the project, connect, reset, load the files, check that the program can start, then
 * start or serve it. The usage text, the lists and a script file end the run before those steps.
 * Bad options noted during parsing give exit code 1, while later failures leave through fail as
 * exceptions.
 */
#include "tools/ambrel/LoaderArgParse.h"
#include "tools/ambrel/LoaderText.h"

#include "build/BuildSystem.h"
#include "debuginfo/ElfArmAttributes.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/LoadFileInterface.h"
#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "project/ProjectSystem.h"
#include "target/ARMTargetInterfaceFactory.h"
#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"
#include "tools/ambrel/LoaderListings.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <ostream>

#include <unistd.h>

using loadertext::fail;
using loadertext::quoted;

namespace {

// Pads to eight digits so addresses in messages line up: 0x8000 becomes "0x00008000".
QString hexText(std::uint32_t value)
{
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

// Every item brings its own leading line break, so the result can follow a heading directly and an
// empty list adds nothing.
QString indentedLines(const QStringList &items)
{
    QString text;
    for (const QString &item : items)
        text += QStringLiteral("\n  ") + item;
    return text;
}

// Runs after the options are parsed, so a directory given with -VeskDir is used, and before any
// solution is opened. With "/opt/vesk", TargetsDir becomes "/opt/vesk/targets", while PackagesDir
// is the directory itself.
void setLocationMacros(const QString &veskDir)
{
    MacroMap &macros = globalMacroMap();
    setMacro(macros, QStringLiteral("VeskDir"), veskDir);
    setMacro(macros, QStringLiteral("PackagesDir"), veskDir);
    setMacro(macros, QStringLiteral("TargetsDir"), veskDir + QStringLiteral("/targets"));
    setMacro(macros, QStringLiteral("SamplesDir"), veskDir + QStringLiteral("/samples"));
    setMacro(macros, QStringLiteral("Platform"), QStringLiteral("arm"));
}

} // namespace

std::optional<std::uint32_t> parseLoadAddress(const char *text)
{
    const char *digits = text;
    int base = 10;
    // The prefix picks the base: "0x10" is 16, "010" is 8 and "10" is 10. In the octal case the
    // leading 0 stays in the digits, so a plain "0" still has a digit to read and gives 0.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits += 2;
    } else if (digits[0] == '0') {
        base = 8;
    }
    // Catches both an empty text and a bare "0x", which have no digits at all.
    if (*digits == '\0')
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char *p = digits; *p; ++p) {
        const char c = *p;
        // 16 is too large for every base, so a character that is no digit (a sign, a blank, a
        // suffix) is refused by the same test that refuses 8 in an octal number or "a" in a
        // decimal one.
        int digit = 16;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit >= base)
            return std::nullopt;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
        // Testing after each digit keeps the 64-bit value from ever wrapping: it is at most
        // 0xFFFFFFFF before the next step, which can then reach no more than 0xFFFFFFFFF.
        // 4294967295 passes, and 4294967296 is refused at its last digit.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return std::uint32_t(value);
}

// Binds each option to its handler. Several options share clearFlag or setText, which tell them
// apart by name, so a new option on either handler needs its own branch there. The script objects
// are defined here, before any script can run.
LoaderArgParse::LoaderArgParse(std::FILE *out) : console(out), loader(out), m_out(out)
{
    addArgumentOption("-target", &LoaderArgParse::setTargetOption);
    addOption("-listtargets", &LoaderArgParse::listTargets);
    addArgumentOption("-setprop", &LoaderArgParse::setPropertyOption);
    addOption("-listprops", &LoaderArgParse::listProperties);
    addOption("-nodownload", &LoaderArgParse::clearFlag);
    addOption("-noverify", &LoaderArgParse::clearFlag);
    addOption("-nodisconnect", &LoaderArgParse::clearFlag);
    addFlagOption("-sequentialload", &sequentialLoad);
    addFlagOption("-serve", &serve);
    addFlagOption("-quiet", &quiet);
    addFlagOption("-verbose", &verbose);
    addFlagOption("-help", &help);
    addArgumentOption("-solution", &LoaderArgParse::setText);
    addArgumentOption("-project", &LoaderArgParse::setText);
    addArgumentOption("-config", &LoaderArgParse::setText);
    addArgumentOption("-filetype", &LoaderArgParse::setFileType);
    addArgumentOption("-loadaddress", &LoaderArgParse::setLoadAddress);
    addOption("-listfiletypes", &LoaderArgParse::listFileTypes);
    addArgumentOption("-VeskDir", &LoaderArgParse::setText);
    setTargetScriptHost(&scriptSystem);
    loader.defineScriptObject(scriptSystem.context());
    console.defineScriptObject(scriptSystem.context());
}

LoaderArgParse::~LoaderArgParse()
{
    // Another front end may have registered its own script system since; only the registration
    // that points into this object is withdrawn, because scriptSystem is about to go away.
    if (targetScriptHost() == &scriptSystem)
        setTargetScriptHost(nullptr);
}

LoaderArgParse &LoaderArgParse::instance()
{
    // Held by pointer so that no destructor runs at process exit, and code running that late can
    // still reach the front end.
    static LoaderArgParse *frontEnd = new LoaderArgParse;
    return *frontEnd;
}

// The value of serve at the moment a word arrives decides where it goes. In "a.elf -serve x y",
// a.elf is a load file, while x and y are passed to the served program.
void LoaderArgParse::argument(const char *text)
{
    (serve ? serveArguments : loadFiles) << QString::fromLocal8Bit(text);
}

void LoaderArgParse::clearFlag(const char *option, const char *)
{
    // QLatin1String compares the characters; comparing the two char pointers would not. The last
    // branch stands for -nodisconnect, the one remaining option registered with this handler.
    const QLatin1String name(option);
    if (name == QLatin1String("-nodownload"))
        doDownload = false;
    else if (name == QLatin1String("-noverify"))
        doVerify = false;
    else
        doDisconnect = false;
}

// Takes effect during parsing, so options that work on the loader's target, such as -setprop,
// belong after -target on the command line.
void LoaderArgParse::setTargetOption(const char *, const char *argument)
{
    targetName = QString::fromLocal8Bit(argument);
    loader.setTarget(targetName);
}

void LoaderArgParse::listTargets(const char *, const char *)
{
    LoaderListings::listTargets(m_out);
}

void LoaderArgParse::setPropertyOption(const char *, const char *argument)
{
    LoaderListings::setProperty(loader, QString::fromLocal8Bit(argument));
}

void LoaderArgParse::listProperties(const char *, const char *)
{
    loader.target();
    m_listed = true;
    // Without a solution the list is printed at once and shows the values as they are at this
    // point among the options. With one it is only counted, because the project must be bound
    // first and its name or configuration may still follow.
    if (solutionFile.isEmpty())
        LoaderListings::listProperties(m_out, loader, targetName);
    else
        ++m_boundPropertyLists;
}

void LoaderArgParse::listBoundProperties()
{
    // A run that only lists file types has nothing pending, and must not fail for want of a
    // project or configuration.
    if (!m_boundPropertyLists)
        return;
    loadSolutionProject();
    loader.setProject(project, configurationName);
    loader.target()->bindToProject(project, configurationName);
    // The solution is opened and bound once, however many lists are waiting; counting down to zero
    // leaves none pending.
    for (; m_boundPropertyLists; --m_boundPropertyLists)
        LoaderListings::listProperties(m_out, loader, targetName);
}

void LoaderArgParse::setText(const char *option, const char *argument)
{
    const QString value = QString::fromLocal8Bit(argument);
    const QLatin1String name(option);
    // The final branch takes -VeskDir, the only other option that uses this handler.
    if (name == QLatin1String("-solution"))
        solutionFile = value;
    else if (name == QLatin1String("-project"))
        projectName = value;
    else if (name == QLatin1String("-config"))
        configurationName = value;
    else
        veskDir = value;
}

void LoaderArgParse::setFileType(const char *, const char *argument)
{
    // findFileType fails on an unknown name and otherwise gives the format's own spelling, so the
    // loader never sees the case the user typed.
    loader.setFileType(LoaderListings::findFileType(QString::fromLocal8Bit(argument)));
}

void LoaderArgParse::setLoadAddress(const char *option, const char *argument)
{
    const std::optional<std::uint32_t> address = parseLoadAddress(argument);
    // Reports the error and returns rather than throwing, so the words after it are still parsed
    // and the loader keeps the address it had.
    if (!address) {
        error() << "invalid address for option " << option << ": " << argument << std::endl;
        return;
    }
    loader.setLoadAddress(*address);
}

void LoaderArgParse::listFileTypes(const char *, const char *)
{
    m_listed = true;
    LoaderListings::listFileTypes(m_out);
}

void LoaderArgParse::printUsage()
{
    const auto &entries = ARMTargetInterfaceFactory::instance().entries();
    // A target is named by its identifier, or by its class name when the identifier is null or
    // empty, just as -listtargets prints it.
    auto shown = [](const TargetInterfaceFactory::Entry &e) {
        return QByteArray(e.identifier && *e.identifier ? e.identifier : e.className);
    };
    const QByteArray first = entries.empty() ? QByteArray("'target'") : shown(entries.front());
    QByteArray second;
    // The last example uses no solution, so it needs a target whose flag is not set: run refuses a
    // flagged one without -solution. When there is no such target the example is left out.
    for (const TargetInterfaceFactory::Entry &e : entries)
        if (!e.flag) {
            second = shown(e);
            break;
        }
    std::fputs("Ferrovane for ARM Loader - Release 1.7\n"
               "Downloads, verifies and runs programs on ARM targets\n"
               "\n"
               "Usage: ambrel [options] [files...]\n"
               "\n"
               "       ambrel [options] [files...] -serve [arguments...]\n"
               "\n"
               "Options:\n"
               "  -target 'target'        The target interface to use\n"
               "  -listtargets            List all the supported target interfaces\n"
               "  -solution 'file'        Use Kestrun solution file 'file'\n"
               "  -project 'name'         Use project 'name' contained within solution file\n"
               "  -config 'config'        Use build configuration 'config'\n"
               "  -filetype 'type'        Specify the load file type\n"
               "  -listfiletypes          List all the supported file types\n"
               "  -setprop 'prop'='val'   Set a target property 'prop' to 'val'\n"
               "  -listprops              List target properties of selected target\n"
               "  -loadaddress 'address'  Specify the address at which to load the load file\n"
               "  -noverify               Do not carry out verification of download\n"
               "  -nodownload             Do not carry out download\n"
               "  -nodisconnect           Do not disconnect target interface when finished\n"
               "  -serve                  Serve Kestrun debug I/O operations\n"
               "  -help                   Print options help\n"
               "  -verbose                Produce verbose output\n"
               "  -quiet                  Do not output any progress messages\n"
               "  -VeskDir 'directory'  Set $(VeskDir) to be 'directory'\n"
               "\n"
               "Examples\n"
               "--------\n"
               "\n",
               m_out);
    std::fprintf(m_out, "  Download a Kestrun project using target interface \"%s\":\n\n", first.constData());
    std::fprintf(m_out, "    ambrel -target %s -solution MySolution.vzp -project MyProject -config Debug\n\n",
                 first.constData());
    std::fputs("  Download MyApp.s19 using the target settings from a Kestrun project:\n\n", m_out);
    std::fprintf(m_out,
                 "    ambrel -target %s -solution MySolution.vzp -project MyProject -config Release MyApp.s19\n\n",
                 first.constData());
    if (!second.isEmpty()) {
        std::fprintf(m_out, "  Download MyApp.hex using target interface \"%s\":\n\n", second.constData());
        std::fprintf(m_out, "    ambrel -target %s MyApp.hex\n\n", second.constData());
    }
    std::fflush(m_out);
}

// Sets project and checks configurationName, or fails. The solution is opened before the names are
// checked, so that each message can list the projects or configurations to choose from.
void LoaderArgParse::loadSolutionProject()
{
    ProjectSystem *system = theProjectSystem;
    if (!system)
        fail(QStringLiteral("no solution specified (use -solution)"));
    system->openSolution(solutionFile);
    const QStringList table = system->projectNames();
    const QString projectList = QStringLiteral("\n\nProjects in ") + quoted(QFileInfo(solutionFile).fileName()) +
                                QStringLiteral(":\n") + indentedLines(table);
    if (projectName.isEmpty())
        fail(QStringLiteral("no project specified (use -project)") + projectList);
    if (!system->hasSolution())
        fail(QStringLiteral("no solution specified (use -solution)"));
    QString wanted = projectName;
    // Project names may hold irregular blanks, so they are compared in simplified form, but the
    // lookup needs the name as stored: "My Project" finds an entry written with two blanks. If
    // several entries match, the last one is used.
    for (const QString &entry : table)
        if (entry.simplified() == projectName)
            wanted = entry;
    project = system->findProjectByName(system->root(), wanted);
    if (!project)
        fail(QStringLiteral("invalid project ") + quoted(projectName) + projectList);
    const QStringList configurations = system->getConfigurationNames(project, ProjectSystem::IncludeVisible);
    const QString configurationList = QStringLiteral("\n\nBuild configurations for ") + quoted(projectName) +
                                      QStringLiteral(":\n") + indentedLines(configurations);
    if (configurationName.isEmpty())
        fail(QStringLiteral("no build configuration specified (use -config)") + configurationList);
    if (!configurations.contains(configurationName))
        fail(QStringLiteral("invalid build configuration ") + quoted(configurationName) + configurationList);
}

void LoaderArgParse::loadOne(const QString &file)
{
    // The two steps are independent. With -nodownload alone, verification still runs and compares
    // the file with what the target already holds.
    if (doDownload)
        loader.download();
    if (doVerify && !loader.verify())
        fail(QStringLiteral("Verification of ") + file + QStringLiteral(" has failed"));
}

int LoaderArgParse::run(int count, const char *const *words)
{
    exitCode = 0;
    veskDir = installDir();
    m_listed = false;
    m_boundPropertyLists = 0;
    // The reporter may already hold errors from before this run, so only a change in its count
    // marks this command line as bad.
    const int errorsBefore = reporter() ? reporter()->errorCount() : 0;
    parseOptions(count - 1, words + 1);
    // A command line with errors may not say what was meant: nothing is connected, loaded or run.
    if (reporter() && reporter()->errorCount() != errorsBefore)
        return 1;
    if (count < 2 || help) {
        // Lists deferred by -solution are still printed when help is asked for, but without
        // opening the solution, so they show the target's values as set so far.
        for (; m_boundPropertyLists; --m_boundPropertyLists)
            LoaderListings::listProperties(m_out, loader, targetName);
        printUsage();
        return exitCode;
    }
    setLocationMacros(veskDir);
    // A property or file-type list is all that is asked: nothing is connected, loaded or run.
    if (m_listed) {
        listBoundProperties();
        std::fflush(m_out);
        return exitCode;
    }
    // Comes before the target check, so a script needs no -target. It receives the load files as
    // arguments, and run itself connects and loads nothing for it.
    if (!scriptFile.isEmpty()) {
        QFile file(scriptFile);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot open script file ") + quoted(scriptFile));
        // The added line break ends the last line of a script that stops without one.
        const QString text = QString::fromLocal8Bit(file.readAll()) + QLatin1Char('\n');
        loader.setArguments(loadFiles);
        loader.setQuiet(quiet);
        loader.setVerbose(verbose);
        scriptSystem.runScript(text);
        return exitCode;
    }
    if (!loader.hasTarget())
        fail(QStringLiteral("no target interface specified (use -target)"));
    loader.setQuiet(quiet);
    loader.setVerbose(verbose);
    // A progress bar redraws itself, which suits only a terminal; output sent to a file or pipe
    // goes without it.
    loader.progressBar().setDrawBar(isatty(fileno(m_out)) != 0);
    TargetInterface *target = loader.target();
    target->defineScriptMethods(scriptSystem.context());

    if (!solutionFile.isEmpty()) {
        loadSolutionProject();
    } else {
        // A flagged target cannot be used on its own and needs a project. The factory's entry is
        // found by the target's class name, and a target with no entry is let through.
        const TargetInterfaceFactory::Entry *entry =
            ARMTargetInterfaceFactory::instance().findEntry(target->metaObject()->className());
        if (entry && entry->flag)
            fail(QStringLiteral("no solution specified (use -solution)"));
    }
    // Files named on the command line take precedence; the project's output is loaded only when
    // there are none.
    if (project && loadFiles.isEmpty() && theBuildSystem)
        loadFiles << theBuildSystem->outputFile(project, configurationName, true);
    // Returns before connecting, so a command line with nothing to load leaves the target
    // untouched.
    if (loadFiles.isEmpty())
        return exitCode;

    loader.setProject(project, configurationName);
    loader.connectTarget();
    // Sequential loading treats each file as a program of its own, with its own reset, check and
    // start. Otherwise all files are loaded after one reset and form a single program.
    if (sequentialLoad) {
        for (const QString &file : loadFiles) {
            // A file that cannot be read fails before the program started from the last one is reset.
            loader.setLoadFile(file);
            target->reset(true, true);
            target->loadLoader();
            const std::uint32_t entry = loader.loadFile()->entryPoint();
            loadOne(file);
            // The loader must be off the target before the check reads memory and before the
            // program starts; the other branch keeps the same order.
            target->unloadLoader();
            checkProgramStart({{file, loader.loadFile()}}, entry);
            runOrServe(entry);
        }
    } else {
        target->reset(true, true);
        target->loadLoader();
        std::uint32_t entry = 0;
        std::vector<LoadedFile> loaded;
        for (const QString &file : loadFiles) {
            loader.setLoadFile(file);
            // The first file on the command line supplies the entry point of the whole set, so the
            // order of the files matters.
            if (loaded.empty())
                entry = loader.loadFile()->entryPoint();
            loadOne(file);
            // checkProgramStart uses these pointers after later setLoadFile calls, so files loaded
            // earlier must still exist then.
            loaded.push_back({file, loader.loadFile()});
        }
        target->unloadLoader();
        checkProgramStart(loaded, entry);
        runOrServe(entry);
    }
    // Reached only when the run succeeds; a failure leaves by exception before this line.
    if (doDisconnect)
        loader.disconnectTarget();
    return exitCode;
}

namespace {

// Architecture names of the configurations of the classic cores, in the order of what they run.
constexpr const char *classicArchitectures[] = {"v4T", "v5T", "v5TE"};

// The index serves as a rank: a core runs code of its own rank and of lower ones. -1 marks a name
// outside the list.
int classicRank(const QString &name)
{
    for (int i = 0; i < int(std::size(classicArchitectures)); ++i)
        if (name == QLatin1String(classicArchitectures[i]))
            return i;
    return -1;
}

// Whether code built for the image's architecture runs on the configuration's.
bool architectureFits(const ElfArmAttributes &image, const QString &configuration)
{
    const bool microcontroller = configuration == QLatin1String("v7M");
    // Microcontroller and classic code never fit each other's cores. The function reads cpuArch
    // without testing it, so callers must first make sure the image states one.
    if (image.isMicrocontroller() != microcontroller)
        return false;
    if (microcontroller)
        return true;
    const int wanted = classicRank(configuration);
    // v4 is a subset of v4T, and v5TEJ's Java state is never entered by compiled code
    const unsigned arch = *image.cpuArch == 1 ? 2 : *image.cpuArch == 5 ? 4 : *image.cpuArch;
    // Subtracting 2 turns the attribute into an index of classicArchitectures. An image with 4 has
    // rank 2, so it is refused on v5T (rank 1) and accepted on v5TE (rank 2). Values below 2 are
    // ruled out first, since a negative rank would fit every core. A configuration name without a
    // rank accepts any classic image.
    return wanted < 0 || (arch >= 2 && int(arch) - 2 <= wanted);
}

} // namespace

// Runs after the files are loaded and before the start, and needs at least one file. It returns
// quietly when it has no evidence of a problem, so an odd but working setup is not blocked.
void LoaderArgParse::checkProgramStart(const std::vector<LoadedFile> &files, std::uint32_t entry)
{
    TargetInterface *target = loader.target();
    const QString architecture = target->projectProperty(QStringLiteral("arm_architecture"), false);
    for (const LoadedFile &f : files) {
        ElfDwarfFile *elf = f.file->elfDwarfFile();
        // Files without ELF data, and targets whose project gives no architecture, offer nothing
        // to compare.
        if (!elf || architecture.isEmpty())
            continue;
        const ElfArmAttributes built = ElfArmAttributes::read(elf->elfImage());
        if (!built.cpuArch || architectureFits(built, architecture))
            continue;
        QString core = target->projectProperty(QStringLiteral("arm_core_type"), false);
        core = core.isEmpty() ? architecture : core + QStringLiteral(", ") + architecture;
        fail(QStringLiteral("The program ") + quoted(f.name) + QStringLiteral(" is built for the ") +
             built.architectureName() + QStringLiteral(" architecture, which the configuration's core (") + core +
             QStringLiteral(") does not run"));
    }

    // Bit 0 of an ARM entry point selects Thumb state and is not part of the address: 0x08000101
    // starts at 0x08000100.
    const std::uint32_t start = entry & ~1u;
    const LoadedFile *holder = nullptr;
    const LoadFileSectionInterface *section = nullptr;
    for (const LoadedFile &f : files) {
        if ((section = f.file->sections().findSection(start, 1))) {
            holder = &f;
            break;
        }
    }
    TargetMemoryInterface *memory = target->memoryInterface();
    if (!holder) {
        // Code the files do not hold may start the program (a boot loader); erased memory does not.
        std::uint8_t present[4] = {};
        // Memory that cannot be read proves nothing either way, so the program is allowed to
        // start.
        try {
            memory->readBlock(start, 4, present);
        } catch (const HException &) {
            return;
        }
        if (!std::all_of(std::begin(present), std::end(present), [](std::uint8_t b) { return b == 0xFF; }))
            return;
        const LoadedFile &first = files.front();
        QString message = QStringLiteral("Nothing is loaded at the entry point ") + hexText(start) +
                          QStringLiteral(" (the memory there is erased): ") + quoted(first.name) +
                          QStringLiteral(" lies elsewhere");
        const LoadFileSections &sections = first.file->sections();
        if (!sections.main.empty()) {
            std::uint32_t low = 0xFFFFFFFFu, high = 0;
            for (const auto &s : sections.main) {
                low = std::min(low, s->address());
                // The range shown is inclusive: a section at 0x8000 of 0x100 bytes ends at 0x80FF.
                // An empty section counts as its start address, which avoids subtracting 1 from a
                // size of 0.
                high = std::max(high, s->address() + (s->size() ? s->size() - 1 : 0));
            }
            message += QStringLiteral(", at ") + hexText(low) + QStringLiteral(" to ") + hexText(high);
        }
        if (!first.file->hasAddresses())
            message += QStringLiteral("; the load address (-loadaddress) may be wrong");
        fail(message);
    }

    // Only a program that was not downloaded can be missing from the memory it starts in.
    if (doDownload || !section->data())
        return;
    const std::uint32_t offset = start - section->address();
    // Keeps the comparison inside the section. With 0x42 bytes and an entry at offset 0x40, only 2
    // bytes are compared.
    const std::uint32_t count = std::min<std::uint32_t>(4, section->size() - offset);
    std::uint8_t present[4] = {};
    // Unlike the read above, this one is not guarded, so an exception from it ends the run.
    memory->readBlock(start, count, present);
    if (std::equal(present, present + count, section->data() + offset))
        return;
    // Only the wording depends on this: the bytes already differ from the file, and erased memory
    // is reported as a missing program rather than a different one.
    const bool erased = std::all_of(present, present + count, [](std::uint8_t b) { return b == 0xFF; });
    fail(QStringLiteral("The memory at the entry point ") + hexText(start) +
         (erased ? QStringLiteral(" is erased: ") : QStringLiteral(" does not hold ")) + quoted(holder->name) +
         (erased ? QStringLiteral(" is not on the target") : QString()) +
         QStringLiteral(" (-nodownload did not download it)"));
}

void LoaderArgParse::runOrServe(std::uint32_t entryAddress)
{
    TargetInterface *target = loader.target();
    if (!serve) {
        target->goFrom(entryAddress);
        return;
    }
    // Checked only here, so without a server the files are already loaded when -serve fails.
    if (!m_server)
        fail(QStringLiteral("serving debug I/O is not available with this target"));
    // The served program's exit code becomes that of the run; with sequential loading, each
    // program replaces the code of the one before.
    exitCode = m_server->serve(*this, loader.loadFile(), loader.loadFile()->entryPoint(), serveArguments);
}
