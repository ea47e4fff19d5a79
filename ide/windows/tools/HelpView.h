#pragma once

#include "foundation/Path.h"
#include "ide/app/HelpDisplay.h"
#include "ui/controls/FindInterface.h"
#include "ui/dialogs/PrintInterface.h"

#include <QTextBrowser>

#include <memory>

class HelpHeader;

// The rich-text view of help pages. It follows no link itself: every link it is pointed at or
// that is activated leaves as a signal with the link's text as written in the page.
class HTMLView : public QTextBrowser, public FindInterface
{
    Q_OBJECT

public:
    explicit HTMLView(QWidget *parent = nullptr);

    // From the cursor on, wrapping round once; the match is highlighted and the cursor left one
    // character past its start, so the same find again moves on.
    bool find(const QRegularExpression &expression, bool backwards, bool wholeWords) override;
    // Highlights the document positions from to to (dark blue, white text).
    void addHighlight(int from, int to);
    void addHighlights(const QList<QPair<int, int>> &ranges);
    void clearHighlights();
    int highlightCount() const { return int(extraSelections().size()); }
    void setLinksUnderlined(bool underlined);

public slots:
    // Runs the find dialog over the page.
    void find();

signals:
    void linkClicked(const QString &link);
    void highlightedLink(const QString &link);
    void contextMenuRequested(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString m_pressedAnchor;
    QString m_hoveredAnchor;
};

// The help page view: a title header above the HTML view. Pages are read by the view itself,
// passed through the help system's conditional directives and shown; a page that is missing, not
// a file or larger than MaxPageBytes is not shown, and the view says so in its place.
class HelpView : public HelpPageView, public PrintInterface
{
    Q_OBJECT

public:
    static constexpr qint64 MaxPageBytes = 8 * 1024 * 1024;

    explicit HelpView(QWidget *parent = nullptr, const char *name = nullptr);
    ~HelpView() override;

    void showPage(const QString &name, const QString &title) override;
    void setText(const QString &html, const QString &title, const QString &pageName) override;
    void findWords(const QStringList &words, bool caseSensitive) override;
    void setHelpTextSize(int pointSize) override;
    QString plainText() const override;
    QString html() const override;

    // The absolute page on show, without its anchor; null after setText.
    QString currentPage() const { return m_currentPage; }
    Path directory() const { return m_pageDirectory; }
    QString title() const;
    HTMLView *view() const { return m_view; }
    HelpHeader *header() const { return m_header; }
    // The highlighted word findNextWord moved to, from 1; 0 before.
    int currentWord() const { return m_currentWord; }

    // Printing: the page on show laid out again for the printer's page, links in black.
    void preparePrinting(const PrintContext &context) override;
    int layoutPages(const PrintContext &context) override;
    int pageCount() override;
    void printPage(int page) override;

public slots:
    // Moves to the next highlighted word, from the last back to the first.
    void findNextWord();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void settingChanged(const QString &key);
    void setViewText(const QString &html, const QUrl &baseUrl);
    void setTitle(const QString &title, const QString &pageName);
    QString sectionLinks(const QString &page) const;

    QString m_currentPage;
    Path m_pageDirectory;
    HelpHeader *m_header = nullptr;
    int m_currentWord = 0;
    HTMLView *m_view = nullptr;
    std::unique_ptr<QTextDocument> m_printDocument;
    PrintContext m_print;
};

// Installs the help view and the PDF viewer as the windows the main window makes.
void installHelpWindowMakers();
