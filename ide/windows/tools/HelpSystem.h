#pragma once

#include "ide/app/HelpDisplay.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class HelpContentsWidget;
class HelpIndexWindow;
class HelpSearchWindow;
#include <vector>

// The help system: reads the binary help contents file that the documentation tool writes (quick
// links, the contents tree and the word index) and answers the main window's questions about it.
// It makes the contents, index and search panes (docked when its parent is the main window) and
// hands the pages they choose to the window host, which shows them.
class HelpSystem : public QObject, public HelpContents
{
    Q_OBJECT

public:
    struct QuickLink
    {
        QString title;
        QString url;
    };
    struct Node
    {
        QString title;
        QString url; // as read
        int page = 0;
        Node *parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
    };

    // contentsSource: contents.xml of the html folder (kept only); contentsFile: the binary file
    // read by initialize().
    HelpSystem(QObject *parent, const QString &contentsSource, const QString &contentsFile);
    ~HelpSystem() override;

    QString contentsSource() const { return m_contentsSource; }
    QString contentsFile() const { return m_contentsFile; }
    const Node *root() const { return m_root.get(); }
    int wordCount() const { return m_wordCount; }
    HelpContentsWidget *contentsPane() const { return m_contents; }
    HelpIndexWindow *indexPane() const { return m_index; }
    HelpSearchWindow *searchPane() const { return m_search; }
    // False when the file was missing, cut short or damaged; what was read before stays.
    bool readContentsFile(const QString &path);

    // HelpContents
    QString homeURL() const override;
    QList<QPair<QString, QString>> quickLinks() const override;
    bool findPage(const QString &absoluteURL, QString &title) const override;
    bool hasNextTopic() const override;
    bool hasPreviousTopic() const override;
    void syncContents(const QString &url) override;
    void reload() override { initialize(); }

    // A contents URL made absolute: a relative local name below the installation's html folder,
    // cleaned; web addresses unchanged.
    static QString resolveHelpURL(const QString &url);

public slots:
    void initialize();
    void showHelpOnKeyword(const QString &keyword) override;

signals:
    void helpSelectionChanged(const QString &url, const QStringList &words);
    void pdfPageSelected(const QString &file, int page);
    void pdfDestSelected(const QString &file, const QString &destination);

private:
    const Node *findNode(const QString &absoluteURL) const;

    QString m_contentsSource;
    QString m_contentsFile;
    QList<QuickLink> m_quickLinks;
    std::unique_ptr<Node> m_root;
    int m_wordCount = 0;
    HelpContentsWidget *m_contents = nullptr;
    HelpIndexWindow *m_index = nullptr;
    HelpSearchWindow *m_search = nullptr;
};

// The help system made last (start-up's in the running program); null before and after.
extern HelpSystem *helpSystem;

// Removes the blocks of the "#htmlif" directives whose condition fails, keeping the text's length.
void applyHelpConditionals(QString &text);
bool isHelpWordChar(char c);
QStringList splitHelpWords(const char *text);
