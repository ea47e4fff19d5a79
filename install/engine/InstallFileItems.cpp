#include "install/engine/InstallFileItems.h"

#include "install/engine/InstallCore.h"
#include "install/engine/InstallMacros.h"
#include "install/engine/InstallOverwrite.h"
#include "install/engine/InstallSystem.h"

#include "foundation/FileUtil.h"
#include "foundation/Path.h"
#include "foundation/ProductIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int atLeastTwo(qint64 steps)
{
    return int(std::clamp<qint64>(steps, 2, INT_MAX));
}

int progressValue(qint64 value)
{
    return int(std::min<qint64>(value, INT_MAX));
}

void listFiles(const QString &root, const QString &folder, QStringList &files, QHash<QString, qint64> &sizes)
{
    const QFileInfoList entries =
        // Files whose names start with a dot belong to the layout as much as any other.
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            const qsizetype before = files.size();
            listFiles(root, entry.absoluteFilePath(), files, sizes);
            // An empty folder of the layout is an entry of its own ("name/"), so it is made and removed too.
            if (files.size() == before)
                files.append(entry.absoluteFilePath().mid(root.size() + 1) + QLatin1Char('/'));
        } else {
            files.append(entry.absoluteFilePath().mid(root.size() + 1));
            sizes.insert(files.last(), entry.isSymLink() ? 0 : entry.size());
        }
    }
}

// Every entry under folder by its path relative to it, as the layout's listing names them: a folder
// with its "/" (links are entries, never followed).
void listPresent(const QByteArray &folder, const QString &relative, QSet<QString> &present)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        const QByteArray path = folder + '/' + name;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status;
            isFolder = ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        const QString child = relative + QFile::decodeName(name);
        if (isFolder) {
            present.insert(child + QLatin1Char('/'));
            listPresent(path, child + QLatin1Char('/'), present);
        } else {
            present.insert(child);
        }
    }
    ::closedir(dir);
}

QSet<QString> presentEntries(const QString &folder)
{
    QSet<QString> present;
    listPresent(QFile::encodeName(folder), QString(), present);
    return present;
}

bool isFolderEntry(const QString &file)
{
    return file.endsWith(QLatin1Char('/'));
}

bool isRootFolder(const QString &folder)
{
    return QDir(folder).isRoot();
}

// The kept folders in the form the removals compare: absolute and clean.
QSet<QString> cleanKeptFolders()
{
    QSet<QString> kept;
    for (const QString &folder : keptFolders())
        kept.insert(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    return kept;
}

// Deletes the emptied folders from folder upwards, up to the first that still holds something or is
// one of the system's and the user's own folders. The removal itself is the test for emptiness: it
// succeeds only on a folder that holds nothing, and where it fails the parent still holds that folder.
void pruneFrom(QString folder, const QSet<QString> &kept)
{
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!isRootFolder(folder) && !kept.contains(folder) && removeFolder(folder))
        folder = parentDir(folder);
}

// True: try again; false: leave the file.
bool removalPrompt(const QString &path)
{
    using namespace InstallButton;
    const int answer = askMessage(QStringLiteral("Cannot remove ") + QFileInfo(path).fileName(),
                                  QStringLiteral("The file ") + nativePath(path)
                                      + QStringLiteral(" cannot be removed, please check that it is not in use.<p>"
                                                       "Click Retry to remove file, Ignore to skip the file or Cancel "
                                                       "to terminate installation."),
                                  Retry | Ignore | Cancel, Retry);
    if (answer == Cancel)
        throw InstallUserCancelException();
    return answer != Ignore;
}

QStringList filteredFiles(Archive &archive, const QString &filter)
{
    const QStringList all = archive.files();
    if (filter.isEmpty())
        return all;
    const QRegularExpression expression(filter);
    QStringList files;
    for (const QString &file : all) {
        if (expression.match(file).hasMatch())
            files.append(file);
    }
    return files;
}

enum class CopyResult { copied, targetExists, failed };

