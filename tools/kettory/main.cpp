// kettory: lists, creates, updates and unpacks package archives.

#include "foundation/FileUtil.h"
#include "foundation/PackageArchive.h"
#include "tools/common/ArgParse.h"
#include "tools/common/ToolMessages.h"
#include "tools/common/ToolIdentity.h"
#include "ui/base/ProductIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>

namespace {

enum Mode { List = 0, Create = 1, Delete = 2, Replace = 3, Extract = 4 };

int mode = List;
bool verbose = false;
QString packageName;
QString workName;
QStringList fileNames;
bool failed = false;

struct Exit
{
    int code;
};

void printProgramLines(FILE *out)
{
    std::fprintf(out, "%s Package Maintainer Release %s\n", kToolsProductName, productVersion());
    std::fprintf(out, "Copyright (c) %s\n\n", companyName());
}

void printVersion()
{
    printProgramLines(stdout);
    std::printf("Release build on %s at %s\n", __DATE__, __TIME__);
}

void printUsage()
{
    printProgramLines(stderr);
    std::fputs("Usage: kettory [options] package file...\n"
               "\n"
               "-c          create new package from files\n"
               "-d          remove files from package\n"
               "-r          replace file in package\n"
               "-t          list contents of package\n"
               "-v          verbose\n"
               "-V          show version\n",
               stderr);
}

void addDirectory(const QString &folder)
{
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const QString path = folder + "/" + entry.fileName();
        if (entry.isDir())
            addDirectory(path);
        else
            fileNames.append(path);
    }
}

class HarArgParse : public ArgParse
{
public:
    HarArgParse()
    {
        addOption("-a", &HarArgParse::setMode);
        addOption("-c", &HarArgParse::setMode);
        addOption("-d", &HarArgParse::setMode);
        addOption("-r", &HarArgParse::setMode);
        addOption("-t", &HarArgParse::setMode);
        addOption("-x", &HarArgParse::setMode);
        addOption("-V", &HarArgParse::version);
        addFlagOption("-v", &verbose);
    }

    void parse(int argc, char **argv)
    {
        if (argc < 2)
            printUsage();
        parseOptions(argc - 1, argv + 1);
    }

    void argument(const char *text) override
    {
        const QString word = QString::fromLocal8Bit(text);
        if (packageName.isEmpty()) {
            packageName = word;
            workName = word;
            return;
        }
        const QFileInfo info(word);
        if (info.isDir()) {
            addDirectory(word);
            return;
        }
        const int slash = word.lastIndexOf('/');
        const QString folder = slash < 0 ? QStringLiteral(".") : word.left(slash);
        const QString name = word.mid(slash + 1);
        // A plain name that is not on disk still names a package member (-d of a file that is
        // gone) or fails to open later (-c, -r); only wildcard patterns are looked up.
        if (info.exists() || !name.contains(QRegularExpression(QStringLiteral("[*?\\[]")))) {
            fileNames.append(folder + "/" + name);
            return;
        }
        const QDir dir(folder);
        if (!dir.exists()) {
            error() << "can't open " << folder.toLocal8Bit().constData() << std::endl;
            throw Exit{1};
        }
        const QStringList matches = dir.entryList({name}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString &match : matches)
            fileNames.append(folder + "/" + match);
    }

private:
    void setMode(const char *option, const char *)
    {
        switch (option[1]) {
        case 'c': mode = Create; break;
        case 'a':
        case 'd': mode = Delete; break;
        case 'r': mode = Replace; break;
        case 't': mode = List; break;
        case 'x': mode = Extract; break;
        }
    }
    void version(const char *, const char *) { printVersion(); }
};

QString packageFolder()
{
    return QFileInfo(packageName).absolutePath();
}

std::ostream &report()
{
    failed = true;
    return ErrorReporter::instance()->error();
}

QByteArray local(const QString &text)
{
    return text.toLocal8Bit();
}

void listPackage(const PackageArchive &archive)
{
    unsigned long total = 0;
    for (const PackageEntry &e : archive.entries()) {
        char when[64] = "";
        const std::time_t t = static_cast<std::time_t>(e.modificationTime);
        if (const std::tm *tm = std::localtime(&t))
            std::strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y", tm);
        std::printf("%s  %8lu  %s  %s\n", e.readOnly ? "ro" : "rw", static_cast<unsigned long>(e.size), when,
                    e.name.constData());
        total += e.size;
    }
    if (archive.entryCount() > 0)
        std::printf("%d Files, %lu Bytes\n", archive.entryCount(), total);
}

