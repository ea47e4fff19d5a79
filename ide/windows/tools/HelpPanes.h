#pragma once

#include "ui/controls/VeskListView.h"

#include <QHash>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class JobQueue;
class QLabel;
class QToolBar;
class QVBoxLayout;
class TextLogWidget;
class VeskLineEdit;
class VeskPopupMenu;
class HelpSearchList;
struct PdfOutlineNode;

// An entry of the help contents: title in column 0, the page's URL as the contents file holds it in
// column 1 (only column 0 is shown). Kind 0 is a help page, 1 an imported PDF document's entry.
class HelpContentsListItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    int pageNumber = 0;
    int kind = 0;
    bool webLink = false;

    QString title() const { return text(0); }
    // Column 1, made absolute below the installation's html folder when asked.
    QString url(bool resolve = true) const;
    // The entry itself when its URL has no anchor, else its parent's page entry.
    HelpContentsListItem *pageItem();
    void updateIcon();
};

class HelpContentsList : public VeskListView
{
    Q_OBJECT

public:
    explicit HelpContentsList(QWidget *parent);
    HelpContentsListItem *findPage(int pageNumber) const;
    void clearContents();

    // Top-level document entry -> the outline file it was read from.
    QHash<HelpContentsListItem *, QString> pdfFiles;

    // The context menu of an entry (null: empty space) as showContextMenu runs it; the caller owns it.
    VeskPopupMenu *contextMenu(QTreeWidgetItem *item);

public slots:
    void showContextMenu(QTreeWidgetItem *item, const QPoint &globalPos);
    void print();
    void addToFavorites();
    void remove();
    void importPDFs();
    void openWithExternalBrowser();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// The dock window "Contents": the tree of help pages with a small tool bar.
class HelpContentsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HelpContentsWidget(QWidget *parent);
    ~HelpContentsWidget() override;

    HelpContentsList *list() const { return m_list; }
    HelpContentsListItem *findItemByURL(const QString &url) const;
    QStringList itemPath(QTreeWidgetItem *item) const;
    QString homeURL() const;
    HelpContentsListItem *syncContents(const QString &url);
    bool hasNextTopic() const { return nextTopicItem() != nullptr; }
    bool hasPreviousTopic() const { return previousTopicItem() != nullptr; }
    HelpContentsListItem *nextTopicItem() const;
    HelpContentsListItem *previousTopicItem() const;

    // Queues the conversions of the PDF files among files and runs them; the help system rebuilds
    // its panes when all have run.
    void importPDFFiles(const QStringList &files);
    // Adds the document of an outline file; a missing or damaged file adds nothing.
    void addPDFContents(const QString &outlinePath);
    // The log page of the conversions; null before the first import.
    TextLogWidget *conversionLog() const { return m_log; }
    JobQueue *conversionQueue() const { return m_jobs; }

public slots:
    void onSearch(const QStringList &words, HelpSearchList *results);
    void select(HelpContentsListItem *item);
    void selectContentsItem(HelpContentsListItem *item);
    void setTopic(QTreeWidgetItem *item);
    void nextTopic();
    void previousTopic();
    void clicked(QTreeWidgetItem *item);
    void returnPressed(QTreeWidgetItem *item);
    void doubleClicked(QTreeWidgetItem *item);

signals:
    void pageSelected(const QString &url, const QStringList &words);
    void pdfPageSelected(const QString &file, int page);
    void pdfDestSelected(const QString &file, const QString &destination);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Conversion
    {
        QString pdf;
        QString converterOutput;
        QString outline;
    };
    class LogOutput;

    HelpContentsListItem *addPDFNodes(const QString &pdf, const PdfOutlineNode &node, HelpContentsListItem *parent,
                                      int depth);
    void conversionDone(int status);
    // The first row with a page, stepping from the selected row (the current one when none is).
    HelpContentsListItem *topicFrom(QTreeWidgetItem *(*step)(QTreeWidgetItem *)) const;
    // Scrolls to the row and makes it current and selected; false for none.
    bool makeCurrent(QTreeWidgetItem *item);

