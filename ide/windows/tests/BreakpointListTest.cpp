// The breakpoint list without a display: line breakpoints keep their file and line as numbers, every
// change is signalled once, a session's debugger holds the enabled breakpoints, a refusal keeps its
// reason, chains and exception entries reach the debugger; the session element keeps every field
// and older sessions load.

#include "debugger/base/DebuggerBreakpoint.h"
#include "foundation/Path.h"
#include "ide/windows/base/BreakpointList.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "ide/windows/tests/SessionXml.h"
#include "ui/base/EmbeddedIcons.h"

#include <QDomDocument>
#include <QSet>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

constexpr int None = LineBreakpoints::NoBreakpoint;
constexpr int On = LineBreakpoints::Enabled;
constexpr int Off = LineBreakpoints::Disabled;
constexpr int Refused = LineBreakpoints::Invalid;

class FakeBreakpoint : public DebuggerBreakpoint
{
public:
    explicit FakeBreakpoint(const QString &key) : key(key) {}
    std::uint32_t remainingCount() const override { return 2; }
    QString description() const override { return QStringLiteral("at ") + key; }
    QString addressText() const override { return QStringLiteral("0x00000100"); }
    std::uint32_t length() const override { return 2; }
    QString key;
};

// The session's debugger at the list's boundary: each breakpoint it sets is a distinct object; the
// expressions and lines named in refusals are refused with their message.
class RecordingPlacer : public BreakpointList::Placer
{
public:
    DebuggerBreakpoint *place(const BreakpointListItem &item, QString &reason) override
    {
        const QString key = item.isLine() ? item.path + QLatin1Char('@') + QString::number(item.line) : item.expression;
        log << QStringLiteral("set ") + key;
        if (refusals.contains(key)) {
            reason = refusals.value(key);
            return nullptr;
        }
        made.push_back(std::make_unique<FakeBreakpoint>(key));
        return made.back().get();
    }
    void remove(DebuggerBreakpoint *placed) override
    {
        log << QStringLiteral("remove ") + keyOf(placed);
        removed.insert(placed);
    }
    void chain(DebuggerBreakpoint *item, DebuggerBreakpoint *source) override
    {
        log << QStringLiteral("chain ") + keyOf(item) + QStringLiteral(" from ") + keyOf(source);
    }
    void setExceptionEnabled(const QString &name, bool enabled) override
    {
        log << (enabled ? QStringLiteral("catch ") : QStringLiteral("ignore ")) + name;
    }
    QStringList exceptionSetNames() override
    {
        if (!withExceptions)
            return {};
        return {QStringLiteral("ARM Exceptions"), QStringLiteral("Cortex-M3 Exceptions")};
    }
    QList<QPair<QString, bool>> exceptionSet(int index) override
    {
        if (index == 0)
            return {{QStringLiteral("Undef"), false}, {QStringLiteral("SWI"), false}};
        return {{QStringLiteral("HardFault"), false}, {QStringLiteral("MemManage"), true}};
    }
    bool exceptionSetActive(int index) override { return index == 1; }
    DebuggerBreakpoint *stoppedAt() override { return stopped; }
    bool findAt(DebugModes::debugMode mode, const QString &path, int line, DebuggerBreakpoint *&found) override
    {
        const QString code = codeAt.value(path + QLatin1Char('@') + QString::number(line) + QLatin1Char('/')
                                          + QString::number(mode));
        if (code.isNull())
            return false;
        found = nullptr;
        for (const auto &placed : made)
            if (placed->key == code && !removed.contains(placed.get()))
                found = placed.get();
        return true;
    }
    QString stoppedException() override { return exception; }

    static QString keyOf(DebuggerBreakpoint *placed)
    {
        return placed ? static_cast<FakeBreakpoint *>(placed)->key : QStringLiteral("(none)");
    }

    QMap<QString, QString> refusals;
    // "path@line/mode" of a line with code: the key of the breakpoint at its address.
    QMap<QString, QString> codeAt;
    QSet<DebuggerBreakpoint *> removed;
    QStringList log;
    std::vector<std::unique_ptr<FakeBreakpoint>> made;
    DebuggerBreakpoint *stopped = nullptr;
    QString exception;
    bool withExceptions = false;
};

