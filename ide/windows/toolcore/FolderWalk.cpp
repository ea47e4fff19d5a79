#include "ide/windows/toolcore/FolderWalk.h"

#include "ide/windows/toolcore/SearchControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FolderWalk::FolderWalk(const QStringList &nameFilters, bool recursive) : m_recursive(recursive)
{
    for (const QString &pattern : nameFilters) {
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
            m_matchAll = true;
            continue;
        }
        // Names hold no '/', so the path form of the conversion matches as a name filter would.
        m_filters.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)));
    }
    if (nameFilters.isEmpty())
        m_matchAll = true;
}

QStringList FolderWalk::nameFilters(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s;,]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

bool FolderWalk::matches(const QString &name) const
{
    if (m_matchAll)
        return true;
    for (const QRegularExpression &filter : m_filters) {
        if (filter.match(name).hasMatch())
            return true;
    }
    return false;
}

void FolderWalk::walk(const QString &folder, const FileVisitor &file, SearchControl *control) const
{
    walkFolder(QDir::cleanPath(QDir(folder).absolutePath()), file, control);
}

namespace {

bool lessIgnoringCase(const QString &a, const QString &b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

// One listing per folder: the entry types come with the names, so a status is read only where the
// file system does not give the type.
bool FolderWalk::walkFolder(const QString &folder, const FileVisitor &file, SearchControl *control) const
{
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return true;
    }
    QStringList files;
    QStringList folders;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
        }
        if (type == DT_REG) {
            const QString fileName = QFile::decodeName(name);
            if (matches(fileName) && ::faccessat(fd, name, R_OK, 0) == 0)
                files.append(fileName);
        } else if (type == DT_DIR && m_recursive) {
            if (::faccessat(fd, name, R_OK | X_OK, 0) == 0)
                folders.append(QFile::decodeName(name));
        }
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(), lessIgnoringCase);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const QString &name : std::as_const(files)) {
        file(QFileInfo(prefix + name));
        if (control && !control->checkpoint())
            return false;
    }
    std::sort(folders.begin(), folders.end(), lessIgnoringCase);
    for (const QString &name : std::as_const(folders)) {
        if (!walkFolder(prefix + name, file, control))
            return false;
        if (control && !control->checkpoint())
            return false;
    }
    return true;
}