// Copies one file as cp -a does (bytes, mode, modification time). A target that is not there yet is
// created in place, as cp -a does (a failed copy removes it again); replace writes a temporary file
// beside the target, renamed over it only when everything arrived. No flush to the disk per file: an
// installation is thousands of files, and a crash mid-way is repaired by running it again.
CopyResult copyInstallFile(const QString &source, const QString &target, bool replace)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return CopyResult::failed;
    struct stat info;
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return CopyResult::failed;
    }
    QByteArray written = replace ? to + ".XXXXXX" : to;
    const int out = replace ? ::mkstemp(written.data())
                            : ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const bool exists = errno == EEXIST;
        ::close(in);
        return exists && !replace ? CopyResult::targetExists : CopyResult::failed;
    }
    bool ok = true;
    for (off_t left = info.st_size; ok && left > 0;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(std::min<off_t>(left, 1 << 30)), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n == 0)
            break; // the source got shorter: what is there is copied
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
            ok = false;
            break;
        }
        // No kernel copy between these files: plain reads and writes.
        char buffer[1 << 16];
        ssize_t r;
        while (ok && (r = ::read(in, buffer, sizeof buffer)) > 0) {
            for (ssize_t done = 0; ok && done < r;) {
                const ssize_t w = ::write(out, buffer + done, size_t(r - done));
                ok = w > 0;
                done += w > 0 ? w : 0;
            }
        }
        ok = ok && r == 0;
        break;
    }
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ok = ok && ::fchmod(out, info.st_mode & 0777) == 0 && ::futimens(out, times) == 0;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (ok && (!replace || ::rename(written.constData(), to.constData()) == 0))
        return CopyResult::copied;
    ::unlink(written.constData());
    return CopyResult::failed;
}

} // namespace

