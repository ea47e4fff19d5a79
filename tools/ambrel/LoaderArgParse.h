#pragma once

#include "tools/ambrel/ConsoleScriptSystem.h"
#include "tools/ambrel/Loader.h"
#include "tools/common/ArgParse.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

class LoadFileInterface;
class ProjectElement;
class LoaderArgParse;

// Serves a started program's debug input and output on the console ("-serve"): the front end hands
// it the program once it is loaded; it returns the program's exit code when the program exits.
class ProgramServer
{
public:
    virtual ~ProgramServer() = default;
    virtual int serve(LoaderArgParse &frontEnd, LoadFileInterface *program, std::uint32_t entryPoint,
                      const QStringList &arguments) = 0;
};

// The front end of ambrel: its options, the order of the work of one run and the usage text.
class LoaderArgParse : public ArgParse
{
public:
    // Listings and the usage text go to out.
    explicit LoaderArgParse(std::FILE *out = stdout);
    ~LoaderArgParse() override;

    // The one front end of the process, made on first use and never destroyed.
    static LoaderArgParse &instance();

    // One run over the command line (words[0] is the program); the exit code. Failures are thrown.
    int run(int count, const char *const *words);
    void runOrServe(std::uint32_t entryAddress);

    void argument(const char *text) override;

    // Installs what "-serve" serves with (null: serving fails); the caller keeps it.
    void setProgramServer(ProgramServer *server) { m_server = server; }

    void printUsage();
    // A script file run in place of the load (no option sets it): the load files become its arguments.
    QString scriptFile;

    Console console;
    Loader loader;
    ConsoleScriptSystem scriptSystem;
    bool quiet = false;
    bool verbose = false;
    bool doDownload = true;
    bool doVerify = true;
    bool help = false;
    bool doDisconnect = true;
    bool sequentialLoad = false;
    bool serve = false;
    QStringList serveArguments{QString("")};
    QStringList loadFiles;
    QString targetName;
    QString solutionFile;
    QString projectName;
    ProjectElement *project = nullptr;
    QString configurationName;
    int exitCode = 0;
    QString veskDir;

private:
    void clearFlag(const char *option, const char *);
    void setTargetOption(const char *, const char *argument);
    void listTargets(const char *, const char *);
    void setPropertyOption(const char *, const char *argument);
    void listProperties(const char *, const char *);
    void setText(const char *option, const char *argument);
    void setFileType(const char *, const char *argument);
    void setLoadAddress(const char *, const char *argument);
    void listFileTypes(const char *, const char *);
    void loadSolutionProject();
    // Downloads and verifies the current load file, as the options ask.
    void loadOne(const QString &file);
    struct LoadedFile
    {
        QString name;
        LoadFileInterface *file;
    };
    // Fails, naming the cause, when the program cannot start at the entry point: built for another
    // core than the configuration's, an entry point in erased memory outside the files (a wrong load
    // address), or memory that does not hold the program there (-nodownload).
    void checkProgramStart(const std::vector<LoadedFile> &files, std::uint32_t entry);

    // The property lists asked for after a "-solution": they show the values the project's
    // configuration gives the target, once the solution is loaded.
    void listBoundProperties();

    std::FILE *m_out;
    ProgramServer *m_server = nullptr;
    // A property or file-type list was asked for: the run ends after the lists.
    bool m_listed = false;
    int m_boundPropertyLists = 0;
};

// Parses an address as C writes numbers: 0x hexadecimal, a leading 0 octal, else decimal. None when
// the text is not such a number as a whole, or does not fit in 32 bits.
std::optional<std::uint32_t> parseLoadAddress(const char *text);

// The program: application object, shared objects and the exception handlers around one run.
int ambrelMain(int argc, char **argv);
