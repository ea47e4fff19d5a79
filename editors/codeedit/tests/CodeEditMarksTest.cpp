#include "CodeEditTestSupport.h"

#include <QSignalSpy>

namespace {

// An editor whose templates and line marks are kept as a source editor would keep them.
class MarkedEditor : public CodeEdit
{
public:
    QHash<int, int> kinds;
    QStringList templates;
    struct Call
    {
        QString word;
        int begin, end;
    };
    QList<Call> calls;

    int lineMarkKind(int line, QCodeLine *) override { return kinds.value(line, 1); }
    void setLineMarkKind(int line, int kind) override { kinds[line] = kind; }
    bool expandTemplateWord(const QString &word, int begin, int end) override
    {
        calls.append({word, begin, end});
        return templates.contains(word);
    }
};

QString manyLines(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("line %1").arg(i);
    return l.join(QLatin1Char('\n'));
}

// The recorder is class-wide: every test leaves it idle and empty.
struct RecorderGuard
{
    RecorderGuard() { CodeEdit::cancelRecording(); }
    ~RecorderGuard() { CodeEdit::cancelRecording(); }
};

} // namespace

TEST(CodeEditMarks, NextAndPreviousBookmarkWrapAround)
{
    CodeEdit e;
    e.setText(manyLines(12));
    for (int line : {3, 10}) {
        e.setCaret(QCodeBufferPosition(line, 2));
        e.bookmarkToggle();
    }
    EXPECT_EQ(e.nextMarkedLine(4, 1), 10);
    EXPECT_EQ(e.nextMarkedLine(2, -1), -1);
    EXPECT_EQ(e.nextMarkedLine(12, -1), 10);

    e.setCaret(QCodeBufferPosition(10, 4));
    e.setSelection(QCodeBufferPosition(10, 0), QCodeBufferPosition(10, 4));
    e.bookmarkNext();
    EXPECT_EQ(e.caret(), QCodeBufferPosition(3, 0));
    EXPECT_FALSE(e.hasSelection());
    e.bookmarkNext();
    EXPECT_EQ(e.caret(), QCodeBufferPosition(10, 0));
    e.bookmarkPrev();
    EXPECT_EQ(e.caret(), QCodeBufferPosition(3, 0));
    e.bookmarkPrev();
    EXPECT_EQ(e.caret(), QCodeBufferPosition(10, 0));

    e.setCaret(QCodeBufferPosition(6, 0));
    e.bookmarkFirst();
    EXPECT_EQ(e.caret(), QCodeBufferPosition(3, 0));
    e.bookmarkLast();
    EXPECT_EQ(e.caret(), QCodeBufferPosition(10, 0));

    // Toggling the caret line again leaves one mark: next finds it again from the top.
    e.bookmarkToggle();
    e.setCaret(QCodeBufferPosition(3, 1));
    e.bookmarkNext();
    EXPECT_EQ(e.caret(), QCodeBufferPosition(3, 0));

    e.bookmarkClearAll();
    EXPECT_EQ(e.nextMarkedLine(0, 1), -1);
    e.setCaret(QCodeBufferPosition(5, 2));
    e.bookmarkNext();
    e.bookmarkPrev();
    EXPECT_EQ(e.caret(), QCodeBufferPosition(5, 2));
}

TEST(CodeEditMarks, BreakpointTogglesAskForTheMarkKinds)
{
    MarkedEditor e;
    e.setText(QStringLiteral("a\nb"));
    e.setCaret(QCodeBufferPosition(1, 0));
    e.toggleBreakpoint();
    EXPECT_EQ(e.kinds.value(1), 2);
    e.toggleBreakpointEnable();
    EXPECT_EQ(e.kinds.value(1), 3);
    e.toggleBreakpointEnable();
    EXPECT_EQ(e.kinds.value(1), 2);
    e.toggleBreakpoint();
    EXPECT_EQ(e.kinds.value(1), 1);
    e.toggleBreakpointEnable();
    EXPECT_EQ(e.kinds.value(1), 2);
    e.deleteBreakpoint();
    EXPECT_EQ(e.kinds.value(1), 1);
}