namespace {

QStringList &removerFiles()
{
    static QStringList files;
    return files;
}

// A name of an archive's file list that stays inside the destination: relative, and no ".." in it.
// The list may come from an installed-state file that someone else wrote.
bool isInstalledName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return false;
    for (const QStringView part : QStringView(name).split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

// The folders below a destination, opened one name at a time without following a link, so that a
// removal reaches nothing outside the installation, whatever now stands in place of its folders. The
// installation folder itself is the user's path and may be reached through links; the destination's
// path below it (below) is walked as its folders are. The folder opened last is kept: an archive's
// files come folder by folder.
class DestinationFolders
{
public:
    DestinationFolders(const QString &installation, const QString &below)
        : m_root(::open(QFile::encodeName(installation).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        , m_below(below)
    {
    }
    ~DestinationFolders()
    {
        closeLast();
        if (m_root >= 0)
            ::close(m_root);
    }
    DestinationFolders(const DestinationFolders &) = delete;
    DestinationFolders &operator=(const DestinationFolders &) = delete;

    // The handle of the folder at relative ("a/b", "" for the destination); -1 when a name on the
    // way is a link, no folder or missing.
    int folder(const QString &relative)
    {
        if (relative == m_lastName && m_lastName.isNull() == relative.isNull())
            return m_last;
        closeLast();
        m_lastName = relative;
        int current = m_root;
        for (const QString &part : (m_below + QLatin1Char('/') + relative).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (current < 0)
                break;
            const int next = ::openat(current, QFile::encodeName(part).constData(),
                                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (current != m_root)
                ::close(current);
            current = next;
        }
        m_last = current;
        return m_last;
    }

private:
    void closeLast()
    {
        if (m_last >= 0 && m_last != m_root)
            ::close(m_last);
        m_last = -1;
        m_lastName = QString();
    }

    int m_root;
    QString m_below;
    int m_last = -1;
    QString m_lastName;
};

} // namespace

void setFilesForRemover(const QStringList &files)
{
    removerFiles() = files;
}

QStringList filesForRemover()
{
    return removerFiles();
}

void pruneEmptyFolders(const QString &folder)
{
    pruneFrom(folder, cleanKeptFolders());
}

bool entryExists(const QString &path)
{
    // A link counts whatever it points at.
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

QString settingsKey(const QString &text)
{
    QString key = text;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!key.startsWith(QLatin1Char('/')))
        key.prepend(QLatin1Char('/'));
    return key;
}

QString parentDir(const QString &folder)
{
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

bool removeFolder(const QString &path)
{
    return QDir().rmdir(nativePath(path));
}

void Archive::extract(const QStringList &, const QString &)
{
    emit extractingArchive(m_path);
}

void Archive::makeFolder(const QString &folder)
{
    if (m_madeFolders.contains(folder))
        return;
    if (!makeOwnFolder(folder))
        throw InstallException(QStringLiteral("Cannot create folder ") + folder);
    m_madeFolders.insert(folder);
}

qint64 Archive::extractOne(const QString &source, const QString &target)
{
    const QByteArray raw = QFile::encodeName(source);
    struct stat status;
    if (::lstat(raw.constData(), &status) != 0)
        throw InstallException(QStringLiteral("Cannot copy file ") + source + QStringLiteral(" to ")
                               + QFileInfo(target).absolutePath());
    const QString folder = QFileInfo(target).absolutePath();
    if (S_ISLNK(status.st_mode)) {
        // Links (the tool chain's) are links again with the same text, never copies of what they point at.
        char buffer[4096];
        const ssize_t length = ::readlink(raw.constData(), buffer, sizeof buffer - 1);
        if (length <= 0)
            throw InstallException(QStringLiteral("Cannot copy file ") + source + QStringLiteral(" to ") + folder);
        const QByteArray text(buffer, length);
        const QByteArray to = QFile::encodeName(target);
        makeFolder(folder);
        if (::symlink(text.constData(), to.constData()) == 0)
            return 0;
        // Something is there already: the same link stays, anything else makes way for it.
        if (errno == EEXIST) {
            char there[4096];
            const ssize_t n = ::readlink(to.constData(), there, sizeof there - 1);
            if (n == length && std::memcmp(there, buffer, size_t(n)) == 0)
                return 0;
            QFile::remove(target);
            if (::symlink(text.constData(), to.constData()) == 0)
                return 0;
        }
        throw InstallException(QStringLiteral("Cannot copy file ") + source + QStringLiteral(" to ") + folder);
    }
    const qint64 size = status.st_size;
    // The copy keeps the source's file name. Where nothing is in its place yet, nothing is asked.
    const QString copy = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    makeFolder(folder);
    const CopyResult fresh = copyInstallFile(source, copy, false);
    if (fresh == CopyResult::copied)
        return size;
    if (fresh == CopyResult::targetExists) {
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(
            qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000, Qt::UTC);
        if (!confirmOverwrite(time, size, target))
            return size;
        if (copyInstallFile(source, copy, true) == CopyResult::copied)
            return size;
    }
    throw InstallException(QStringLiteral("Cannot copy file ") + source + QStringLiteral(" to ") + folder);
}

QStringList FileSystemArchive::files()
{
    QStringList files;
    m_sizes.clear();
    listFiles(QFileInfo(path()).absoluteFilePath(), QFileInfo(path()).absoluteFilePath(), files, m_sizes);
    return files;
}

qint64 FileSystemArchive::totalSize(const QStringList &files)
{
    qint64 total = 0;
    for (const QString &file : files) {
        if (isFolderEntry(file))
            continue;
        // The sizes the listing saw; a file it did not list is looked at.
        const auto known = m_sizes.constFind(file);
        total += known != m_sizes.cend() ? *known : QFileInfo(path() + QLatin1Char('/') + file).size();
    }
    return total;
}

void FileSystemArchive::extract(const QStringList &files, const QString &folder)
{
    emit extractingArchive(path());
    const QString destination = QFileInfo(folder).absoluteFilePath();
    // The destination folder exists even for a source folder without files.
    if (!makeOwnFolder(destination))
        throw InstallException(QStringLiteral("Cannot create folder ") + destination);
    qint64 total = 0;
    for (const QString &file : files) {
        const QString source = path() + QLatin1Char('/') + file;
        emit extractingFile(nativePath(file));
        InstallApplication::checkShutdown();
        if (isFolderEntry(file)) {
            if (!makeDirPath(destination + QLatin1Char('/') + file))
                throw InstallException(QStringLiteral("Cannot create folder ") + destination + QLatin1Char('/') + file);
            continue;
        }
        total += extractOne(source, destination + QLatin1Char('/') + file);
        emit extractedFile(progressValue(total));
        InstallApplication::checkShutdown();
    }
}

QStringList SingleFileArchive::files()
{
    return {QFileInfo(path()).fileName()};
}

qint64 SingleFileArchive::totalSize(const QStringList &)
{
    return QFileInfo(path()).size();
}

void SingleFileArchive::extract(const QStringList &, const QString &folder)
{
    emit extractingArchive(path());
    const QString source = nativePath(path());
    emit extractingFile(source);
    emit extractedFile(progressValue(
        extractOne(source, QFileInfo(folder).absoluteFilePath() + QLatin1Char('/') + QFileInfo(source).fileName())));
}

Archive *openArchive(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return nullptr;
    if (info.isDir())
        return new FileSystemArchive(path);
    return new SingleFileArchive(path);
}

void FileRemoval::addFolder(const QString &folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (m_known.contains(absolute))
        return;
    m_known.insert(absolute);
    m_folders.append(absolute);
}

void FileRemoval::remove(const QString &path, bool clearReadOnly)
{
    addFolder(QFileInfo(path).absolutePath());
    for (;;) {
        const QFileInfo info(path);
        if (info.isSymLink()) {
            // A link goes as a link: its target is never touched.
            if (QFile::remove(path))
                return;
        } else if (!info.isFile()) {
            return;
        } else if (clearReadOnly ? removeFile(path) : QFile::remove(path)) {
            return;
        }
        if (!removalPrompt(path))
            return;
    }
}

void FileRemoval::prune(bool climbMissing)
{
    // Longest first; equal lengths keep the order they came in.
    std::stable_sort(m_folders.begin(), m_folders.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const QSet<QString> kept = cleanKeptFolders();
    for (QString folder : std::as_const(m_folders)) {
        if (climbMissing) {
            while (!QFileInfo(folder).isDir() && !isRootFolder(folder))
                folder = parentDir(folder);
        }
        pruneFrom(folder, kept);
    }
    m_folders.clear();
    m_known.clear();
}

InstallArchiveConfigurationItem::InstallArchiveConfigurationItem(const QString &source, const QString &filter,
                                                                 const QString &destination,
                                                                 InstallConfigurationItem *parent, const QString &name,
                                                                 const QString &description, int level, bool visible,
                                                                 int platformMask, int flags)
    : InstallConfigurationItem(parent, name, description, level, visible, platformMask)
    , m_source(source)
    , m_filter(filter)
    , m_destination(destination)
    , m_flags(flags)
{
}

void InstallArchiveConfigurationItem::setFiles(const QStringList &files)
{
    // An empty attribute reads back as one empty name: that is no file.
    m_files = files;
    m_files.removeAll(QString());
    m_filesKnown = true;
}

void InstallArchiveConfigurationItem::readFiles()
{
    const QString path = locateSourceFile(m_source);
    std::unique_ptr<Archive> archive(openArchive(path));
    if (!archive)
        throw InstallException(QStringLiteral("Cannot open archive ") + path);
    m_files = filteredFiles(*archive, m_filter);
    m_filesKnown = true;
}

void InstallArchiveConfigurationItem::installItem()
{
    if (!(m_flags & 1))
        return;
    const QString path = locateSourceFile(m_source);
    std::unique_ptr<Archive> archive(openArchive(path));
    if (!archive)
        throw InstallException(QStringLiteral("Cannot open archive ") + path);
    m_files = filteredFiles(*archive, m_filter);
    m_filesKnown = true;
    emit progress(0);
    emit totalSteps(atLeastTwo(archive->totalSize(m_files)));
    connect(archive.get(), &Archive::extractedFile, this, qOverload<int>(&InstallConfigurationItem::progress));
    connect(archive.get(), &Archive::extractingFile, this,
            qOverload<const QString &>(&InstallConfigurationItem::progress));
    archive->extract(m_files, expandMacros(m_destination));
}

void InstallArchiveConfigurationItem::uninstallItem()
{
    if (!(m_flags & 2))
        return;
    emit progress(0);
    emit totalSteps(atLeastTwo(m_files.size()));
    const QString destination = expandMacros(m_destination);
    // Only what lies below the destination goes: a name that leads out of it, or through a link that
    // stands in place of one of its folders, is left.
    const QString installation = expandMacros(QStringLiteral("$(DestDir)"));
    const bool inside = destination.startsWith(installation + QLatin1Char('/'));
    DestinationFolders folders(inside ? installation : destination,
                               inside ? destination.mid(installation.size() + 1) : QString());
    const QString resolved = QFileInfo(destination).canonicalFilePath();
    const QStringList forRemover = filesForRemover();
    FileRemoval removal;
    int done = 0;
    QStringList left;
    QString lastFolder;
    for (const QString &file : std::as_const(m_files)) {
        emit progress(++done);
        InstallApplication::checkShutdown();
        const QString entry = isFolderEntry(file) ? file.chopped(1) : file;
        const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
        const QString relativeFolder = slash < 0 ? QString(QLatin1String("")) : entry.left(slash);
        const int folder = isInstalledName(file) ? folders.folder(relativeFolder) : -1;
        if (folder < 0) {
            if (entryExists(destination + QLatin1Char('/') + file) || !isInstalledName(file))
                left.append(file);
            continue;
        }
        const QString path = destination + QLatin1Char('/') + entry;
        if (isFolderEntry(file)) {
            removal.addFolder(path);
            continue;
        }
        if (!resolved.isEmpty() && forRemover.contains(QDir::cleanPath(resolved + QLatin1Char('/') + entry)))
            continue;
        // Most files simply go: one unlink from their folder, whatever their mode; a link goes as a
        // link. What cannot go (a folder not writable, a file in use) takes the long way with its question.
        const QByteArray name = QFile::encodeName(entry.mid(slash + 1));
        if (::unlinkat(folder, name.constData(), 0) != 0 && errno != ENOENT)
            removal.remove(path, true);
        const QString folderPath = destination + QLatin1Char('/') + relativeFolder;
        if (folderPath != lastFolder) {
            removal.addFolder(folderPath);
            lastFolder = folderPath;
        }
    }
    // The destination itself goes too when nothing is left in it (a source folder without files).
    removal.addFolder(destination);
    removal.prune(false);
    if (!left.isEmpty())
        askMessage(QStringLiteral("Files Left"),
                   QStringLiteral("%1 files of the %2 component lie outside %3 or behind a link in its place, "
                                  "such as %4; they are left.")
                       .arg(left.size())
                       .arg(name(), nativePath(destination), left.first()),
                   InstallButton::Ok, InstallButton::Ok);
}

void InstallArchiveConfigurationItem::checkItemInstalled()
{
    if (!m_filesKnown)
        readFiles();
    // One listing of the destination, not a look at each file: an installation is thousands of them.
    const QSet<QString> present = presentEntries(expandMacros(m_destination));
    int count = 0;
    for (const QString &file : std::as_const(m_files)) {
        if (present.contains(file))
            ++count;
    }
    setInstalled(count == m_files.size() ? fullyInstalled : count > 0 ? partiallyInstalled : notInstalled);
}

InstallFilesConfigurationItem::InstallFilesConfigurationItem(const InstallFileEntry *rows,
                                                             InstallConfigurationItem *parent, const QString &name,
                                                             const QString &description, int level, bool visible,
                                                             int platformMask)
    : InstallConfigurationItem(parent, name, description, level, visible, platformMask)
    , m_rows(rows)
{
    while (m_rows[m_count].source)
        ++m_count;
}

void InstallFilesConfigurationItem::installItem()
{
    emit totalSteps(atLeastTwo(m_count));
    for (int i = 0; i < m_count; ++i) {
        emit progress(i);
        InstallApplication::checkShutdown();
        if (m_rows[i].flags & 1)
            continue;
        const Path source(locateSourceFile(QString::fromUtf8(m_rows[i].source)));
        const Path target(expandMacros(QString::fromUtf8(m_rows[i].destination)));
        const QFileInfo info(source.path());
        if (!confirmOverwrite(info.lastModified(), info.size(), target.path()))
            continue;
        const QString folder = QFileInfo(target.path()).absolutePath();
        if (!makeOwnFolder(folder))
            throw InstallException(QStringLiteral("Cannot create folder ") + folder);
        if (copyInstallFile(source.path(), target.path(), true) != CopyResult::copied)
            throw InstallException(QStringLiteral("Cannot copy file ") + source.path() + QStringLiteral(" to ")
                                   + target.path());
    }
}

void InstallFilesConfigurationItem::uninstallItem()
{
    emit totalSteps(atLeastTwo(m_count));
    FileRemoval removal;
    for (int i = 0; i < m_count; ++i) {
        emit progress(i);
        InstallApplication::checkShutdown();
        if (m_rows[i].flags & 2)
            continue;
        removal.remove(expandMacros(QString::fromUtf8(m_rows[i].destination)), true);
    }
    removal.prune(false);
}

void InstallFilesConfigurationItem::checkItemInstalled()
{
    int count = 0;
    for (int i = 0; i < m_count; ++i) {
        if (entryExists(expandMacros(QString::fromUtf8(m_rows[i].destination))))
            ++count;
    }
    setInstalled(count == m_count ? fullyInstalled : count > 0 ? partiallyInstalled : notInstalled);
}

InstallFileRemovalConfigurationItem::InstallFileRemovalConfigurationItem(InstallConfigurationItem *parent,
                                                                         const QString &name,
                                                                         const QString &description, int level,
                                                                         bool visible)
    : InstallConfigurationItem(parent, name, description, level, visible, AllPlatforms)
{
}

void InstallFileRemovalConfigurationItem::uninstallItem()
{
    emit progress(0);
    emit totalSteps(atLeastTwo(m_paths.size()));
    FileRemoval removal;
    int done = 0;
    for (const QString &path : std::as_const(m_paths)) {
        const QString expanded = expandMacros(path);
        if (entryExists(expanded))
            removal.remove(expanded, false);
        else
            removal.addFolder(QFileInfo(expanded).absolutePath());
        emit progress(++done);
    }
    removal.prune(true);
}

void InstallFileRemovalConfigurationItem::checkItemInstalled()
{
    int count = 0;
    for (const QString &path : std::as_const(m_paths)) {
        if (entryExists(expandMacros(path)))
            ++count;
    }
    if (count > 0)
        setInstalled(count == m_paths.size() ? fullyInstalled : partiallyInstalled);
}

QString installSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QString::fromUtf8(companyName()) + QLatin1Char('/') + QString::fromUtf8(productName())
        + QStringLiteral(".ini");
}

InstallSettingKeyConfigurationItem::InstallSettingKeyConfigurationItem(const QString &baseKey,
                                                                       InstallConfigurationItem *parent,
                                                                       const QString &name,
                                                                       const QString &description, int level,
                                                                       bool visible)
    : InstallConfigurationItem(parent, name, description, level, visible, AllPlatforms)
    , m_baseKey(baseKey)
{
}

QString InstallSettingKeyConfigurationItem::key(const QString &name) const
{
    return settingsKey(expandMacros(m_baseKey) + QLatin1Char('/') + name);
}

void InstallSettingKeyConfigurationItem::check(const QString &name) const
{
    if (!m_keys.contains(name))
        throw InstallException(QStringLiteral("Unregistered key: ") + name);
}

void InstallSettingKeyConfigurationItem::writeValue(const QString &name, const QString &value)
{
    check(name);
    makeOwnFolder(QFileInfo(installSettingsFile()).absolutePath());
    QSettings store(installSettingsFile(), QSettings::IniFormat);
    store.setValue(key(name), expandMacros(value));
    store.sync();
}

void InstallSettingKeyConfigurationItem::writeValues(const QList<Value> &values)
{
    for (const Value &value : values)
        value.item->check(value.name);
    makeOwnFolder(QFileInfo(installSettingsFile()).absolutePath());
    QSettings store(installSettingsFile(), QSettings::IniFormat);
    for (const Value &value : values)
        store.setValue(value.item->key(value.name), expandMacros(value.value));
    store.sync();
}

QString InstallSettingKeyConfigurationItem::readValue(const QString &name, const QString &defaultValue)
{
    check(name);
    QSettings store(installSettingsFile(), QSettings::IniFormat);
    const QVariant value = store.value(key(name));
    return value.isValid() ? value.toString() : expandMacros(defaultValue);
}

void InstallSettingKeyConfigurationItem::uninstallItem()
{
    const QString file = installSettingsFile();
    bool empty;
    {
        QSettings store(file, QSettings::IniFormat);
        for (const QString &name : std::as_const(m_keys))
            store.remove(key(name));
        store.sync();
        empty = store.allKeys().isEmpty() && store.status() == QSettings::NoError;
    }
    // A store that held only the installer's keys goes with its folder; one with other keys stays.
    if (empty && QFileInfo(file).isFile() && QFile::remove(file))
        pruneEmptyFolders(QFileInfo(file).absolutePath());
}

void InstallSettingKeyConfigurationItem::checkItemInstalled()
{
    QSettings store(installSettingsFile(), QSettings::IniFormat);
    int count = 0;
    for (const QString &name : std::as_const(m_keys)) {
        if (store.contains(key(name)))
            ++count;
    }
    setInstalled(count == m_keys.size() ? fullyInstalled : count > 0 ? partiallyInstalled : notInstalled);
}
