#include "foundation/Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

const QString &emptyString()
{
    static const QString empty;
    return empty;
}

// Strips one trailing separator, but never turns the root "/" into nothing.
void dropTrailingSlash(QString &text)
{
    if (text.size() > 1 && text.endsWith(QLatin1Char('/')))
        text.chop(1);
}

} // namespace

struct Path::Data
{
    QString text;
    QString key;
    bool nativeDone = false;
    bool keyDone = false;
    std::unique_ptr<QFileInfo> info;
};

Path::Path() = default;

Path::Path(const QString &text)
{
    setPath(text);
}

Path::Path(const char *text)
{
    setPath(QString::fromUtf8(text ? text : ""));
}

Path::Path(const std::string &text)
{
    setPath(QString::fromStdString(text));
}

Path::~Path() = default;

void Path::detach()
{
    if (!d) {
        d = std::make_shared<Data>();
        return;
    }
    if (d.use_count() > 1) {
        auto copy = std::make_shared<Data>();
        copy->text = d->text;
        copy->key = d->key;
        copy->nativeDone = d->nativeDone;
        copy->keyDone = d->keyDone;
        d = std::move(copy);
    }
}

void Path::setPath(const QString &text)
{
    detach();
    d->nativeDone = false;
    d->text = text;
    cleanPath(d->text);
    d->keyDone = false;
    d->key = d->text;
    d->info.reset();
}

bool Path::isEmpty() const
{
    return !d || d->text.isEmpty();
}

const QString &Path::path() const
{
    if (!d)
        return emptyString();
    if (!d->nativeDone) {
        d->text = nativePath(d->text);
        d->nativeDone = true;
    }
    return d->text;
}

std::string Path::ascii() const
{
    return QFile::encodeName(path()).toStdString();
}

const QString &Path::key() const
{
    if (!d)
        return emptyString();
    if (!d->keyDone) {
        d->key = pathKey(d->key);
        d->keyDone = true;
    }
    return d->key;
}

std::string Path::keyAscii() const
{
    return QFile::encodeName(key()).toStdString();
}

bool Path::operator==(const Path &other) const
{
    if (d == other.d)
        return true;
    return key() == other.key();
}

bool Path::operator!=(const Path &other) const
{
    return !(*this == other);
}

bool Path::operator<(const Path &other) const
{
    if (d == other.d)
        return false;
    return key() < other.key();
}

QFileInfo &Path::info() const
{
    if (!d)
        d = std::make_shared<Data>();
    if (!d->info)
        d->info = std::make_unique<QFileInfo>(path());
    return *d->info;
}

QString Path::filePath() const
{
    return info().filePath();
}

QStringList Path::components(bool absolute) const
{
    const QString text = absolute ? info().absoluteFilePath() : info().filePath();
    return text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString Path::fileName() const
{
    return info().fileName();
}

QString Path::baseName() const
{
    return info().baseName();
}

QString Path::extension(bool complete) const
{
    return complete ? info().completeSuffix() : info().suffix();
}

QString Path::dirPath(bool absolute) const
{
    return absolute ? info().absolutePath() : info().path();
}

bool Path::exists() const
{
    return info().exists();
}

bool Path::isWritable() const
{
    return info().isWritable();
}

bool Path::isReadable() const
{
    return info().isReadable();
}

QDateTime Path::created() const
{
    QFileInfo &fi = info();
    fi.refresh();
    QDateTime t = fi.birthTime();
    // Not every file system records a birth time; the last change is the closest answer.
    if (!t.isValid() && fi.exists())
        t = fi.lastModified();
    return t;
}

QDateTime Path::lastModified() const
{
    QFileInfo &fi = info();
    fi.refresh();
    return fi.lastModified();
}

void Path::matchCaseOnDisk()
{
    if (!exists())
        return;
    const QString folder = QFileInfo(info().absoluteFilePath()).absolutePath();
    const QString myKey = key();
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString candidate = folder + QLatin1Char('/') + entry;
        if (pathKey(candidate) == myKey) {
            d->text = nativePath(candidate);
            d->nativeDone = true;
        }
    }
}

