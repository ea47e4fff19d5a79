// The bookmarks window: toggling, numbered bookmarks, stepping, line tracking; bookmarks in a real
// source editor following its edits, and a session written and read back through the session
// file.

#include "editors/codeedit/CodeEdit.h"
#include "ide/app/SessionFile.h"
#include "ide/windows/tests/FolderWindowFixture.h"
#include "ide/windows/tools/BookmarksWindow.h"
#include "ui/controls/VeskListView.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each bookmark as name@line in the window's own order, with lines counted from 0, so one
// comparison checks names, lines and order.
QStringList names(const BookmarksWindow &window)
{
    QStringList list;
    for (BookmarkItem *b : window.bookmarks())
        list << QStringLiteral("%1@%2").arg(b->name()).arg(b->line());
    return list;
}

// Only what the session writer and reader need of a main window: no editors.
class BareSessionHost : public SessionHost
{
public:
    QObject *sessionWindow() override { return &window; }
    QList<SessionEditor> sessionEditors() override { return {}; }
    QObject *openTextFile(const QString &, const QString &) override { return nullptr; }
    QObject *openBinaryFile(const QString &) override { return nullptr; }
    QObject *openFile(const QString &) override { return nullptr; }
    bool restoreSourcePosition(QObject *, int, int, int, int, const QString &) override { return false; }
    void focusEdit(QObject *) override {}
    QObject window;
};

} // namespace

TEST(BookmarksWindowTest, ToggleReplacesAndNumbersMove)
{
    BookmarksWindow window;
    const Path file(QStringLiteral("/src/main.c"));
    window.toggleBookmark(file, 4, 0, 0);
    // The same line at another column replaces the bookmark instead of removing it, and the
    // replacement takes the next unnamed number, 2.
    window.toggleBookmark(file, 4, 3, 0);
    EXPECT_EQ(names(window), QStringList{"Unnamed 2@4"});
    // The last argument is the bookmark's number: 0 makes an unnamed one, -3 makes "Bookmark 3".
    window.toggleBookmark(file, 9, 0, -3);
    window.toggleBookmark(Path(QStringLiteral("/src/util.c")), 1, 0, -1);
    // Numbered first, in order, then the unnamed ones.
    EXPECT_EQ(names(window), (QStringList{"Bookmark 1@1", "Bookmark 3@9", "Unnamed 2@4"}));
    // The lines come in the list's order, numbered bookmark first, not sorted by line.
    EXPECT_EQ(window.bookmarkLines(file), (QList<int>{9, 4}));
    EXPECT_EQ(window.listView()->topLevelItem(0)->text(1), QStringLiteral("util.c"));
    EXPECT_EQ(window.listView()->topLevelItem(0)->text(2), QStringLiteral("2"));
    window.removeBookmark(file, 9);
    EXPECT_EQ(names(window), (QStringList{"Bookmark 1@1", "Unnamed 2@4"}));

    // The header neither sorts nor shows an indicator: clicks on it keep the list's order.
    QHeaderView *header = window.listView()->header();
    EXPECT_FALSE(header->sectionsClickable());
    EXPECT_FALSE(header->isSortIndicatorShown());
    window.show();
    // Column 0 is clicked twice because sorting by name in ascending order would leave this list
    // as it is; a second click would reverse it and show up.
    for (int column : {0, 0, 2}) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        EXPECT_EQ(names(window), (QStringList{"Bookmark 1@1", "Unnamed 2@4"}));
    }
}

