#include "foundation/FileUtil.h"
#include "foundation/Path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString &installFolder()
{
    static QString folder;
    return folder;
}

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

bool setTimes(const QString &name, const timespec &atime, const timespec &mtime)
{
    const timespec times[2] = {atime, mtime};
    return utimensat(AT_FDCWD, encoded(name).constData(), times, 0) == 0;
}

mode_t currentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The temporary file is renamed over the old one, which the rename alone would allow even for a
// read-only file; a file that may not be written is refused as a direct write would be (for root too).
bool mayReplace(const QString &name)
{
    const QByteArray n = encoded(name);
    struct stat st;
    if (stat(n.constData(), &st) != 0)
        return true;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(n.constData(), W_OK) == 0;
}

// A console program has nobody to ask: it writes, and reports a folder it cannot create itself.
bool answerForConsole(ConfirmQuestion question, const QString &, const QString &)
{
    return question != ConfirmQuestion::CannotCreateFolder;
}

ConfirmAsker &asker()
{
    static ConfirmAsker a = answerForConsole;
    return a;
}

void ringTerminalBell()
{
    std::fputs("\a", stderr);
    std::fflush(stderr);
}

DesktopHooks &desktopHooks()
{
    static DesktopHooks hooks;
    return hooks;
}

} // namespace

bool copyFile(const QString &source, const QString &destination)
{
    // Names from project texts may use "\" as separator.
    const QString from = nativePath(source);
    const QFileInfo src(from);
    if (!src.exists())
        return false;
    QString target = nativePath(destination);
    if (QFileInfo(target).isDir())
        target += QLatin1Char('/') + src.fileName();
    return copyFileData(from, target, 131072);
}

bool copyFileData(const QString &source, const QString &destination, int bufferSize)
{
    if (bufferSize < 1)
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    struct stat st;
    if (fstat(in.handle(), &st) != 0)
        return false;

    if (!mayReplace(destination))
        return false;
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer(bufferSize, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), bufferSize);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    in.close();
    if (!commitSaveFile(out))
        return false;
    setTimes(destination, st.st_atim, st.st_mtim);
    chmod(encoded(destination).constData(), (st.st_mode & 07777) & ~currentUmask());
    return true;
}

bool removeFile(const QString &name)
{
    const QByteArray n = encoded(nativePath(name));
    struct stat st;
    if (lstat(n.constData(), &st) != 0)
        return false;
    if (!S_ISLNK(st.st_mode) && chmod(n.constData(), (st.st_mode & 07777) | S_IWUSR) != 0)
        return false;
    return unlink(n.constData()) == 0;
}

bool setFileWritable(const QString &name, bool writable)
{
    const QByteArray n = encoded(name);
    struct stat st;
    if (stat(n.constData(), &st) != 0)
        return false;
    mode_t mode = st.st_mode & 07777;
    mode = writable ? (mode | S_IWUSR) : (mode & ~mode_t(S_IWUSR));
    return chmod(n.constData(), mode) == 0;
}

int64_t fileModificationTime(const QString &name)
{
    struct stat st;
    if (stat(encoded(name).constData(), &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_mtime);
}

bool writeFileWithTime(const QString &name, int64_t length, const char *data, bool readOnly, int64_t time)
{
    if (length < 0 || (length > 0 && !data))
        return false;
    if (!mayReplace(name))
        return false;
    if (!writeFileAtomically(name, QByteArray::fromRawData(data ? data : "", static_cast<qsizetype>(length))))
        return false;
    const timespec t = {static_cast<time_t>(time), 0};
    if (!setTimes(name, t, t))
        return false;
    if (readOnly)
        return setFileWritable(name, false);
    return true;
}

bool commitSaveFile(QSaveFile &file)
{
    if (!file.isOpen())
        return false;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeFileAtomically(const QString &name, const QByteArray &data)
{
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return commitSaveFile(file);
}

bool changeDir(const QString &folder)
{
    return QDir::setCurrent(folder);
}

bool makeDirPath(const QString &folder)
{
    const QFileInfo fi(folder);
    if (fi.exists())
        return fi.isDir();
    const QString absolute = QDir::cleanPath(fi.absoluteFilePath());
    if (QDir(absolute).isRoot())
        return false;
    QString parent = absolute.left(absolute.lastIndexOf(QLatin1Char('/')));
    if (parent.isEmpty())
        parent = QStringLiteral("/");
    if (!QFileInfo::exists(parent) && parent != absolute)
        makeDirPath(parent);
    return QDir().mkdir(absolute);
}

QString executablePath()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return QFile::decodeName(QByteArray(buffer, static_cast<int>(n)));
}

QString executableDir()
{
    return QFileInfo(executablePath()).absolutePath();
}

QString windowsDir()
{
    return QDir::rootPath();
}

QString systemDriveDir()
{
    QDir dir(windowsDir());
    while (!dir.isRoot() && dir.cdUp()) {
    }
    QString root = dir.absolutePath();
    if (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))
        root.chop(1);
    return root;
}

