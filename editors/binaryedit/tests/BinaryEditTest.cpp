/*
 * Drives the binary editor and its dialogs with real key presses, mouse clicks and slot calls,
 * then compares bytes, cursor, history and saved files with expected values. The fixture gives
 * each test its own temporary directory and answers the editor's questions itself, keeping their
 * texts for checks. Insert mode and the paste chooser are static in the editor, so tests set them
 * before relying on them. A run needs a QApplication, the cmp tool and a writable directory for
 * the screenshots.
 */
#include "editors/binaryedit/BinaryEdit.h"
#include "editors/binaryedit/BinaryEditDialogs.h"
#include "editors/binaryedit/FileBinaryEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

void writeBytes(const QString &name, const QByteArray &bytes)
{
    // The file is flushed and closed when f goes out of scope, so an editor can load it right
    // after the call. A failed assertion leaves this helper but not the test that called it.
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The saved file equals the bytes, as cmp sees it.
bool sameAsCmp(const QString &file, const QByteArray &bytes, const QString &scratch)
{
    QFile f(scratch);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(bytes);
    // Closing flushes the buffered bytes; cmp runs as another process and would otherwise compare
    // an incomplete file.
    f.close();
    // cmp exits with 0 for equal files. If it cannot be started or crashes, execute returns a
    // negative number, so that counts as a difference too.
    return QProcess::execute(QStringLiteral("cmp"), {file, scratch}) == 0;
}

// Shared ground for the tests: a temporary directory removed with the fixture, and the list of
// questions the editor asked.
class BinaryEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        questions.clear();
        // The asker records the text and answers 0 at once, so a warning does not wait for a user.
        Edit::setAsker([this](const EditQuestion &q) {
            questions << q.text;
            return 0;
        });
        // The mode is static and would otherwise carry over from the test before.
        BinaryEdit::setInsertMode(false);
    }
    // The asker captured `this`, so it must be removed before the fixture is gone.
    void TearDown() override { Edit::setAsker(nullptr); }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    std::unique_ptr<BinaryEdit> open(const char *name, const QByteArray &bytes)
    {
        writeBytes(path(name), bytes);
        auto edit = std::make_unique<BinaryEdit>(nullptr, nullptr, Qt::WindowFlags(), Path());
        // The size decides how many rows are visible, which scrolling and page moves depend on.
        edit->resize(640, 240);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_TRUE(edit->load(Path(path(name))));
        return edit;
    }
    static void type(BinaryEdit &e, const char *keys) { QTest::keyClicks(&e, QString::fromLatin1(keys)); }

    QTemporaryDir dir;
    QStringList questions;
};

TEST_F(BinaryEditTest, TypingInBothColumnsInsertsOrReplaces)
{
    struct Case
    {
        const char *name;
        bool insert;
        bool text;
        bool fixed;
        const char *keys;
        QByteArray expected;
    };
    // In the hexadecimal column two keys make one byte: 4 and 1 turn 61 into 41, "A". In the
    // growing text case X, Y and Z replace abc, the cursor steps onto an appended zero byte, W
    // replaces that and one more zero follows, five bytes in all. With a fixed size the cursor
    // stays on the last byte, so W overwrites Z. In "4g1" the g is ignored and the 1 still
    // completes the byte.
    const Case cases[] = {
        {"hex replace", false, false, false, "41", "Abc"},
        {"hex insert", true, false, false, "41", "Aabc"},
        {"hex replace two bytes", false, false, false, "4142", "ABc"},
        {"text replace", false, true, false, "XY", "XYc"},
        {"text insert", true, true, false, "XY", "XYabc"},
        {"text past the end grows", false, true, false, "XYZW", QByteArray("XYZW\0", 5)},
        {"fixed size: insert replaces", true, true, true, "XYZW", "XYW"},
        {"hex digits only", false, false, false, "4g1", "Abc"},
    };
    for (const Case &c : cases) {
        auto e = open("t.bin", "abc");
        // Set in each round, since the editors of all rounds share it.
        BinaryEdit::setInsertMode(c.insert);
        // A new editor starts in the hexadecimal column, so one toggle reaches the text column.
        if (c.text)
            e->toggleTextHex();
        // The slot is protected, so it is called by name through the meta-object.
        if (c.fixed)
            QMetaObject::invokeMethod(e.get(), "toggleExtendFile");
        type(*e, c.keys);
        EXPECT_EQ(e->bytes(), c.expected) << c.name;
        EXPECT_TRUE(e->isModified()) << c.name;
    }
    // A read-only document ignores typing.
    auto e = open("t.bin", "abc");
    QMetaObject::invokeMethod(e.get(), "toggleReadOnly");
    type(*e, "41");
    EXPECT_EQ(e->bytes(), "abc");
    EXPECT_FALSE(e->isModified());
}