TEST(BookmarksWindowTest, NextAndPreviousWrapWithAMessage)
{
    BookmarksWindow window;
    QSignalSpy located(&window, &BookmarksWindow::locateResult);
    QSignalSpy messages(&window, &BookmarksWindow::message);
    // With an empty list, stepping reports a message instead of a place.
    window.nextBookmark();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().at(0).toString(), QStringLiteral("No bookmarks"));
    const Path file(QStringLiteral("/src/main.c"));
    window.toggleBookmark(file, 2, 0, 0);
    window.toggleBookmark(file, 7, 0, 0);
    auto next = [&](bool forward) {
        forward ? window.nextBookmark() : window.prevBookmark();
        // Taking the signal out of the spy leaves it empty after each step, which the last check
        // of this test depends on.
        const DiagnosticData d = located.takeLast().at(0).value<DiagnosticData>();
        return QStringLiteral("%1 %2 %3").arg(d.line).arg(d.level).arg(d.text);
    };
    EXPECT_EQ(next(false), QStringLiteral("8 2 Search wrapped, at 'Unnamed 2'"));
    // Clearing also forgets the current position, so the next step forward reaches the first
    // bookmark without wrapping. The unnamed numbers go on, which is why the new ones are 3 and 4.
    window.clearAllBookmarks();
    window.toggleBookmark(file, 2, 0, 0);
    window.toggleBookmark(file, 7, 0, 0);
    EXPECT_EQ(next(true), QStringLiteral("3 0 At 'Unnamed 3'"));
    EXPECT_EQ(next(true), QStringLiteral("8 0 At 'Unnamed 4'"));
    EXPECT_EQ(next(true), QStringLiteral("3 2 Search wrapped, at 'Unnamed 3'"));
    // "Unnamed 3" is not numbered bookmark 3, so the command finds nothing to go to and emits no
    // place.
    window.goToBookmark3();
    EXPECT_TRUE(located.isEmpty());
}

TEST(BookmarksWindowTest, DeletedLinesTakeTheirBookmarksAndLaterOnesMoveUp)
{
    BookmarksWindow window;
    const Path file(QStringLiteral("/src/main.c"));
    const Path other(QStringLiteral("/src/other.c"));
    for (int line : {4, 5, 6, 7, 10})
        window.toggleBookmark(file, line, 0, 0);
    window.toggleBookmark(other, 10, 0, 0);
    // The editor's report of deleting lines 5 to 7: from line 6 (counted from 1), three lines.
    window.editorLinesChanged(file, 6, -3);
    EXPECT_EQ(window.bookmarkLines(file), (QList<int>{4, 7}));
    // Two lines inserted after line 4: reported from line 5.
    window.editorLinesChanged(file, 5, 2);
    EXPECT_EQ(window.bookmarkLines(file), (QList<int>{4, 9}));
    // Edits are matched by file, so the same line number in another file does not move.
    EXPECT_EQ(window.bookmarkLines(other), (QList<int>{10}));
}

class BookmarksEditorTest : public FolderWindowFixture
{
};

