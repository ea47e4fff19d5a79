/*
 * Drives a CodeEdit through copying, cutting, pasting, the clipboard ring and file insertion, and
 * compares the application clipboard, the status message, the emitted texts and the undo list with
 * what each command should leave. The clipboard is shared by the whole process, so its content
 * carries over between steps, and the append checks build on what the previous command put there.
 * Signal spies collect the messages and the cut or copied texts; the checks mostly read the newest
 * entry.
 */
#include "CodeEditTestSupport.h"

#include "editors/codeedit/ClipboardRingWindow.h"

#include <QClipboard>
#include <QSignalSpy>

namespace {

// Auto-select is a static setting that applies to later tests too. The destructor puts it back on
// every way out of the scope, including the early return of a failed ASSERT.
struct AutoSelectGuard
{
    bool saved = CodeEdit::autoSelect();
    ~AutoSelectGuard() { CodeEdit::setAutoSelect(saved); }
};

QString clipboardNow()
{
    return QApplication::clipboard()->text();
}

// With no message yet this gives an empty string, so a comparison fails normally instead of
// reading the last element of an empty list.
QString lastStatus(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
}

} // namespace

TEST(CodeEditClipboard, CopiesOfTheSelectionTheLineAndTheMarkedLines)
{
    AutoSelectGuard guard;
    CodeEdit e;
    e.setText(QStringLiteral("l0\nl1\nline two\nl3\nline four\nl5"));
    QSignalSpy status(&e, &CodeEdit::message);
    QSignalSpy copied(&e, &CodeEdit::textCopied);

    QApplication::clipboard()->setText(QStringLiteral("before"));
    // With auto-select off and nothing selected, copy leaves the clipboard alone and emits
    // nothing. Once it is on, the same call takes the caret's line with its break, "l1\n".
    CodeEdit::setAutoSelect(false);
    e.setCaret(QCodeBufferPosition(1, 1));
    e.copy();
    EXPECT_EQ(clipboardNow(), "before");
    EXPECT_TRUE(copied.isEmpty());
    CodeEdit::setAutoSelect(true);
    e.copy();
    EXPECT_EQ(clipboardNow(), "l1\n");
    EXPECT_EQ(lastStatus(status), "Line copied to clipboard");

    // Columns 5 to 8 of "line two" are "two". It is joined straight onto the "l1\n" from the copy
    // above, with no separator.
    e.setSelection(QCodeBufferPosition(2, 5), QCodeBufferPosition(2, 8));
    e.copyAppend();
    EXPECT_EQ(clipboardNow(), "l1\ntwo");
    EXPECT_EQ(lastStatus(status), "Selection appended to clipboard");

    // A selection made upwards widens to whole lines.
    e.setSelection(QCodeBufferPosition(4, 2), QCodeBufferPosition(2, 5));
    e.copyLines();
    EXPECT_EQ(clipboardNow(), "line two\nl3\nline four\n");
    // The widened selection keeps its upward direction: the anchor moves from (4,2) to the start
    // of the line after it, (5,0), and the end from (2,5) to (2,0).
    EXPECT_EQ(e.selection().anchor, QCodeBufferPosition(5, 0));
    EXPECT_EQ(e.selection().end, QCodeBufferPosition(2, 0));

    // Without bookmarks the command still replaces the clipboard, with empty text, and still
    // reports success.
    e.copyMarked();
    EXPECT_EQ(clipboardNow(), "");
    EXPECT_EQ(lastStatus(status), "Marked lines copied to clipboard");
    e.setBookmark(1);
    e.setBookmark(3);
    e.copyMarked();
    EXPECT_EQ(clipboardNow(), "l1\nl3\n");
    EXPECT_EQ(copied.last().at(0).toString(), "l1\nl3\n");
    EXPECT_TRUE(e.undoList().isEmpty());
}

