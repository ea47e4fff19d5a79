// The find and replace window's modes and its Find All and Bookmark All, and the find-in-files
// dialog, against grep over the search tree; bad input in a search.

#include "editors/codeedit/CodeEdit.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/tests/SearchTreeFixture.h"
#include "ide/windows/toolcore/FolderWalk.h"
#include "ide/windows/tools/BookmarksWindow.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/FindFilesDialog.h"
#include "ide/windows/tools/FindWindow.h"
#include "ui/controls/VeskListView.h"
#include "ui/dialogs/FindComboBox.h"
#include "ui/settings/widgets/PropertyHistoryComboBox.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

namespace {

// The located results of a page as (path relative to the tree, line).
MatchSet pageResults(const BuildLog &log, const QString &root)
{
    // Being a set, it holds a line once however many entries point at it, which is also how grep
    // reports lines; an entry listed twice is therefore invisible here and has to be caught by a
    // count.
    MatchSet found;
    // Only childless entries at occurrence level are taken, so an entry that groups others, and
    // the closing line, don't pass for a match. The paths are made relative to the root to compare
    // equal with grep's, which is run on ".".
    for (BuildLogItem *item : log.entries())
        if (item->diagnostic().level == LogOccurrence && item->childCount() == 0)
            found.insert({QDir(root).relativeFilePath(item->diagnostic().path.path()), item->diagnostic().line});
    return found;
}

// The find options as grep flags: a literal, case-blind, whole-word search gives -rnI -F -i -w.
QStringList grepFlags(bool regularExpression, bool matchCase, bool wholeWord)
{
    // -n gives the line number that a MatchSet needs and -I passes over binary files. -P or -F is
    // chosen explicitly, because grep's default basic syntax would read some characters of a
    // literal text as operators.
    QStringList flags{QStringLiteral("-rnI"), regularExpression ? QStringLiteral("-P") : QStringLiteral("-F")};
    if (!matchCase)
        flags << QStringLiteral("-i");
    // In literal mode too, -w asks for a non-word character or the line's edge on both sides of
    // the match.
    if (wholeWord)
        flags << QStringLiteral("-w");
    return flags;
}

} // namespace

// Adds the three match options to the search tree. They are settings and not properties of a
// window, so a test sets them before it starts the search that is to use them.
class FindWindowTest : public SearchTreeFixture
{
protected:
    void setOptions(bool regularExpression, bool matchCase, bool wholeWord)
    {
        setting("Text Editor/Find/Use RegExp")->setValue(regularExpression);
        setting("Text Editor/Find/Match Case")->setValue(matchCase);
        setting("Text Editor/Find/Match Whole Word")->setValue(wholeWord);
    }
};

