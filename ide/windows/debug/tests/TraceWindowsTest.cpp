// The execution count and trace windows over the test program run on the simulator to a marked line.

#include "WindowsSession.h"

#include "debugger/core/Frames.h"
#include "debugger/base/ARMRegisters.h"
#include "ide/windows/debug/ExecutionCountWindow.h"
#include "ide/windows/debug/TraceWindow.h"
#include "ui/controls/VeskListView.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QDomDocument>
#include <QHeaderView>
#include <QTest>

#include <QProcess>
#include <QRegularExpression>

#include <map>

namespace {

// One instruction as arm-none-eabi-objdump disassembles it.
struct DumpedInstruction
{
    std::uint32_t size = 0;
    QString mnemonic; // without a ".n" or ".w" width
    QString operands;
    bool direct = false; // a branch to a known address
    std::uint32_t target = 0;
    bool call = false;     // bl, blx
    bool returns = false;  // bx lr, a pop or load of pc
    bool indirect = false; // any other write of pc
};

// The disassembler's mnemonic and objdump's name the same instruction: equal, or the older ARM
// forms of what objdump names by an alias (a shift as "mov", a push or pop of one register as "str"
// or "ldr"); a condition stays at the end.
bool sameMnemonic(const QString &ours, const QString &objdump)
{
    if (ours == objdump)
        return true;
    for (const char *shift : {"asr", "lsl", "lsr", "ror"})
        if (objdump.startsWith(QLatin1String(shift)))
            return ours == QStringLiteral("mov") + objdump.mid(3);
    if (objdump.startsWith(QLatin1String("push")))
        return ours == QStringLiteral("str") + objdump.mid(4);
    if (objdump.startsWith(QLatin1String("pop")))
        return ours == QStringLiteral("ldr") + objdump.mid(3);
    return false;
}

// The instructions of the program's code, by address.
std::map<std::uint32_t, DumpedInstruction> objdump(const QString &elf, QString *log)
{
    QProcess dump;
    dump.start(QStringLiteral(OBJDUMP_TOOL), {QStringLiteral("-d"), elf});
    dump.waitForFinished(30000);
    const QString text = QString::fromLocal8Bit(dump.readAllStandardOutput());
    *log = QString::fromLocal8Bit(dump.readAllStandardError());
    static const QRegularExpression line(QStringLiteral("^\\s*([0-9a-f]+):\\t([0-9a-f ]+)\\t([^\\t]+)\\t?(.*)$"));
    static const QRegularExpression destination(QStringLiteral("(?:^|[ ,])([0-9a-f]+) <[^>]+>$"));
    static const QRegularExpression branch(
        QStringLiteral("^(b|bl|blx|bx|cbz|cbnz)(eq|ne|cs|cc|hs|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?$"));
    std::map<std::uint32_t, DumpedInstruction> out;
    for (const QString &l : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch() || m.captured(3).startsWith(QLatin1Char('.')))
            continue;
        DumpedInstruction i;
        QString bytes = m.captured(2);
        bytes.remove(QLatin1Char(' '));
        i.size = std::uint32_t(bytes.size() / 2);
        i.mnemonic = m.captured(3).trimmed();
        i.mnemonic.remove(QRegularExpression(QStringLiteral("\\.[nw]$")));
        i.operands = m.captured(4).section(QLatin1Char('@'), 0, 0).trimmed();
        const QRegularExpressionMatch b = branch.match(i.mnemonic);
        const QRegularExpressionMatch d = destination.match(i.operands);
        if (b.hasMatch() && d.hasMatch()) {
            i.direct = true;
            i.target = d.captured(1).toUInt(nullptr, 16);
        }
        i.call = b.hasMatch() && (b.captured(1) == QLatin1String("bl") || b.captured(1) == QLatin1String("blx"));
        const bool writesPC = i.operands.contains(QLatin1String("pc}")) || i.operands.startsWith(QLatin1String("pc,"))
                              || (b.hasMatch() && !i.direct) || i.mnemonic.startsWith(QLatin1String("tb"));
        i.returns = (b.hasMatch() && b.captured(1) == QLatin1String("bx") && i.operands == QLatin1String("lr"))
                    || i.operands.contains(QLatin1String("pc}"));
        i.indirect = writesPC && !i.returns;
        out[m.captured(1).toUInt(nullptr, 16)] = i;
    }
    return out;
}


int lineOfAddress(std::uint32_t address)
{
    QString program, document;
    return theDebugger->lineOfAddress(SymbolicDebuggerInterface::SourceMode, address, program, document);
}

std::uint32_t rowAddress(const QTreeWidgetItem *row)
{
    return row->text(1).toUInt(nullptr, 16);
}

QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

