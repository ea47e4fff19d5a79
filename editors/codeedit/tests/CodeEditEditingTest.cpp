/*
 * Checks how CodeEdit groups edits into undo steps, what undo and redo do to text and caret, and
 * what the modified state and the line-change signal report. Some tests send keys to a shown
 * editor, others call the editing primitives directly. Positions given to the editor count lines
 * and columns from 0, while numberOfLinesChanged counts lines from 1.
 */
#include "CodeEditTestSupport.h"

#include "editors/codeedit/LineTracker.h"

#include <QSignalSpy>

namespace {

// Reads the buffer line by line, so a final break shows up as an empty last entry: "a\nb\n" gives
// "a", "b" and "".
QStringList linesOf(const CodeEdit &e)
{
    QStringList l;
    for (int i = 0; i < e.lineCount(); ++i)
        l << e.buffer().text(i);
    return l;
}

// The undo mode is static, so a test that changes it would otherwise alter the grouping in later
// tests.
struct UndoModeGuard
{
    int saved = CodeEdit::undoMode();
    ~UndoModeGuard() { CodeEdit::setUndoMode(saved); }
};

} // namespace

TEST(CodeEditEditing, TypingGroupsFollowTheUndoMode)
{
    UndoModeGuard guard;
    // The five characters of "ab cd" make five steps in mode 0, one per character. Mode 1 makes
    // two, "ab" and " cd", with the space opening the second. Mode 2 keeps them together as one.
    const struct
    {
        int mode;
        int steps;
    } cases[] = {{0, 5}, {1, 2}, {2, 1}};
    for (const auto &c : cases) {
        CodeEdit::setUndoMode(c.mode);
        ShownEditor shown;
        CodeEdit *e = shown.edit;
        e->setText(QString());
        typeKeys(e, QStringLiteral("ab cd"));
        EXPECT_EQ(e->text(), QStringLiteral("ab cd"));
        EXPECT_EQ(e->undoList().size(), c.steps) << "mode " << c.mode;
        e->undo();
        if (c.mode == 1) {
            EXPECT_EQ(e->text(), QStringLiteral("ab"));
        }
        e->undoAll();
        EXPECT_EQ(e->text(), QString());
        EXPECT_FALSE(e->isModified());
    }
}

TEST(CodeEditEditing, CaretMovesSplitTypingAndLeaveNoStep)
{
    UndoModeGuard guard;
    CodeEdit::setUndoMode(1);
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QString());
    typeKeys(e, QStringLiteral("abc"));
    // The move adds no step itself, but it ends the current one, so "x" starts a second step and
    // the text becomes "abxc".
    e->charLeft();
    EXPECT_EQ(e->undoList().size(), 1);
    typeKeys(e, QStringLiteral("x"));
    EXPECT_EQ(e->undoList().size(), 2);
    e->lineEnd();
    typeKeys(e, QStringLiteral("y"));
    EXPECT_EQ(e->undoList().size(), 3);
    // Back to exactly where typing ended: the step goes on.
    e->charLeft();
    e->charRight();
    typeKeys(e, QStringLiteral("z"));
    EXPECT_EQ(e->undoList().size(), 3);
    EXPECT_EQ(e->text(), QStringLiteral("abxcyz"));

    e->undo();
    ASSERT_EQ(e->redoList().size(), 1);
    // A caret move after an undo must not throw away the redo list; a new edit would.
    e->charLeft();
    EXPECT_EQ(e->redoList().size(), 1);
    e->redo();
    EXPECT_EQ(e->text(), QStringLiteral("abxcyz"));
}

TEST(CodeEditEditing, UndoOfSeveralActionsRevertsInReverseOrder)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("one two three"));
    e->setSelection({0, 4}, {0, 7});
    // Removing "two" and inserting "2\n2" become one step, which the 2 given here lists as
    // "Paste". Undo has to take out the inserted text before it restores "two", because the
    // insertion's position refers to the text without that word.
    e->beginTransaction(0, 2);
    e->deleteSelection();
    e->insertTypedText(QStringLiteral("2\n2"));
    e->endTransaction();
    EXPECT_EQ(linesOf(*e), (QStringList{"one 2", "2 three"}));
    ASSERT_EQ(e->undoList().size(), 1);
    EXPECT_EQ(CodeEdit::transactionName(e->undoList().first()), QStringLiteral("Paste"));
    e->undo();
    EXPECT_EQ(e->text(), QStringLiteral("one two three"));
    // Undo puts the caret behind the restored "two", and redo puts it behind the second "2", on
    // the new line.
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 7));
    e->redo();
    EXPECT_EQ(linesOf(*e), (QStringList{"one 2", "2 three"}));
    EXPECT_EQ(e->caret(), QCodeBufferPosition(1, 1));
}