TEST_F(FindWindowTest, ModesShowTheirGroupsAndButtons)
{
    FindWindow find;
    find.show();
    // isVisible() is true only when the parents are shown as well, hence the show() before it. The
    // names come in the order of the list below, not of the layout, so the expected lists must
    // keep that order.
    auto shown = [&] {
        QStringList names;
        for (QPushButton *b : {find.findNextButton(), find.findAllButton(), find.replaceButton(),
                               find.replaceAllButton(), find.bookmarkAllButton(), find.stopButton()})
            if (b->isVisible())
                names << b->text();
        return names;
    };
    EXPECT_EQ(shown(), (QStringList{"Find Next", "Bookmark All"}));
    EXPECT_FALSE(find.replaceGroup()->isVisible());
    // Turning the active mode button off keeps it on.
    find.modeButton(FindWindow::FindMode)->click();
    // The click would uncheck a plain checkable button; mode and button must both still say Find,
    // or the window would be left with no mode.
    EXPECT_EQ(find.mode(), FindWindow::FindMode);
    EXPECT_TRUE(find.modeButton(FindWindow::FindMode)->isChecked());

    find.modeButton(FindWindow::ReplaceMode)->click();
    EXPECT_EQ(shown(), (QStringList{"Find Next", "Replace", "Replace All"}));
    EXPECT_TRUE(find.replaceGroup()->isVisible());

    // The first switch to an in-files mode takes Current Project, later the scope chosen last.
    find.modeButton(FindWindow::FindInFilesMode)->click();
    EXPECT_EQ(find.lookInBox()->currentText(), QStringLiteral("Current Project"));
    EXPECT_EQ(shown(), (QStringList{"Find All", "Bookmark All"}));
    EXPECT_FALSE(find.folderGroup()->isVisible());
    // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice by the user. The
    // tests send it by hand after setting the index, and without it the window would not act on
    // the new scope as chosen.
    find.lookInBox()->setCurrentIndex(FindWindow::FolderAndSubfolders);
    emit find.lookInBox()->activated(FindWindow::FolderAndSubfolders);
    EXPECT_TRUE(find.folderGroup()->isVisible());
    // Current Document in an in-files mode goes back to Find.
    find.lookInBox()->setCurrentIndex(FindWindow::CurrentDocument);
    emit find.lookInBox()->activated(FindWindow::CurrentDocument);
    EXPECT_EQ(find.mode(), FindWindow::FindMode);
    EXPECT_EQ(find.lookInBox()->currentText(), QStringLiteral("Current Document"));
    // Entire Solution in Find mode goes to Find In Files.
    find.lookInBox()->setCurrentIndex(FindWindow::EntireSolution);
    emit find.lookInBox()->activated(FindWindow::EntireSolution);
    EXPECT_EQ(find.mode(), FindWindow::FindInFilesMode);
    // Leaves the in-files modes and enters them again by another one, so that the remembered scope
    // is seen to be shared: Entire Solution comes back, not the Current Project of the first
    // switch.
    find.modeButton(FindWindow::FindMode)->click();
    find.modeButton(FindWindow::ReplaceInFilesMode)->click();
    EXPECT_EQ(find.lookInBox()->currentText(), QStringLiteral("Entire Solution"));
    EXPECT_EQ(shown(), QStringList{"Replace All"});
    EXPECT_TRUE(find.replaceScopeNote()->isVisible());

    // No find text: nothing to find.
    find.findBox()->setCurrentText(QString());
    EXPECT_FALSE(find.findAllButton()->isEnabled());
    find.findBox()->setCurrentText(QStringLiteral("x"));
    EXPECT_TRUE(find.findAllButton()->isEnabled());
    // An empty text passed to startFind() switches the mode but must leave the "x" already in the
    // box.
    find.startFind(QString());
    EXPECT_EQ(find.mode(), FindWindow::FindMode);
    EXPECT_EQ(find.findBox()->currentText(), QStringLiteral("x"));
    // From here the window is put into its fullest state, with a folder scope and a long path, for
    // the saved picture.
    find.startReplaceInFiles(QStringLiteral("count"));
    find.lookInBox()->setCurrentIndex(FindWindow::FolderAndSubfolders);
    emit find.lookInBox()->activated(FindWindow::FolderAndSubfolders);
    find.folderBox()->setEditText(root());
    find.resize(360, 440);
    saveScreen(&find, QStringLiteral("find-and-replace-window"));
    EXPECT_EQ(find.patternBox()->itemText(0), QStringLiteral("All Files (*.*)"));
    // findText() returns -1 for an entry that isn't in the box.
    EXPECT_NE(find.patternBox()->findText(QStringLiteral("Text Files (*.txt *.log)")), -1);
}