void clickRow(VeskListView *list, QTreeWidgetItem *row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
}

} // namespace

TEST(ExecutionCountWindow, CountsEqualTheSimulatorsAndTheKnownLoopRanThreeHundredTimes)
{
    windowstest::StoppedProgram program("windows_m3_O0", "DEEPEST");
    ExecutionCountWindow window;
    program.showAtStop(window, 560, 320);
    VeskListView *list = window.list();

    // Every (address, count) the simulator keeps, and no other.
    std::map<std::uint32_t, std::uint32_t> expected;
    for (const auto &[address, count] : program.side.target.executionCounts())
        expected[address] = count;
    ASSERT_GT(expected.size(), 20u);
    ASSERT_EQ(list->topLevelItemCount(), int(expected.size()));
    std::map<std::uint32_t, std::uint32_t> shown;
    int previous = INT32_MAX;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        const int count = row->text(0).toInt();
        EXPECT_LE(count, previous) << "highest counts first";
        previous = count;
        EXPECT_TRUE(row->text(1).startsWith(QLatin1String("0x")) && row->text(1).size() == 10) << row->text(1).toStdString();
        EXPECT_FALSE(row->text(2).isEmpty());
        // Thumb code: the debugger reports bit 0 set, the text shows it clear.
        shown[rowAddress(row) | 1u] = std::uint32_t(count);
    }
    EXPECT_EQ(shown, expected);

    // "for (i = 0; i < 300; ++i) global_many[i] = i * i;": the body ran 300 times, the test 301.
    const int body = windowstest::markedLine("LOOP_BODY");
    int bodyRows = 0;
    bool conditionSeen = false;
    for (const auto &[address, count] : expected) {
        const int line = lineOfAddress(address & ~1u);
        if (line == body) {
            ++bodyRows;
            EXPECT_EQ(count, 300u) << std::hex << address;
        } else if (line == body - 1) {
            EXPECT_TRUE(count == 1 || count == 300 || count == 301) << std::hex << address << " " << std::dec << count;
            conditionSeen |= count == 301;
        }
    }
    EXPECT_GE(bodyRows, 3);
    EXPECT_TRUE(conditionSeen);

    // The "Address" header sorts by address, "Description" by count.
    list->header()->setSortIndicatorShown(true);
    list->sortItems(1, Qt::AscendingOrder);
    for (int i = 1; i < list->topLevelItemCount(); ++i)
        EXPECT_LT(rowAddress(list->topLevelItem(i - 1)), rowAddress(list->topLevelItem(i)));
    list->sortItems(2, Qt::DescendingOrder);
    for (int i = 1; i < list->topLevelItemCount(); ++i)
        EXPECT_GE(list->topLevelItem(i - 1)->text(0).toInt(), list->topLevelItem(i)->text(0).toInt());
    list->sortItems(0, Qt::DescendingOrder);
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(window.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-execution-count-window.png")));
    // Its menu offers a refresh alone.
    {
        std::unique_ptr<VeskPopupMenu> menu(window.createContextMenu());
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("&Refresh"));
    }

    // A click makes the row's address the current location (Thumb kept); the rows stay.
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
        if (lineOfAddress(rowAddress(list->topLevelItem(i))) == body)
            row = list->topLevelItem(i);
    ASSERT_TRUE(row);
    const QString clicked = row->text(1);
    const int rows = list->topLevelItemCount();
    clickRow(list, row);
    EXPECT_EQ(program.session.newFrames, 1);
    ASSERT_EQ(theDebugger->numberOfFrames(), 1);
    EXPECT_EQ(theDebugger->frame(0)->registers->currentRegister(15), rowAddress(row));
    EXPECT_TRUE(theDebugger->frame(0)->registers->isThumb());
    EXPECT_EQ(list->topLevelItemCount(), rows);
    EXPECT_EQ(list->currentItem()->text(1), clicked);

    // Without a target, or at the end of debugging, the list is empty.
    program.session.setConnected(false);
    program.session.select(0);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    program.session.setConnected(true);
    program.session.select(0);
    EXPECT_GT(list->topLevelItemCount(), 0);
    emit program.session.stoppingDebugger();
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST(TraceWindow, RowsAreTheSimulatorsRecordNewestOnTopAndTheMenuDrivesTheTrace)
{
    windowstest::StoppedProgram program("windows_m3_O0", "DEEPEST");
    TraceWindow window;
    window.resize(600, 320);
    window.show();
    emit program.session.startingDebugger(nullptr, QString());
    program.session.select(0);
    VeskListView *list = window.list();

    const std::vector<std::uint32_t> records = program.side.target.trace();
    ASSERT_GT(records.size(), 100u);
    ASSERT_EQ(list->topLevelItemCount(), int(records.size()));
    // Numbered from 0 in the order run, the newest at the top and selected; no time stamps: 0 ticks.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        const std::size_t entry = records.size() - 1 - std::size_t(i);
        EXPECT_EQ(row->text(0), QString::number(entry));
        EXPECT_EQ(rowAddress(row), records[entry] & ~1u);
        EXPECT_EQ(row->text(3), QStringLiteral("0"));
        EXPECT_FALSE(row->text(2).isEmpty());
    }
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    // Sorting by another column keeps the entry order.
    list->sortItems(1, Qt::DescendingOrder);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QString::number(records.size() - 1));
    list->sortItems(0, Qt::DescendingOrder);
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(window.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-trace-window.png")));

    // The menu: the trace's switches as the debugger has them, only instruction trace offered.
    std::unique_ptr<VeskPopupMenu> menu(window.createContextMenu());
    const QStringList texts = menuEntryTexts(menu.get());
    EXPECT_EQ(texts, (QStringList{"Enabled", "Wrap on full", "-", "Trace Instructions", "Trace Jumps",
                                  "Trace Breakpoints", "Trace Cycles", "-", "Reset", "-", "&Refresh"}))
        << texts.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(entry(menu.get(), "Enabled")->isChecked());
    EXPECT_TRUE(entry(menu.get(), "Wrap on full")->isChecked());
    EXPECT_TRUE(entry(menu.get(), "Trace Instructions")->isEnabled());
    EXPECT_TRUE(entry(menu.get(), "Trace Instructions")->isChecked());
    EXPECT_FALSE(entry(menu.get(), "Trace Jumps")->isEnabled());
    EXPECT_FALSE(entry(menu.get(), "Trace Cycles")->isEnabled());
    // The check follows the kind the debugger has in force, not the one last chosen.
    window.type = TraceWindow::Breakpoints;
    {
        std::unique_ptr<VeskPopupMenu> again(window.createContextMenu());
        EXPECT_TRUE(entry(again.get(), "Trace Instructions")->isChecked());
        EXPECT_FALSE(entry(again.get(), "Trace Breakpoints")->isChecked());
    }
    window.type = TraceWindow::Instructions;
    entry(menu.get(), "Wrap on full")->trigger();
    EXPECT_FALSE(program.side.target.traceWrap());
    EXPECT_FALSE(window.wrap);
    entry(menu.get(), "Enabled")->trigger();
    EXPECT_FALSE(program.side.target.traceEnabled());
    EXPECT_FALSE(window.enabled);
    // Reset empties the simulator's record and the window.
    entry(menu.get(), "Reset")->trigger();
    EXPECT_TRUE(program.side.target.trace().empty());
    EXPECT_EQ(list->topLevelItemCount(), 0);

    // start() hands the stored choices to the debugger.
    window.enabled = true;
    window.wrap = true;
    window.start();
    EXPECT_TRUE(program.side.target.traceEnabled());
    EXPECT_TRUE(program.side.target.traceWrap());

    // A click moves the location; the trace keeps its rows.
    program.side.run({QStringLiteral("step")});
    program.session.select(0);
    ASSERT_GT(list->topLevelItemCount(), 1);
    QTreeWidgetItem *row = list->topLevelItem(1);
    clickRow(list, row);
    EXPECT_EQ(program.session.newFrames, 1);
    EXPECT_EQ(theDebugger->frame(0)->registers->currentRegister(15), rowAddress(row));
    EXPECT_GT(list->topLevelItemCount(), 1);
}