size_t qHash(const Path &path, size_t seed)
{
    return qHash(path.key(), seed);
}

void cleanPath(QString &text)
{
    // Runs of separators become one first, so that ".." always drops the name before it, not
    // the empty one between two separators.
    qsizetype p = 0;
    while (p < text.size() - 1) {
        if (isSeparator(text.at(p)) && isSeparator(text.at(p + 1)))
            text.remove(p, 1);
        else
            ++p;
    }
    qsizetype from = 0;
    for (;;) {
        const qsizetype i = text.indexOf(QLatin1Char('.'), from);
        if (i < 0)
            break;
        const qsizetype len = text.size();
        if (i == 0 || !isSeparator(text.at(i - 1))) {
            from = i + 1;
            continue;
        }
        if (i + 1 >= len || text.at(i + 1) != QLatin1Char('.')) {
            if (i + 1 >= len || isSeparator(text.at(i + 1))) {
                text.remove(i - 1, 2);
                from = i - 1;
            } else {
                from = i + 1;
            }
            continue;
        }
        // ".." component: drop it together with the component before it.
        if (i + 2 >= len || isSeparator(text.at(i + 2))) {
            qsizetype s = i - 3;
            while (s >= 0 && !isSeparator(text.at(s)))
                --s;
            if (s >= 0) {
                text.remove(s, i + 2 - s);
                from = s;
            } else {
                from = i + 1;
            }
            continue;
        }
        from = i + 1;
    }
}

QString nativePath(const QString &text)
{
    QString native = text;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    dropTrailingSlash(native);
    return native;
}

QString pathKey(const QString &text)
{
    QString key = text;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    dropTrailingSlash(key);
    return key;
}

QString normalizedFilePath(const QString &name, bool absolute)
{
    QString text = nativePath(name);
    if (absolute)
        text = QFileInfo(text).absoluteFilePath();
    return pathKey(text);
}

bool relativeDirPath(const QString &fromDir, const QString &toDir, QString &out)
{
    out = QString();
    if (toDir == QLatin1String("."))
        return true;

    const QStringList from = QFileInfo(nativePath(fromDir)).absoluteFilePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList to = QFileInfo(nativePath(toDir)).absoluteFilePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);

    qsizetype common = 0;
    const qsizetype shorter = std::min(from.size(), to.size());
    while (common < shorter && from.at(common) == to.at(common))
        ++common;
    if (common == 0)
        return false;

    QString rel = QLatin1String("");
    for (qsizetype i = common; i < from.size(); ++i)
        rel += QLatin1String("../");
    for (qsizetype i = common; i < to.size(); ++i)
        rel += to.at(i) + QLatin1Char('/');
    rel.chop(1);
    out = rel;
    return true;
}

bool relativeFilePath(const QString &baseDir, const QString &file, QString &out)
{
    const QFileInfo fi(nativePath(file));
    QString rel;
    if (!relativeDirPath(baseDir, fi.path(), rel))
        return false;
    out = rel.isEmpty() ? fi.fileName() : rel + QLatin1Char('/') + fi.fileName();
    return true;
}

QString relativeOrAbsolutePath(const QString &baseDir, const QString &file)
{
    QString rel;
    if (relativeFilePath(baseDir, file, rel))
        return rel;
    return QFileInfo(nativePath(file)).absoluteFilePath();
}

QStringView pathFileName(QStringView path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString pathFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

bool isCleanAbsolutePath(QStringView path)
{
    if (!path.startsWith(u'/'))
        return false;
    qsizetype start = 1;
    const qsizetype n = path.size();
    while (start <= n) {
        qsizetype end = path.indexOf(u'/', start);
        if (end < 0)
            end = n;
        const QStringView part = path.mid(start, end - start);
        if ((part.isEmpty() && end < n) || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        start = end + 1;
    }
    return true;
}
