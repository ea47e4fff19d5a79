#include "CodeEditTestSupport.h"
#include "FindTestSupport.h"

#include "editors/codeedit/CodeEditFindDialog.h"
#include "ui/dialogs/FindComboBox.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include "tools/testsupport/MissingTool.h"

namespace {

QList<int> bookmarkedLines(const CodeEdit &e)
{
    QList<int> lines;
    for (int i = 0; i < e.lineCount(); ++i)
        if (e.buffer().flags(i) & CodeEdit::BookmarkFlag)
            lines << i;
    return lines;
}

QString lastText(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
}

} // namespace

class CodeEditFind : public FindFixture
{
};

TEST_F(CodeEditFind, ForwardAndBackwardFindsContinueFromTheLastMatch)
{
    const struct
    {
        const char *text;
        const char *find;
        bool backward;
        int caret;
        int first[2];
        int second[2];
    } cases[] = {
        {"abab", "ab", false, 0, {0, 2}, {2, 4}},
        {"a a a", "a", true, 5, {4, 5}, {2, 3}},
    };
    for (const auto &c : cases) {
        CodeEdit e;
        e.setText(QString::fromUtf8(c.text));
        e.setCaret(QCodeBufferPosition(0, c.caret));
        ASSERT_TRUE(e.find(e.caret(), QString::fromUtf8(c.find), false, false, false, c.backward, false, false));
        EXPECT_EQ(e.selection().begin().column, c.first[0]) << c.text;
        EXPECT_EQ(e.selection().last().column, c.first[1]) << c.text;
        EXPECT_EQ(e.caret().column, c.first[1]) << c.text;
        ASSERT_TRUE(e.find(e.caret(), QString::fromUtf8(c.find), false, false, false, c.backward, false, false));
        EXPECT_EQ(e.selection().begin().column, c.second[0]) << c.text;
        EXPECT_EQ(e.selection().last().column, c.second[1]) << c.text;
    }
}

TEST_F(CodeEditFind, WholeWordsRegularExpressionsAndCase)
{
    const struct
    {
        const char *line;
        const char *find;
        bool regExp, wholeWord, matchCase;
        int at;  // -1: not found
    } cases[] = {
        {"xab", "ab", false, true, false, -1},     {"abx", "ab", false, true, false, -1},
        {"a_ab", "ab", false, true, false, -1},    {"ab", "ab", false, true, false, 0},
        {"(ab)", "ab", false, true, false, 1},     {"\xc3\xa9" "ab", "ab", false, true, false, 1},
        {"axb a.b", "a.b", false, false, false, 4}, {"axb a.b", "a.b", true, false, false, 0},
        {"AB ab", "ab", false, false, true, 3},    {"AB ab", "ab", false, false, false, 0},
        {"x{1}, y", "{1},", false, false, false, 1}, {"a(b", "a(b", true, false, false, -1},
    };
    for (const auto &c : cases) {
        CodeEdit e;
        e.setText(QString::fromUtf8(c.line));
        const bool found = e.find(e.caret(), QString::fromUtf8(c.find), c.regExp, c.wholeWord, c.matchCase, false,
                                  false, false);
        EXPECT_EQ(found ? e.selection().begin().column : -1, c.at) << c.line << " / " << c.find;
    }
}

TEST_F(CodeEditFind, WrappingFindsAnEarlierMatchOnTheCaretLineAndNotesIt)
{
    CodeEdit e;
    e.setText(QStringLiteral("one\ntwo\nkey and more"));
    QSignalSpy notes(&e, &CodeEdit::note);
    QSignalSpy messages(&e, &CodeEdit::message);
    e.setCaret(QCodeBufferPosition(2, 6));
    ASSERT_TRUE(e.find(e.caret(), QStringLiteral("key"), false, false, false, false, true, true));
    EXPECT_EQ(e.selection().begin(), QCodeBufferPosition(2, 0));
    EXPECT_EQ(lastText(notes), "Passed the end of file");
    EXPECT_EQ(lastText(messages), "Ready");

    e.clearSelection();
    e.setCaret(QCodeBufferPosition(0, 0));
    ASSERT_TRUE(e.find(e.caret(), QStringLiteral("two"), false, false, false, true, true, true));
    EXPECT_EQ(e.selection().begin(), QCodeBufferPosition(1, 0));
    EXPECT_EQ(lastText(notes), "Passed the start of file");

    // Without wrap the end of the text is the end of the search, quietly.
    e.clearSelection();
    e.setCaret(QCodeBufferPosition(2, 6));
    notes.clear();
    EXPECT_FALSE(e.find(e.caret(), QStringLiteral("one"), false, false, false, false, true, false));
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_TRUE(questions.asked.isEmpty());
}