TEST_F(BinaryEditTest, DeleteAndBackspaceInFixedAndGrowableDocuments)
{
    auto grow = open("g.bin", "abcd");
    // Each charRight moves by one hexadecimal digit, so it takes two to reach the next byte.
    grow->charRight();
    grow->charRight();  // on byte 1
    QTest::keyClick(grow.get(), Qt::Key_Delete);
    EXPECT_EQ(grow->bytes(), "acd");
    // After the delete the cursor is on "c" at offset 1; backspace removes the "a" before it and
    // moves to 0.
    QTest::keyClick(grow.get(), Qt::Key_Backspace);
    EXPECT_EQ(grow->bytes(), "cd");
    EXPECT_EQ(grow->cursorOffset(), 0u);
    QTest::keyClick(grow.get(), Qt::Key_Backspace);  // at 0: nothing
    EXPECT_EQ(grow->bytes(), "cd");

    auto fixed = open("f.bin", "abcd");
    QMetaObject::invokeMethod(fixed.get(), "toggleExtendFile");
    // Without growth or shrinking, deleting clears the byte and steps on to the next one.
    QTest::keyClick(fixed.get(), Qt::Key_Delete);
    // The explicit length is needed because the array starts with a zero byte, where a plain
    // literal would end.
    EXPECT_EQ(fixed->bytes(), QByteArray("\0bcd", 4));
    EXPECT_EQ(fixed->cursorOffset(), 1u);
    QTest::keyClick(fixed.get(), Qt::Key_Backspace);
    EXPECT_EQ(fixed->bytes(), QByteArray("\0bcd", 4));  // the byte before the cursor was already 0
    // The backspace went back to offset 0, so four digits to the right reach byte 2 and the next
    // backspace clears byte 1.
    fixed->charRight();
    fixed->charRight();
    fixed->charRight();
    fixed->charRight();
    QTest::keyClick(fixed.get(), Qt::Key_Backspace);
    EXPECT_EQ(fixed->bytes(), QByteArray("\0\0cd", 4));

    // Deleting the only byte leaves one byte of value 0.
    auto one = open("o.bin", "z");
    QTest::keyClick(one.get(), Qt::Key_Delete);
    EXPECT_EQ(one->bytes(), QByteArray("\0", 1));
}

