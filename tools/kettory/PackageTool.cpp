#include "tools/kettory/PackageTool.h"

#include "foundation/FileUtil.h"
#include "foundation/PackageArchive.h"
#include "tools/common/ArgParse.h"
#include "tools/common/ToolIdentity.h"
#include "tools/common/ToolMessages.h"
#include "foundation/ProductIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>

namespace {

QByteArray local(const QString &text)
{
    return text.toLocal8Bit();
}

class HarArgParse : public ArgParse
{
public:
    explicit HarArgParse(PackageTool &tool) : m_tool(tool)
    {
        addOption("-a", &HarArgParse::setMode);
        addOption("-c", &HarArgParse::setMode);
        addOption("-d", &HarArgParse::setMode);
        addOption("-r", &HarArgParse::setMode);
        addOption("-t", &HarArgParse::setMode);
        addOption("-x", &HarArgParse::setMode);
        addOption("-V", &HarArgParse::version);
        addOption("-help", &HarArgParse::help);
        addFlagOption("-v", &tool.verbose);
    }

    void argument(const char *text) override { m_tool.addArgument(QString::fromLocal8Bit(text)); }

private:
    void setMode(const char *option, const char *)
    {
        switch (option[1]) {
        case 'c': m_tool.setMode(PackageTool::Create); break;
        case 'a':
        case 'd': m_tool.setMode(PackageTool::Delete); break;
        case 'r': m_tool.setMode(PackageTool::Replace); break;
        case 't': m_tool.setMode(PackageTool::List); break;
        case 'x': m_tool.setMode(PackageTool::Extract); break;
        }
    }
    void version(const char *, const char *) { m_tool.printVersion(); }
    void help(const char *, const char *) { m_tool.usageAsked(); }

    PackageTool &m_tool;
};

} // namespace

PackageTool::PackageTool(std::ostream &out, std::ostream &err) : m_out(out), m_err(err) {}

void PackageTool::printProgramLines(std::ostream &stream)
{
    stream << kToolsProductName << " Package Maintainer Release " << productVersion() << "\n";
    stream << "Copyright (c) " << companyName() << "\n\n";
}

void PackageTool::printVersion()
{
    printProgramLines(m_out);
    m_out << "Release build on " << __DATE__ << " at " << __TIME__ << "\n";
    m_out.flush();
}

void PackageTool::printUsage()
{
    printProgramLines(m_err);
    m_err << "Usage: kettory [options] package file...\n"
             "\n"
             "-c          create new package from files\n"
             "-d          remove files from package\n"
             "-r          replace file in package\n"
             "-t          list contents of package\n"
             "-v          verbose\n"
             "-V          show version\n"
             "-help       print this text\n";
    m_err.flush();
}

void PackageTool::usageAsked()
{
    printUsage();
    throw Stop{true};
}

void PackageTool::addDirectory(const QString &folder)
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

void PackageTool::addArgument(const QString &word)
{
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
    // A plain name that is not on disk still names a package member (-d of a file that is gone) or
    // fails to open later (-c, -r); only wildcard patterns are looked up.
    if (info.exists() || !name.contains(QRegularExpression(QStringLiteral("[*?\\[]")))) {
        fileNames.append(folder + "/" + name);
        return;
    }
    const QDir dir(folder);
    if (!dir.exists()) {
        report() << "can't open " << local(folder).constData() << std::endl;
        throw Stop{};
    }
    const QStringList matches = dir.entryList({name}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &match : matches)
        fileNames.append(folder + "/" + match);
}

bool PackageTool::parse(int count, const char *const *words)
{
    HarArgParse parser(*this);
    if (count < 2)
        printUsage();
    try {
        parser.parseOptions(count - 1, words + 1);
    } catch (const Stop &stop) {
        m_helped = stop.help;
        return false;
    }
    if (parser.reporter()->errorCount() > 0)
        m_failed = true;
    return true;
}

QString PackageTool::packageFolder() const
{
    return QFileInfo(packageName).absolutePath();
}

std::ostream &PackageTool::report()
{
    m_failed = true;
    return ErrorReporter::instance()->error();
}

std::ostream &PackageTool::programMessage(const char *kind)
{
    m_err << ErrorReporter::instance()->programName() << ": " << kind << ": ";
    return m_err;
}

void PackageTool::listPackage(const PackageArchive &archive)
{
    unsigned long total = 0;
    for (const PackageEntry &e : archive.entries()) {
        char when[64] = "";
        const std::time_t t = static_cast<std::time_t>(e.modificationTime);
        if (const std::tm *tm = std::localtime(&t))
            std::strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y", tm);
        char size[32];
        std::snprintf(size, sizeof size, "%8lu", static_cast<unsigned long>(e.size));
        m_out << (e.readOnly ? "ro" : "rw") << "  " << size << "  " << when << "  " << e.name.constData() << "\n";
        total += e.size;
    }
    if (archive.entryCount() > 0)
        m_out << archive.entryCount() << " Files, " << total << " Bytes\n";
    m_out.flush();
}

void PackageTool::extractPackage(PackageArchive &archive)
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

int PackageTool::findEntry(const PackageArchive &archive, const std::vector<bool> &deleted, const QString &name)
{
    for (int i = 0; i < archive.entryCount(); ++i) {
        if (!deleted[size_t(i)] && QString::fromLocal8Bit(archive.entry(i).name) == name)
            return i;
    }
    return -1;
}

void PackageTool::updatePackage(PackageArchive &input)
{
    std::vector<bool> deleted(size_t(input.entryCount()), false);
    if (mode == Delete || mode == Replace) {
        for (const QString &name : fileNames) {
            const int index = findEntry(input, deleted, name);
            if (index >= 0) {
                deleted[size_t(index)] = true;
            } else if (mode == Delete) {
                m_failed = true;
                programMessage("warning") << local(name).constData() << " not in archive." << std::endl;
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
                m_out << "adding " << local(name).constData() << "\n";
        }
        m_out.flush();
    }
    if (m_failed) {
        output.close();
        return;
    }

    // The old package goes only once the complete new one has replaced it.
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

int PackageTool::execute()
{
    if (verbose)
        printVersion();
    if (packageName.isEmpty())
        return m_failed ? 1 : 0;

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
            programMessage("fatal") << "bad compressed data in package " << local(packageName).constData()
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
        programMessage("fatal") << (result == PackageArchive::BadHeader ? "bad header in package "
                                                                         : "bad table of contents in package ")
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
    return m_failed ? 1 : 0;
}

int PackageTool::run(int count, const char *const *words)
{
    if (!parse(count, words))
        return m_helped ? 0 : 1;
    return execute();
}

int kettoryMain(int argc, char **argv)
{
    ErrorReporter reporter(argv[0], std::cerr);
    prefixToolkitMessages(argv[0]);
    PackageTool tool(std::cout, std::cerr);
    return tool.run(argc, argv);
}