TEST_F(CodeEditFind, AFailedFindSaysSoAndLeavesTheSelection)
{
    CodeEdit e;
    e.setText(QStringLiteral("alpha\nbeta"));
    e.setSelection(QCodeBufferPosition(1, 0), QCodeBufferPosition(1, 2));
    e.setCaret(QCodeBufferPosition(1, 2));
    EXPECT_FALSE(e.find(e.caret(), QStringLiteral("gamma"), false, false, false, false, true, true));
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].title, "Find");
    EXPECT_EQ(questions.asked[0].text, "Cannot find the string 'gamma'");
    EXPECT_EQ(questions.asked[0].buttons, QStringList{"OK"});
    EXPECT_EQ(e.selectedText(), "be");
    EXPECT_EQ(e.caret(), QCodeBufferPosition(1, 2));
}

TEST_F(CodeEditFind, SearchesFromPastTheTextOrInAnEmptyBufferEnd)
{
    CodeEdit e;
    e.options.virtualSpace = true;
    e.setText(QStringLiteral("x = 1\ny = 2"));
    e.setCaret(QCodeBufferPosition(5, 3), true);
    EXPECT_TRUE(e.find(e.caret(), QStringLiteral("="), false, false, false, true, false, true));
    EXPECT_EQ(e.selection().begin(), QCodeBufferPosition(1, 2));
    e.clearSelection();
    e.setCaret(QCodeBufferPosition(5, 3), true);
    EXPECT_FALSE(e.find(e.caret(), QStringLiteral("none"), false, false, false, true, false, true));
    EXPECT_FALSE(e.find(e.caret(), QStringLiteral("none"), false, false, false, false, false, true));

    CodeEdit empty;
    empty.clear();
    EXPECT_FALSE(empty.find(empty.caret(), QStringLiteral("x"), false, false, false, true, false, true));
    EXPECT_FALSE(empty.find(empty.caret(), QStringLiteral("x"), false, false, false, false, false, true));
}

TEST_F(CodeEditFind, FindCommandsTakeTheStoredOptions)
{
    CodeEdit e;
    e.setText(QStringLiteral("Word word WORD"));
    setFindOptions(QStringLiteral("word"), QString(), false, true, false, false);
    e.findNext();
    EXPECT_EQ(e.selection().begin().column, 5);
    e.findNext();  // wraps to the only case-exact match
    EXPECT_EQ(e.selection().begin().column, 5);
    setting("Text Editor/Find/Match Case")->setValue(false);
    e.findNext();
    EXPECT_EQ(e.selection().begin().column, 10);
    e.findPrev();
    EXPECT_EQ(e.selection().begin().column, 5);
    setting("Text Editor/Find/Search Up")->setValue(true);
    e.findAgain();
    EXPECT_EQ(e.selection().begin().column, 0);
}

TEST_F(CodeEditFind, FindSelectedTakesTheWordAtTheCaretAndRemembersIt)
{
    CodeEdit e;
    e.setText(QStringLiteral("count = 1;\nint count_2 = count;"));
    e.setCaret(QCodeBufferPosition(0, 2));
    e.findNextSelected();
    EXPECT_EQ(e.selection().begin(), QCodeBufferPosition(1, 4));
    EXPECT_EQ(e.selectedText(), "count");
    EXPECT_EQ(setting("Text Editor/Find/History")->stringListValue(false).value(0), "count");
    e.findNextSelected();
    EXPECT_EQ(e.selection().begin(), QCodeBufferPosition(1, 14));
    e.findPrevSelected();
    EXPECT_EQ(e.selection().begin(), QCodeBufferPosition(1, 4));
    EXPECT_EQ(e.selectedText(), "count");
}

