#include "editors/codeedit/ClipboardRing.h"

bool ClipboardRing::accepts(const QString &text) const
{
    return !text.isEmpty() && text != currentItemText() && text != QLatin1String("\n") && text != QLatin1String("\r");
}

QList<int> ClipboardRing::add(const QString &text, int maxEntries)
{
    QList<int> dropped;
    while (!m_entries.isEmpty() && m_entries.size() >= maxEntries) {
        dropped.append(m_entries.first().id);
        if (m_entries.first().id == m_selected)
            m_selected = -1;
        m_entries.removeFirst();
    }
    m_entries.append({m_nextId++, text, false});
    m_selected = m_entries.last().id;
    return dropped;
}

void ClipboardRing::remove(int id)
{
    for (Entry &entry : m_entries) {
        if (entry.id == id)
            entry.deleted = true;
    }
    if (m_selected == id)
        m_selected = -1;
}

void ClipboardRing::clear()
{
    m_entries.clear();
    m_selected = -1;
}

void ClipboardRing::select(int id)
{
    for (const Entry &entry : m_entries)
        if (entry.id == id && !entry.deleted)
            m_selected = id;
}

QStringList ClipboardRing::contents() const
{
    QStringList texts;
    for (const Entry &entry : m_entries)
        texts << entry.text;
    return texts;
}

QString ClipboardRing::allItemsText() const
{
    QString all;
    for (const Entry &entry : m_entries)
        if (!entry.deleted)
            all += entry.text;
    return all;
}

QString ClipboardRing::currentItemText() const
{
    for (const Entry &entry : m_entries)
        if (entry.id == m_selected)
            return entry.text;
    return QString();
}

QList<int> ClipboardRing::itemIds() const
{
    QList<int> ids;
    for (const Entry &entry : m_entries)
        if (!entry.deleted)
            ids << entry.id;
    return ids;
}

void ClipboardRing::selectPreviousItem()
{
    const QList<int> ids = itemIds();
    const int n = int(ids.size());
    if (n == 0)
        return;
    const int s = qMax(0, int(ids.indexOf(m_selected)));
    m_selected = ids.at((s - 1 + n) % n);
}