TEST_F(FindWindowTest, FindAllOverAFolderEqualsGrepAndBookmarkAllMarksTheSameLines)
{
    // pattern is what the user would type in the window, include the same choice for grep, with
    // nullptr for no filter. The third row also covers a semicolon as separator and a bare file
    // name.
    const struct
    {
        const char *text;
        bool regularExpression, matchCase, wholeWord;
        const char *pattern;
        const char *include;
    } cases[] = {
        {"count", false, false, true, "All Files (*.*)", nullptr},
        {"count", false, true, false, "Source Files (*.c *.cpp *.cxx *.h *.hpp *.hxx)", "*.c *.cpp *.cxx *.h *.hpp *.hxx"},
        {"c[aeiou]unt|needle", true, false, false, "*.txt; README", "*.txt README"},
    };
    // One argument list per case, in the order of the cases. The first becomes -rnI -F -i -w -e
    // count . and the third starts with -rnI -P -i, followed by its --include arguments.
    QList<QStringList> runs;
    for (const auto &c : cases) {
        QStringList args = grepFlags(c.regularExpression, c.matchCase, c.wholeWord);
        if (c.include)
            for (const QString &p : FolderWalk::nameFilters(QString::fromLatin1(c.include)))
                args << QStringLiteral("--include=") + p;
        // -e marks the next argument as the pattern, so a text beginning with a dash could not be
        // taken for an option.
        runs << (args << QStringLiteral("-e") << QString::fromLatin1(c.text) << QStringLiteral("."));
    }
    // grep runs once for the whole batch; expected[i] belongs to cases[i], so neither list may be
    // reordered or filtered alone.
    const QList<MatchSet> expected = grep(runs);
    for (int i = 0; i < runs.size(); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.text);
        setOptions(c.regularExpression, c.matchCase, c.wholeWord);
        // A new window for each case, built after the options are set, so no page or text is left
        // from the case before.
        FindWindow find;
        find.findBox()->setCurrentText(QString::fromLatin1(c.text));
        find.modeButton(FindWindow::FindInFilesMode)->click();
        find.lookInBox()->setCurrentIndex(FindWindow::FolderAndSubfolders);
        emit find.lookInBox()->activated(FindWindow::FolderAndSubfolders);
        find.folderBox()->setEditText(root());
        find.patternBox()->setEditText(QString::fromLatin1(c.pattern));
        find.findAll();
        ASSERT_NE(find.log(), nullptr);
        const BuildLog &page = *find.log();
        EXPECT_EQ(pageResults(page, root()), expected[i]);
        // The first entry is the title, which carries the totals, and the last is the closing
        // line; the results stand between them.
        BuildLogItem *title = page.entries().first();
        EXPECT_EQ(title->title(), find.searchTitle());
        // A count compared with the size of a set: a line listed twice would be swallowed by
        // pageResults() but makes this number too large.
        EXPECT_EQ(title->counts().occurrences, int(expected[i].size()));
        EXPECT_EQ(page.entries().last()->title(), QStringLiteral("Find complete"));
        if (i == 0) {
            find.log()->show();
            find.log()->resize(560, 320);
            saveScreen(find.log(), QStringLiteral("find-all-page"));
        }

        // Nothing here ties the two windows together, yet the marks set by bookmarkAll() are read
        // from this one, so it is built first. It lives for one case, and marks surviving from an
        // earlier case would break the comparison.
        BookmarksWindow bookmarks;
        find.bookmarkAll();
        MatchSet marked;
        for (BookmarkItem *b : bookmarks.bookmarks())
            marked.insert({QDir(root()).relativeFilePath(b->path()), b->line() + 1});
        EXPECT_EQ(marked, expected[i]);
        // Again: one bookmark per line still.
        find.bookmarkAll();
        // The list is counted directly, since a set would hide a second bookmark on the same line.
        EXPECT_EQ(bookmarks.bookmarks().size(), qsizetype(expected[i].size()));
    }
    // Options that are on add their words to the title and the expression option, being off, adds
    // none. An empty text keeps its quotes.
    setOptions(false, true, true);
    FindWindow fresh;
    fresh.findBox()->setCurrentText(QString());
    EXPECT_EQ(fresh.searchTitle(),
              QStringLiteral("Find all '', Case Sensitive Matching, Whole Word Matching, Current Document, 'All Files (*.*)'"));
}

