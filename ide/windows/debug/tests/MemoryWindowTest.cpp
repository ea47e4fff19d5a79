// The memory window over the ARM debugger and a target of host memory: cell texts beside Python's,
// the layout of the rows, changed values, cell editing, moves, range questions, reads of the visible
// rows only, and the file transfers checked with srec_cat and srec_cmp. How fast a page paints is
// measured by the benchmark, outside the sanitizers.
#include "HostMemoryTarget.h"
#include "SessionDoubles.h"

#include "debugger/base/ARMRegisters.h"
#include "debugger/core/ARMDebugger.h"
#include "debugger/core/DebuggerHost.h"
#include "debugger/core/EvaluationContext.h"
#include "debuginfo/ExpressionType.h"
#include "debugger/core/Frames.h"
#include "ide/ui/UiHost.h"
#include "ide/windows/project/tests/EditorsStub.h"
#include "ide/windows/debug/MemoryDumpModel.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QContextMenuEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using hosttarget::HostMemoryTarget;

namespace {

// File names come from the test, not from a dialog.
class TestMemoryWindow : public MemoryWindow
{
public:
    using MemoryWindow::MemoryWindow;
    // Both overrides ignore the argument they are given and return the same member, so a test sets
    // file before calling a save or load. Left empty, it acts as a cancelled dialog.
    QString chooseSaveFile(const QString &) override { return file; }
    QString chooseOpenFile(const QString &) override { return file; }
    QString file;
};

class StoppedTarget : public HostMemoryTarget
{
public:
    // The state is set directly, so no connect or halt has to be run before the window can read
    // memory.
    StoppedTarget()
    {
        connected = true;
        state = Stopped;
    }
};

using StoppedSession = windowstest::OwnFrameSession;

// A stopped target with bytes at 0x100 (0x1000 of them, byte i holds i * 7 + 3) and at 0x10000
// (0x20000 bytes of 0xFF); the debugger over it is the IDE's.
struct Fixture
{
    // The order matters: the target gets its memory and goes into the host, the host into the
    // debugger, and the global pointers to debugger and session are set before the window is made.
    // The tests can then evaluate addresses at once.
    Fixture()
    {
        notCortexM = true;
        target.memory.addRegion(0x100, 0x1000, 0);
        // The cast keeps the low eight bits: i = 0 gives 0x03, i = 1 gives 0x0a, and i = 37 gives
        // 262, stored as 6. As 7 is odd, the pattern repeats only after 256 bytes, so a cell read
        // from a neighbouring address shows a different value.
        for (std::uint32_t i = 0; i < 0x1000; ++i)
            target.memory.at(0x100 + i, 1)[0] = std::uint8_t(i * 7 + 3);
        // Covers 0x10000 to 0x2ffff, so a test can lay a range across 0x20000, where the upper
        // half of the address changes.
        target.memory.addRegion(0x10000, 0x20000, 0xFF);
        host.setCurrentTargetInterface(&target);
        debugger.setHost(&host);
        theDebugger = &debugger;
        setDebugSessionInterface(&session);
        // Made after the session, whose announcements it follows.
        window = new TestMemoryWindow(&main, 1);
        main.setStatusBar(statusBar);
        main.setCentralWidget(window);
        main.resize(900, 400);
    }
    // The window goes first, while the session, the debugger and the main window it uses still
    // exist; deleting it also takes it out of main, which would otherwise delete it as its child.
    // The globals are cleared before the members they point to are destroyed, so nothing dangles
    // into the next test's fixture.
    ~Fixture()
    {
        delete window;
        window = nullptr;
        setDebugSessionInterface(nullptr);
        theDebugger = nullptr;
        target.breakpointSet().discardAll();
    }
    // Reads the host memory directly and not through the window, so a test can compare what is
    // shown with what is stored. The address must lie in a region that was added, since the result
    // is dereferenced at once.
    std::uint8_t byte(std::uint32_t address) { return target.memory.at(address, 1)[0]; }
    // Column 0 is the address and the values start at column 1. With eight byte columns, the value
    // at (row, column) belongs to start + 8 * row + column - 1.
    QString cell(int row, int column) { return window->model()->index(row, column).data().toString(); }

    StoppedTarget target;
    DebuggerHost host;
    ARMDebugger debugger;
    StoppedSession session;
    QMainWindow main;
    // Must stay declared after main: members are initialized in declaration order, and this
    // initializer takes main as its parent.
    VeskStatusBar *statusBar = new VeskStatusBar(&main);
    TestMemoryWindow *window = nullptr;
};

// Answers the next message box with the button of the code and notes its caption and text.
struct BoxAnswer
{
    // A modal box blocks the code that opened it but keeps events running, so a timer can answer
    // it from inside that call. The object must therefore exist before the call that may open a
    // box. It stops answering when it goes out of scope, which is why the tests wrap it in short
    // blocks.
    explicit BoxAnswer(int button) : button(button)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // The cast gives null both when no modal widget is open and when it is of another
            // type; the next tick then looks again.
            auto *box = qobject_cast<VeskMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            caption = box->windowTitle();
            text = box->text();
            // A box is clicked or rejected in the same tick that finds it, so this counts boxes
            // and not ticks, provided the click closes the box.
            ++shown;
            for (int i = 0; i < box->buttonCount(); ++i) {
                // A code can carry bits beyond the button's identity, so they are masked off
                // before the comparison. The member needs this-> because the constructor's
                // parameter has the same name and is not captured.
                if ((box->buttonCode(i) & VeskMessageBox::ButtonMask) == this->button) {
                    box->button(i)->click();
                    return;
                }
            }
            // A box the test did not expect: closed, so the test fails instead of hanging.
            unexpected = true;
            box->reject();
        });
        timer.start();
    }
    int button;
    QTimer timer;
    QString caption, text;
    int shown = 0;
    bool unexpected = false;
};