// The debugger's log without the chain requests.
QStringList withoutChains(const QStringList &log)
{
    QStringList result;
    for (const QString &entry : log)
        if (!entry.startsWith(QLatin1String("chain ")))
            result << entry;
    return result;
}

// "group path:line/mode=state" or "group expression=state" per breakpoint; a placed one ends in "*".
QStringList listRows(const BreakpointList &list)
{
    QStringList result;
    for (const BreakpointListItem *item : list.items()) {
        QString row = item->group + QLatin1Char(' ');
        row += item->isLine() ? item->path + QLatin1Char(':') + QString::number(item->line) + QLatin1Char('/')
                                    + QString::number(item->mode)
                              : item->expression;
        row += QLatin1Char('=') + QString::number(item->state);
        if (item->placed)
            row += QLatin1Char('*');
        result << row;
    }
    return result;
}

using windowstest::canonical;

QString savedElement(SessionObject &object)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Breakpoints"));
    document.appendChild(root);
    object.save(document, root);
    return canonical(root);
}

void loadElement(SessionObject &object, const QString &text)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(text)) << text.toStdString();
    QDomElement root = document.documentElement();
    object.load(document, root);
}

// Makes the fields a breakpoint on tick chained from one on main.
void chainTickFromMain(BreakpointListItem &chained)
{
    chained.type = BreakpointListItem::Expression;
    chained.expression = QStringLiteral("tick");
    chained.chainFrom = QStringLiteral("main");
}

} // namespace

