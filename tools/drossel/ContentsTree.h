#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

class XMLNode;
class SourceFiles;

struct ContentsEntry
{
    QString url;     // null when the element has no url
    QString title;   // null when absent and no page supplied one
    int pageNumber = 0;
    ContentsEntry *parent = nullptr;
    std::vector<std::unique_ptr<ContentsEntry>> children;
};

struct PageHit
{
    int pageNumber;
    int occurrences;
};

struct IndexWord
{
    QString word;   // lower case
    bool stop = false;
    std::vector<PageHit> hits;   // ascending page number, one per page

    void addPage(int pageNumber);
};

// The help contents as drossel builds them from the contents document: entries with page numbers in
// document order, the quick links and the full-text word index of the listed pages.
class ContentsTree
{
public:
    // pageFolder: where the pages the contents name are read from. files, when given, answers which
    // pages exist.
    explicit ContentsTree(const QString &pageFolder, SourceFiles *files = nullptr);
    ~ContentsTree();

    void build(XMLNode *root);
    void indexWords(const XMLNode *node, int pageNumber);
    // The binary contents file; false when it cannot be written.
    bool writeBinary(const QString &path) const;
    QByteArray binary() const;

    const ContentsEntry *root() const { return m_root; }
    const std::vector<ContentsEntry *> &quickLinks() const { return m_quickLinks; }
    // In word order.
    const std::vector<IndexWord> &words() const;

private:
    void build(XMLNode *node, ContentsEntry *parent);
    // The word of the lower-case bytes with their hash; made when new.
    IndexWord &word(const char *lower, size_t length, uint32_t hash);
    void growTable() const;
    void sortWords() const;

    QString m_pageFolder;
    SourceFiles *m_files;
    ContentsEntry *m_root = nullptr;
    std::vector<std::unique_ptr<ContentsEntry>> m_topLevel;
    std::vector<ContentsEntry *> m_quickLinks;
    int m_pageCounter = 0;
    // Words in the order they were found, found again through an open-addressing table of their
    // bytes; sorted when asked for.
    mutable std::vector<IndexWord> m_words;
    mutable bool m_sorted = true;
    mutable std::vector<std::string> m_keys;   // the words' bytes, beside m_words
    mutable std::vector<uint32_t> m_table;     // index + 1 into m_keys, 0 free; a power of two long
    std::string m_lower;
};