// Returns standard output alone. A missing interpreter or a script error gives too few lines or
// none, which the caller finds by comparing the number of lines with the number of cases.
QString runPython(const QString &script)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each case is formatted by memoryCellText and also appended as a tuple to one Python script, so a
// single process formats all 3 * 5 * 15 = 225 cases. The two lists are compared by position, so
// both must be filled in the same order.
TEST(MemoryCells, TextsOfEveryRadixAndWidthEqualPythonsFormatting)
{
    const std::uint32_t values[] = {0, 1, 5, 0x3f, 0x7f, 0x80, 0xff, 0x1234, 0x7fff, 0x8000, 0xffff,
                                    0x12345678, 0x7fffffff, 0x80000000, 0xffffffff};
    const int radixes[] = {2, 8, 10, 11, 16};
    QStringList ours;
    QString cases;
    for (int size : {1, 2, 4}) {
        for (int radix : radixes) {
            int columns = 0, width = 0;
            ASSERT_TRUE(memoryCellLayout(size, radix, columns, width));
            for (std::uint32_t v : values) {
                // Cuts the value to the cell's size: 0x1234 becomes 0x34 for one byte. Four bytes
                // are handled apart, because shifting a 32-bit 1 by 32 is undefined.
                const std::uint32_t value = size == 4 ? v : v & ((1u << (8 * size)) - 1);
                ours << memoryCellText(value, radix, size, width);
                cases += QStringLiteral("(%1,%2,%3,%4),").arg(value).arg(radix).arg(size).arg(width);
            }
        }
    }
    // Radix 11 is signed decimal. For one byte b is 8, so 255 is not below 128 and becomes 255 -
    // 256 = -1. Both decimal forms are padded with spaces and the others with zeros, then cut to
    // the last w characters. The space in front is added after the cut, so a cell is one character
    // longer than its width.
    const QString script = QStringLiteral(
        "for v,r,s,w in [%1]:\n"
        "  if r==11:\n"
        "    b=8*s; v=v-(1<<b) if v>=1<<(b-1) else v\n"
        "  t={2:'b',8:'o',16:'x'}.get(r)\n"
        "  t=format(v,t) if t else str(v)\n"
        "  t=t.rjust(w,' ' if r in (10,11) else '0')[-w:]\n"
        "  print('['+' '+t+']')\n").arg(cases);
    // The output ends with a line break, whose empty last part would make the count one too high.
    QStringList python = runPython(script).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(python.size(), ours.size());
    for (int i = 0; i < ours.size(); ++i)
        EXPECT_EQ((QLatin1Char('[') + ours[i] + QLatin1Char(']')).toStdString(), python[i].toStdString()) << i;
    // The examples the window's users know.
    EXPECT_EQ(memoryCellText(0xff, 11, 1, 4), QStringLiteral("   -1"));
    // 255 is 3 * 64 + 7 * 8 + 7, octal 377; the width of 4 adds the leading zero.
    EXPECT_EQ(memoryCellText(255, 8, 1, 4), QStringLiteral(" 0377"));
    EXPECT_EQ(memoryCellText(0x1234, 16, 4, 8), QStringLiteral(" 00001234"));
}