TEST(CodeEditMarks, TemplatesExpandTheWordAtTheCaret)
{
    RecorderGuard guard;
    MarkedEditor e;
    QSignalSpy status(&e, &CodeEdit::message);
    e.setText(QStringLiteral("  for\nfor(\nx = 1;"));

    e.setCaret(QCodeBufferPosition(0, 5));
    e.templates << QStringLiteral("for");
    e.expandTemplate();
    ASSERT_EQ(e.calls.size(), 1);
    EXPECT_EQ(e.calls[0].word, "for");
    EXPECT_EQ(e.calls[0].begin, 2);
    EXPECT_EQ(e.calls[0].end, 5);
    EXPECT_TRUE(status.isEmpty());

    e.setCaret(QCodeBufferPosition(1, 0));
    e.expandTemplate();
    ASSERT_EQ(e.calls.size(), 2);
    EXPECT_EQ(e.calls[1].word, "for");
    EXPECT_EQ(e.calls[1].begin, 0);
    EXPECT_EQ(e.calls[1].end, 3);

    // No template for the word: the status says so; no word at all: nothing is asked.
    e.setCaret(QCodeBufferPosition(2, 1));
    e.expandTemplate();
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.last().at(0).toString(), "No template found for 'x'.");
    e.setCaret(QCodeBufferPosition(2, 2));
    e.expandTemplate();
    EXPECT_EQ(e.calls.size(), 3);
    // A read-only view is not asked to expand (a replay or a script reaches the slot directly).
    e.setReadOnly(Edit::ReadOnlyView, true);
    e.setCaret(QCodeBufferPosition(0, 5));
    e.expandTemplate();
    EXPECT_EQ(e.calls.size(), 3);
    EXPECT_EQ(status.size(), 1);
    e.setReadOnly(Edit::Writable, true);

    // A blank after a word alone on its line expands it and types no blank; with other text
    // on the line, or while recording, the blank is typed.
    MarkedEditor typedEditor;
    MarkedEditor *typed = &typedEditor;
    typed->options.expandTemplatesOnSpace = true;
    typed->templates << QStringLiteral("while");
    typed->setText(QStringLiteral("  while\nwhile x"));
    typed->setCaret(QCodeBufferPosition(0, 7));
    pressKey(typed, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(typed->buffer().textRef(0), "  while");
    typed->setCaret(QCodeBufferPosition(1, 5));
    pressKey(typed, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(typed->buffer().textRef(1), "while  x");
    CodeEdit::startRecording();
    typed->setCaret(QCodeBufferPosition(0, 7));
    pressKey(typed, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(typed->buffer().textRef(0), "  while ");
}

TEST(CodeEditMarks, HelpHandsOnTheWordAtTheCaret)
{
    CodeEdit e;
    e.setText(QStringLiteral("call my_func(1);"));
    QSignalSpy spy(&e, qOverload<const QString &>(&CodeEdit::help));
    e.setCaret(QCodeBufferPosition(0, 7));
    e.help();
    e.setSelection(QCodeBufferPosition(0, 0), QCodeBufferPosition(0, 4));
    e.help();
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0].at(0).toString(), "my_func");
    EXPECT_EQ(spy[1].at(0).toString(), "call");
}

