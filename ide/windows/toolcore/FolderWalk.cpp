#include "ide/windows/toolcore/FolderWalk.h"

#include "ide/windows/toolcore/SearchControl.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

FolderWalk::FolderWalk(const QStringList &nameFilters, bool recursive) : m_recursive(recursive)
{
    for (const QString &pattern : nameFilters)
        m_filters.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
}

QStringList FolderWalk::nameFilters(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s;,]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

void FolderWalk::walk(const QString &folder, const FileVisitor &file, SearchControl *control) const
{
    walkFolder(folder, file, control);
}

bool FolderWalk::walkFolder(const QString &folder, const FileVisitor &file, SearchControl *control) const
{
    QDir dir(folder);
    const QDir::SortFlags sort = QDir::Name | QDir::IgnoreCase;
    const QFileInfoList files =
        dir.entryInfoList(m_filters, QDir::Files | QDir::Readable | QDir::Hidden | QDir::NoSymLinks | QDir::CaseSensitive, sort);
    for (const QFileInfo &info : files) {
        file(info);
        if (control && !control->checkpoint())
            return false;
    }
    if (!m_recursive)
        return true;
    const QFileInfoList folders = dir.entryInfoList(
        QStringList(), QDir::Dirs | QDir::Readable | QDir::Executable | QDir::Hidden | QDir::NoSymLinks
                           | QDir::NoDotAndDotDot, sort);
    for (const QFileInfo &info : folders) {
        if (!walkFolder(info.absoluteFilePath(), file, control))
            return false;
        if (control && !control->checkpoint())
            return false;
    }
    return true;
}