TEST(MemoryCells, TypedTextsAreValuesOfTheirRadixOrRefused)
{
    // The cases sit at the edges of each size. Signed decimal takes both readings of a byte, so
    // -128 gives 0x80 and 255 gives 0xff, the same as -1, while -129 fits neither. 65536 and
    // hexadecimal 100000000 are one above what two and four bytes hold, and "102" and "8" contain
    // a digit their radix lacks.
    const struct
    {
        const char *text;
        int radix, size;
        bool ok;
        std::uint32_t value;
    } cases[] = {
        {" 3f", 16, 1, true, 0x3f},     {"ff", 16, 1, true, 0xff},       {"100", 16, 1, false, 0},
        {"zz", 16, 1, false, 0},        {"", 16, 1, false, 0},           {"   -1", 11, 1, true, 0xff},
        {"-128", 11, 1, true, 0x80},    {"-129", 11, 1, false, 0},       {"255", 11, 1, true, 0xff},
        {"-1", 11, 4, true, 0xffffffff}, {"1x", 10, 2, false, 0},        {"65535", 10, 2, true, 0xffff},
        {"65536", 10, 2, false, 0},     {"00000101", 2, 1, true, 5},     {"102", 2, 1, false, 0},
        {"0377", 8, 1, true, 0xff},     {"8", 8, 1, false, 0},           {"ffffffff", 16, 4, true, 0xffffffff},
        {"100000000", 16, 4, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::uint32_t value = 0;
        EXPECT_EQ(parseMemoryCell(QLatin1String(c.text), c.radix, c.size, value), c.ok);
        // The value is compared only for accepted texts; the 0 in the refused rows is no
        // expectation.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// Nothing has been loaded or chosen here, so the headings come from the window's defaults: an
// address, eight one-byte offsets and the ASCII column. With no range evaluated there are no rows
// either.
TEST(MemoryWindowLayout, ANewWindowHasByteColumnsAndNoChoiceShown)
{
    Fixture f;
    QStringList headers;
    for (int c = 0; c < f.window->model()->columnCount(); ++c)
        headers << f.window->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Address", "+0", "+1", "+2", "+3", "+4", "+5", "+6", "+7", "ASCII"}));
    for (int radix : {2, 8, 10, 11, 16})
        EXPECT_FALSE(f.window->radixAction(radix)->isChecked());
    for (int size : {1, 2, 4})
        EXPECT_FALSE(f.window->widthAction(size)->isChecked());
    EXPECT_TRUE(f.window->radixButton()->icon().isNull());
    EXPECT_TRUE(f.window->widthButton()->icon().isNull());
    EXPECT_FALSE(f.window->evaluateButton()->isEnabled());
    EXPECT_EQ(f.window->model()->rowCount(), 0);
}

TEST(MemoryWindowLayout, RowsFollowTheRangeSizeAndColumns)
{
    Fixture f;
    f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("16"));
    // 16 bytes at eight a row make two rows, the second starting at 0x108.
    ASSERT_EQ(f.window->model()->rowCount(), 2);
    EXPECT_EQ(f.cell(0, 0), QStringLiteral("0x00000100"));
    EXPECT_EQ(f.cell(1, 0), QStringLiteral("0x00000108"));
    EXPECT_EQ(f.cell(0, 1), QStringLiteral(" 03"));
    // Row 1, column 8 is byte 8 + 7 = 15 of the range, which holds 15 * 7 + 3 = 108, shown as 6c
    // after the leading space.
    EXPECT_EQ(f.cell(1, 8), QStringLiteral(" ") + QString::number(std::uint8_t(15 * 7 + 3), 16).rightJustified(2, '0'));

    // Ten bytes: a second row with two values and six empty cells.
    f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("10"));
    ASSERT_EQ(f.window->model()->rowCount(), 2);
    EXPECT_FALSE(f.cell(1, 2).isEmpty());
    for (int c = 3; c <= 8; ++c)
        EXPECT_TRUE(f.cell(1, c).isEmpty()) << c;
    // The ASCII text is only as long as the data in the row, two characters here, and is not
    // padded to eight.
    EXPECT_EQ(f.cell(1, 9).size(), 2);

    // Eight bytes as halfwords: four values in the target's byte order, no ASCII column.
    f.window->setDataSize(2);
    f.window->setRadix(16);
    QDomDocument d;
    QDomElement none = d.createElement(QStringLiteral("Key"));
    // The element has no MemoryWindow child and so brings no settings of its own. The size and
    // radix set just before are what the following checks see.
    f.window->load(d, none);
    f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("8"));
    EXPECT_EQ(f.window->model()->rowCount(), 1);
    // The address and eight halfword columns. A row now spans 16 bytes, so the eight bytes shown
    // fill columns 1 to 4 and leave column 5 empty.
    EXPECT_EQ(f.window->model()->columnCount(), 9);
    // The lower address is the low byte: 0x03 at 0x100 and 0x0a at 0x101 read as 0a03.
    EXPECT_EQ(f.cell(0, 1), QStringLiteral(" %1").arg(f.byte(0x100) | f.byte(0x101) << 8, 4, 16, QLatin1Char('0')));
    EXPECT_TRUE(f.cell(0, 5).isEmpty());
    // Headings give byte offsets, not column numbers: the fourth halfword starts at 3 * 2 = 6.
    EXPECT_EQ(f.window->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("+6"));
}

TEST(MemoryWindowLayout, AsciiShowsPrintableBytesAndDotsForTheRest)
{
    Fixture f;
    // Covers both sides of what is printable: 0x00, 0x7f and 0x0a become dots, the space 0x20
    // stays a space, and 0xe9 is shown as its Latin-1 letter although it lies above 0x7f.
    const std::uint8_t bytes[] = {0x41, 0x00, 0x7f, 0x42, 0xe9, 0x0a, 0x20, 0x7a};
    f.target.memory.write(0x200, 8, bytes);
    f.window->showExpressions(QStringLiteral("0x200"), QStringLiteral("8"));
    EXPECT_EQ(f.cell(0, 9), QStringLiteral("A..B\u00e9. z"));
}

TEST(MemoryWindowLayout, SessionRestoresSettingsAndHoldsColumnsToSixtyFour)
{
    Fixture f;
    QDomDocument d;
    d.setContent(QStringLiteral("<Key><MemoryWindow addressText=\"0x100\" sizeText=\"32\" radix=\"11\" dataSize=\"2\" "
                                "numColumns=\"0\"/></Key>"));
    QDomElement key = d.documentElement();
    f.window->load(d, key);
    EXPECT_TRUE(f.window->radixAction(11)->isChecked());
    EXPECT_TRUE(f.window->widthAction(2)->isChecked());
    EXPECT_FALSE(f.window->radixButton()->icon().isNull());
    // A stored 0 leaves the count to the window, which takes 8 for signed halfwords. The cell
    // width of 6 is the length of -32768, the longest such value.
    EXPECT_EQ(f.window->numColumns(), 8);
    EXPECT_EQ(f.window->cellWidth(), 6);
    f.window->evaluate();
    // 32 bytes over eight columns of two bytes give two rows.
    EXPECT_EQ(f.window->model()->rowCount(), 2);

    // Changing the radix keeps a chosen number of columns; a count out of reach is held to 64.
    d.setContent(QStringLiteral("<Key><MemoryWindow radix=\"16\" dataSize=\"4\" numColumns=\"3\"/></Key>"));
    key = d.documentElement();
    f.window->load(d, key);
    EXPECT_EQ(f.window->numColumns(), 3);
    f.window->radixAction(2)->setChecked(true);
    EXPECT_EQ(f.window->numColumns(), 3);
    // Four bytes in binary need 32 digits, one for each bit.
    EXPECT_EQ(f.window->cellWidth(), 32);
    // One count above the limit and one below 1. The checks only ask that the result lies in 1 to
    // 64, not which value is taken.
    for (const char *columns : {"500", "-4"}) {
        d.setContent(QStringLiteral("<Key><MemoryWindow numColumns=\"%1\"/></Key>").arg(QLatin1String(columns)));
        key = d.documentElement();
        f.window->load(d, key);
        EXPECT_GE(f.window->numColumns(), 1);
        EXPECT_LE(f.window->numColumns(), 64);
    }
}