TEST_F(FindWindowTest, FindInFilesDialogListsWhatGrepFindsAndCountsOccurrences)
{
    setOptions(false, false, false);
    FindFilesDialog dialog;
    dialog.setFindText(QStringLiteral("count"));
    dialog.setFolder(root());
    dialog.typesBox()->setEditText(QStringLiteral("*.*"));
    // The spy must be connected before the search, as the message is sent while findClicked()
    // runs.
    QSignalSpy messages(&dialog, &FindFilesDialog::message);
    dialog.findClicked();
    // With the three options off this is -rnI -F -i -e count . over the same tree.
    const MatchSet expected = grep(grepFlags(false, false, false) << QStringLiteral("-e") << QStringLiteral("count")
                                                                    << QStringLiteral("."));
    // The pointer is taken once and used for the later searches too, so the dialog has to refill
    // the same log and not replace it.
    BuildLog *page = dialog.findLog();
    EXPECT_EQ(page->objectName(), QStringLiteral("#Find_Log"));
    EXPECT_EQ(pageResults(*page, root()), expected);
    // The plural holds only while the tree has more than one matching line; a single one is worded
    // differently, as the search for "haystack" below shows.
    const QString result = QString::number(expected.size()) + QStringLiteral(" occurrences have been found");
    EXPECT_EQ(page->entries().last()->title(), result);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().at(0).toString(), result);
    EXPECT_EQ(setting("Text Editor/Find/History")->stringListValue(), QStringList{"count"});
    page->resize(560, 320);
    page->show();
    saveScreen(page, QStringLiteral("find-in-files-page"));
    dialog.show();
    saveScreen(&dialog, QStringLiteral("find-in-files-dialog"));

    // One match, none, and a second search clearing the page of the first.
    dialog.setFindText(QStringLiteral("haystack"));
    dialog.findClicked();
    EXPECT_EQ(page->entries().last()->title(), QStringLiteral("1 occurrence has been found"));
    dialog.setFindText(QStringLiteral("absent"));
    dialog.findClicked();
    // Two entries in total, so nothing of the previous search is left on the page.
    EXPECT_EQ(page->entries().size(), 2);
    EXPECT_EQ(page->entries().last()->title(), QStringLiteral("Cannot find the string 'absent'"));
    // Without subfolders only the folder's own files.
    setting("Find In Files/Look In Subfolders")->setValue(false);
    dialog.setFindText(QStringLiteral("needle"));
    dialog.findClicked();
    EXPECT_EQ(pageResults(*page, root()), (MatchSet{{QStringLiteral("README"), 2}}));
}

TEST_F(FindWindowTest, AMissingFolderIsReportedAndChangesNothing)
{
    // The asker stands in for the message box, which would otherwise wait for a user. It records
    // the question and answers with 0.
    QList<WindowQuestion> asked;
    setWindowAsker([&](QWidget *, const WindowQuestion &q) {
        asked << q;
        return 0;
    });
    FindFilesDialog dialog;
    dialog.setFindText(QStringLiteral("count"));
    dialog.setFolder(root() + QStringLiteral("/nowhere"));
    dialog.findClicked();
    // Taken out before the first ASSERT, which returns from the test when it fails: the lambda
    // refers to the local list and must not outlive it.
    setWindowAsker({});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QStringLiteral("Folder doesn't exist"));
    EXPECT_EQ(asked.first().text, QStringLiteral("The folder '") + root() + QStringLiteral("/nowhere' doesn't exist"));
    // A refused search must leave no trace in either history, neither its text nor the folder that
    // doesn't exist.
    EXPECT_TRUE(setting("Text Editor/Find/History")->stringListValue().isEmpty());
    EXPECT_TRUE(setting("Find In Files/Folder History")->stringListValue().isEmpty());
}