TEST(CodeEditEditing, ModifiedStateIsTheUndoHeadAgainstTheSavedOne)
{
    QTemporaryDir dir;
    RecordedQuestions questions;
    const QString name = dir.filePath(QStringLiteral("m.txt"));
    writeBytes(name, "text\n");
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    ASSERT_TRUE(e->load(Path(name)));
    EXPECT_FALSE(e->isModified());
    typeKeys(e, QStringLiteral("x"));
    EXPECT_TRUE(e->property("modified").toBool());
    e->undo();
    EXPECT_FALSE(e->isModified());
    // An unmodified document gives 1 without asking anything.
    EXPECT_EQ(e->maybeSave(), 1);
    EXPECT_TRUE(questions.asked.isEmpty());
    e->redo();
    EXPECT_TRUE(e->isModified());

    ASSERT_TRUE(e->save());
    EXPECT_FALSE(e->isModified());
    // The file now holds "xtext", so going back to "text" counts as a change, although that was
    // the text first loaded.
    e->undo();
    EXPECT_TRUE(e->isModified());
    // A new edit destroys the saved step with the redo list: modified until saved again, even
    // when the new step reuses the old one's storage.
    for (int i = 0; i < 20; ++i) {
        typeKeys(e, QStringLiteral("y"));
        e->undo();
        EXPECT_TRUE(e->isModified()) << i;
    }
    // Clearing leaves zero lines, not one empty line, and drops both histories along with the
    // modified state.
    e->clear();
    EXPECT_EQ(e->lineCount(), 0);
    EXPECT_FALSE(e->isModified());
    EXPECT_FALSE(e->canUndo());
    EXPECT_FALSE(e->canRedo());
}

// A replacement that makes lines (a find and replace) undoes and redoes to the same text and caret.
TEST(CodeEditEditing, ReplacementOverSeveralLinesUndoesExactly)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("abc\nnext"));
    // The "b" of "abc" becomes "1\n22", which splits the line into "a1" and "22c". The caret lands
    // behind the new text at (1,2); undo puts it behind the old "b" at (0,2).
    e->replaceText({0, 1}, QStringLiteral("b"), QStringLiteral("1\n22"), true);
    EXPECT_EQ(linesOf(*e), (QStringList{"a1", "22c", "next"}));
    EXPECT_EQ(e->caret(), QCodeBufferPosition(1, 2));
    e->undo();
    EXPECT_EQ(linesOf(*e), (QStringList{"abc", "next"}));
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 2));
    e->redo();
    EXPECT_EQ(linesOf(*e), (QStringList{"a1", "22c", "next"}));
    EXPECT_EQ(e->caret(), QCodeBufferPosition(1, 2));
}

TEST(CodeEditEditing, EditsInVirtualSpaceFillItAndUndoAsOne)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("0\n1\n2\n3\n4"));
    QSignalSpy lines(e, &CodeEdit::numberOfLinesChanged);
    e->beginTransaction();
    e->insertText({7, 4}, QStringLiteral("x"), true);
    e->endTransaction();
    EXPECT_EQ(linesOf(*e), (QStringList{"0", "1", "2", "3", "4", "", "", "    x"}));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], (QList<QVariant>{5, 3}));
    e->undo();
    EXPECT_EQ(e->text(), QStringLiteral("0\n1\n2\n3\n4"));
}

TEST(CodeEditEditing, LineCountChangesAreReportedOneBased)
{
    const struct
    {
        QCodeBufferPosition begin, end;
        QList<QVariant> expected;
    } removals[] = {{{4, 3}, {6, 2}, {6, -2}}, {{4, 0}, {6, 0}, {5, -2}}};
    for (const auto &c : removals) {
        ShownEditor shown;
        shown.edit->setText(QStringLiteral("a\nb\nc\nd\neeee\nf\ngg\nh"));
        QSignalSpy lines(shown.edit, &CodeEdit::numberOfLinesChanged);
        shown.edit->removeText(c.begin, c.end, true);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0], c.expected);
    }
    ShownEditor shown;
    shown.edit->setText(QStringLiteral("a\nb\nc\nd\neeee"));
    QSignalSpy lines(shown.edit, &CodeEdit::numberOfLinesChanged);
    // An insertion inside a line names that line itself, 5, unlike a removal that starts inside
    // one.
    shown.edit->insertText({4, 3}, QStringLiteral("\n\n"), true);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], (QList<QVariant>{5, 2}));
}

