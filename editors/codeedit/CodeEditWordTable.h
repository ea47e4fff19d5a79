#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Maps words to a colour class without building a string per look-up: open addressing over the
// words' hashes. The first list a word is added with decides its class.
class CodeEditWordTable
{
public:
    void clear();
    void add(const QStringList &words, int colourClass);
    // The class of the word, or -1 when no list holds it.
    int find(const char16_t *word, qsizetype length) const;
    // As find, comparing the word's ASCII capitals as lower case (the lists hold lower case).
    int findLowerCase(const char16_t *word, qsizetype length) const;

private:
    struct Entry
    {
        QString word;
        int colourClass = -1;
    };
    template<bool Fold>
    int lookUp(const char16_t *word, qsizetype length) const;
    void grow();

    std::vector<Entry> m_entries;
    qsizetype m_count = 0;
    qsizetype m_longest = 0;
};