TEST_F(FindWindowTest, BadInputIsSearchedWithoutCrashOrHang)
{
    // A 100 MB line with one match at its end, a file of bytes that are not UTF-8, a binary file,
    // a folder nobody may read and symbolic links leading round in circles.
    write("bad/invalid.txt", "\xff\xfe count \xc3\x28 \xe2\x82\n\x80 needle\n");
    {
        // The block closes the file at its end, so the bytes are written out before the search
        // reads them.
        QDir().mkpath(path("bad/long"));
        QFile f(path("bad/long/huge.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("first count\n");
        const QByteArray block(1 << 20, 'z');
        for (int i = 0; i < 100; ++i)
            f.write(block);
        f.write(" needle at the end\nafter\n");
    }
    write("bad/locked/inside.c", "count\n");
    // The file inside has to be written first, as the folder can't be entered afterwards. It holds
    // no "needle", so the expected set is the same for a user whom permissions don't stop.
    QFile::setPermissions(path("bad/locked"), QFileDevice::Permissions());
    // A link to its own parent folder: a walk that followed it would list the same files again
    // under again/, and the exact comparison below would fail.
    QFile::link(path("bad"), path("bad/again"));
    QFile::link(path("bad/circle2"), path("bad/circle1"));
    QFile::link(path("bad/circle1"), path("bad/circle2"));
    // The literal search streams past the long line; the expression (which holds its line) reads
    // the folder without it.
    for (bool regularExpression : {false, true}) {
        SCOPED_TRACE(regularExpression);
        setOptions(regularExpression, true, false);
        FindFilesDialog dialog;
        dialog.setFindText(QStringLiteral("needle"));
        dialog.setFolder(path("bad"));
        // The huge file lies in a subfolder, so turning subfolders off is what keeps it from the
        // expression search.
        setting("Find In Files/Look In Subfolders")->setValue(!regularExpression);
        dialog.findClicked();
        const MatchSet found = pageResults(*dialog.findLog(), path("bad"));
        MatchSet expected{{QStringLiteral("invalid.txt"), 2}};
        if (!regularExpression)
            expected.insert({QStringLiteral("long/huge.txt"), 2});
        EXPECT_EQ(found, expected);
        // The matched line of huge.txt is over 100 million characters long, so the title must be
        // cut before it reaches the list.
        for (BuildLogItem *item : dialog.findLog()->entries())
            EXPECT_LE(item->title().size(), 8192);
    }
    // The owner's rights are given back so that the folder can be emptied and removed after the
    // test.
    QFile::setPermissions(path("bad/locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FindWindowTest, StopAndCancelEndASearchWhileItRuns)
{
    {
        QFile f(path("big/many.txt"));
        QDir().mkpath(path("big"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray line("a line with count in it\n");
        // 600,000 lines of 24 bytes, about 14 MB with a match on each line, to keep the search
        // busy long enough to be interrupted.
        for (int i = 0; i < 600000; ++i)
            f.write(line);
    }
    setOptions(true, true, false);
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        FindFilesDialog dialog;
        dialog.show();
        dialog.setFindText(QStringLiteral("c[o]unt"));
        dialog.setFolder(path("big"));
        // With the dialog kept open after a search, only Cancel can account for its being hidden
        // at the end.
        setting("Text Editor/Find/Keep Find Dialog Open")->setValue(true);
        bool wasSearching = false;
        // Queued before findClicked(), which returns only when the search has ended. The timer can
        // fire only if the search handles events while it runs; if it didn't, wasSearching would
        // stay false.
        QTimer::singleShot(0, &dialog, [&] {
            wasSearching = dialog.isSearching();
            EXPECT_EQ(dialog.findButton()->text(), QStringLiteral("&Stop"));
            // The same button starts and stops: findClicked() during a search ends it, while
            // closeClicked() ends it and closes the dialog as well.
            cancel ? dialog.closeClicked() : dialog.findClicked();
        });
        dialog.findClicked();
        EXPECT_TRUE(wasSearching);
        EXPECT_FALSE(dialog.isSearching());
        EXPECT_EQ(dialog.findButton()->text(), QStringLiteral("&Find"));
        BuildLogItem *last = dialog.findLog()->entries().last();
        EXPECT_EQ(last->title(), QStringLiteral("Search stopped"));
        EXPECT_EQ(last->level(), int(LogError));
        EXPECT_EQ(dialog.isVisible(), !cancel);
    }
}

// Stop Find lets the walk finish the document it is reading: the file in progress is listed whole
// and the next one is not searched; the page still ends with "Find complete".
TEST_F(FindWindowTest, StopFindEndsTheWalkAfterTheFileInProgress)
{
    QDir().mkpath(path("big"));
    {
        QFile f(path("big/a.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 400000; ++i)
            f.write(i % 400 == 0 ? "a line with count in it\n" : "a line without the word\n");
    }
    // Its only line matches the expression, so it would be listed if searched. The name sorts
    // after a.txt, as the check needs a.txt to be the file in progress.
    write("big/b.txt", "count\n");
    setOptions(true, true, false);
    FindWindow find;
    find.findBox()->setCurrentText(QStringLiteral("c[o]unt"));
    find.modeButton(FindWindow::FindInFilesMode)->click();
    find.lookInBox()->setCurrentIndex(FindWindow::SingleFolder);
    emit find.lookInBox()->activated(FindWindow::SingleFolder);
    find.folderBox()->setEditText(path("big"));
    bool stoppedWhileSearching = false;
    QTimer::singleShot(0, &find, [&] {
        // The window isn't shown in this test, so isVisible() would be false throughout;
        // isVisibleTo() tells whether the button would appear if the window did.
        stoppedWhileSearching = find.isSearching() && find.stopButton()->isVisibleTo(&find);
        find.stopButton()->click();
    });
    find.findAll();
    EXPECT_TRUE(stoppedWhileSearching);
    EXPECT_FALSE(find.isSearching());
    EXPECT_FALSE(find.stopButton()->isVisibleTo(&find));
    ASSERT_NE(find.log(), nullptr);
    const MatchSet found = pageResults(*find.log(), path("big"));
    EXPECT_EQ(found.size(), 1000u);
    EXPECT_EQ(found.count({QStringLiteral("b.txt"), 1}), 0u);
    EXPECT_EQ(find.log()->entries().last()->title(), QStringLiteral("Find complete"));
}

// ---- with the main window: open documents, the output window, the commands

#include "ide/windows/tests/FolderWindowFixture.h"
#include "ide/windows/tools/OutputWindow.h"
#include "ui/widgets/VeskStatusBar.h"

// A separate fixture because these tests need a main window with editors and a temporary folder in
// place of the search tree.
class FindMainWindowTest : public FolderWindowFixture
{
};

TEST_F(FindMainWindowTest, FindAllReadsTheEditorsBufferAndItsPageLocatesTheLine)
{
    VeskWindow &w = window();
    auto *output = new OutputWindow(&w);
    auto *find = new FindWindow(&w);
    const QString path = writeFile(QStringLiteral("main.c"), "int a;\nint b;\n");
    ASSERT_FALSE(path.isEmpty());
    CodeEdit *edit = w.openTextFile(Path(path));
    ASSERT_NE(edit, nullptr);
    edit->insertText(QCodeBufferPosition(1, 0), QStringLiteral("  int needle = 1;  \n"), true);
    w.show();
    w.focusEdit(edit);
    // Lets the pending show and focus events be handled, so that the search finds the editor as
    // the current document.
    QApplication::processEvents();
    find->findBox()->setCurrentText(QStringLiteral("needle"));
    find->findAll();
    BuildLog *page = find->log();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(output->currentLog(), page);
    EXPECT_TRUE(output->isCurrentLog(find->searchTitle()));
    BuildLogItem *result = nullptr;
    for (BuildLogItem *item : page->entries())
        if (item->diagnostic().level == LogOccurrence && item->childCount() == 0)
            result = item;
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->diagnostic().line, 2);
    // The title is the line without the blanks at both ends.
    EXPECT_EQ(result->title(), QStringLiteral("int needle = 1;"));
    // Locating it puts the caret on its line and the text in the status bar.
    edit->setCaretPosition(0, 0);
    emit page->listView()->itemActivated(result, 0);
    EXPECT_EQ(edit->caret().line, 1);
    EXPECT_EQ(w.veskStatusBar()->messageText(), QStringLiteral("int needle = 1;"));
    // Two runs with the same title leave two pages.
    find->findAll();
    EXPECT_EQ(output->pageBox()->count(), 2);
}

TEST_F(FindMainWindowTest, FindInFilesCommandTakesTheWordAndClosingStopsASearch)
{
    VeskWindow &w = window();
    new OutputWindow(&w);
    auto *dialog = new FindFilesDialog(&w);
    w.setFindFilesDialog(dialog);
    // No search is needed here: the signal alone shows that setFindFilesDialog() connected the
    // dialog to the status bar.
    emit dialog->message(QStringLiteral("3 occurrences have been found"));
    EXPECT_EQ(w.veskStatusBar()->currentMessage(), QStringLiteral("3 occurrences have been found"));

    // 150,000 lines of 24 bytes, 3.6 MB, so that the search at the end is still running when the
    // timer fires.
    const QString path = writeFile(QStringLiteral("many.txt"), QByteArray("a line with value in it\n").repeated(150000));
    ASSERT_FALSE(path.isEmpty());
    CodeEdit *edit = w.openTextFile(Path(path));
    ASSERT_NE(edit, nullptr);
    w.show();
    w.focusEdit(edit);
    QApplication::processEvents();
    // The column comes first here. Column 14 is the "l" of "value", which spans columns 12 to 16,
    // so the word is taken from a caret in its middle.
    edit->setCaretPosition(14, 0);
    w.findInFiles();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findText(), QStringLiteral("value"));

    settings().findValue("Text Editor/Find/Use RegExp")->setValue(true);
    dialog->setFolder(dir.path());
    bool stopped = false;
    // stopSearches() tells whether there was a search to stop: true from within the running
    // findClicked(), false once it has returned.
    QTimer::singleShot(0, &w, [&] { stopped = w.stopSearches(); });
    dialog->findClicked();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(dialog->findLog()->entries().last()->title(), QStringLiteral("Search stopped"));
    EXPECT_FALSE(w.stopSearches());
}
