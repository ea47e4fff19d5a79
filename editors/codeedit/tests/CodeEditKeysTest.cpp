#include "CodeEditTestSupport.h"

#include <QKeyEvent>
#include <QSignalSpy>

namespace {

// Sends a key press and tells whether the editor accepted it.
bool accepted(CodeEdit *e, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    press.ignore();
    QApplication::sendEvent(e, &press);
    return press.isAccepted();
}

struct OverwriteModeGuard
{
    ~OverwriteModeGuard() { CodeEdit().setOverwrite(false); }
};

} // namespace

TEST(CodeEditKeys, BoundKeysRunTheirCommandsAndOthersPassOn)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("first\nsecond"));
    EXPECT_TRUE(accepted(e, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")));
    EXPECT_TRUE(e->hasSelection());
    EXPECT_EQ(e->selectedText(), QStringLiteral("first\nsecond"));
    // Not bound: passed on, nothing typed.
    EXPECT_FALSE(accepted(e, Qt::Key_A, Qt::AltModifier, QStringLiteral("a")));
    EXPECT_FALSE(accepted(e, Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02")));
    EXPECT_FALSE(accepted(e, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")));
    // Bound to a command the editor does not have yet: accepted, nothing happens.
    EXPECT_TRUE(accepted(e, Qt::Key_PageDown, Qt::ControlModifier, QString()));
    EXPECT_EQ(e->text(), QStringLiteral("first\nsecond"));

    pressKey(e, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_FALSE(e->hasSelection());
    pressKey(e, Qt::Key_Down);
    pressKey(e, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(e->selectedText(), QStringLiteral("second"));
    // Typing replaces the selection, as a step of its own; AltGr (Ctrl with Alt) types.
    EXPECT_TRUE(accepted(e, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@")));
    EXPECT_EQ(e->text(), QStringLiteral("first\n@"));
    e->undo();
    EXPECT_EQ(e->text(), QStringLiteral("first\nsecond"));

    pressKey(e, Qt::Key_Home, Qt::ControlModifier);
    pressKey(e, Qt::Key_End);
    pressKey(e, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    typeKeys(e, QStringLiteral("mid"));
    pressKey(e, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(e->text(), QStringLiteral("first\nmi\nsecond"));
    pressKey(e, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    pressKey(e, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(e->text(), QStringLiteral("first\n\nsecond"));
    pressKey(e, Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
    EXPECT_EQ(e->text(), QStringLiteral("first\nmid\nsecond"));
}

TEST(CodeEditKeys, OverwriteReplacesInsideTheLineAndAppendsAtItsEnd)
{
    OverwriteModeGuard guard;
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("abcd"));
    QSignalSpy finished(e, &CodeEdit::finished);
    pressKey(e, Qt::Key_Insert);
    EXPECT_TRUE(CodeEdit::overwriteMode());
    EXPECT_EQ(finished.size(), 1);
    typeKeys(e, QStringLiteral("XY"));
    EXPECT_EQ(e->text(), QStringLiteral("XYcd"));
    EXPECT_EQ(e->undoList().size(), 2);
    e->lineEnd();
    typeKeys(e, QStringLiteral("ZZ"));
    EXPECT_EQ(e->text(), QStringLiteral("XYcdZZ"));
}

TEST(CodeEditKeys, ReadOnlyFilesAskOncePerKeystroke)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("ro"));
    e->setReadOnly(Edit::ReadOnlyFile, true);
    QSignalSpy asked(e, &CodeEdit::readOnlyFileEdit);
    typeKeys(e, QStringLiteral("ab"));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(e->text(), QStringLiteral("ro"));
    // A receiver that makes the file writable lets the keystroke through.
    QObject::connect(e, &CodeEdit::readOnlyFileEdit, e, [e] { e->setReadOnly(Edit::Writable, false); });
    typeKeys(e, QStringLiteral("c"));
    EXPECT_EQ(e->text(), QStringLiteral("cro"));
    e->setReadOnly(Edit::ReadOnlyFile, true);
    e->options.editReadOnlyFiles = true;
    EXPECT_TRUE(e->canEdit());
}

namespace {

class TemplateEdit : public CodeEdit
{
public:
    using CodeEdit::CodeEdit;
    QStringList words;
    bool expandTemplateWord(const QString &word, int begin, int end) override
    {
        words << QStringLiteral("%1:%2-%3").arg(word).arg(begin).arg(end);
        return true;
    }
};

} // namespace

TEST(CodeEditKeys, SpaceAfterALoneWordAsksForATemplate)
{
    QWidget window;
    auto *e = new TemplateEdit(&window);
    e->resize(300, 200);
    window.show();
    e->setText(QStringLiteral("  for"));
    e->lineEnd();
    typeKeys(e, QStringLiteral(" "));
    EXPECT_EQ(e->words, QStringList{QStringLiteral("for:2-5")});
    EXPECT_EQ(e->text(), QStringLiteral("  for"));
    e->setText(QStringLiteral("x = for"));
    e->lineEnd();
    typeKeys(e, QStringLiteral(" "));
    EXPECT_EQ(e->words.size(), 1);
    EXPECT_EQ(e->text(), QStringLiteral("x = for "));
}