TEST_F(CodeEditFind, ReplaceNextReplacesTheMatchWithItsCapturesThenFindsTheNext)
{
    CodeEdit e;
    e.setText(QStringLiteral("a=1 b=2"));
    setFindOptions(QStringLiteral("(\\w)=(\\w)"), QStringLiteral("\\2:\\1:\\0"), false, false, true, false);
    e.replaceNext();  // no selection: only finds
    EXPECT_EQ(e.text(), "a=1 b=2");
    EXPECT_EQ(e.selectedText(), "a=1");
    e.replaceNext();
    EXPECT_EQ(e.text(), "1:a:a=1 b=2");
    EXPECT_EQ(e.selectedText(), "b=2");
    EXPECT_EQ(e.undoList().size(), 1);
    e.undo();
    EXPECT_EQ(e.text(), "a=1 b=2");
}

// Each replace all is compared with sed over the same text, and its count with grep -o.
TEST_F(CodeEditFind, ReplaceAllAgreesWithSed)
{
    const struct
    {
        const char *text;
        const char *find;
        const char *replacement;
    } cases[] = {
        {"x=1 y=2\nname=value=other\n", "(\\w+)=(\\w+)", "\\2=\\1"},
        {"banana\naaa\n", "a", ""},  // an emptying replacement moves on
        {"aaa\n  aab\n", "^a", ""},  // an anchor holds to the line as it was
        {"a\nb\na a\n", "a", "bb"},
        {"tab\there\n", "\\s", "_"},
    };
    for (const auto &c : cases) {
        CodeEdit e;
        e.setText(QString::fromUtf8(c.text));
        setFindOptions(QString::fromUtf8(c.find), QString::fromUtf8(c.replacement), false, true, true, false);
        QSignalSpy messages(&e, &CodeEdit::message);
        e.replaceAll();
        const QByteArray sed = runTool(QStringLiteral("sed"),
                                       {QStringLiteral("-E"), QStringLiteral("s/%1/%2/g").arg(c.find, c.replacement)},
                                       c.text);
        EXPECT_EQ(e.text(), QString::fromUtf8(sed)) << c.find;
        const int matches = int(runTool(QStringLiteral("grep"), {QStringLiteral("-oE"), QString::fromUtf8(c.find)},
                                        c.text)
                                    .count('\n'));
        const QString expected = matches == 1 ? QStringLiteral("1 occurrence has been replaced.")
                                              : QStringLiteral("%1 occurrences have been replaced.").arg(matches);
        EXPECT_EQ(lastText(messages), expected) << c.find;
        EXPECT_EQ(e.undoList().size(), 1) << c.find;
        e.undo();
        EXPECT_EQ(e.text(), QString::fromUtf8(c.text)) << c.find;
    }
}

TEST_F(CodeEditFind, ReplaceAllOverARealFileEqualsSedAndOneUndoRestoresIt)
{
    const QString file = QStringLiteral("/usr/bin/zgrep");
    if (!QFile::exists(file))
        KESTRUN_MISSING_TOOL() << "no " << file.toStdString();
    const QByteArray original = fileBytes(file);
    CodeEdit e;
    ASSERT_TRUE(e.load(Path(file)));
    e.setReadOnly(Edit::Writable, true);
    setFindOptions(QStringLiteral("(\\w+)=(\\w+)"), QStringLiteral("\\2=\\1"), false, true, true, false);
    QSignalSpy messages(&e, &CodeEdit::message);
    e.replaceAll();
    const QByteArray sed = runTool(QStringLiteral("sed"), {QStringLiteral("-E"), QStringLiteral("s/(\\w+)=(\\w+)/\\2=\\1/g"), file});
    EXPECT_EQ(e.text(), QString::fromUtf8(sed));
    const QByteArray grep = runTool(QStringLiteral("grep"), {QStringLiteral("-oE"), QStringLiteral("(\\w+)=(\\w+)"), file});
    ASSERT_GT(grep.count('\n'), 10);
    EXPECT_EQ(lastText(messages), QStringLiteral("%1 occurrences have been replaced.").arg(grep.count('\n')));
    EXPECT_EQ(e.undoList().size(), 1);
    e.undo();
    EXPECT_EQ(e.text(), QString::fromUtf8(original));
    EXPECT_FALSE(e.isModified());
}