TEST(CodeEditRecording, KeystrokesReplayedInASecondEditorGiveTheSameText)
{
    RecorderGuard guard;
    ShownEditor first, second;
    first.edit->setText(QStringLiteral("one\ntwo"));
    second.edit->setText(QStringLiteral("one\ntwo"));
    first.edit->setFocus();

    CodeEdit::startRecording();
    typeKeys(first.edit, QStringLiteral("ab"));
    pressKey(first.edit, Qt::Key_Left);
    typeKeys(first.edit, QStringLiteral("X"));
    pressKey(first.edit, Qt::Key_Down);
    pressKey(first.edit, Qt::Key_End);
    pressKey(first.edit, Qt::Key_Return);
    typeKeys(first.edit, QStringLiteral("new"));
    pressKey(first.edit, Qt::Key_Backspace);
    // Paused steps are not recorded.
    CodeEdit::pauseRecording();
    typeKeys(first.edit, QStringLiteral("-"));
    CodeEdit::resumeRecording();
    pressKey(first.edit, Qt::Key_Home);
    pressKey(first.edit, Qt::Key_Delete);
    // While recording, playing does nothing, and starting again keeps what is recorded.
    second.edit->playRecording();
    EXPECT_EQ(second.edit->text(), "one\ntwo");
    CodeEdit::startRecording();
    CodeEdit::stopRecording();
    EXPECT_EQ(first.edit->text(), "aXbone\ntwo\ne-");

    second.edit->playRecording();
    EXPECT_EQ(second.edit->text(), "aXbone\ntwo\ne");
    EXPECT_EQ(CodeEdit::recording().first().code, 120);
    EXPECT_EQ(CodeEdit::recording().first().text, "a");

    // The recording stays: a second replay applies it again at the caret.
    CodeEdit third;
    third.setText(QString());
    third.playRecording();
    third.playRecording();
    EXPECT_EQ(third.text(), "aXb\naXbe\ne");

    CodeEdit::cancelRecording();
    CodeEdit fourth;
    fourth.setText(QStringLiteral("z"));
    fourth.playRecording();
    EXPECT_EQ(fourth.text(), "z");
}

TEST(CodeEditRecording, TypingOverASelectionOrInOverwriteModeReplaysTheSame)
{
    RecorderGuard guard;
    struct OverwriteOff
    {
        ~OverwriteOff() { CodeEdit().setOverwrite(false); }
    } overwriteOff;
    ShownEditor first, second;
    first.edit->setText(QStringLiteral("abcd efgh"));
    second.edit->setText(QStringLiteral("abcd efgh"));

    CodeEdit::startRecording();
    pressKey(first.edit, Qt::Key_Right, Qt::ShiftModifier);
    pressKey(first.edit, Qt::Key_Right, Qt::ShiftModifier);
    typeKeys(first.edit, QStringLiteral("X"));
    pressKey(first.edit, Qt::Key_Insert);
    typeKeys(first.edit, QStringLiteral("YZ"));
    pressKey(first.edit, Qt::Key_Insert);
    CodeEdit::stopRecording();
    ASSERT_EQ(first.edit->text(), "XYZ efgh");

    second.edit->playRecording();
    EXPECT_EQ(second.edit->text(), "XYZ efgh");
}

TEST(CodeEditRecording, CommandsRecordTheirCodesAndNestedOnesDoNot)
{
    RecorderGuard guard;
    CodeEdit e;
    e.setText(QStringLiteral("a\nb\nc"));
    CodeEdit::startRecording();
    e.charRight();
    e.charLeftExtend();
    e.copy();
    e.paste();
    e.pasteAsString();
    e.cutLines();
    e.undo();
    e.redo();
    e.selectAll();
    e.bookmarkToggle();
    CodeEdit::stopRecording();
    QList<int> codes;
    for (const CodeEdit::RecordedStep &s : CodeEdit::recording())
        codes << s.code;
    EXPECT_EQ(codes, (QList<int>{48, 47, 17, 30, 31, 13, 39, 40}));

    CodeEdit other;
    other.setText(QStringLiteral("a\nb\nc"));
    other.playRecording();
    EXPECT_EQ(other.text(), e.text());
    EXPECT_EQ(CodeEdit::recordedSlot(111), QByteArray("expandTemplate()"));
    EXPECT_EQ(CodeEdit::recordedSlot(120), nullptr);
    EXPECT_EQ(CodeEdit::recordedSlot(25), nullptr);
}