// A branch-heavy loop run to its end: each row follows the one before it as objdump's code says,
// falling through, taking the branch objdump names, or coming back from a call to the instruction
// after it; each row's text is the instruction objdump shows there.
TEST(TraceWindow, RowsFollowTheBranchesObjdumpShows)
{
    for (const char *name : {"windows_m3_O0", "windows_m3_O2", "windows_926_O0", "windows_926_O2"}) {
        SCOPED_TRACE(name);
        QString log;
        const std::map<std::uint32_t, DumpedInstruction> code = objdump(windowstest::programPath(name), &log);
        ASSERT_GT(code.size(), 100u) << log.toStdString();
        windowstest::StoppedProgram program(name, "BRANCHES");
        ASSERT_EQ(program.stoppedAtLine, windowstest::markedLine("BRANCHES"));
        TraceWindow window;
        window.show();
        program.session.select(0);
        VeskListView *list = window.list();
        // The trace keeps the newest 256, all inside the loop; the oldest row is at the bottom.
        ASSERT_EQ(list->topLevelItemCount(), 256);
        std::vector<std::uint32_t> run;
        for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
            const QTreeWidgetItem *row = list->topLevelItem(i);
            const std::uint32_t address = rowAddress(row);
            const auto found = code.find(address);
            ASSERT_NE(found, code.end()) << std::hex << address << " is no instruction objdump shows";
            // The same instruction: the row's text, after the instruction's code, is objdump's
            // mnemonic, and a branch names objdump's destination.
            QStringList words = row->text(2).simplified().toLower().split(QLatin1Char(' '));
            static const QRegularExpression code(QStringLiteral("^([0-9a-f]{4}|[0-9a-f]{8})$"));
            while (!words.isEmpty() && code.match(words.first()).hasMatch())
                words.removeFirst();
            ASSERT_FALSE(words.isEmpty()) << std::hex << address;
            const DumpedInstruction &theirs = found->second;
            QString mnemonic = words.first();
            mnemonic.remove(QRegularExpression(QStringLiteral("\\.[nw]$")));
            EXPECT_TRUE(sameMnemonic(mnemonic, theirs.mnemonic))
                << std::hex << address << ": " << row->text(2).toStdString() << " | objdump "
                << theirs.mnemonic.toStdString() << " " << theirs.operands.toStdString();
            if (theirs.direct) {
                EXPECT_TRUE(words.join(QLatin1Char(' ')).contains(QString::number(theirs.target, 16)))
                    << std::hex << address << ": " << row->text(2).toStdString() << " | objdump "
                    << theirs.operands.toStdString();
            }
            run.push_back(address);
        }
        run.push_back(theDebugger->frame(0)->registers->currentRegister(15));
        std::vector<std::uint32_t> returnsTo;
        int taken = 0, notTaken = 0, calls = 0, returned = 0;
        for (std::size_t i = 0; i + 1 < run.size(); ++i) {
            const DumpedInstruction &at = code.at(run[i]);
            const std::uint32_t next = run[i + 1], after = run[i] + at.size;
            if (at.call && next != after) {
                if (at.direct)
                    ASSERT_EQ(next, at.target) << std::hex << run[i];
                else
                    EXPECT_TRUE(code.count(next)) << std::hex << run[i];
                returnsTo.push_back(after);
                ++calls;
            } else if (at.returns && next != after) {
                if (!returnsTo.empty()) {
                    EXPECT_EQ(next, returnsTo.back()) << std::hex << run[i] << " returned elsewhere";
                    returnsTo.pop_back();
                    ++returned;
                }
            } else if (at.direct && next == at.target && next != after) {
                ++taken;
            } else if (at.indirect) {
                EXPECT_TRUE(code.count(next)) << std::hex << run[i];
            } else {
                EXPECT_EQ(next, after) << std::hex << run[i] << " " << at.mnemonic.toStdString() << " "
                                       << at.operands.toStdString();
                notTaken += at.direct;
            }
        }
        EXPECT_GE(calls, 5);
        EXPECT_GE(returned, 5);
        EXPECT_GE(taken, 10);
        EXPECT_GE(notTaken, 5);
    }
}