TEST_F(BinaryEditTest, UndoAndRedoOneByteAtATime)
{
    auto e = open("u.bin", "ab");
    QMimeData *mime = new QMimeData;
    mime->setData(QStringLiteral("application/octet-stream"), QByteArray("XYZ"));
    // The clipboard takes ownership of the mime data, so the test must not delete it.
    QApplication::clipboard()->setMimeData(mime);
    BinaryEdit::setPasteFormatChooser([](QWidget *, const QStringList &formats) {
        return formats.contains("application/octet-stream") ? QStringLiteral("application/octet-stream") : QString();
    });
    // The paste inserts although the editor is in replace mode, and it records each byte as a
    // change of its own.
    e->paste();
    EXPECT_EQ(e->bytes(), "XYZab");
    EXPECT_EQ(e->cursorOffset(), 3u);
    e->undo();
    EXPECT_EQ(e->bytes(), "XYab");
    e->undo();
    EXPECT_EQ(e->bytes(), "Xab");
    e->redo();
    EXPECT_EQ(e->bytes(), "XYab");
    // One byte was redone, so XY is in place again and two undos are needed to get back to "ab".
    e->undo();
    e->undo();
    EXPECT_EQ(e->bytes(), "ab");
    e->undo();  // nothing left
    EXPECT_EQ(e->bytes(), "ab");
    e->redo();
    e->redo();
    EXPECT_EQ(e->bytes(), "XYab");
    // A new edit drops what could be redone.
    e->documentStart();
    // At this point X and Y are applied and Z could be redone. Typing 7 changes the high digit of
    // 58, giving 78, and drops Z: two pasted bytes and this key make three entries, and the redo
    // below finds nothing.
    type(*e, "7");
    EXPECT_EQ(e->history().size(), 3);
    e->redo();
    EXPECT_EQ(e->bytes()[0], char(0x78));
    EXPECT_EQ(e->bytes().size(), 4);
}

