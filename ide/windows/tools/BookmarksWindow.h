#pragma once

#include "editors/codeedit/BookmarkStore.h"
#include "foundation/Path.h"
#include "ide/app/SessionFile.h"
#include "ui/base/DiagnosticData.h"
#include "ui/controls/VeskListViewItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

class CodeEdit;
class QToolBar;
class VeskListView;

// One bookmark: a named place (file and line counted from 0) in a source file. Bookmarks 1 to 9
// carry the numbers -1 to -9; unnamed ones a positive running number. The list shows the numbered
// ones first, in order, then the others in the order they were made.
class BookmarkItem : public QObject, public VeskListViewItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString path READ path WRITE setPath)
    Q_PROPERTY(int line READ line WRITE setLine)
    Q_PROPERTY(int column READ column WRITE setColumn)
    Q_PROPERTY(int number READ number WRITE setNumber)

public:
    BookmarkItem(QTreeWidget *view, QTreeWidgetItem *after);
    BookmarkItem(QTreeWidget *view, QTreeWidgetItem *after, const Path &path, int line, int column);

    QString name() const { return m_name; }
    void setName(const QString &name);
    // The native text of the file's path.
    QString path() const { return m_path; }
    void setPath(const QString &path);
    int line() const { return m_line; }
    void setLine(int line);
    int column() const { return m_column; }
    void setColumn(int column) { m_column = column; }
    int number() const { return m_number; }
    // The list sorts itself again.
    void setNumber(int number);

    // -10 - number for bookmarks 1 to 9, else the number.
    int sortKey() const { return m_number < 0 ? -10 - m_number : m_number; }
    bool operator<(const QTreeWidgetItem &other) const override;

private:
    QString m_name;
    QString m_path;
    int m_line = -1;
    int m_column = -1;
    int m_number = 0;
};

// The dock window "Bookmarks": every bookmark of the solution's files, stepped through across
// files or within the current document. Bookmarks keep to their text while their files are
// edited, the open source editors show their marks, and the session keeps the list. The code
// editor reaches the program's one window as its bookmark store, the find window through
// bookmarksWindow.
class BookmarksWindow : public QWidget, public SessionObject, public BookmarkStore
{
    Q_OBJECT

public:
    explicit BookmarksWindow(QWidget *parent = nullptr);
    ~BookmarksWindow() override;

    // Replaces a bookmark on that line of that file with a new one: number -1 to -9 makes
    // "Bookmark 1" to "Bookmark 9", any other number the next "Unnamed %1".
    BookmarkItem *toggleBookmark(const Path &path, int line, int column, int number);
    void removeBookmark(const Path &path, int line);
    // The lines of the file's bookmarks, in list order.
    QList<int> bookmarkLines(const Path &path) const;
    QList<BookmarkItem *> bookmarks() const;
    BookmarkItem *currentBookmark() const { return m_current; }
    BookmarkItem *findBookmark(int number) const;
    VeskListView *listView() const { return m_list; }

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

    // The source editors' side: a bookmark set or cleared with the editor's own command.
    void bookmarkAdded(const Path &path, int line, int column) override;
    void bookmarkRemoved(const Path &path, int line) override;
    QList<int> bookmarkedLines(const Path &path) const override { return bookmarkLines(path); }

public slots:
    void clearBookmark();
    void dropBookmark1() { dropBookmark(-1); }
    void dropBookmark2() { dropBookmark(-2); }
    void dropBookmark3() { dropBookmark(-3); }
    void dropBookmark4() { dropBookmark(-4); }
    void dropBookmark5() { dropBookmark(-5); }
    void dropBookmark6() { dropBookmark(-6); }
    void dropBookmark7() { dropBookmark(-7); }
    void dropBookmark8() { dropBookmark(-8); }
    void dropBookmark9() { dropBookmark(-9); }
    void goToBookmark1() { goToBookmark(findBookmark(-1), QString()); }
    void goToBookmark2() { goToBookmark(findBookmark(-2), QString()); }
    void goToBookmark3() { goToBookmark(findBookmark(-3), QString()); }
    void goToBookmark4() { goToBookmark(findBookmark(-4), QString()); }
    void goToBookmark5() { goToBookmark(findBookmark(-5), QString()); }
    void goToBookmark6() { goToBookmark(findBookmark(-6), QString()); }
    void goToBookmark7() { goToBookmark(findBookmark(-7), QString()); }
    void goToBookmark8() { goToBookmark(findBookmark(-8), QString()); }
    void goToBookmark9() { goToBookmark(findBookmark(-9), QString()); }
    void nextBookmark();
    void prevBookmark();
    void firstBookmark();
    void lastBookmark();
    void clearAllBookmarks();
    void nextBookmarkInDocument();
    void prevBookmarkInDocument();
    void firstBookmarkInDocument();
    void lastBookmarkInDocument();
    void clearAllBookmarksInDocument();
    void editorLinesChanged(const Path &path, int line, int delta);

signals:
    void locateResult(const DiagnosticData &result);
    void message(const QString &text);

private slots:
    void goToBookmark(QTreeWidgetItem *item);
    void goToBookmark(QTreeWidgetItem *item, const QString &message);
    void linesInserted(const Path &path, int after, int count);
    void linesDeleted(const Path &path, int after, int count);

private:
    // The first or the last bookmark in the list's order, or the message that there is none.
    void goToEnd(bool last);
    void dropBookmark(int number);
    void deleteBookmark(BookmarkItem *item);
    // The file's bookmarks sorted by line.
    QList<BookmarkItem *> bookmarksInDocument(const QString &path) const;
    BookmarkItem *item(int index) const;
    CodeEdit *openCodeEdit(const QString &path) const;
    CodeEdit *currentEditor() const;
    // An in-document step: the entry chosen among the current document's bookmarks.
    void stepInDocument(bool forward, bool fromCaret);

    QToolBar *m_toolBar;
    VeskListView *m_list;
    BookmarkItem *m_current = nullptr;
    int m_unnamedCount = 0;
    bool m_updateEditorMarks = true;
};

extern BookmarksWindow *bookmarksWindow;