TEST(MemoryWindowValues, OnlyACellThatChangedSinceTheLastReadIsRed)
{
    Fixture f;
    f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("64"));
    // A cell counts as red when the model gives any foreground colour for it. The loop covers
    // columns 1 to 8, so the address and ASCII columns are left out.
    auto redCells = [&] {
        QStringList red;
        for (int r = 0; r < f.window->model()->rowCount(); ++r)
            for (int c = 1; c <= 8; ++c)
                if (f.window->model()->index(r, c).data(Qt::ForegroundRole).isValid())
                    red << QStringLiteral("%1,%2").arg(r).arg(c);
        return red;
    };
    EXPECT_TRUE(redCells().isEmpty());
    // 0x10b is 11 bytes into the range: row 1, offset 3, thus column 4. Flipping all the bits
    // makes sure that the value differs.
    f.target.memory.at(0x10b, 1)[0] ^= 0xff;
    f.window->updateDump();
    EXPECT_EQ(redCells(), QStringList{QStringLiteral("1,4")});
    EXPECT_TRUE(f.window->model()->isChanged(1, 4));
    // Memory has not changed since the last refresh, so this read compares equal and the mark goes
    // away. Red means changed since the previous read, not since the first one.
    f.window->updateDump();
    EXPECT_TRUE(redCells().isEmpty());

    // Stopping debugging forgets the values: the first read afterwards has nothing red.
    f.target.memory.at(0x10b, 1)[0] ^= 0xff;
    // The flag is only set, with no signal sent, so updateDisplay has to be called by hand. Memory
    // was flipped just before: had the old values been kept, the first read after the restart
    // would show red.
    f.session.stopped = false;
    f.window->updateDisplay();
    EXPECT_EQ(f.window->model()->rowCount(), 0);
    EXPECT_FALSE(f.window->evaluateButton()->isEnabled());
    f.session.stopped = true;
    f.window->updateDisplay();
    EXPECT_TRUE(redCells().isEmpty());
}

TEST(MemoryWindowValues, AnEditedCellIsWrittenAtItsAddressAndABadTextIsRefused)
{
    Fixture f;
    QDomDocument d;
    d.setContent(QStringLiteral("<Key><MemoryWindow radix=\"16\" dataSize=\"4\" numColumns=\"4\"/></Key>"));
    QDomElement key = d.documentElement();
    f.window->load(d, key);
    f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("32"));
    // The pointer is used again after the second load below, so the test relies on the window
    // keeping the same model when its settings change.
    MemoryDumpModel *m = f.window->model();
    EXPECT_EQ(f.cell(0, 3).size(), 9);
    // Column 3 is the third word of row 0, at 0x100 + 2 * 4 = 0x108. The leading space of a shown
    // cell is accepted in typed text too.
    ASSERT_TRUE(m->setData(m->index(0, 3), QStringLiteral(" 0badcafe")));
    const std::uint8_t *at = f.target.memory.at(0x108, 4);
    // Rebuilds the word from the lowest address up, so the bytes must be fe ca ad 0b. The top byte
    // is widened before the shift by 24, since a byte of 0x80 or more would otherwise run into the
    // sign bit of an int.
    EXPECT_EQ(at[0] | at[1] << 8 | at[2] << 16 | std::uint32_t(at[3]) << 24, 0x0badcafeu);
    // Lets work queued by the edit run before the cell is read back.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.cell(0, 3), QStringLiteral(" 0badcafe"));
    EXPECT_TRUE(m->isChanged(0, 3));

    // Signed decimal bytes: -2 is 0xfe; "x1" and 300 are no values and leave memory as it was.
    d.setContent(QStringLiteral("<Key><MemoryWindow radix=\"11\" dataSize=\"1\" numColumns=\"8\"/></Key>"));
    key = d.documentElement();
    f.window->load(d, key);
    f.window->evaluate();
    // Row 1, column 2 is 0x108 + 1 = 0x109.
    ASSERT_TRUE(m->setData(m->index(1, 2), QStringLiteral("-2")));
    EXPECT_EQ(f.byte(0x109), 0xfe);
    for (const char *bad : {"x1", "300", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(m->setData(m->index(1, 2), QLatin1String(bad)));
        EXPECT_EQ(f.byte(0x109), 0xfe);
        EXPECT_EQ(f.statusBar->messageKind(), VeskStatusBar::Error);
        EXPECT_TRUE(f.statusBar->messageText().contains(QStringLiteral("not a 8-bit value")))
            << f.statusBar->messageText().toStdString();
    }
}