TEST_F(BinaryEditTest, CursorMovesAndGrowth)
{
    // A new editor without a file gains one zero byte once the cursor is placed.
    BinaryEdit untitled(nullptr, nullptr, Qt::WindowFlags(), Path());
    untitled.resize(640, 200);
    EXPECT_EQ(untitled.bytes().size(), 0);
    untitled.charRight();
    EXPECT_EQ(untitled.bytes(), QByteArray("\0", 1));

    // End on a last row of 5 bytes: grows to 16 bytes, or stops at the last byte.
    auto grow = open("g.bin", QByteArray(21, 'x'));
    // The 21 bytes fill one row of 16 and 5 bytes of the next. The end of that second row is
    // offset 31, so growing appends 11 zero bytes.
    grow->lineDown();
    grow->lineEnd();
    EXPECT_EQ(grow->bytes().size(), 32);
    EXPECT_EQ(grow->cursorOffset(), 31u);
    auto fixed = open("f.bin", QByteArray(21, 'x'));
    QMetaObject::invokeMethod(fixed.get(), "toggleExtendFile");
    fixed->lineDown();
    fixed->lineEnd();
    EXPECT_EQ(fixed->bytes().size(), 21);
    EXPECT_EQ(fixed->cursorOffset(), 20u);
    // Left at 0 on the first digit, Ctrl+Left at 2 and Page Up in the first page do nothing.
    fixed->documentStart();
    fixed->charLeft();
    EXPECT_EQ(fixed->cursorOffset(), 0u);
    EXPECT_TRUE(fixed->isHighNibble());
    // Four digits to the right lead from offset 0 to the high digit of byte 2.
    fixed->charRight();
    fixed->charRight();
    fixed->charRight();
    fixed->charRight();
    fixed->wordLeft();
    EXPECT_EQ(fixed->cursorOffset(), 2u);
    // An anchor equal to the cursor means that nothing is selected.
    EXPECT_EQ(fixed->anchorOffset(), 2u);
    fixed->pageUp();
    EXPECT_EQ(fixed->cursorOffset(), 2u);
    // Shift+Right selects; go to an address beyond the end lands on the last byte.
    QTest::keyClick(fixed.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(fixed->anchorOffset(), 2u);
    EXPECT_EQ(fixed->cursorOffset(), 3u);
    grow->findAddress(1000);
    EXPECT_EQ(grow->cursorOffset(), 31u);
    // Unlike the end of a row, a jump beyond the end must not add bytes.
    EXPECT_EQ(grow->bytes().size(), 32);
    EXPECT_EQ(grow->positionText(), "At 0000001F");
}

TEST_F(BinaryEditTest, AnEmptyDocumentKeepsItsFirstKeyAndAValidCursor)
{
    struct Case
    {
        const char *name;
        bool insert;
        bool text;
        QByteArray expected;
    };
    // The first key places the cursor, which gives the document its byte; a character then
    // steps past the end, which appends the next zero byte.
    const Case cases[] = {
        {"text replace", false, true, QByteArray("A\0", 2)},
        {"text insert", true, true, QByteArray("A\0", 2)},
        {"hex replace", false, false, "A"},
        {"hex insert", true, false, QByteArray("A\0", 2)},
    };
    for (const Case &c : cases) {
        BinaryEdit untitled(nullptr, nullptr, Qt::WindowFlags(), Path());
        untitled.resize(640, 200);
        BinaryEdit::setInsertMode(c.insert);
        if (c.text)
            untitled.toggleTextHex();
        type(untitled, c.text ? "A" : "41");
        EXPECT_EQ(untitled.bytes(), c.expected) << c.name;
    }

    // Undoing a paste into an untitled document takes every byte away; the cursor stays at 0.
    BinaryEdit::setInsertMode(false);
    QMimeData *mime = new QMimeData;
    mime->setData(QStringLiteral("application/octet-stream"), QByteArray("XYZ"));
    QApplication::clipboard()->setMimeData(mime);
    BinaryEdit::setPasteFormatChooser([](QWidget *, const QStringList &) { return QStringLiteral("application/octet-stream"); });
    BinaryEdit untitled(nullptr, nullptr, Qt::WindowFlags(), Path());
    untitled.resize(640, 200);
    // The cursor ends after the three pasted bytes, where there is no byte yet, so a zero byte is
    // appended.
    untitled.paste();
    EXPECT_EQ(untitled.bytes(), QByteArray("XYZ\0", 4));
    // Four undos for three pasted bytes: the appended zero is an entry in the history as well, and
    // it is taken back first.
    for (int i = 0; i < 4; ++i)
        untitled.undo();
    EXPECT_EQ(untitled.bytes().size(), 0);
    EXPECT_EQ(untitled.cursorOffset(), 0u);
    EXPECT_EQ(untitled.positionText(), "At 00000000");
    untitled.redo();
    EXPECT_EQ(untitled.bytes(), "X");
    // The single byte that came back leaves 0 as the one valid offset, so the cursor does not move
    // behind it.
    EXPECT_EQ(untitled.cursorOffset(), 0u);
}

TEST_F(BinaryEditTest, MouseClicksChooseTheByteAndTheColumn)
{
    auto e = open("m.bin", QByteArray(64, 'x'));
    // Repeats the editor's column geometry from its font, so a change to the layout there has to
    // be made here too. The 48 character widths are sixteen bytes of three cells each.
    const QFontMetrics fm = e->fontMetrics();
    const int cw = fm.horizontalAdvance(QLatin1Char('0'));
    const int h = fm.height();
    const int X = 8 * cw + 15 + 20;
    const int T = X + 48 * cw + 15;
    const QPoint origin = e->contentsRect().topLeft();
    // Aims at the middle of the first digit of byte k; half a cell of distance from the edges
    // keeps rounding from changing the hit.
    auto hexAt = [&](int row, int k) { return origin + QPoint(X + 3 * k * cw + cw / 2, row * h + h / 2); };
    auto charAt = [&](int row, int k) { return origin + QPoint(T + k * cw + cw / 2, row * h + h / 2); };

    QTest::mouseClick(e.get(), Qt::LeftButton, {}, hexAt(1, 2));
    // Row 1, byte 2 is 16 + 2 = 18.
    EXPECT_EQ(e->cursorOffset(), 18u);
    EXPECT_FALSE(e->isTextColumn());
    QTest::mouseClick(e.get(), Qt::LeftButton, {}, charAt(0, 5));
    EXPECT_EQ(e->cursorOffset(), 5u);
    EXPECT_TRUE(e->isTextColumn());
    // The gap between the columns and the address column lie on no byte.
    QTest::mouseClick(e.get(), Qt::LeftButton, {}, origin + QPoint(X - 5, h / 2));
    // Neither this click nor the one before may change the offset or the active column.
    QTest::mouseClick(e.get(), Qt::LeftButton, {}, origin + QPoint(cw, 2 * h + h / 2));
    EXPECT_EQ(e->cursorOffset(), 5u);
    EXPECT_TRUE(e->isTextColumn());
    // Shift extends the selection from where the cursor was.
    QTest::mouseClick(e.get(), Qt::LeftButton, Qt::ShiftModifier, hexAt(1, 4));
    EXPECT_EQ(e->anchorOffset(), 5u);
    EXPECT_EQ(e->cursorOffset(), 20u);
    // Releasing the button elsewhere selects up to the release point, with or without moves between.
    QTest::mousePress(e.get(), Qt::LeftButton, {}, hexAt(0, 0));
    // No move event is sent between press and release, so the release alone has to extend the
    // selection.
    QTest::mouseRelease(e.get(), Qt::LeftButton, {}, hexAt(0, 7));
    EXPECT_EQ(e->anchorOffset(), 0u);
    EXPECT_EQ(e->cursorOffset(), 7u);
}

TEST_F(BinaryEditTest, SearchesWrapAndFindTheCursorsMatchLast)
{
    // The pairs sought lie at known offsets: 0A 0B at 0 and 7, 41 42 at 2 and 9, 41 43 at 5, and
    // the single 04 at 4.
    auto e = open("s.bin", QByteArray::fromHex("0A0B41420441430A0B4142"));
    BinaryEditFindDialog dialog(e.get());
    // Hex: one digit is one byte; four digits a two-byte string.
    dialog.valueEdit()->setText("4");
    dialog.findNext();
    // The hexadecimal 4 is the byte 04, not the character "4", whose code is 34.
    EXPECT_EQ(e->cursorOffset(), 4u);
    dialog.valueEdit()->setText("0A0B");
    dialog.findNext();
    EXPECT_EQ(e->cursorOffset(), 7u);
    dialog.findNext();
    EXPECT_EQ(e->cursorOffset(), 0u);  // wrapped
    // An odd number of digits beyond two is refused before any search, so the cursor has to stay
    // at 0.
    dialog.valueEdit()->setText("123");
    dialog.findNext();
    EXPECT_EQ(questions.last(), "Please enter an even length argument.");
    EXPECT_EQ(e->cursorOffset(), 0u);
    // Text: AB skips the A followed by C.
    dialog.textButton()->click();
    // Switching the kind of search must empty the field.
    EXPECT_TRUE(dialog.valueEdit()->text().isEmpty());
    dialog.valueEdit()->setText("AB");
    dialog.findNext();
    EXPECT_EQ(e->cursorOffset(), 2u);
    dialog.findNext();
    EXPECT_EQ(e->cursorOffset(), 9u);
    // Repeats the last search without the dialog: from 9 there is no later AB, so it wraps to 2.
    QMetaObject::invokeMethod(e.get(), "findNext");
    EXPECT_EQ(e->cursorOffset(), 2u);
    // No match moves nothing; the only match, under the cursor, is found last.
    e->findNextValue(QStringLiteral("BC"));
    EXPECT_EQ(e->cursorOffset(), 2u);
    e->findNextValue(QStringLiteral("AC"));
    EXPECT_EQ(e->cursorOffset(), 5u);
    e->findNextValue(QStringLiteral("AC"));
    // The search starts at 6, finds nothing up to the end and wraps back to the match it began
    // from.
    EXPECT_EQ(e->cursorOffset(), 5u);
    e->findNextValue(0x43u);
    EXPECT_EQ(e->cursorOffset(), 6u);
}

// A dialog's picture under out/screens, once it is shown and laid out.
void saveDialogPicture(QDialog &dialog, const char *name)
{
    // Shown without exec(), which would block the test. The events processed next let the layout
    // settle before the picture is taken.
    dialog.show();
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/%1.png").arg(QLatin1String(name))));
}

TEST_F(BinaryEditTest, GoToMovesToAnAddressOrScrollsToARowAndPasteOffersTheFormats)
{
    auto e = open("g.bin", QByteArray(100, 'x'));
    // Low enough that the seven rows of 100 bytes do not fit, so there is something to scroll.
    e->resize(640, 60);
    {
        // For 100 bytes the last address is 99, and six full rows plus one of 4 bytes make 7.
        BinaryEditGotoDialog dialog(e.get(), 99, 7);
        EXPECT_EQ(dialog.windowTitle(), "Go To");
        QSpinBox *spin = dialog.spinBox();
        EXPECT_EQ(spin->displayIntegerBase(), 16);
        EXPECT_EQ(spin->prefix(), "0x");
        EXPECT_EQ(spin->maximum(), 99);
        auto *go = dialog.findChild<QPushButton *>(QStringLiteral("Go"));
        ASSERT_NE(go, nullptr);
        spin->setValue(0x50);
        go->click();
        EXPECT_EQ(e->cursorOffset(), 0x50u);
        // Lines: decimal rows 1..7; going to one scrolls without moving the cursor.
        dialog.linesButton()->click();
        EXPECT_EQ(spin->displayIntegerBase(), 10);
        EXPECT_EQ(spin->prefix(), QString());
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 7);
        EXPECT_EQ(spin->value(), 1);
        spin->setValue(3);
        go->click();
        // Row 3 as the user counts is the third one, so the view starts at 2 * 16 = 32.
        EXPECT_EQ(e->topOffset(), 32u);
        EXPECT_EQ(e->cursorOffset(), 0x50u);
        saveDialogPicture(dialog, "binary-edit-goto-dialog");
    }
    {
        BinaryEditFindDialog dialog(e.get());
        // The validator would stop the space if it were typed; text set by code is not validated.
        dialog.valueEdit()->setText(QStringLiteral("78 78"));
        saveDialogPicture(dialog, "binary-edit-find-dialog");
    }
    {
        BinaryEditPasteDialog dialog(e.get(), {QStringLiteral("text/plain"), QStringLiteral("application/octet-stream")});
        EXPECT_EQ(dialog.objectName(), "popup");
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("combo1"));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 2);
        // A fixed list keeps the choice to the formats that were offered.
        EXPECT_FALSE(combo->isEditable());
        combo->setCurrentIndex(1);
        saveDialogPicture(dialog, "binary-edit-paste-dialog");
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        ok->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.chosenFormat(), "application/octet-stream");
    }
}