TEST(TraceWindow, SessionElement)
{
    struct Case
    {
        const char *element; // attributes of "Trace", or null for none
        bool enabled, wrap;
        int type;
    };
    // Starting from enabled, wrap and type 1.
    const Case cases[] = {
        {nullptr, true, true, 1},
        {"type=\"4\"", true, true, 4},
        {"enabled=\"yes\"", false, true, 1},
        {"enabled=\"No\" wrap=\"No\" type=\"x\"", false, false, 0},
        {"enabled=\"Yes\" wrap=\"Yes\" type=\"8\"", true, true, 8},
    };
    for (const Case &c : cases) {
        TraceWindow window;
        QDomDocument document;
        document.setContent(QStringLiteral("<TraceWindow>%1</TraceWindow>")
                                .arg(c.element ? QStringLiteral("<Trace %1/>").arg(QLatin1String(c.element)) : QString()));
        QDomElement root = document.documentElement();
        window.load(document, root);
        EXPECT_EQ(window.enabled, c.enabled) << (c.element ? c.element : "none");
        EXPECT_EQ(window.wrap, c.wrap) << (c.element ? c.element : "none");
        EXPECT_EQ(window.type, c.type) << (c.element ? c.element : "none");
    }
    TraceWindow fresh;
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("TraceWindow"));
    document.appendChild(root);
    fresh.save(document, root);
    const QDomElement saved = root.firstChildElement(QStringLiteral("Trace"));
    EXPECT_EQ(saved.attributes().size(), 3);
    EXPECT_EQ(saved.attribute(QStringLiteral("enabled")), QStringLiteral("Yes"));
    EXPECT_EQ(saved.attribute(QStringLiteral("wrap")), QStringLiteral("Yes"));
    EXPECT_EQ(saved.attribute(QStringLiteral("type")), QStringLiteral("1"));
}