TEST(CodeEditClipboard, CutsAreOneUndoStepEach)
{
    CodeEdit e;
    e.setText(QStringLiteral("alpha\nbeta\ngamma"));
    QSignalSpy cuts(&e, &CodeEdit::textCut);
    QSignalSpy status(&e, &CodeEdit::message);

    e.setSelection(QCodeBufferPosition(0, 1), QCodeBufferPosition(1, 2));
    // Setting the caret keeps the selection. The cut takes "lpha", the break and "be", so "a" and
    // "ta" join to "ata".
    e.setCaret(QCodeBufferPosition(1, 2));
    e.cut();
    EXPECT_EQ(e.text(), "ata\ngamma");
    EXPECT_EQ(clipboardNow(), "lpha\nbe");
    EXPECT_EQ(lastStatus(status), "Selection cut to clipboard");
    ASSERT_EQ(e.undoList().size(), 1);
    EXPECT_EQ(CodeEdit::transactionName(e.undoList().first()), "Cut");
    e.undo();
    EXPECT_EQ(e.text(), "alpha\nbeta\ngamma");

    // The last line without a final break: its text goes, the clipboard has it with a break.
    e.setCaret(QCodeBufferPosition(2, 3));
    // Undo restored the text but not the clipboard, which still holds "lpha\nbe". The appended
    // "gamma\n" therefore gives "lpha\nbegamma\n".
    e.cutLinesAppend();
    EXPECT_EQ(e.text(), "alpha\nbeta\n");
    EXPECT_EQ(clipboardNow(), "lpha\nbegamma\n");
    EXPECT_EQ(lastStatus(status), "Line cut and appended to clipboard");
    e.undo();
    EXPECT_EQ(e.text(), "alpha\nbeta\ngamma");

    e.setBookmark(0);
    e.setBookmark(2);
    // Two lines that are not neighbours are removed, yet the history gets one entry, so one undo
    // brings both back.
    e.cutMarked();
    EXPECT_EQ(e.text(), "beta\n");
    EXPECT_EQ(clipboardNow(), "alpha\ngamma\n");
    EXPECT_EQ(cuts.last().at(0).toString(), "alpha\ngamma\n");
    EXPECT_EQ(e.undoList().size(), 1);
    e.undo();
    EXPECT_EQ(e.text(), "alpha\nbeta\ngamma");

    e.setReadOnly(Edit::ReadOnlyView, true);
    e.setCaret(QCodeBufferPosition(0, 0));
    cuts.clear();
    e.cutLines();
    e.paste();
    EXPECT_EQ(e.text(), "alpha\nbeta\ngamma");
    EXPECT_TRUE(cuts.isEmpty());
}

TEST(CodeEditClipboard, ConvertedPastes)
{
    const struct
    {
        void (CodeEdit::*paste)();
        const char *clip;
        const char *inserted;
    } cases[] = {
        {&CodeEdit::paste, "a\tb\n", "a\tb\n"},
        {&CodeEdit::pasteAsString, "a\\b\n", "\"a\\\\b\\n\""},
        {&CodeEdit::pasteAsString, "say \"hi\"", "\"say \\\"hi\\\"\""},
        {&CodeEdit::pasteAsComment, "a */ b", "/*a ** b*/"},
        {&CodeEdit::pasteAsHTML, "a<b & d", "a&lt;b &amp; d"},
    };
    for (const auto &c : cases) {
        CodeEdit e;
        e.setText(QStringLiteral("[old]"));
        e.setSelection(QCodeBufferPosition(0, 1), QCodeBufferPosition(0, 4));
        e.setCaret(QCodeBufferPosition(0, 4));
        QApplication::clipboard()->setText(QString::fromUtf8(c.clip));
        QSignalSpy status(&e, &CodeEdit::message);
        (e.*c.paste)();
        EXPECT_EQ(e.text(), QStringLiteral("[%1]").arg(QString::fromUtf8(c.inserted))) << c.clip;
        EXPECT_EQ(lastStatus(status), "Inserted from the clipboard");
        ASSERT_EQ(e.undoList().size(), 1);
        EXPECT_EQ(CodeEdit::transactionName(e.undoList().first()), "Paste");
        e.undo();
        EXPECT_EQ(e.text(), "[old]");
    }
}