TEST(MemoryWindowRange, MovesKeepTheEditAndWrapAt32Bits)
{
    Fixture f;
    f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("64"));
    ASSERT_EQ(f.window->model()->rowCount(), 8);
    EXPECT_TRUE(f.window->moveAction(1)->isEnabled());
    // With 64 bytes shown, actions 0 and 1 move back and forward by a row of 8 bytes, and 2 and 3
    // by the whole range of 0x40. From 0x100 that gives 0x108, 0x148, 0x140, 0x100 and 0xc0. The
    // steps build on one another, so their order matters.
    const struct
    {
        int action;
        std::uint32_t start;
    } steps[] = {{1, 0x108}, {3, 0x148}, {0, 0x140}, {2, 0x100}, {2, 0xc0}};
    for (const auto &s : steps) {
        f.window->moveAction(s.action)->activate();
        EXPECT_EQ(f.window->startAddress(), s.start) << s.action;
        EXPECT_EQ(f.window->addressText(), QStringLiteral("0x100"));
    }
    EXPECT_EQ(f.cell(0, 0), QStringLiteral("0x000000c0"));
    // The first line above 0 wraps to the top of the address space, which has no memory
    // there: its cells show question marks and the status bar says why.
    f.window->showMemory(0, 16);
    f.window->moveAction(0)->activate();
    // 0 - 8 in 32-bit unsigned arithmetic is 0xfffffff8.
    EXPECT_EQ(f.window->startAddress(), 0xfffffff8u);
    EXPECT_EQ(f.cell(0, 1), QStringLiteral(" ??"));
    EXPECT_EQ(f.statusBar->messageText(), QStringLiteral("Memory read operation failed"));
    // A cell whose memory could not be read has no value to edit, so it must not offer an editor.
    EXPECT_FALSE(f.window->model()->flags(f.window->model()->index(0, 1)) & Qt::ItemIsEditable);

    // Auto Evaluate returns to the evaluated address at the next refresh; without it the range stays.
    f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("64"));
    f.window->moveAction(1)->activate();
    f.window->updateDisplay();
    // The move changed only the range and not the address text, which still says 0x100. Without
    // Auto Evaluate the refresh keeps the moved start.
    EXPECT_EQ(f.window->startAddress(), 0x108u);
    f.window->setAutoEvaluate(1);
    f.window->updateDisplay();
    EXPECT_EQ(f.window->startAddress(), 0x100u);
}

TEST(MemoryWindowRange, ShowMemoryFillsTheEditsAndBadRangesAsk)
{
    Fixture f;
    f.window->showMemory(0x1f0, 16);
    EXPECT_EQ(f.window->addressText(), QStringLiteral("0x1f0"));
    EXPECT_EQ(f.window->sizeText(), QStringLiteral("16"));
    EXPECT_EQ(f.window->model()->rowCount(), 2);
    {
        BoxAnswer ok(VeskMessageBox::Ok);
        // Four bytes from 0xffffffff would run past the top of the 32-bit address space. After the
        // box the former range stays, starting at 0x1f0.
        f.window->showExpressions(QStringLiteral("0xffffffff"), QStringLiteral("4"));
        EXPECT_EQ(ok.shown, 1);
        EXPECT_EQ(ok.caption, QStringLiteral("Memory 1"));
        EXPECT_EQ(ok.text, QStringLiteral("Address not in a valid memory range"));
        EXPECT_EQ(f.window->startAddress(), 0x1f0u);
    }
    {
        BoxAnswer no(VeskMessageBox::No);
        // 4097 is the first size that asks. Answering No keeps the former 16 bytes, while 4096
        // below is taken without a box, so the count stays at 1.
        f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("4097"));
        EXPECT_EQ(no.shown, 1);
        EXPECT_EQ(no.text, QStringLiteral("Size to display is big - are you sure you want to do this?"));
        EXPECT_EQ(f.window->length(), 16u);
        f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("4096"));
        EXPECT_EQ(no.shown, 1);
        EXPECT_EQ(f.window->length(), 4096u);
    }
    // A text the debugger cannot evaluate counts as 0: no rows.
    f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("1 +"));
    EXPECT_EQ(f.window->model()->rowCount(), 0);
}

TEST(MemoryWindowRange, OnlyTheRowsOnScreenAreReadAndAPageScrollsQuickly)
{
    Fixture f;
    // 16 MB make 0x200000 rows of eight bytes. The last row, 0x1fffff, starts at 0x1000000 +
    // 0xfffff8 = 0x1fffff8.
    f.target.memory.addRegion(0x1000000, 0x1000000, 0x5a);
    // The window has to be visible for its list to paint, and what is painted decides which pages
    // are read.
    f.main.show();
    {
        BoxAnswer yes(VeskMessageBox::Yes);
        f.window->showExpressions(QStringLiteral("0x1000000"), QStringLiteral("0x1000000"));
        EXPECT_EQ(yes.shown, 1);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(f.window->model()->rowCount(), 0x1000000 / 8);
    EXPECT_LE(f.window->model()->pageReads(), 2);
    EXPECT_EQ(f.cell(0x1fffff, 0), QStringLiteral("0x01fffff8"));

    // Each jump through the range reads the page or two on screen, never the rows between.
    QScrollBar *bar = f.window->list()->verticalScrollBar();
    for (int step = 0; step < 40; ++step) {
        const int before = f.window->model()->pageReads();
        // Step 0 is the top and step 39 exactly the maximum. The product is taken in 64 bits, as a
        // maximum above about 55 million times 39 would overflow an int.
        bar->setValue(int(std::int64_t(bar->maximum()) * step / 39));
        // repaint draws at once instead of queueing, so the reads it causes are counted before the
        // next line compares. Two are allowed because the visible rows can lie across the border
        // of two pages.
        f.window->list()->viewport()->repaint();
        EXPECT_LE(f.window->model()->pageReads() - before, 2) << step;
    }
    EXPECT_LE(f.window->model()->pageReads(), 2 * 40 + 2);
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    bar->setValue(0);
    f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("256"));
    QCoreApplication::processEvents();
    // Painted once before the byte changes, so the old value has been read. Without that the
    // refresh would have nothing to compare with, and the picture would show no red cell. The cell
    // is row 2, column 3, which goes from 0x81 to 0x41.
    f.window->list()->viewport()->repaint();
    f.target.memory.at(0x112, 1)[0] = 0x41;
    f.window->updateDump();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.main.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/memory-window.png")));
}

