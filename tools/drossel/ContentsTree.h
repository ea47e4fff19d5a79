#pragma once

#include <QString>

#include <memory>
#include <vector>

class XMLNode;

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
    // pageFolder: where the pages the contents name are read from.
    explicit ContentsTree(const QString &pageFolder);
    ~ContentsTree();

    void build(XMLNode *root);
    void indexWords(const XMLNode *node, int pageNumber);
    // The binary contents file; false when it cannot be written.
    bool writeBinary(const QString &path) const;
    QByteArray binary() const;

    const ContentsEntry *root() const { return m_root; }
    const std::vector<ContentsEntry *> &quickLinks() const { return m_quickLinks; }
    const std::vector<IndexWord> &words() const { return m_words; }

private:
    void build(XMLNode *node, ContentsEntry *parent);
    IndexWord &word(const QString &text);

    QString m_pageFolder;
    ContentsEntry *m_root = nullptr;
    std::vector<std::unique_ptr<ContentsEntry>> m_topLevel;
    std::vector<ContentsEntry *> m_quickLinks;
    int m_pageCounter = 0;
    std::vector<IndexWord> m_words;
};