TEST_F(CodeEditFind, ReplaceAllInAReadOnlyDocumentChangesNothingAndSaysSo)
{
    for (const Edit::ModState state : {Edit::ReadOnlyView, Edit::ReadOnlyFile}) {
        CodeEdit e;
        e.setText(QStringLiteral("a=1\nb=2"));
        e.setReadOnly(state, true);
        setFindOptions(QStringLiteral("="), QString(), false, false, false, false);
        QSignalSpy messages(&e, &CodeEdit::message);
        e.replaceAll();
        EXPECT_EQ(e.text(), "a=1\nb=2");
        EXPECT_TRUE(e.undoList().isEmpty());
        EXPECT_EQ(lastText(messages), "The document is read-only; nothing has been replaced.");
    }
}

TEST_F(CodeEditFind, ReplaceAllAndMarkAllWithoutAFindTextDoNothing)
{
    CodeEdit e;
    e.setText(QStringLiteral("abc"));
    setFindOptions(QString(), QStringLiteral("x"), false, false, false, false);
    QSignalSpy messages(&e, &CodeEdit::message);
    e.replaceAll();
    e.markAll();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(e.text(), "abc");
    EXPECT_TRUE(bookmarkedLines(e).isEmpty());

    // An invalid expression matches nothing.
    setFindOptions(QStringLiteral("a("), QStringLiteral("x"), false, false, true, false);
    e.replaceAll();
    EXPECT_EQ(lastText(messages), "0 occurrences have been replaced.");
}

TEST_F(CodeEditFind, MarkAllMarksTheLinesGrepFinds)
{
    const QString file = QStringLiteral("/usr/bin/zgrep");
    if (!QFile::exists(file))
        KESTRUN_MISSING_TOOL() << "no " << file.toStdString();
    CodeEdit e;
    ASSERT_TRUE(e.load(Path(file)));
    setFindOptions(QStringLiteral("(\\w+)=(\\w+)"), QString(), false, true, true, false);
    QSignalSpy messages(&e, &CodeEdit::message);
    e.markAll();
    QList<int> expected;
    for (const QByteArray &l : runTool(QStringLiteral("grep"), {QStringLiteral("-nE"), QStringLiteral("(\\w+)=(\\w+)"), file}).split('\n'))
        if (!l.isEmpty())
            expected << l.left(l.indexOf(':')).toInt() - 1;
    ASSERT_GT(expected.size(), 10);
    EXPECT_EQ(bookmarkedLines(e), expected);
    EXPECT_EQ(lastText(messages), QStringLiteral("%1 occurrences have been marked.").arg(expected.size()));
    EXPECT_TRUE(e.undoList().isEmpty());

    // Whole words only: each line once, however many matches it holds.
    CodeEdit small;
    small.setText(QStringLiteral("ab ab ab\nxab\nab"));
    setFindOptions(QStringLiteral("ab"), QString(), true, false, false, false);
    small.markAll();
    EXPECT_EQ(bookmarkedLines(small), QList<int>({0, 2}));
}

TEST_F(CodeEditFind, ReplaceAllInTheSelectionKeepsAMatchTheSelectionCuts)
{
    // Made forward and backward: the selection keeps its anchor's end.
    for (const bool backward : {false, true}) {
        CodeEdit e;
        e.setText(QStringLiteral("ab\nab ab\nab ab"));
        const QCodeBufferPosition start(0, 1), stop(2, 1);
        if (backward)
            e.setSelection(stop, start);
        else
            e.setSelection(start, stop);
        setFindOptions(QStringLiteral("ab"), QStringLiteral("XYZ"), false, false, false, false);
        QSignalSpy messages(&e, &CodeEdit::message);
        onFindDialog([](CodeEditFindDialog *d) {
            EXPECT_TRUE(d->isSelectionScope());
            EXPECT_TRUE(d->replaceAllButton()->isDefault());
            d->replaceAllButton()->click();
            d->closeButton()->click();
        });
        e.replace();
        EXPECT_EQ(e.findDialog(), nullptr);
        EXPECT_EQ(e.text(), "ab\nXYZ XYZ\nab ab");
        EXPECT_EQ(lastText(messages), "2 occurrences have been replaced.");
        EXPECT_TRUE(e.hasSelection());
        EXPECT_EQ(e.selectedText(), "b\nXYZ XYZ\na");
        EXPECT_EQ(e.selection().anchor, backward ? stop : start) << backward;
    }
}