namespace {

// Returns the program's exit code, or -1 if it could not be started, ran longer than 30 seconds or
// crashed, so none of these passes for success. Errors are merged into the output so that a failed
// check can print them.
int runTool(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A file that cannot be opened gives the same empty result as an empty one, so callers compare
// with contents or a size that are not empty.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Writing is tried only if the file opened, and a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A range shown in the window; its bytes, also written to "reference.bin" in the folder (an empty
// path when they could not be) for the format tools to compare with.
struct Reference
{
    QByteArray bytes;
    QString path;
};

// The bytes are taken from the target's memory and not from the window, so an error in what the
// window read cannot hide in the reference. The range must lie within one region, because length
// bytes are copied from a single pointer.
Reference showReference(Fixture &f, const QTemporaryDir &dir, std::uint32_t start, int length)
{
    f.window->showMemory(start, length);
    Reference r{QByteArray(reinterpret_cast<const char *>(f.target.memory.at(start, length)), length),
                dir.filePath(QStringLiteral("reference.bin"))};
    if (!writeFile(r.path, r.bytes))
        r.path.clear();
    return r;
}

} // namespace

TEST(MemoryWindowTransfer, ASavedRangeReadsBackInEveryFormat)
{
    Fixture f;
    QTemporaryDir dir;
    // An odd start and a length of 300 = 18 * 16 + 12 leave a short end in any layout of 8 or 16
    // bytes a line, and the range crosses 0x200.
    const auto [expected, reference] = showReference(f, dir, 0x123, 300);
    ASSERT_FALSE(reference.isEmpty());
    const struct
    {
        void (MemoryWindow::*save)();
        const char *extension;
        const char *format; // srec_cat's name; null: read back by the window's own reader
    } formats[] = {
        {&MemoryWindow::saveToBinary, "bin", nullptr},
        {&MemoryWindow::saveToSRecord, "srec", "-motorola"},
        {&MemoryWindow::saveToIntelHex, "hex", "-intel"},
        {&MemoryWindow::saveToTIHex, "txt", "-ti-txt"},
        {&MemoryWindow::saveToHex, "lst", nullptr},
    };
    for (const auto &c : formats) {
        SCOPED_TRACE(c.extension);
        // The name has no extension, so the window must add one. As the extensions differ, each
        // format writes its own file.
        f.window->file = dir.filePath(QStringLiteral("dump"));
        (f.window->*c.save)();
        const QString saved = dir.filePath(QStringLiteral("dump.") + QLatin1String(c.extension));
        ASSERT_TRUE(QFile::exists(saved));
        if (c.format) {
            // The reference is raw binary and starts at 0. The offset moves it to 0x123, so the
            // comparison covers the addresses in the saved file as well as its bytes.
            QString out;
            EXPECT_EQ(runTool(QStringLiteral("srec_cmp"), {saved, QLatin1String(c.format), reference,
                                                           QStringLiteral("-binary"), QStringLiteral("-offset"),
                                                           QStringLiteral("0x123")},
                              &out),
                      0)
                << out.toStdString();
        } else if (QLatin1String(c.extension) == QLatin1String("bin")) {
            EXPECT_EQ(fileBytes(saved), expected);
        }
        // Every saved file loads back to the same bytes at the same place.
        std::vector<std::uint8_t> zeros(300, 0);
        // Clears the range first, so a load that does nothing cannot pass. The window still shows
        // 0x123, which a raw binary file needs, since it holds no address itself.
        f.target.memory.write(0x123, 300, zeros.data());
        f.window->file = saved;
        if (QLatin1String(c.extension) == QLatin1String("bin"))
            f.window->loadFromBinary();
        else if (QLatin1String(c.extension) == QLatin1String("srec"))
            f.window->loadFromSRecord();
        else if (QLatin1String(c.extension) == QLatin1String("hex"))
            f.window->loadFromIntelHex();
        else if (QLatin1String(c.extension) == QLatin1String("txt"))
            f.window->loadFromTIHex();
        else
            f.window->loadFromHex();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f.target.memory.at(0x123, 300)), 300), expected);
    }
}

// The main window's editors as far as the export reaches them: the bytes of each new binary document.
class BinaryDocuments : public EditorsStub
{
public:
    // The export has no reason to move the focus or show a source line, so any of these calls
    // fails the test.
    void showSourcePosition(const Path &, int, int, bool) override { ADD_FAILURE(); }
    void focusEdit(Edit *) override { ADD_FAILURE(); }
    void focusWindow(QWidget *) override { ADD_FAILURE(); }
    // Keeps the bytes for the test to inspect. It returns null because no editor is made, so the
    // export must cope without one.
    Edit *newBinaryDocument(const QByteArray &bytes) override
    {
        documents << bytes;
        return nullptr;
    }
    QList<QByteArray> documents;
};

TEST(MemoryWindowTransfer, ExportToBinaryEditorHandsTheShownRangeOver)
{
    Fixture f;
    // It is not handed to the window anywhere: constructing it must be enough for the export to
    // reach it, so it has to exist before the action is triggered.
    BinaryDocuments editors;
    f.window->showMemory(0x123, 300);
    // The action is found by its text among the window's children. If the menu text changes, the
    // pointer stays null and the test stops at the assertion.
    QAction *exportAction = nullptr;
    for (QAction *a : f.window->findChildren<QAction *>())
        if (a->text() == QLatin1String("Export To Binary Editor"))
            exportAction = a;
    ASSERT_NE(exportAction, nullptr);
    EXPECT_TRUE(exportAction->isVisible());
    exportAction->trigger();
    ASSERT_EQ(editors.documents.size(), 1);
    EXPECT_EQ(editors.documents[0], QByteArray(reinterpret_cast<const char *>(f.target.memory.at(0x123, 300)), 300));
    // An empty range gives an empty document.
    f.window->showExpressions(QStringLiteral("0x100"), QString());
    exportAction->trigger();
    ASSERT_EQ(editors.documents.size(), 2);
    EXPECT_TRUE(editors.documents[1].isEmpty());
}