TEST(CodeEditEditing, WholeTextAndHistoryMessages)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("a\nb\n"));
    EXPECT_EQ(linesOf(*e), (QStringList{"a", "b", ""}));
    EXPECT_EQ(e->text(), QStringLiteral("a\nb\n"));
    QSignalSpy messages(e, &CodeEdit::message);
    // With an empty history the command still sends its message, with a count of 0.
    e->undoAll();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Undone 0 actions"));
    e->insertText({0, 1}, QStringLiteral("1"), true);
    e->insertText({1, 1}, QStringLiteral("2"), true);
    e->undoAll();
    EXPECT_EQ(messages.last()[0].toString(), QStringLiteral("Undone 2 actions"));
    e->redoAll();
    EXPECT_EQ(messages.last()[0].toString(), QStringLiteral("Redone 2 actions"));
    EXPECT_EQ(e->text(), QStringLiteral("a1\nb2\n"));
}

TEST(CodeEditEditing, ReadOnlyViewRefusesEveryPrimitive)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("keep"));
    e->setReadOnly(Edit::ReadOnlyView, true);
    // Taking Writable away from a read-only view changes nothing; the state stays ReadOnlyView.
    e->setReadOnly(Edit::Writable, false);
    EXPECT_EQ(e->readOnlyState(), Edit::ReadOnlyView);
    // Refused edits must leave no trace: no text change, no undo step and no finished signal,
    // whether they come from a direct call or from the keyboard.
    QSignalSpy finished(e, &CodeEdit::finished);
    e->insertText({0, 0}, QStringLiteral("x"), true);
    e->removeText({0, 0}, {0, 2}, true);
    typeKeys(e, QStringLiteral("yz"));
    EXPECT_EQ(e->text(), QStringLiteral("keep"));
    EXPECT_FALSE(e->canUndo());
    EXPECT_EQ(finished.size(), 0);
    EXPECT_FALSE(e->canEdit());
}

TEST(CodeEditEditing, TransactionNamesByKind)
{
    EXPECT_EQ(CodeEdit::transactionName(0), QStringLiteral("Macro"));
    EXPECT_EQ(CodeEdit::transactionName(9), QStringLiteral("Typing"));
    EXPECT_EQ(CodeEdit::transactionName(19), QStringLiteral("Template Expansion"));
    // The numbers 24 and -1 get the same name as 0, so the lookup has to cope with values outside
    // its names, negative ones included.
    EXPECT_EQ(CodeEdit::transactionName(24), QStringLiteral("Macro"));
    EXPECT_EQ(CodeEdit::transactionName(-1), QStringLiteral("Macro"));
}

TEST(CodeEditEditing, LineTrackersFollowTheEditorsLineChanges)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("a\nb\nc\nd\ne"));
    FileLineTracker trackers(false);
    const Path file("/src/main.c");
    // The signal carries a line and a difference but no file, so the lambda adds the path the
    // trackers are kept under.
    QObject::connect(e, &CodeEdit::numberOfLinesChanged, &trackers,
                     [&](int line, int delta) { trackers.changed(file, line, delta); });
    trackers.track(file, 4);  // "d", counted from 1
    trackers.track(file, 2);
    e->setCaret({0, 1});
    pressKey(e, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // Trackers are asked by the line they were set on, here 4, and answer with its present place.
    // Return at the end of "a" adds a line above "d", which moves from 4 to 5.
    EXPECT_EQ(trackers.currentLine(file, 4), 5);
    e->removeText({1, 0}, {3, 0}, true);  // the lines "", "b" go
    EXPECT_EQ(trackers.currentLine(file, 4), 3);
    EXPECT_EQ(trackers.currentLine(file, 2), -1);
    e->undo();
    EXPECT_EQ(trackers.currentLine(file, 4), 5);
}