TEST_F(CodeEditFind, TheDialogsFindButtonFindsAndClosesTheFindFace)
{
    CodeEdit e;
    e.setText(QStringLiteral("first needle\nsecond needle"));
    e.setCaret(QCodeBufferPosition(0, 7));
    bool shown = false;
    onFindDialog([&](CodeEditFindDialog *d) {
        shown = true;
        EXPECT_EQ(d->objectName(), "find-dialog");
        EXPECT_EQ(d->windowTitle(), "Find");
        EXPECT_EQ(d->findText()->currentText(), "needle");
        d->findButton()->click();  // a successful find hides the dialog, which ends it
    });
    e.find();
    EXPECT_TRUE(shown);
    EXPECT_EQ(e.findDialog(), nullptr);
    EXPECT_EQ(e.selection().begin(), QCodeBufferPosition(1, 7));
    EXPECT_EQ(setting("Text Editor/Find/History")->stringListValue(false).value(0), "needle");
}

TEST_F(CodeEditFind, TheDialogStaysAfterAFindWhenAskedOrOnTheReplaceFace)
{
    const struct
    {
        bool keepOpen;
        bool replaceFace;
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        CodeEdit e;
        e.setText(QStringLiteral("one needle\ntwo needle"));
        e.setCaret(QCodeBufferPosition(0, 5));
        setting("Text Editor/Find/Keep Find Dialog Open")->setValue(c.keepOpen);
        bool stayed = false;
        onFindDialog([&](CodeEditFindDialog *d) {
            d->findButton()->click();
            stayed = d->isVisible();
            d->closeButton()->click();
        });
        if (c.replaceFace)
            e.replace();
        else
            e.find();
        EXPECT_TRUE(stayed) << c.keepOpen;
        EXPECT_EQ(e.selection().begin(), QCodeBufferPosition(1, 4)) << c.keepOpen;
    }
}

TEST_F(CodeEditFind, TheDialogsMarkAllMarksTheTextJustTyped)
{
    CodeEdit e;
    e.setText(QStringLiteral("alpha\nbeta\nalpha beta\ngamma"));
    setFindOptions(QStringLiteral("gamma"), QString(), false, false, false, false);
    QSignalSpy messages(&e, &CodeEdit::message);
    onFindDialog([](CodeEditFindDialog *d) {
        d->findText()->lineEdit()->selectAll();
        QTest::keyClicks(d->findText()->lineEdit(), "beta");
        QTest::mouseClick(d->markAllButton(), Qt::LeftButton);
        d->closeButton()->click();
    });
    e.find();
    EXPECT_EQ(bookmarkedLines(e), QList<int>({1, 2}));
    EXPECT_EQ(lastText(messages), "2 occurrences have been marked.");
    EXPECT_EQ(setting("Text Editor/Find/History")->stringListValue(false), QStringList({"beta", "gamma"}));
}

TEST_F(CodeEditFind, ReturnInTheFindTextFindsTheNextMatch)
{
    CodeEdit e;
    e.setText(QStringLiteral("one\ntwo one"));
    onFindDialog([](CodeEditFindDialog *d) {
        QTest::keyClicks(d->findText()->lineEdit(), "two");
        QTest::keyClick(d->findText()->lineEdit(), Qt::Key_Return);
    });
    e.find();
    EXPECT_EQ(e.selection().begin(), QCodeBufferPosition(1, 0));
    EXPECT_EQ(e.selectedText(), "two");
}