TEST(MemoryWindowTransfer, WithoutAConnectedTargetTheMenuOffersNoTransferAndNoExport)
{
    Fixture f;
    f.window->showMemory(0x100, 16);
    QList<QAction *> transfers;
    for (QAction *a : f.window->findChildren<QAction *>())
        if (a->text() == QLatin1String("Export To Binary Editor") || a->text().endsWith(QLatin1String(" File")) ||
            a->text().contains(QLatin1String(" File (")))
            transfers << a;
    // the export, and five formats to save and to load
    ASSERT_EQ(transfers.size(), 11);
    // The menu is opened after each change of session because the checks look at the state the
    // actions have once it has been opened. The closing timer must be queued before the event is
    // sent, as sendEvent does not return until the menu has closed.
    const auto openMenu = [&] {
        // The menu runs modally: it is closed as soon as it shows.
        QTimer::singleShot(0, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), f.window->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(f.window, &event);
    };
    setDebugSessionInterface(nullptr);
    openMenu();
    for (QAction *a : transfers)
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    setDebugSessionInterface(&f.session);
    openMenu();
    for (QAction *a : transfers)
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

TEST(MemoryWindowTransfer, FileNamesGetTheExtensionAndExistingWritableFilesAreReplaced)
{
    Fixture f;
    QTemporaryDir dir;
    f.window->showMemory(0x100, 16);
    // A name with an extension keeps it.
    f.window->file = dir.filePath(QStringLiteral("dump.dat"));
    f.window->saveToBinary();
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("dump.dat"))).size(), 16);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("dump.dat.bin"))));

    // An existing writable file is replaced without a question.
    const QString existing = dir.filePath(QStringLiteral("old.hex"));
    ASSERT_TRUE(writeFile(existing, "keep"));
    f.window->file = dir.filePath(QStringLiteral("old"));
    {
        BoxAnswer none(VeskMessageBox::Ok);
        f.window->saveToIntelHex();
        // Gives the timer a chance to find a box still open before the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(none.shown, 0);
        EXPECT_FALSE(none.unexpected);
    }
    // The first record holds 0x10 bytes at address 0x0100 with type 00, so the old content "keep"
    // has been replaced from its start.
    EXPECT_TRUE(fileBytes(existing).startsWith(":10010000"));

    // A read-only file: the warning, nothing written (the super-user may write anything).
    ASSERT_TRUE(QFile::setPermissions(existing, QFileDevice::ReadOwner));
    if (!QFileInfo(existing).isWritable()) {
        BoxAnswer ok(VeskMessageBox::Ok);
        f.window->saveToIntelHex();
        EXPECT_EQ(ok.caption, QStringLiteral("old.hex read-only"));
        EXPECT_TRUE(ok.text.startsWith(existing + QStringLiteral("\n\nThis file exists and is not writable.")));
    }
    // A file that cannot be written is reported.
    for (void (MemoryWindow::*save)() : {&MemoryWindow::saveToBinary, &MemoryWindow::saveToSRecord}) {
        f.window->file = dir.filePath(QStringLiteral("no/such/folder/dump"));
        // Made anew on each pass, so the count starts at 0 for both formats.
        BoxAnswer ok(VeskMessageBox::Ok);
        (f.window->*save)();
        EXPECT_EQ(ok.shown, 1);
        EXPECT_TRUE(ok.text.startsWith(QStringLiteral("Could not write "))) << ok.text.toStdString();
    }
    // An empty name (the dialog cancelled) does nothing.
    f.window->file.clear();
    f.window->saveToSRecord();
    // Only dump.dat and old.hex remain: neither the failed saves nor the cancelled one left a file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(MemoryWindowTransfer, TIHexHoldsAddressesAboveSixteenBits)
{
    Fixture f;
    QTemporaryDir dir;
    // The 16 bytes from 0x1fff8 to 0x20007 need more than 16 address bits and cross 0x20000, so
    // the upper part of the address changes in the middle of the range.
    const QString reference = showReference(f, dir, 0x1fff8, 16).path;
    ASSERT_FALSE(reference.isEmpty());
    f.window->file = dir.filePath(QStringLiteral("ti"));
    {
        BoxAnswer none(VeskMessageBox::Ok);
        f.window->saveToTIHex();
        QCoreApplication::processEvents();
        EXPECT_EQ(none.shown, 0);
    }
    const QString saved = dir.filePath(QStringLiteral("ti.txt"));
    ASSERT_TRUE(QFile::exists(saved));
    QString out;
    EXPECT_EQ(runTool(QStringLiteral("srec_cmp"), {saved, QStringLiteral("-ti-txt"), reference, QStringLiteral("-binary"),
                                                   QStringLiteral("-offset"), QStringLiteral("0x1fff8")},
                      &out),
              0)
        << out.toStdString();
}