TEST_F(BinaryEditTest, SaveWritesTheBytesAndAFailedSaveStaysModified)
{
    auto e = open("d.bin", "hello");
    // 48 replaces the "h" by "H" and moves on to offset 1, where the "!" is then inserted in the
    // text column: H!ello.
    type(*e, "48");
    e->toggleTextHex();
    BinaryEdit::setInsertMode(true);
    type(*e, "!");
    ASSERT_TRUE(e->isModified());
    QSignalSpy finished(e.get(), &BinaryEdit::finished);
    EXPECT_TRUE(e->save());
    EXPECT_FALSE(e->isModified());
    // A successful save empties the undo history, so changes made before it cannot be undone.
    EXPECT_TRUE(e->history().isEmpty());
    EXPECT_TRUE(sameAsCmp(path("d.bin"), "H!ello", path("expected.bin")));

    // 82 characters inserted into 6 bytes make 88, more than the 64 allowed below.
    type(*e, "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing beyond the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error the editor can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = e->save();
    // The limit holds for the whole process, so it is lifted before the checks, which write files
    // themselves. Only the soft limit was lowered, so it may be raised again.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_TRUE(e->isModified());
    EXPECT_FALSE(e->history().isEmpty());
    EXPECT_EQ(questions.last(), "Can not save file!\nTry Save As.");
    // The failed save must leave the earlier content on disk.
    EXPECT_TRUE(sameAsCmp(path("d.bin"), "H!ello", path("expected.bin")));

    // Save As adopts the new name and says so.
    QSignalSpy renamed(e.get(), &BinaryEdit::renamed);
    EXPECT_TRUE(e->saveAs(Path(path("copy.bin"))));
    EXPECT_EQ(renamed.size(), 1);
    EXPECT_EQ(e->path(), Path(path("copy.bin")));
    EXPECT_EQ(e->windowTitle(), "copy.bin");
    EXPECT_TRUE(sameAsCmp(path("copy.bin"), e->bytes(), path("expected.bin")));

    // Save As asks with its own file dialog; cancelling it saves nothing.
    QString seen;
    // saveAs() blocks until its dialog closes. The timer still fires in the dialog's event loop,
    // where it notes the names and then cancels.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&seen] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) {
                seen = d->objectName() + u'|' + d->windowTitle() + u'|' + d->nameFilters().join(u',');
                d->reject();
            }
    });
    look.start(20);
    EXPECT_FALSE(e->saveAs());
    look.stop();
    EXPECT_EQ(seen, "saveAs file dialog|Choose a file|*.bin");
    EXPECT_EQ(e->path(), Path(path("copy.bin")));

    // A snapshot without a file behind it cannot be saved, only saved as.
    BinaryEdit snapshot(nullptr, nullptr, Qt::WindowFlags(), Path());
    QByteArray memory("\x01\x02\x03", 3);
    // Passes a pointer and so picks the slot that takes the bytes from memory. The array is read
    // again afterwards and stays the test's own.
    snapshot.setData(&memory);
    EXPECT_EQ(snapshot.bytes(), memory);
    EXPECT_FALSE(snapshot.save());
    EXPECT_EQ(questions.last(), "Can not save file!\nTry Save As.");
}

