#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// What the main window needs of the help system's windows, declared here so that the main window
// does not depend on the tool windows that implement them. Start-up installs the makers.

// A help page view: shows pages by name and generated HTML, and reports the links the user points
// at or activates without following them.
class HelpPageView : public QWidget
{
    Q_OBJECT

public:
    explicit HelpPageView(QWidget *parent = nullptr) : QWidget(parent) {}

    // Loads the page (a file path, optionally "file:" in front and a "#" anchor) and scrolls to
    // the anchor; an empty title takes the page's own.
    virtual void showPage(const QString &name, const QString &title) = 0;
    // Shows generated HTML; the page name only picks the trail shown in the header.
    virtual void setText(const QString &html, const QString &title, const QString &pageName) = 0;
    // Highlights the words in the page shown and moves to the first.
    virtual void findWords(const QStringList &words, bool caseSensitive) = 0;
    virtual void setHelpTextSize(int pointSize) = 0;
    // The text of the page shown, as plain text and as the HTML the view holds.
    virtual QString plainText() const = 0;
    virtual QString html() const = 0;

signals:
    void highlighted(const QString &link);
    void linkClicked(const QString &link);
    void contextMenuRequested(const QPoint &globalPos);
    void message(const QString &text);
};

// A document window showing one PDF file, driven by page number (1 is the first page) and
// named destination.
class PdfDocumentView : public QFrame
{
    Q_OBJECT

public:
    explicit PdfDocumentView(QWidget *parent = nullptr) : QFrame(parent) {}

    virtual void openFile(const QString &fileName) = 0;
    virtual QString fileName() const = 0;
    virtual void setCurrentPage(int page) = 0;
    virtual void setNamedDest(const QString &destination) = 0;
    virtual int currentPage() const = 0;
};

// The help contents as the main window asks them.
class HelpContents
{
public:
    virtual ~HelpContents() = default;
    // The first page of the contents, resolved; empty when there is none.
    virtual QString homeURL() const = 0;
    // (title, URL) in the contents' order.
    virtual QList<QPair<QString, QString>> quickLinks() const = 0;
    // The title of the page entry (the entry, or its nearest ancestor without an anchor) whose
    // resolved URL is the absolute URL; false when no entry carries it.
    virtual bool findPage(const QString &absoluteURL, QString &title) const = 0;
    // Whether a next or previous topic exists from the selected entry.
    virtual bool hasNextTopic() const = 0;
    virtual bool hasPreviousTopic() const = 0;
    // Selects the entry of the URL (its anchor ignored when no entry carries the anchor).
    virtual void syncContents(const QString &url) = 0;
    // Reads the contents again.
    virtual void reload() = 0;
    // Opens the index on the keyword and shows its first page when the index has the word.
    virtual void showHelpOnKeyword(const QString &keyword) = 0;
};

// The makers of the two windows; until they are installed the main window shows no help page and
// no PDF document.
struct HelpWindowMakers
{
    std::function<HelpPageView *(QWidget *parent)> helpView;
    std::function<PdfDocumentView *(QWidget *parent)> pdfViewer;
};
void setHelpWindowMakers(HelpWindowMakers makers);
const HelpWindowMakers &helpWindowMakers();
