#include "editors/codeedit/CodeEditWordTable.h"

namespace {

inline char16_t wordTableFold(char16_t c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
}

template<bool Fold>
inline quint32 wordTableHash(const char16_t *word, qsizetype length)
{
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < length; ++i)
        h = (h ^ (Fold ? wordTableFold(word[i]) : word[i])) * 16777619u;
    return h;
}

} // namespace

void CodeEditWordTable::clear()
{
    m_entries.clear();
    m_count = 0;
    m_longest = 0;
}

void CodeEditWordTable::grow()
{
    std::vector<Entry> old;
    old.swap(m_entries);
    m_entries.resize(old.empty() ? 64 : old.size() * 2);
    const size_t mask = m_entries.size() - 1;
    for (Entry &e : old) {
        if (e.colourClass < 0)
            continue;
        size_t i = wordTableHash<false>(reinterpret_cast<const char16_t *>(e.word.utf16()), e.word.size()) & mask;
        while (m_entries[i].colourClass >= 0)
            i = (i + 1) & mask;
        m_entries[i] = std::move(e);
    }
}

void CodeEditWordTable::add(const QStringList &words, int colourClass)
{
    for (const QString &w : words) {
        if (find(reinterpret_cast<const char16_t *>(w.utf16()), w.size()) >= 0)
            continue;
        if (size_t(m_count + 1) * 2 > m_entries.size())
            grow();
        const size_t mask = m_entries.size() - 1;
        size_t i = wordTableHash<false>(reinterpret_cast<const char16_t *>(w.utf16()), w.size()) & mask;
        while (m_entries[i].colourClass >= 0)
            i = (i + 1) & mask;
        m_entries[i].word = w;
        m_entries[i].colourClass = colourClass;
        ++m_count;
        m_longest = std::max(m_longest, w.size());
    }
}

template<bool Fold>
int CodeEditWordTable::lookUp(const char16_t *word, qsizetype length) const
{
    if (m_count == 0 || length > m_longest)
        return -1;
    const size_t mask = m_entries.size() - 1;
    for (size_t i = wordTableHash<Fold>(word, length) & mask;; i = (i + 1) & mask) {
        const Entry &e = m_entries[i];
        if (e.colourClass < 0)
            return -1;
        if (e.word.size() != length)
            continue;
        const char16_t *w = reinterpret_cast<const char16_t *>(e.word.utf16());
        qsizetype k = 0;
        while (k < length && w[k] == (Fold ? wordTableFold(word[k]) : word[k]))
            ++k;
        if (k == length)
            return e.colourClass;
    }
}

int CodeEditWordTable::find(const char16_t *word, qsizetype length) const
{
    return lookUp<false>(word, length);
}

int CodeEditWordTable::findLowerCase(const char16_t *word, qsizetype length) const
{
    return lookUp<true>(word, length);
}
