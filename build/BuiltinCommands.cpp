#include "build/BuildSystem.h"

#include "foundation/FileUtil.h"
#include "foundation/Path.h"

#include <QFileInfo>

namespace {

// Tool names the steps may give bare; they live in the installation's bin folder.
bool isSuiteTool(const QString &program)
{
    return program == QLatin1String("vostra") || program == QLatin1String("orvith");
}

bool tooFewArguments(const QStringList &arguments, int needed, QString &error)
{
    if (arguments.size() >= needed)
        return false;
    const bool copyWithSource = arguments.first() == QLatin1String("cp") && arguments.size() == 2;
    error = arguments.first()
        + (copyWithSource ? QStringLiteral(": missing destination file operand after '%1'").arg(arguments.at(1))
                          : QStringLiteral(": missing operand"));
    return true;
}

} // namespace

QString absolutePath(const QString &directory, const QString &path)
{
    if (QFileInfo(path).isRelative())
        return directory + QLatin1Char('/') + path;
    return path;
}

void copyCommand(const QString &workingDirectory, const QString &source,
                 const QString &destination, QString &error)
{
    const QString from = absolutePath(workingDirectory, source);
    const QString to = absolutePath(workingDirectory, destination);
    // A folder receives the file under its own name: that file is the one replaced.
    const QString replaced =
        QFileInfo(to).isDir() ? to + QLatin1Char('/') + QFileInfo(from).fileName() : to;
    // A file copied onto itself is already there; removing it first would lose it.
    const QString canonical = QFileInfo(from).canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(replaced).canonicalFilePath())
        return;
    removeFile(replaced);
    if (!copyFile(from, to))
        error = QStringLiteral("cp failed: can't copy \"%1\" to \"%2\"").arg(from, to);
}

void chmodCommand(const QString &workingDirectory, bool writable, const QString &path,
                  QString &error)
{
    const QString file = absolutePath(workingDirectory, path);
    if (!setFileWritable(file, writable))
        error = QStringLiteral("chmod failed: can't make \"%1\" writable").arg(file);
}

void rmCommand(const QString &workingDirectory, const QString &path, QString &error)
{
    const QString file = absolutePath(workingDirectory, path);
    if (!QFileInfo::exists(file) || !removeFile(file))
        error = QStringLiteral("rm failed: can't remove \"%1\" writable").arg(file);
}

bool BuildSystem::runInternalCommand(const QString &workingDirectory, QStringList &arguments,
                                     QString &error)
{
    if (arguments.isEmpty())
        return false;
    const QString &program = arguments.first();
    if (program == QLatin1String("cp")) {
        if (!tooFewArguments(arguments, 3, error))
            copyCommand(workingDirectory, arguments.at(1), arguments.at(2), error);
        return true;
    }
    if (program == QLatin1String("chmod")) {
        if (!tooFewArguments(arguments, 3, error))
            chmodCommand(workingDirectory, arguments.at(1) == QLatin1String("+w"), arguments.at(2),
                         error);
        return true;
    }
    if (program == QLatin1String("rm")) {
        if (!tooFewArguments(arguments, 2, error))
            rmCommand(workingDirectory, arguments.at(1), error);
        return true;
    }
    if (isSuiteTool(program))
        arguments[0] = installDir() + QStringLiteral("/bin/") + program;
    return false;
}

bool BuildSystem::exportCommand(const QString &, const QStringList &arguments, QString &out)
{
    out.clear();
    if (arguments.isEmpty())
        return false;
    const QString &program = arguments.first();
    // The script is POSIX sh: the copy and remove lines use the shell's own tools, forced like the
    // built-in commands (a protected destination is replaced).
    if (program == QLatin1String("cp") && arguments.size() >= 3) {
        out = QStringLiteral("cp -f ") + shellQuote(nativePath(arguments.at(1))) + QLatin1Char(' ')
            + shellQuote(nativePath(arguments.at(2)));
        return true;
    }
    if (program == QLatin1String("rm") && arguments.size() >= 2) {
        out = QStringLiteral("rm -f ") + shellQuote(nativePath(arguments.at(1)));
        return true;
    }
    if (isSuiteTool(program)) {
        out = QString();
        return true;
    }
    return false;
}