    QToolBar *m_toolBar;
    HelpContentsList *m_list;
    bool m_selectionEnabled = true;
    JobQueue *m_jobs = nullptr;
    TextLogWidget *m_log = nullptr;
    std::unique_ptr<LogOutput> m_logOutput;
    std::deque<Conversion> m_conversions;
};

struct HelpIndexPage
{
    int pageNumber = 0;
    HelpContentsListItem *contentsItem = nullptr;
    int occurrences = 0;
};

// A word of the help index with the pages it occurs on.
class HelpIndexListItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    QString word() const { return text(0); }
    void addPagesTo(HelpSearchList *list);
    std::vector<HelpIndexPage> pages;
};

class HelpIndexList : public VeskListView
{
    Q_OBJECT

public:
    explicit HelpIndexList(QWidget *parent);
};

// The ranked list of help pages shared by the index and the search pane.
class HelpSearchList : public VeskListView
{
    Q_OBJECT

public:
    explicit HelpSearchList(QWidget *parent);
    void addPage(const QString &title, const QString &url, int count);
    void showResults();

private:
    struct Result
    {
        QString title;
        QString url;
        quint32 occurrences = 0;
        quint32 matchedWords = 0;
    };
    std::vector<Result> m_pending;   // ascending URL
};

// What the "Index" and "Search" panes share (object name "$ide_help_window"): the numbered heading
// over the word field at the top, which takes the pane's focus, and below what the pane adds the
// line "N. Choose a topic (n found)" over the ranked topic list.
class HelpTopicsPane : public QWidget
{
    Q_OBJECT

public:
    VeskLineEdit *wordField() const { return m_word; }
    HelpSearchList *topics() const { return m_topics; }
    QLabel *resultLabel() const { return m_result; }

protected:
    // The heading and the word field; the topics are the pane's step topicStep.
    HelpTopicsPane(QWidget *parent, const QString &heading, int topicStep);

    QVBoxLayout *paneLayout() const { return m_layout; }
    // Appends the count line, at 0, and the topic list; a topic made current or clicked goes to chosen.
    void addTopics(const std::function<void(QTreeWidgetItem *)> &chosen);
    void showTopicCount(int count);

    VeskLineEdit *m_word;
    QLabel *m_result = nullptr;
    HelpSearchList *m_topics = nullptr;

private:
    QVBoxLayout *m_layout;
    int m_topicStep;
};

// The dock window "Index": every indexed word; typing moves to the nearest word, choosing one lists
// its pages ranked by occurrences.
class HelpIndexWindow : public HelpTopicsPane
{
    Q_OBJECT

public:
    explicit HelpIndexWindow(QWidget *parent);

    HelpIndexList *list() const { return m_list; }
    HelpIndexListItem *findWord(const QString &word) const;
    QString currentWord() const;
    void forgetShownEntry() { m_shown = nullptr; }

public slots:
    void clearClicked();
    void searchClicked();
    void setSearchResult(int count) { showTopicCount(count); }
    void wordChanged(const QString &text);
    void indexSelectionChanged(QTreeWidgetItem *item);
    void topicSelectionChanged(QTreeWidgetItem *item);

signals:
    void topicSelected(const QString &url, const QStringList &words);

private:
    HelpIndexList *m_list;
    HelpIndexListItem *m_shown = nullptr;
    bool m_handling = true;
};

// The dock window "Search": full-text search over the help index, best pages first.
class HelpSearchWindow : public HelpTopicsPane
{
    Q_OBJECT

public:
    explicit HelpSearchWindow(QWidget *parent);

public slots:
    void setSearchResult(int count) { showTopicCount(count); }
    void searchClicked();
    void wordChanged(const QString &) {}
    void topicSelectionChanged(QTreeWidgetItem *item);

signals:
    void search(const QStringList &words, HelpSearchList *list);
    void topicSelected(const QString &url, const QStringList &words);
};
