#pragma once

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

class PackageArchive;

// The package tool behind kettory: lists, creates, updates and unpacks package archives. It reads a
// package in either stored form and always writes the compressed form; its work files are
// temporaries of its own beside the package, so no file of the user's is touched. Messages go
// through the process's ErrorReporter.
class PackageTool
{
public:
    enum Mode { List = 0, Create = 1, Delete = 2, Replace = 3, Extract = 4 };

    // Listings, "adding" lines and the version text go to out; the usage text and the warnings and
    // fatal messages to err (the stream of the ErrorReporter, so that all messages keep their order).
    PackageTool(std::ostream &out, std::ostream &err);

    // One run over the command line (words[0] is the program); the exit code.
    int run(int count, const char *const *words);

    // Reads the command line into the fields below; false when the run ends here (a pattern in a
    // folder that does not exist).
    bool parse(int count, const char *const *words);
    // The work of a parsed command line; the exit code.
    int execute();

    // Each non-option word in turn: the first is the package, a folder adds its files (depth first,
    // by name without regard to case), a file or a plain name is taken as folder + "/" + name, and a
    // wildcard pattern adds the files of its folder that match.
    void addArgument(const QString &word);
    void setMode(int newMode) { mode = newMode; }
    void printVersion();
    void printUsage();
    // "-help": the usage text, and the run ends there with exit code 0.
    void usageAsked();

    int mode = List;
    bool verbose = false;
    // The name the result is written to, as typed; workName is the file actually read.
    QString packageName;
    QString workName;
    QStringList fileNames;

private:
    struct Stop
    {
        bool help = false;
    };

    void printProgramLines(std::ostream &stream);
    void addDirectory(const QString &folder);
    QString packageFolder() const;
    std::ostream &report();
    std::ostream &programMessage(const char *kind);
    void listPackage(const PackageArchive &archive);
    void extractPackage(PackageArchive &archive);
    void updatePackage(PackageArchive &input);
    static int findEntry(const PackageArchive &archive, const std::vector<bool> &deleted, const QString &name);

    std::ostream &m_out;
    std::ostream &m_err;
    bool m_failed = false;
    bool m_helped = false;
};

// The program: the process's ErrorReporter and one run on the standard streams.
int kettoryMain(int argc, char **argv);
