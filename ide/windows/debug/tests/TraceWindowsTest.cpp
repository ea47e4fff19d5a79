// The execution count and trace windows over the test program run on the simulator to a marked line.

#include "WindowsSession.h"

#include "debugger/core/Frames.h"
#include "debugger/base/ARMRegisters.h"
#include "ide/windows/debug/ExecutionCountWindow.h"
#include "ide/windows/debug/TraceWindow.h"
#include "ui/controls/VeskListView.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QDomDocument>
#include <QHeaderView>
#include <QTest>

#include <map>

namespace {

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
    window.resize(560, 320);
    window.show();
    program.session.select(0);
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
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"Enabled", "Wrap on full", "-", "Trace Instructions", "Trace Jumps",
                                  "Trace Breakpoints", "Trace Cycles", "-", "Reset", "-", "&Refresh",
                                  "&Save To File", "&Export To Vesk"}))
        << texts.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(entry(menu.get(), "Enabled")->isChecked());
    EXPECT_TRUE(entry(menu.get(), "Wrap on full")->isChecked());
    EXPECT_TRUE(entry(menu.get(), "Trace Instructions")->isEnabled());
    EXPECT_TRUE(entry(menu.get(), "Trace Instructions")->isChecked());
    EXPECT_FALSE(entry(menu.get(), "Trace Jumps")->isEnabled());
    EXPECT_FALSE(entry(menu.get(), "Trace Cycles")->isEnabled());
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