void extractPackage(PackageArchive &archive)
{
    for (int i = 0; i < archive.entryCount(); ++i) {
        if (!archive.extractEntry(i, QStringLiteral("tmp"))) {
            // A refused member (a name or a link that leads outside) says why.
            const QString reason = archive.message();
            if (reason.startsWith(QLatin1String("The package member")))
                report() << local(reason).constData() << std::endl;
            else
                report() << "can't open tmp/" << archive.entry(i).name.constData() << " for writing" << std::endl;
            return;
        }
    }
}

int findEntry(const PackageArchive &archive, const std::vector<bool> &deleted, const QString &name)
{
    for (int i = 0; i < archive.entryCount(); ++i) {
        if (!deleted[size_t(i)] && QString::fromLocal8Bit(archive.entry(i).name) == name)
            return i;
    }
    return -1;
}

void updatePackage(PackageArchive &input)
{
    std::vector<bool> deleted(size_t(input.entryCount()), false);
    if (mode == Delete || mode == Replace) {
        for (const QString &name : fileNames) {
            const int index = findEntry(input, deleted, name);
            if (index >= 0) {
                deleted[size_t(index)] = true;
            } else if (mode == Delete) {
                failed = true;
                std::cerr << ErrorReporter::instance()->programName() << ": warning: " << local(name).constData()
                          << " not in archive." << std::endl;
            }
        }
    }

    PackageArchive output;
    if (mode != Create) {
        for (int i = 0; i < input.entryCount(); ++i) {
            if (deleted[size_t(i)])
                continue;
            const PackageEntry &e = input.entry(i);
            output.addEntry(workName, e.name, e.offset, e.size, e.readOnly, e.modificationTime);
        }
    }
    if (mode != Delete) {
        for (const QString &name : fileNames) {
            if (!output.addFile(name, local(name))) {
                report() << "can't open " << local(name).constData() << " for reading" << std::endl;
                continue;
            }
            if (verbose)
                std::printf("adding %s\n", local(name).constData());
        }
    }
    if (failed) {
        output.close();
        return;
    }

    // The old package goes only once the complete new one has replaced it. The plain archive is a
    // temporary of our own beside the package, so no file of the user's is touched.
    QTemporaryFile work(packageFolder() + QStringLiteral("/.kettory-XXXXXX"));
    if (!work.open()) {
        report() << "can't create a work file in " << local(packageFolder()).constData() << std::endl;
        output.close();
        return;
    }
    work.close();
    const QString archiveName = work.fileName();
    if (output.write(archiveName) != PackageArchive::Ok) {
        report() << "can't write " << local(archiveName).constData() << ": " << local(output.message()).constData()
                 << std::endl;
        output.close();
        removeFile(archiveName);
        return;
    }
    output.close();
    input.close();
    if (!compressPackageFile(archiveName, packageName))
        report() << "can't write package " << local(packageName).constData() << std::endl;
    removeFile(archiveName);
}

int run(int argc, char **argv)
{
    HarArgParse parser;
    parser.parse(argc, argv);
    if (parser.reporter()->errorCount() > 0)
        failed = true;
    if (verbose)
        printVersion();
    if (packageName.isEmpty())
        return failed ? 1 : 0;

    if ((mode == List || mode == Extract) && !QFileInfo(packageName).isFile()) {
        report() << "can't open " << local(packageName).constData() << " for reading" << std::endl;
        return 1;
    }
    const bool decompressed = isPackageFile(packageName);
    QTemporaryFile inflated(packageFolder() + QStringLiteral("/.kettory-XXXXXX"));
    if (decompressed) {
        if (!inflated.open()) {
            report() << "can't create a work file in " << local(packageFolder()).constData() << std::endl;
            return 1;
        }
        inflated.close();
        workName = inflated.fileName();
        if (!uncompressPackageFile(packageName, workName)) {
            std::cerr << argv[0] << ": fatal: bad compressed data in package " << local(packageName).constData()
                      << std::endl;
            return 1;
        }
    }

    PackageArchive input;
    std::unique_ptr<QFile> file(new QFile(workName));
    if (!file->open(QIODevice::ReadOnly))
        file.reset();
    const int result = input.read(std::move(file), workName);
    if (result != PackageArchive::Ok) {
        std::cerr << argv[0] << ": fatal: "
                  << (result == PackageArchive::BadHeader ? "bad header in package " : "bad table of contents in package ")
                  << local(packageName).constData() << std::endl;
        input.close();
        if (decompressed)
            removeFile(workName);
        return 1;
    }

    switch (mode) {
    case List: listPackage(input); break;
    case Extract: extractPackage(input); break;
    default: updatePackage(input); break;
    }
    input.close();
    if (decompressed)
        removeFile(workName);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    ErrorReporter reporter(argv[0], std::cerr);
    prefixToolkitMessages(argv[0]);
    try {
        return run(argc, argv);
    } catch (const Exit &e) {
        return e.code;
    }
}