TEST(MemoryWindowTransfer, SrecCatFilesLoadAtTheirAddressesWhateverTheWindowShows)
{
    Fixture f;
    QTemporaryDir dir;
    QByteArray data;
    // The values 1 to 0x30 are all different and never 0xff, so a byte that is misplaced or not
    // written stands out against the fill.
    for (int i = 0; i < 0x30; ++i)
        data += char(i + 1);
    const QString input = dir.filePath(QStringLiteral("in.bin"));
    ASSERT_TRUE(writeFile(input, data));
    const struct
    {
        const char *file;
        QStringList options;
        void (MemoryWindow::*load)();
    } cases[] = {
        {"s2.srec", {"-o", "", "-motorola", "-address-length=3"}, &MemoryWindow::loadFromSRecord},
        {"s3.srec", {"-o", "", "-motorola", "-address-length=4"}, &MemoryWindow::loadFromSRecord},
        {"cross.hex", {"-o", "", "-intel"}, &MemoryWindow::loadFromIntelHex},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = dir.filePath(QLatin1String(c.file));
        QStringList arguments{input, QStringLiteral("-binary"), QStringLiteral("-offset"), QStringLiteral("0x1fff0")};
        QStringList options = c.options;
        // The output path must follow -o, so each options list in the table keeps index 1 for it.
        // The list is copied first because the table is const.
        options[1] = file;
        ASSERT_EQ(runTool(QStringLiteral("srec_cat"), arguments + options), 0);
        // The cases load the same data at the same place. Without this reset a later load that
        // wrote nothing would pass on the bytes of the one before.
        std::vector<std::uint8_t> fill(0x30, 0xff);
        f.target.memory.write(0x1fff0, 0x30, fill.data());
        // Shown elsewhere: written at the file's addresses without a question.
        f.window->showMemory(0x10000, 16);
        f.window->file = file;
        {
            BoxAnswer none(VeskMessageBox::Ok);
            (f.window->*c.load)();
            QCoreApplication::processEvents();
            EXPECT_EQ(none.shown, 0);
        }
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f.target.memory.at(0x1fff0, 0x30)), 0x30), data);
        // The range on screen must stay untouched. A load that took its address from the window
        // and not from the file would have put a 1 here.
        EXPECT_EQ(f.byte(0x10000), 0xff);
        // The last address is 0x1fff0 + 0x30 - 1 = 0x2001f, again across 0x20000.
        EXPECT_TRUE(f.statusBar->messageText().contains(QStringLiteral("0x1fff0 to 0x2001f")));
    }

    // Two blocks with a gap: the bytes between stay.
    const QString gap = dir.filePath(QStringLiteral("gap.hex"));
    ASSERT_EQ(runTool(QStringLiteral("srec_cat"), {input, "-binary", "-offset", "0x10010", input, "-binary", "-offset",
                                                   "0x10100", "-o", gap, "-intel"}),
              0);
    f.window->showMemory(0x10000, 0x200);
    f.window->file = gap;
    f.window->loadFromIntelHex();
    EXPECT_EQ(f.byte(0x10010), 1);
    // The first block ends at 0x10010 + 0x2f = 0x1003f with its last value, 0x30. The next byte,
    // 0x10040, is in the gap and keeps its 0xff.
    EXPECT_EQ(f.byte(0x1003f), 0x30);
    EXPECT_EQ(f.byte(0x10040), 0xff);
    EXPECT_EQ(f.byte(0x10100), 1);

    // A damaged file: the reader's error, nothing written.
    const QString bad = dir.filePath(QStringLiteral("bad.hex"));
    ASSERT_TRUE(writeFile(bad, ":10zz\n"));
    f.window->file = bad;
    // A value found neither in the fill nor in the data files, so any write to the start of the
    // shown range would be seen.
    f.target.memory.at(0x10000, 1)[0] = 0x77;
    BoxAnswer ok(VeskMessageBox::Ok);
    f.window->loadFromIntelHex();
    EXPECT_EQ(ok.shown, 1);
    EXPECT_FALSE(ok.text.isEmpty());
    EXPECT_EQ(f.byte(0x10000), 0x77);
}

TEST(MemoryWindowRange, FollowsTheSessionsAnnouncementsWhenShown)
{
    Fixture f;
    f.main.show();
    f.window->showExpressions(QStringLiteral("0x100"), QStringLiteral("64"));
    f.window->moveAction(1)->activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.window->startAddress(), 0x108u);
    const int reads = f.window->model()->pageReads();
    // With the start moved to 0x108, address 0x110 is the first byte of row 1, thus column 1.
    f.target.memory.at(0x110, 1)[0] ^= 1;
    emit f.session.invalidateDisplayWindows();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.window->startAddress(), 0x108u);
    // Read again from the first page on screen: the changed byte is red.
    EXPECT_LE(f.window->model()->pageReads(), reads);
    EXPECT_TRUE(f.window->model()->isChanged(1, 1));
    EXPECT_EQ(uiHost()->currentMemoryWindow(), f.window);

    // A second window becomes the one others show memory in at its own refill on an announcement,
    // not when its edits are evaluated, moved or its menu used.
    {
        // Has no parent and is not shown yet. Evaluating, moving and showMemory all work on it in
        // that state, but they leave the first window current.
        TestMemoryWindow second(nullptr, 2);
        second.showExpressions(QStringLiteral("0x200"), QStringLiteral("16"));
        second.moveAction(1)->activate();
        second.showMemory(0x300, 16);
        ASSERT_EQ(second.model()->rowCount(), 2);
        EXPECT_EQ(uiHost()->currentMemoryWindow(), f.window);
        second.show();
        emit f.session.invalidateDisplayWindows();
        QCoreApplication::processEvents();
        EXPECT_EQ(uiHost()->currentMemoryWindow(), &second);
        // A hidden window skips the announcement, so the first one becomes current again before
        // this one is destroyed at the end of the block.
        second.hide();
        emit f.session.invalidateDisplayWindows();
        QCoreApplication::processEvents();
        EXPECT_EQ(uiHost()->currentMemoryWindow(), f.window);
    }

    // Hidden, it waits for the next show; then Auto Evaluate takes the edits again.
    f.window->setAutoEvaluate(1);
    f.window->hide();
    emit f.session.invalidateDisplayWindows();
    EXPECT_EQ(f.window->startAddress(), 0x108u);
    f.window->show();
    // No events are processed between show and this check, so the refill that was put off has to
    // happen within show itself.
    EXPECT_EQ(f.window->startAddress(), 0x100u);

    emit f.session.stoppingDebugger();
    EXPECT_EQ(f.window->model()->rowCount(), 0);
    // Only the rows go when debugging stops. The edits keep their text, so the same range can be
    // evaluated again later.
    EXPECT_EQ(f.window->addressText(), QStringLiteral("0x100"));
}