TEST(BreakpointListTest, OperationsChangeTheBreakpointsAndSignalOncePerChange)
{
    const QString a = QStringLiteral("/s/a.c");
    const struct
    {
        const char *what;
        std::function<void(BreakpointList &)> run;
        QStringList expected;
        int changes;
    } cases[] = {
        {"set a new line", [&](BreakpointList &l) { l.setBreakpoint(a, 7, DebugModes::SourceMode, On); },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2", "Breakpoints /s/a.c:7/0=2"}, 1},
        {"a disabled state makes nothing", [&](BreakpointList &l) { l.setBreakpoint(a, 7, DebugModes::SourceMode, Off); },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2"}, 0},
        {"the same state changes nothing", [&](BreakpointList &l) { l.setBreakpoint(a, 3, DebugModes::SourceMode, On); },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2"}, 0},
        {"an empty path makes nothing", [&](BreakpointList &l) { l.setBreakpoint(QString(), 3, DebugModes::SourceMode, On); },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2"}, 0},
        {"disable a line", [&](BreakpointList &l) { l.setBreakpoint(a, 3, DebugModes::SourceMode, Off); },
         {"Breakpoints /s/a.c:3/0=3", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2"}, 1},
        {"the mode is part of the line", [&](BreakpointList &l) { l.setBreakpoint(a, 5, DebugModes::SourceMode, None); },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2"}, 0},
        {"remove a line of its mode", [&](BreakpointList &l) { l.setBreakpoint(QStringLiteral("/s//a.c/"), 5, DebugModes::MixedMode, None); },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints tick=2"}, 1},
        {"an expression is not a line", [&](BreakpointList &l) { l.setExpressionBreakpoint(a, 3, a + QStringLiteral(":3"), Off); },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2"}, 0},
        {"disable an expression", [&](BreakpointList &l) { l.setExpressionBreakpoint(QString(), 0, QStringLiteral("tick"), Off); },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=3"}, 1},
        {"an address", [&](BreakpointList &l) { l.setAddressBreakpoint(0x8000010u); },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2", "Breakpoints 0x8000010=2"}, 1},
        {"all disabled", [&](BreakpointList &l) { l.setAllStates(Off); },
         {"Breakpoints /s/a.c:3/0=3", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=3"}, 1},
        {"all deleted", [&](BreakpointList &l) { l.setAllStates(None); }, {}, 1},
        {"a new group takes the next one",
         [&](BreakpointList &l) {
             l.setActiveGroup(QStringLiteral("Motors"));
             l.setBreakpoint(a, 9, DebugModes::SourceMode, On);
         },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2", "Motors /s/a.c:9/0=2"}, 2},
        {"a group's state", [&](BreakpointList &l) { EXPECT_TRUE(l.setGroupState(QStringLiteral("Breakpoints"), Off)); },
         {"Breakpoints /s/a.c:3/0=3", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=3"}, 1},
        {"no such group", [&](BreakpointList &l) { EXPECT_FALSE(l.setGroupState(QStringLiteral("Motors"), Off)); },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2"}, 0},
        {"a group deleted", [&](BreakpointList &l) { l.deleteGroup(QStringLiteral("Breakpoints")); }, {}, 1},
        // Lines of the mixed view are not the file's lines: they stay.
        {"lines inserted above", [&](BreakpointList &l) { l.linesChanged(Path(a), 1, 2); },
         {"Breakpoints /s/a.c:5/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2"}, 1},
        {"lines of another file", [&](BreakpointList &l) { l.linesChanged(Path(QStringLiteral("/s/b.c")), 1, 2); },
         {"Breakpoints /s/a.c:3/0=2", "Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2"}, 0},
        {"a breakpoint's line removed", [&](BreakpointList &l) { l.linesChanged(Path(a), 3, -1); },
         {"Breakpoints /s/a.c:5/1=3", "Breakpoints tick=2"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BreakpointList list;
        list.setBreakpoint(a, 3, DebugModes::SourceMode, On);
        list.addLine(QString(), a, 5, DebugModes::MixedMode, Off);
        list.setExpressionBreakpoint(QString(), 0, QStringLiteral("tick"));
        QSignalSpy changes(&list, &BreakpointList::changed);
        c.run(list);
        EXPECT_EQ(listRows(list), c.expected);
        EXPECT_EQ(changes.count(), c.changes);
        // The text the window shows follows the numbers.
        for (const BreakpointListItem *item : list.items()) {
            if (item->isLine()) {
                EXPECT_EQ(item->locationText(), QStringLiteral("a.c, line ") + QString::number(item->line));
            }
        }
    }
}

TEST(BreakpointListTest, ASessionsDebuggerHoldsTheEnabledBreakpointsAndARefusalSaysWhy)
{
    const QString a = QStringLiteral("/s/a.c");
    RecordingPlacer debugger;
    debugger.refusals.insert(QStringLiteral("/s/a.c@4"), QStringLiteral("No code for breakpoint"));
    BreakpointList list;
    list.setPlacer(&debugger);
    list.setBreakpoint(a, 3, DebugModes::SourceMode, On);
    list.setBreakpoint(a, 4, DebugModes::SourceMode, On);
    list.setBreakpoint(a, 8, DebugModes::SourceMode, On);
    list.setBreakpoint(a, 8, DebugModes::SourceMode, Off);
    // Outside a session nothing reaches the debugger and nothing is refused.
    EXPECT_TRUE(debugger.log.isEmpty());
    EXPECT_EQ(list.breakpointState(a, 4, DebugModes::SourceMode), On);

    QSignalSpy changes(&list, &BreakpointList::changed);
    EXPECT_EQ(list.setAllBreakpoints(), 1);
    // The set one is unchained as it is set and again once every breakpoint is set.
    EXPECT_EQ(debugger.log, (QStringList{"set /s/a.c@3", "chain /s/a.c@3 from (none)", "set /s/a.c@4",
                                         "chain /s/a.c@3 from (none)"}));
    // The refused one shows the question mark and tells why; the set one tells the debugger's text.
    EXPECT_EQ(listRows(list).mid(0, 3),
              (QStringList{"Breakpoints /s/a.c:3/0=2*", "Breakpoints /s/a.c:4/0=4", "Breakpoints /s/a.c:8/0=3"}));
    EXPECT_EQ(list.breakpointState(a, 4, DebugModes::SourceMode), Refused);
    EXPECT_EQ(list.breakpointDescription(a, 4, DebugModes::SourceMode), QStringLiteral("No code for breakpoint"));
    EXPECT_EQ(list.breakpointDescription(a, 3, DebugModes::SourceMode), QStringLiteral("at /s/a.c@3"));

    // Changes reach the debugger at once, and each retries the refused one. A moved line keeps its
    // breakpoint in the target, where the built program has the line's code; a removed line's
    // breakpoint is taken out of the target.
    debugger.log.clear();
    list.setBreakpoint(a, 8, DebugModes::SourceMode, On);
    list.setBreakpoint(a, 3, DebugModes::SourceMode, Off);
    list.linesChanged(Path(a), 1, 1);
    const QStringList changed = {"set /s/a.c@8", "set /s/a.c@4", "remove /s/a.c@3", "set /s/a.c@4"};
    EXPECT_EQ(withoutChains(debugger.log), changed);
    EXPECT_EQ(list.breakpointDescription(a, 9, DebugModes::SourceMode), QStringLiteral("at /s/a.c@8"));
    list.linesChanged(Path(a), 9, -1);
    EXPECT_EQ(withoutChains(debugger.log), changed + QStringList{"remove /s/a.c@8"});
    EXPECT_EQ(listRows(list).mid(0, 2), (QStringList{"Breakpoints /s/a.c:4/0=3", "Breakpoints /s/a.c:5/0=4"}));
    // Disabling and enabling a refused one asks again.
    debugger.refusals.clear();
    debugger.log.clear();
    list.setBreakpoint(a, 5, DebugModes::SourceMode, On);
    EXPECT_EQ(withoutChains(debugger.log), (QStringList{"set /s/a.c@5"}));
    EXPECT_EQ(list.breakpointState(a, 5, DebugModes::SourceMode), On);

    // The session's end forgets what the debugger held without asking it (the debugger takes
    // everything out of the target itself); rows of the disassembly view go.
    list.addLine(QString(), a, 12, DebugModes::DisassemblyMode, On);
    debugger.log.clear();
    list.resetBreakpoints();
    EXPECT_TRUE(debugger.log.isEmpty());
    EXPECT_FALSE(list.sessionActive());
    EXPECT_EQ(list.breakpointState(a, 5, DebugModes::SourceMode), On);
    EXPECT_EQ(list.breakpointState(a, 12, DebugModes::DisassemblyMode), None);
    EXPECT_EQ(list.breakpointDescription(a, 5, DebugModes::SourceMode), QString());
}

TEST(BreakpointListTest, ChainsExceptionEntriesAndTheStopMarkReachTheDebugger)
{
    RecordingPlacer debugger;
    debugger.withExceptions = true;
    debugger.refusals.insert(QStringLiteral("gone"), QStringLiteral("Unknown symbol"));
    BreakpointList list;
    list.setPlacer(&debugger);
    BreakpointListItem chained;
    chainTickFromMain(chained);
    list.addItem(chained, On);
    list.setExpressionBreakpoint(QString(), 0, QStringLiteral("main"));
    list.setExpressionBreakpoint(QString(), 0, QStringLiteral("gone"));

    // Two enabled, one refused; the chain is made once its source further down is set.
    EXPECT_EQ(list.setAllBreakpoints(), 2);
    EXPECT_EQ(debugger.log, (QStringList{"set tick", "set main", "chain main from (none)", "set gone", "ignore Undef", "ignore SWI",
                                         "ignore HardFault", "catch MemManage", "chain tick from main",
                                         "chain main from (none)"}));
    // One exception group per set, sorted after the others; only the active core's set is open.
    EXPECT_EQ(list.groups(), (QStringList{"Breakpoints", "ARM Exceptions", "Cortex-M3 Exceptions"}));
    ASSERT_NE(list.group(QStringLiteral("Cortex-M3 Exceptions")), nullptr);
    EXPECT_TRUE(list.group(QStringLiteral("Cortex-M3 Exceptions"))->exceptions);
    EXPECT_TRUE(list.group(QStringLiteral("Cortex-M3 Exceptions"))->open);
    EXPECT_FALSE(list.group(QStringLiteral("ARM Exceptions"))->open);
    EXPECT_EQ(listRows(list).mid(3), (QStringList{"ARM Exceptions Undef=3", "ARM Exceptions SWI=3",
                                                  "Cortex-M3 Exceptions HardFault=3",
                                                  "Cortex-M3 Exceptions MemManage=2"}));

    // An exception entry goes to the debugger by name.
    debugger.log.clear();
    BreakpointListItem *hardFault = list.items()[5];
    list.setItemState(hardFault, On);
    list.setItemState(hardFault, Off);
    EXPECT_EQ(debugger.log, (QStringList{"catch HardFault", "ignore HardFault"}));

    // The stop mark: the breakpoint the target stopped at, else the exception's entry.
    debugger.stopped = list.items()[1]->placed;
    list.updateBreakpointStates();
    EXPECT_TRUE(list.items()[1]->current);
    debugger.stopped = nullptr;
    debugger.exception = QStringLiteral("MemManage");
    list.updateBreakpointStates();
    EXPECT_FALSE(list.items()[1]->current);
    EXPECT_TRUE(list.items()[6]->current);

    // A second connection keeps the entries and their states.
    list.resetBreakpoints();
    list.setItemState(hardFault, On);
    list.createExceptionGroups();
    EXPECT_EQ(list.items().size(), 7);
    EXPECT_EQ(hardFault->state, On);
    // A deleted exception group is made again with the debugger's states.
    list.deleteGroup(QStringLiteral("Cortex-M3 Exceptions"));
    list.createExceptionGroups();
    EXPECT_EQ(listRows(list).mid(5), (QStringList{"Cortex-M3 Exceptions HardFault=3",
                                                  "Cortex-M3 Exceptions MemManage=2"}));
}

TEST(BreakpointListTest, WhileDebuggingALineFindsTheBreakpointTheDebuggerHoldsAtItsCode)
{
    const QString a = QStringLiteral("/s/a.c");
    RecordingPlacer debugger;
    debugger.codeAt.insert(QStringLiteral("/s/a.c@4/2"), QStringLiteral("0x100"));
    debugger.codeAt.insert(QStringLiteral("/s/a.c@5/2"), QStringLiteral("0x104"));
    debugger.codeAt.insert(QStringLiteral("/s/a.c@10/0"), QStringLiteral("main"));
    BreakpointList list;
    list.setPlacer(&debugger);
    list.setExpressionBreakpoint(QString(), 0, QStringLiteral("main"));
    // Outside a session a line knows only its own source breakpoints.
    EXPECT_EQ(list.breakpointState(a, 10, DebugModes::SourceMode), None);

    list.setAllBreakpoints();
    // What a disassembly view sets: an expression breakpoint at the line's address.
    list.setAddressBreakpoint(0x100);
    const struct
    {
        const char *what;
        int line;
        DebugModes::debugMode mode;
        int state;
        const char *description;
    } cases[] = {
        {"the address breakpoint on its disassembly line", 4, DebugModes::DisassemblyMode, On, "at 0x100"},
        {"a disassembly line with code and no breakpoint", 5, DebugModes::DisassemblyMode, None, ""},
        {"a disassembly line without code", 6, DebugModes::DisassemblyMode, None, ""},
        {"the function's breakpoint on its source line", 10, DebugModes::SourceMode, On, "at main"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list.breakpointState(a, c.line, c.mode), c.state);
        EXPECT_EQ(list.breakpointDescription(a, c.line, c.mode), QString::fromLatin1(c.description));
    }
    // The disassembly view takes its breakpoint away by the line.
    list.setBreakpoint(a, 4, DebugModes::DisassemblyMode, None);
    EXPECT_TRUE(debugger.log.contains(QStringLiteral("remove 0x100")));
    EXPECT_EQ(listRows(list), QStringList{QStringLiteral("Breakpoints main=2*")});
    list.resetBreakpoints();
    EXPECT_EQ(list.breakpointState(a, 10, DebugModes::SourceMode), None);
}

TEST(BreakpointListTest, WhileDebuggingAChainIsMadeOnceBothEndsAreSetAndKeptWhenReenabled)
{
    RecordingPlacer debugger;
    BreakpointList list;
    list.setPlacer(&debugger);
    BreakpointListItem chained;
    chainTickFromMain(chained);
    BreakpointListItem *tick = list.addItem(chained, On);
    list.addExpression(QString(), QStringLiteral("main"), Off);
    list.setAllBreakpoints();
    EXPECT_FALSE(debugger.log.contains(QStringLiteral("chain tick from main")));

    // Enabling the source from the editor chains the breakpoint from it.
    debugger.log.clear();
    list.setExpressionBreakpoint(QString(), 0, QStringLiteral("main"), On);
    EXPECT_TRUE(debugger.log.contains(QStringLiteral("chain tick from main"))) << debugger.log.join(", ").toStdString();
    // Disabled and enabled again, the chained breakpoint is set again with its chain.
    debugger.log.clear();
    list.setItemState(tick, Off);
    list.setItemState(tick, On);
    EXPECT_EQ(debugger.log, (QStringList{"remove tick", "set tick", "chain tick from main"}));
}

TEST(BreakpointListTest, TheWindowShowsTheListAndWhyTheDebuggerRefusedABreakpoint)
{
    BreakpointWindow window;
    ASSERT_EQ(lineBreakpoints(), window.breakpointList());
    RecordingPlacer debugger;
    debugger.refusals.insert(QStringLiteral("count > 3"), QStringLiteral("Only equality comparison supported"));
    window.breakpointList()->setPlacer(&debugger);

    // The gutter's way in: the installed interface is the window's list.
    lineBreakpoints()->setBreakpoint(QStringLiteral("/s/a.c"), 12, DebugModes::SourceMode, On);
    window.setExpressionBreakpoint(QString(), 0, QStringLiteral("count > 3"));
    window.setAllBreakpoints();
    QTreeWidget *list = window.list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem *group = list->topLevelItem(0);
    ASSERT_EQ(group->childCount(), 2);
    const QImage enabled = iconBreakpoint()->toImage();
    const QImage question = iconBreakpointQuestion()->toImage();
    auto iconOf = [](QTreeWidgetItem *row) { return row->icon(0).pixmap(13, 13).toImage(); };
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("a.c, line 12"));
    EXPECT_EQ(iconOf(group->child(0)), enabled);
    EXPECT_EQ(group->child(0)->toolTip(0), QStringLiteral("at /s/a.c@12"));
    EXPECT_EQ(group->child(1)->text(0), QStringLiteral("count > 3"));
    EXPECT_EQ(iconOf(group->child(1)), question);
    EXPECT_EQ(group->child(1)->toolTip(0), QStringLiteral("Only equality comparison supported"));
    // After a stop only the breakpoint the target stopped at is selected, drawn bold.
    window.selectBreakpoint(window.breakpoints()[1]);
    window.updateBreakpointStates();
    EXPECT_EQ(list->currentItem(), nullptr);
    debugger.stopped = window.breakpoints()[0]->placed;
    window.updateBreakpointStates();
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(window.selectedBreakpoint(), window.breakpoints()[0]);
    EXPECT_TRUE(list->currentItem()->font(0).bold());
    debugger.stopped = nullptr;
    // The refusal stays after the session, until the breakpoint is applied again.
    window.resetBreakpoints();
    EXPECT_EQ(iconOf(list->topLevelItem(0)->child(1)), question);
    EXPECT_EQ(list->topLevelItem(0)->child(1)->toolTip(0), QStringLiteral("Only equality comparison supported"));
}

TEST(BreakpointListTest, TheSessionElementKeepsEveryFieldAndOlderSessionsLoad)
{
    // As earlier sessions wrote it: a line breakpoint is its text "FILE:LINE", attributes may be
    // missing, and an element of another tag is read like the others; state 1 is no breakpoint.
    const QString old = QStringLiteral(
        "<Breakpoints>"
        "<BreakpointListItem group=\"Breakpoints\" expression=\"/src/main.c:10\" state=\"2\"/>"
        "<BreakpointListItem group=\"Loop\" expression=\"count == 3\" state=\"3\"/>"
        "<BreakpointListItem group=\"Loop\" expression=\"C:/work/ünï.c:7\" state=\"3\" name=\"\"/>"
        "<BreakpointListItem group=\"Breakpoints\" expression=\"0x8000010\" state=\"2\"/>"
        "<BreakpointListItem expression=\"mid:night\" state=\"2\"/>"
        "<BreakpointListItem expression=\"deleted.c:4\" state=\"1\"/>"
        "<Other expression=\"other.c:1\"/>"
        "</Breakpoints>");
    BreakpointWindow first;
    first.setBreakpoint(QStringLiteral("/gone.c"), 1, DebugModes::SourceMode, On);
    QSignalSpy changes(first.breakpointList(), &BreakpointList::changed);
    loadElement(first, old);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(listRows(*first.breakpointList()),
              (QStringList{"Breakpoints /src/main.c:10/0=2", "Loop count == 3=3", "Loop C:/work/ünï.c:7/0=3",
                           "Breakpoints 0x8000010=2", "Breakpoints mid:night=2", "Breakpoints other.c:1/0=2"}));
    EXPECT_EQ(first.groups(), (QStringList{"Breakpoints", "Loop"}));
    EXPECT_EQ(first.breakpointState(QStringLiteral("/src/main.c"), 10, DebugModes::SourceMode), On);
    EXPECT_EQ(first.expressionBreakpointKind(QString(), 0, QStringLiteral("0x8000010")), On);

    // Every field is written, value and mask as their lower 32 bits, and read back alike.
    first.clearList();
    BreakpointListItem valued;
    valued.type = BreakpointListItem::DataValued;
    valued.group = QStringLiteral("Loop");
    valued.expression = QStringLiteral("count");
    valued.trigger = 1;
    valued.counter = 3;
    valued.chainFrom = QStringLiteral("main");
    valued.action = 1;
    valued.path = QStringLiteral("/src/ünï.c");
    valued.line = 7;
    valued.useHardware = true;
    valued.length = 4;
    valued.value = 0x100000010ull;
    valued.mask = 0xff;
    valued.comparison = 1;
    valued.deriveKind = false;
    first.breakpointList()->addItem(valued, Off);
    first.setBreakpoint(QStringLiteral("/src/main.c"), 10, DebugModes::SourceMode, On);
    // Rows of the disassembly view are not kept.
    first.setBreakpoint(QStringLiteral("/src/main.c"), 30, DebugModes::DisassemblyMode, On);
    const QString expected = QStringLiteral(
        "<Breakpoints>"
        "<BreakpointListItem actiontype=\"1\" breakdatatype=\"4\" chainFrom=\"main\" comparison=\"1\" counter=\"3\" "
        "defaultBreakType=\"false\" expression=\"count\" filename=\"/src/ünï.c\" group=\"Loop\" length=\"4\" line=\"7\" "
        "mask=\"255\" name=\"\" state=\"3\" triggertype=\"1\" useHWbreakpoint=\"true\" value=\"16\"></BreakpointListItem>"
        "<BreakpointListItem actiontype=\"0\" breakdatatype=\"0\" chainFrom=\"\" comparison=\"0\" counter=\"0\" "
        "defaultBreakType=\"true\" expression=\"\" filename=\"/src/main.c\" group=\"Breakpoints\" length=\"0\" "
        "line=\"10\" mask=\"0\" name=\"\" state=\"2\" triggertype=\"0\" useHWbreakpoint=\"false\" value=\"0\">"
        "</BreakpointListItem>"
        "</Breakpoints>");
    EXPECT_EQ(savedElement(first).toStdString(), expected.toStdString());
    first.editorLinesChanged(Path(QStringLiteral("/src/main.c")), 2, 5);
    BreakpointWindow second;
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Breakpoints"));
    first.save(document, root);
    second.load(document, root);
    ASSERT_EQ(second.breakpoints().size(), 2);
    EXPECT_EQ(second.breakpointState(QStringLiteral("/src/main.c"), 15, DebugModes::SourceMode), On);
    const BreakpointListItem *read = second.breakpoints()[0];
    EXPECT_EQ(read->value, 16u);
    EXPECT_EQ(read->chainFrom, QStringLiteral("main"));
    EXPECT_EQ(savedElement(second), savedElement(first));
}
