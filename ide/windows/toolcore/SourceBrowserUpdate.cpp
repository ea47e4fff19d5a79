/*
 * Brings the model up to date with a list of files: it picks out the new and changed ones, drops
 * what is no longer listed, then parses headers before sources. The time of each parse is the
 * state carried from one refresh to the next, and it decides what the next one skips.
 */
#include "ide/windows/toolcore/SourceBrowserUpdate.h"

#include "ide/windows/toolcore/BuildLogCounts.h"
#include "ide/windows/toolcore/SourceBrowserContainer.h"
#include "ide/windows/toolcore/SourceBrowserParser.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

void sortUnique(QStringList &list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

} // namespace

SourceBrowserUpdate::SourceBrowserUpdate(SourceBrowserContainer *root, SourceBrowserParser *parser, SourceBrowserLog *log)
    : m_root(root), m_parser(parser), m_log(log)
{
}

bool SourceBrowserUpdate::isHeader(const QString &file)
{
    return file.endsWith(QLatin1String(".h"), Qt::CaseInsensitive);
}

bool SourceBrowserUpdate::isSource(const QString &file)
{
    for (const char *suffix : {".c", ".cc", ".cpp", ".cxx"}) {
        if (file.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList SourceBrowserUpdate::refresh(const QStringList &files)
{
    QStringList headers;
    QStringList sources;
    QSet<QString> seen;
    for (const QString &file : files) {
        seen.insert(file);
        const bool header = isHeader(file);
        if (!header && !isSource(file))
            continue;
        // A file without a recorded time is parsed, and so is one modified at exactly the recorded
        // time: the skip needs a strictly older modification.
        const auto parsed = m_parseTimes.constFind(file);
        if (parsed != m_parseTimes.constEnd() && QFileInfo(file).lastModified() < *parsed)
            continue;
        (header ? headers : sources) << file;
        m_root->removeFile(file);
    }
    // A repeated file gets through the loop above twice, since its time is recorded after parsing.
    // Sorting brings the repeats together for removal, so files are parsed in name order within
    // each group.
    sortUnique(headers);
    sortUnique(sources);
    // The seen set holds every listed file, also the skipped ones, so an unchanged file is not
    // taken for one that left. The iterator moves on through erase's result, as the erased one is
    // no longer valid.
    for (auto it = m_parseTimes.begin(); it != m_parseTimes.end();) {
        if (seen.contains(it.key())) {
            ++it;
            continue;
        }
        m_root->removeFile(it.key());
        it = m_parseTimes.erase(it);
    }
    parseAll(QStringLiteral("Parsing header files"), headers);
    parseAll(QStringLiteral("Parsing source files"), sources);
    if (m_log)
        m_log->addMessage(QStringLiteral("Parse complete"), LogBold);
    return headers + sources;
}

void SourceBrowserUpdate::parseAll(const QString &title, const QStringList &files)
{
    if (m_log)
        m_log->beginGroup(title, LogBold | LogCollapse | LogTimed);
    for (const QString &file : files) {
        m_parser->parseFile(file);
        m_parseTimes.insert(file, QDateTime::currentDateTime());
    }
    if (m_log)
        m_log->endGroup();
}