TEST(CodeEditClipboard, TheRingFillsFromCutsAndCopiesAndCyclesBack)
{
    ClipboardRingWindow ring;
    // The ring commands below are called without naming a ring, so the global pointer has to refer
    // to this window first.
    ASSERT_EQ(clipboardRingWindow, &ring);
    CodeEdit e;
    // The ring is filled through these two signals. Text set directly on the clipboard, such as
    // "kept" below, does not become a clip.
    QObject::connect(&e, &CodeEdit::textCut, &ring, &ClipboardRingWindow::addClipboardItem);
    QObject::connect(&e, &CodeEdit::textCopied, &ring, &ClipboardRingWindow::addClipboardItem);
    e.setText(QStringLiteral("one two three\n"));
    // An empty ring inserts nothing and leaves the clipboard alone.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    e.setCaret(QCodeBufferPosition(1, 0));
    e.cycleClipboardRing();
    EXPECT_EQ(clipboardNow(), "kept");
    EXPECT_EQ(e.text(), "one two three\n");
    EXPECT_TRUE(e.undoList().isEmpty());
    for (const auto &[b, end] : {std::pair{0, 3}, std::pair{4, 7}, std::pair{8, 13}}) {
        e.setSelection(QCodeBufferPosition(0, b), QCodeBufferPosition(0, end));
        e.copy();
    }
    EXPECT_EQ(ring.clips(), QStringList({"one", "two", "three"}));
    EXPECT_EQ(ring.findChildren<QWidget *>(QStringLiteral("clipboard-ring")).size(), 3);
    EXPECT_EQ(ring.allItemsText(), "onetwothree");
    EXPECT_EQ(ring.currentItemText(), "three");

    e.clearSelection();
    e.setCaret(QCodeBufferPosition(1, 0));
    // The first call inserts the current clip, "three", and leaves it selected. The next call
    // replaces that selection with the clip before it and puts that clip on the clipboard as well.
    e.cycleClipboardRing();
    EXPECT_EQ(e.buffer().text(1), "three");
    EXPECT_EQ(e.selectedText(), "three");
    e.cycleClipboardRing();
    EXPECT_EQ(e.buffer().text(1), "two");
    EXPECT_EQ(e.selectedText(), "two");
    EXPECT_EQ(clipboardNow(), "two");
    e.cycleClipboardRing();
    EXPECT_EQ(e.buffer().text(1), "one");
    e.cycleClipboardRing();  // wraps to the last clip
    EXPECT_EQ(e.buffer().text(1), "three");

    // Without this, "three" would still be selected and be replaced. Now the clips follow it,
    // oldest first: "three" + "one" + "two" + "three".
    e.clearSelection();
    QSignalSpy status(&e, &CodeEdit::message);
    e.pasteAll();
    EXPECT_EQ(e.buffer().text(1), "threeonetwothree");
    EXPECT_EQ(lastStatus(status), "Inserted from the clipboard ring");
}

TEST(CodeEditClipboard, InsertFileJoinsItsLinesOrSaysItCannotBeRead)
{
    RecordedQuestions questions;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("part.txt"));
    writeBytes(name, "first\r\nsecond\n");
    CodeEdit e;
    e.setText(QStringLiteral("<>"));
    e.setCaret(QCodeBufferPosition(0, 1));
    QSignalSpy status(&e, &CodeEdit::message);
    CodeEdit::setInsertFileAsker([&](QWidget *) { return name; });
    e.insertFile();
    // Both the CRLF and the LF ending count as breaks, and the final one is dropped, so ">"
    // follows "second" on the same line.
    EXPECT_EQ(e.text(), "<first\nsecond>");
    EXPECT_EQ(lastStatus(status), QStringLiteral("Inserted from file '%1'").arg(name));

    CodeEdit::setInsertFileAsker([&](QWidget *) { return dir.filePath(QStringLiteral("gone.txt")); });
    e.insertFile();
    // The asker is static and its lambda refers to the local dir, so it must be cleared before
    // this function returns.
    CodeEdit::setInsertFileAsker(nullptr);
    EXPECT_EQ(e.text(), "<first\nsecond>");
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].title, "Warning");
    EXPECT_EQ(questions.asked[0].text, QStringLiteral("Can't open %1 for reading").arg(dir.filePath("gone.txt")));
}