TEST_F(BinaryEditTest, OpeningBadFilesKeepsTheDocument)
{
    auto e = open("keep.bin", "keep");
    writeBytes(path("empty.bin"), "");
    EXPECT_FALSE(e->load(Path(path("empty.bin"))));
    EXPECT_EQ(e->bytes(), "keep");
    EXPECT_FALSE(e->load(Path(path("vanished.bin"))));
    EXPECT_EQ(e->bytes(), "keep");
    {
        QFile f(path("huge.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Setting the length writes no data, so where the file system supports sparse files this
        // takes hardly any space. 3 GiB is above the limit of the data source.
        ASSERT_TRUE(f.resize(qint64(3) * 1024 * 1024 * 1024));
    }
    EXPECT_FALSE(e->load(Path(path("huge.bin"))));
    EXPECT_EQ(e->bytes(), "keep");
    // last() needs a non-empty list, so a missing question must end the test here.
    ASSERT_FALSE(questions.isEmpty());
    EXPECT_TRUE(questions.last().contains("too large")) << questions.last().toStdString();
}

TEST_F(BinaryEditTest, ShowsAddressesHexAndCharacters)
{
    QByteArray bytes;
    // The values run from 20 to 254 in steps of 6, covering control codes, printable characters
    // and codes above 127.
    for (int i = 0; i < 40; ++i)
        bytes += char(i * 6 + 20);
    auto e = open("p.bin", bytes);
    e->bookmarkToggle();
    // Moves the cursor off the bookmarked byte; the two extending moves then select from the
    // second row, so the picture shows both.
    e->lineDown();
    QTest::keyClick(e.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(e.get(), Qt::Key_Right, Qt::ShiftModifier);
    const QImage shot = e->grab().toImage();
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    shot.save(QStringLiteral(KESTRUN_SCREENS_DIR "/binary-editor.png"));
    // The bookmark's cyan box is drawn.
    bool cyan = false;
    // Compares exact colours and stops at the first hit.
    for (int y = 0; y < shot.height() && !cyan; ++y)
        for (int x = 0; x < shot.width() && !cyan; ++x)
            cyan = QColor(shot.pixel(x, y)) == QColor(Qt::cyan);
    EXPECT_TRUE(cyan);
    // 40 bytes take three rows, so the last one, counted from 0, is row 2.
    EXPECT_EQ(e->scrollBar()->maximum(), 2);
}

} // namespace