QString tempDir()
{
    for (const char *name : {"TMP", "TEMP", "TMPDIR"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("/tmp");
}

void initInstallDirs(const char *programFile, int levelsUp)
{
    QString program = QFile::decodeName(programFile ? programFile : "");
    if (!program.contains(QLatin1Char('/')))
        program = executablePath();
    QDir dir(QFileInfo(program).absolutePath());
    for (int i = 0; i < levelsUp && !dir.isRoot(); ++i)
        dir.setPath(QDir::cleanPath(dir.absolutePath() + QStringLiteral("/..")));
    QString folder = dir.canonicalPath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(dir.absolutePath());
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    installFolder() = folder;
}

QString installDir()
{
    return installFolder();
}

void setConfirmAsker(ConfirmAsker a)
{
    asker() = a ? std::move(a) : ConfirmAsker(answerForConsole);
}

bool confirmFileWrite(const QString &fileName, QIODevice::OpenMode mode)
{
    if (!(mode & QIODevice::WriteOnly))
        return true;
    if (QFileInfo::exists(fileName)) {
        const QString text = QStringLiteral("The file \"") + fileName + QStringLiteral("\" already exists.\n") +
                             QStringLiteral("Do you want to overwrite \"") + fileName + QStringLiteral("\"?");
        if (!asker()(ConfirmQuestion::Overwrite, QStringLiteral("Warning"), text))
            return false;
    }
    const QString folder = QFileInfo(fileName).path();
    if (!QFileInfo::exists(folder)) {
        const QString text = QStringLiteral("The directory \"") + folder +
                             QStringLiteral("\" does not exist.  Do you want to create it?");
        if (!asker()(ConfirmQuestion::CreateFolder, QStringLiteral("Directory does not exist"), text))
            return false;
        if (!makeDirPath(folder)) {
            asker()(ConfirmQuestion::CannotCreateFolder, QStringLiteral("Error"),
                    QStringLiteral("Cannot create directory \"") + folder + QStringLiteral(".\""));
            return false;
        }
    }
    return true;
}

ConfirmingFile::ConfirmingFile(const QString &name)
    : QFile(name)
{
}

bool ConfirmingFile::open(QIODevice::OpenMode mode)
{
    if (!confirmFileWrite(fileName(), mode))
        return false;
    return QFile::open(mode);
}

QString dateTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QStringLiteral("(not available)");
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    return QString::asprintf("%02d/%02d/%02d %02d:%02d", d.day(), d.month(), d.year(), t.hour(), t.minute());
}

bool isDescendantOf(const QObject *object, const QObject *ancestor)
{
    for (const QObject *o = object; o; o = o->parent()) {
        if (o == ancestor)
            return true;
    }
    return false;
}

void setDesktopHooks(DesktopHooks hooks)
{
    desktopHooks() = std::move(hooks);
}

void beep()
{
    if (desktopHooks().beep)
        desktopHooks().beep();
    else
        ringTerminalBell();
}

int wheelScrollLines()
{
    if (desktopHooks().wheelScrollLines) {
        const int lines = desktopHooks().wheelScrollLines();
        if (lines > 0)
            return lines;
    }
    return 3;
}