TEST_F(BookmarksEditorTest, BookmarksFollowTheEditorsEditsAndSurviveTheSession)
{
    VeskWindow &w = window();
    auto *bookmarks = new BookmarksWindow(&w);
    // Creating the window sets the global pointer that the rest of the program uses to reach it.
    ASSERT_EQ(bookmarksWindow, bookmarks);
    w.createActions();
    QByteArray text;
    for (int i = 0; i < 14; ++i)
        text += QByteArray("line ") + QByteArray::number(i) + "\n";
    const QString path = writeFile(QStringLiteral("main.c"), text);
    ASSERT_FALSE(path.isEmpty());
    CodeEdit *edit = w.openTextFile(Path(path));
    ASSERT_NE(edit, nullptr);
    // Reads the marks from the editor's buffer, independently of the window's list, so the two
    // sides can be compared after each edit.
    auto markedLines = [&] {
        QList<int> lines;
        for (int i = 0; i < edit->lineCount(); ++i)
            if (edit->buffer().flags(i) & CodeEdit::BookmarkFlag)
                lines << i;
        return lines;
    };
    auto bookmarkedLines = [&] {
        QList<int> lines = bookmarks->bookmarkLines(Path(path));
        // The window lists numbered bookmarks first, while the marks are gathered from top to
        // bottom; sorting makes the two comparable.
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    bookmarks->toggleBookmark(Path(path), 3, 0, -2);
    bookmarks->toggleBookmark(Path(path), 6, 0, 0);
    bookmarks->toggleBookmark(Path(path), 11, 0, 0);
    EXPECT_EQ(markedLines(), (QList<int>{3, 6, 11}));

    // Two lines typed in above line 5, then three lines (5 to 7) deleted.
    edit->insertText(QCodeBufferPosition(5, 0), QStringLiteral("new\nnew\n"), true);
    EXPECT_EQ(bookmarkedLines(), (QList<int>{3, 8, 13}));
    EXPECT_EQ(markedLines(), bookmarkedLines());
    edit->removeText(QCodeBufferPosition(7, 0), QCodeBufferPosition(10, 0), true);
    EXPECT_EQ(bookmarkedLines(), (QList<int>{3, 10}));
    EXPECT_EQ(markedLines(), bookmarkedLines());
    // The last bookmark still sits on the text it was set on: 11 + 2 - 3 = 10.
    EXPECT_EQ(edit->buffer().text(10), QStringLiteral("line 11"));

    // The session file keeps them; a fresh window reads them back.
    BareSessionHost host;
    SessionObjectRegistry registry{{QStringLiteral("Bookmarks"), bookmarks}};
    const QString sessionFile = dir.filePath(QStringLiteral("main.vzs"));
    ASSERT_TRUE(saveSession(host, &registry, sessionFile));
    const QStringList before = names(*bookmarks);
    BookmarksWindow restored;
    // Registered under the same name as the saved window, so that the reader hands the stored
    // bookmarks to this one.
    SessionObjectRegistry second{{QStringLiteral("Bookmarks"), &restored}};
    ASSERT_TRUE(loadSession(host, &second, sessionFile));
    EXPECT_EQ(names(restored), before);
    EXPECT_EQ(restored.findBookmark(-2)->line(), 3);
    bookmarks->show();
    bookmarks->resize(420, 150);
    saveScreen(bookmarks, QStringLiteral("bookmarks-window"));

    // In-document stepping from the caret, and what the editor's clear does.
    w.show();
    // The in-document commands take no file, so the editor is focused and pending events are
    // handled before they are used.
    w.focusEdit(edit);
    QApplication::processEvents();
    QSignalSpy located(bookmarks, &BookmarksWindow::locateResult);
    edit->setCaretPosition(0, 3);
    bookmarks->nextBookmarkInDocument();
    ASSERT_EQ(located.size(), 1);
    EXPECT_EQ(located.takeFirst().at(0).value<DiagnosticData>().line, 11);
    bookmarks->clearAllBookmarksInDocument();
    EXPECT_TRUE(markedLines().isEmpty());
    // Both bookmarks were in this file, so clearing the document empties the whole list, the
    // numbered one included.
    EXPECT_TRUE(bookmarks->bookmarks().isEmpty());
}

TEST_F(BookmarksEditorTest, TheEditorsToggleAndMarkAllKeepTheirBookmarksHereAndLoadingMarksThem)
{
    VeskWindow &w = window();
    auto *bookmarks = new BookmarksWindow(&w);
    const QString path = writeFile(QStringLiteral("util.c"), "int a;\nint needle;\nint b;\nint needle2;\n");
    ASSERT_FALSE(path.isEmpty());
    // Bookmarks kept for a file mark its lines when an editor loads it.
    bookmarks->toggleBookmark(Path(path), 2, 0, -4);
    CodeEdit *edit = w.openTextFile(Path(path));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->buffer().flags(2) & CodeEdit::BookmarkFlag);

    edit->setCaretPosition(3, 0);
    edit->bookmarkToggle();
    // Numbered bookmarks do not use up unnamed numbers: after "Bookmark 4" the first unnamed one
    // is still 1.
    EXPECT_EQ(names(*bookmarks), (QStringList{"Bookmark 4@2", "Unnamed 1@0"}));
    EXPECT_EQ(bookmarks->bookmarks().last()->column(), 3);
    // A second toggle at the same line and column removes the bookmark, unlike one at another
    // column.
    edit->bookmarkToggle();
    EXPECT_EQ(names(*bookmarks), QStringList{"Bookmark 4@2"});
    EXPECT_FALSE(edit->buffer().flags(0) & CodeEdit::BookmarkFlag);

    // markAll() takes no search text; the test supplies it through the find history.
    settings().findValue("Text Editor/Find/History")->setValue(QStringList{"needle"});
    edit->markAll();
    EXPECT_EQ(bookmarks->bookmarkLines(Path(path)), (QList<int>{2, 1, 3}));
}
