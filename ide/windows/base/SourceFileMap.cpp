#include "ide/windows/base/SourceFileMap.h"

SourceFileMap::Components SourceFileMap::split(const Path &path)
{
    return path.path().split(QLatin1Char('/'));
}

bool SourceFileMap::lookup(const Path &file, Path &mapped) const
{
    const auto it = m_entries.constFind(file);
    if (it == m_entries.constEnd())
        return false;
    mapped = it.value();
    return true;
}

QString SourceFileMap::mapByRootDirectory(const Path &file) const
{
    const Components parts = split(file);
    const RootPair *best = nullptr;
    for (const RootPair &pair : m_roots) {
        const Components &from = pair.first;
        // A root stands for a folder: every one of its components must lead the file's path, and
        // something of the file must remain below it.
        if (from.isEmpty() || from.size() >= parts.size())
            continue;
        bool matches = true;
        for (int i = 0; i < from.size() && matches; ++i)
            matches = from[i] == parts[i];
        if (matches && (!best || from.size() > best->first.size()))
            best = &pair;
    }
    if (!best)
        return QString();
    return (best->second + parts.mid(best->first.size())).join(QLatin1Char('/'));
}

void SourceFileMap::insert(const Path &file, const Path &mapped, bool learn)
{
    m_entries.insert(file, mapped);
    if (!learn || mapped.isEmpty())
        return;
    Components from = split(file);
    Components to = split(mapped);
    int dropped = 0;
    while (!from.isEmpty() && !to.isEmpty() && from.last() == to.last()) {
        from.removeLast();
        to.removeLast();
        ++dropped;
    }
    if (dropped == 0 || from.isEmpty() || to.isEmpty())
        return;
    for (const RootPair &pair : m_roots)
        if (pair.first == from)
            return;
    m_roots.append({from, to});
}

void SourceFileMap::clear()
{
    m_entries.clear();
    m_roots.clear();
}

QStringList SourceFileMap::toStringList() const
{
    QStringList list;
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        list << it.key().path() << it.value().path();
    return list;
}

void SourceFileMap::setFromStringList(const QStringList &list)
{
    m_entries.clear();
    for (int i = 0; i + 1 < list.size(); i += 2)
        insert(Path(list[i]), Path(list[i + 1]), true);
}
