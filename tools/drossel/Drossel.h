#pragma once

#include "tools/common/ArgParse.h"
#include "tools/drossel/PageTemplate.h"
#include "tools/drossel/RunFiles.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCryptographicHash;

class XMLNode;

// What the steps of one documentation run hand on to each other. Names in the lists are root names:
// "/" and the path below the documentation root, the same below the input and the output folder.
struct DrosselRunState
{
    QString outputDirectory;
    QString inputDirectory = QStringLiteral(".");
    bool buildAll = false;
    QString pageRootPrefix;   // from the current page's folder up to the root
    QString pageDirectory;    // the current page's folder below the root, "." at the root
    PageTemplate pageTemplate;
    QStringList contentsFiles, doxygenPages, plainPages, imageFiles, copiedFiles, linkedFiles;
    int pagesWritten = 0;

    // What a page collected, with the times it was collected at; a later run takes the names from
    // here for a page whose source, template and output are unchanged instead of reading it again.
    struct PageRecord
    {
        int64_t source = 0;
        int64_t pageTemplate = 0;
        int64_t destination = 0;
        QStringList images, copied, linked;
    };
    QHash<QString, PageRecord> pages;   // the records of the pages read this run
    QByteArray previousContentsKey, contentsKey;   // the contents and the times of their pages
};

// drossel: prepares the help pages listed by a contents file for the IDE's help system.
class DrosselArgParse : public ArgParse
{
public:
    DrosselArgParse();
    ~DrosselArgParse() override;

    void argument(const char *text) override;
    // The whole run; the exit code. Failures are reported on the standard error stream.
    int run(int count, const char *const *words);

    DrosselRunState state;

private:
    using Filter = std::function<void(XMLNode *)>;

    void onTemplate(const char *, const char *a) { m_pageTemplateFile = QString::fromLocal8Bit(a); }
    void onBinary(const char *, const char *a) { m_binaryContents = QString::fromLocal8Bit(a); }
    void onHtml(const char *, const char *a) { m_htmlContents = QString::fromLocal8Bit(a); }
    void onHtmlTemplate(const char *, const char *a) { m_contentsTemplate = QString::fromLocal8Bit(a); }
    void onTarget(const char *, const char *a) { m_anchorTarget = QString::fromLocal8Bit(a); }
    void onPlainPage(const char *, const char *a) { appendOption(state.plainPages, a); }
    void onCopy(const char *, const char *a) { appendOption(state.copiedFiles, a); }
    // An option's argument goes to the list as it is.
    void appendOption(QStringList &list, const char *a)
    {
        list << QString::fromLocal8Bit(a);
        m_seen[&list].insert(list.last());
    }
    void onCopyPage(const char *, const char *a) { m_copiedPages << QString::fromLocal8Bit(a); }
    void onDefine(const char *, const char *a);
    void onBuildAll(const char *, const char *) { state.buildAll = true; }
    void onNoCopy(const char *, const char *) { m_noCopy = true; }
    void onHelp(const char *, const char *);

    void writeHtmlContents(XMLNode *root);
    void appendContentsList(int depth, XMLNode *node, QStringList &lines);
    void walkContents(XMLNode *node);
    void processPage(const QString &name, const Filter &filter);
    void rewriteLinks(XMLNode *node);
    // (root name, new link); a null root name collects nothing.
    std::pair<QString, QString> resolveLink(const QString &link);
    void copyTreeFile(const QString &name);
    void copyImages();
    void reportOrphans();
    // addUniqueName with a set beside the list, so that long lists stay cheap.
    void addName(QStringList &list, const QString &name);
    // A page's record in the run state of the last run, viewing the text it was read from.
    struct PreviousPage
    {
        QByteArrayView key;
        int64_t source = 0;
        int64_t pageTemplate = 0;
        int64_t destination = 0;
        QByteArrayView names;   // its "image", "copy" and "link" lines
        bool kept = false;      // taken over by this run
    };
    void readRunState();
    void writeRunState();
    // The replay record of a run that wrote nothing, for drossel's front end; removed otherwise.
    void writeReplay(int count, const char *const *words);
    PreviousPage *previousPage(QByteArrayView key);
    // The names of a previous record, each checked, to the lists or (when record is given) to it.
    void takeNames(const PreviousPage &previous, DrosselRunState::PageRecord *record);
    QByteArray contentsKey(XMLNode *root, const std::string &contentsText);
    void hashTimes(XMLNode *node, QByteArray &path, qsizetype folderLength, std::string &times,
                   QCryptographicHash &hash);

    QStringList m_arguments;
    QString m_pageTemplateFile;
    QString m_binaryContents;
    QString m_htmlContents;
    QString m_contentsTemplate;
    QString m_anchorTarget;
    QStringList m_copiedPages;
    bool m_noCopy = false;
    QMap<QString, QString> m_definitions;
    DrosselRunState::PageRecord *m_recording = nullptr;
    QHash<const QStringList *, QSet<QString>> m_seen;
    QByteArray m_previousStateText;
    std::vector<PreviousPage> m_previousPages;   // in key order
    qsizetype m_keptPages = 0;                   // of them, those whose record still holds
    size_t m_nextPrevious = 0;                   // the record after the one found last
    bool m_stateChanged = false;                 // a page was read again this run
    QByteArray m_inputBytes, m_outputBytes;      // the folders in UTF-8
    QByteArray m_sourcePath, m_destinationPath;  // the current page's paths in UTF-8
    SourceFiles m_sources;
    QSet<QString> m_madeFolders;       // output folders made this run
};

// Helpers of the link rewriting, by themselves so that they can be checked.
QString rootPrefix(const QString &name);
void cleanLinkPath(QString &text);
void addUniqueName(QStringList &list, const QString &name);
void filterDoxygenPage(XMLNode *node);
void escapeEntities(QString &text);
// Latin-1 bytes with every character beyond Latin-1 as a character reference.
QByteArray latin1WithReferences(const QString &text);

int drosselMain(int argc, char **argv);
