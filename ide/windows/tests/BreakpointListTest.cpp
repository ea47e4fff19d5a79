// The breakpoint list without a display: line breakpoints keep their file and line as numbers, every
// change is signalled once, a session's debugger holds the enabled breakpoints and a refusal keeps
// its reason; the session element keeps the form earlier sessions wrote.

#include "foundation/Path.h"
#include "ide/windows/base/BreakpointList.h"
#include "ide/windows/debug/BreakpointWindow.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

constexpr int None = BreakpointWindowInterface::NoBreakpoint;
constexpr int On = BreakpointWindowInterface::Enabled;
constexpr int Off = BreakpointWindowInterface::Disabled;

// The session's debugger at the list's boundary: each breakpoint it sets is a distinct token; the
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
        return reinterpret_cast<DebuggerBreakpoint *>(quintptr(++made));
    }
    void remove(DebuggerBreakpoint *) override { log << QStringLiteral("remove"); }

    QMap<QString, QString> refusals;
    QStringList log;
    int made = 0;
};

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

QString elementText(const QDomElement &element)
{
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes << map.item(i).nodeName() + QStringLiteral("=\"") + map.item(i).nodeValue() + QLatin1Char('"');
    attributes.sort();
    QString text = QLatin1Char('<') + element.tagName();
    for (const QString &attribute : std::as_const(attributes))
        text += QLatin1Char(' ') + attribute;
    text += QLatin1Char('>');
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        text += elementText(child);
    return text + QStringLiteral("</") + element.tagName() + QLatin1Char('>');
}

QString savedElement(SessionObject &object)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Breakpoints"));
    document.appendChild(root);
    object.save(document, root);
    return elementText(root);
}

void loadElement(SessionObject &object, const QString &text)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(text)) << text.toStdString();
    QDomElement root = document.documentElement();
    object.load(document, root);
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
        {"set a new line", [&](BreakpointList &l) { l.setBreakpoint(a, 7, 0, On); },
         {"(Default) /s/a.c:3/0=2", "(Default) /s/a.c:5/1=3", "(Default) tick=2", "(Default) /s/a.c:7/0=2"}, 1},
        {"a disabled state makes nothing", [&](BreakpointList &l) { l.setBreakpoint(a, 7, 0, Off); },
         {"(Default) /s/a.c:3/0=2", "(Default) /s/a.c:5/1=3", "(Default) tick=2"}, 0},
        {"the same state changes nothing", [&](BreakpointList &l) { l.setBreakpoint(a, 3, 0, On); },
         {"(Default) /s/a.c:3/0=2", "(Default) /s/a.c:5/1=3", "(Default) tick=2"}, 0},
        {"an empty path makes nothing", [&](BreakpointList &l) { l.setBreakpoint(QString(), 3, 0, On); },
         {"(Default) /s/a.c:3/0=2", "(Default) /s/a.c:5/1=3", "(Default) tick=2"}, 0},
        {"disable a line", [&](BreakpointList &l) { l.setBreakpoint(a, 3, 0, Off); },
         {"(Default) /s/a.c:3/0=3", "(Default) /s/a.c:5/1=3", "(Default) tick=2"}, 1},
        {"the mode is part of the line", [&](BreakpointList &l) { l.setBreakpoint(a, 5, 0, None); },
         {"(Default) /s/a.c:3/0=2", "(Default) /s/a.c:5/1=3", "(Default) tick=2"}, 0},
        {"remove a line of its mode", [&](BreakpointList &l) { l.setBreakpoint(QStringLiteral("/s//a.c/"), 5, 1, None); },
         {"(Default) /s/a.c:3/0=2", "(Default) tick=2"}, 1},
        {"an expression is not a line", [&](BreakpointList &l) { l.setExpressionBreakpoint(a, 3, a + QStringLiteral(":3"), Off); },
         {"(Default) /s/a.c:3/0=2", "(Default) /s/a.c:5/1=3", "(Default) tick=2"}, 0},
        {"disable an expression", [&](BreakpointList &l) { l.setExpressionBreakpoint(QString(), 0, QStringLiteral("tick"), Off); },
         {"(Default) /s/a.c:3/0=2", "(Default) /s/a.c:5/1=3", "(Default) tick=3"}, 1},
        {"an address", [&](BreakpointList &l) { l.setAddressBreakpoint(0x8000010u); },
         {"(Default) /s/a.c:3/0=2", "(Default) /s/a.c:5/1=3", "(Default) tick=2", "(Default) 0x8000010=2"}, 1},
        {"all disabled", [&](BreakpointList &l) { l.setAllStates(Off); },
         {"(Default) /s/a.c:3/0=3", "(Default) /s/a.c:5/1=3", "(Default) tick=3"}, 1},
        {"all deleted", [&](BreakpointList &l) { l.setAllStates(None); }, {}, 1},
        {"a new group takes the next one",
         [&](BreakpointList &l) {
             l.setActiveGroup(QStringLiteral("Motors"));
             l.setBreakpoint(a, 9, 0, On);
         },
         {"(Default) /s/a.c:3/0=2", "(Default) /s/a.c:5/1=3", "(Default) tick=2", "Motors /s/a.c:9/0=2"}, 2},
        {"a group's state", [&](BreakpointList &l) { EXPECT_TRUE(l.setGroupState(QStringLiteral("(Default)"), Off)); },
         {"(Default) /s/a.c:3/0=3", "(Default) /s/a.c:5/1=3", "(Default) tick=3"}, 1},
        {"no such group", [&](BreakpointList &l) { EXPECT_FALSE(l.setGroupState(QStringLiteral("Motors"), Off)); },
         {"(Default) /s/a.c:3/0=2", "(Default) /s/a.c:5/1=3", "(Default) tick=2"}, 0},
        {"a group deleted", [&](BreakpointList &l) { l.deleteGroup(QStringLiteral("(Default)")); }, {}, 1},
        {"lines inserted above", [&](BreakpointList &l) { l.linesChanged(Path(a), 1, 2); },
         {"(Default) /s/a.c:5/0=2", "(Default) /s/a.c:7/1=3", "(Default) tick=2"}, 1},
        {"lines of another file", [&](BreakpointList &l) { l.linesChanged(Path(QStringLiteral("/s/b.c")), 1, 2); },
         {"(Default) /s/a.c:3/0=2", "(Default) /s/a.c:5/1=3", "(Default) tick=2"}, 0},
        {"a breakpoint's line removed", [&](BreakpointList &l) { l.linesChanged(Path(a), 3, -1); },
         {"(Default) /s/a.c:4/1=3", "(Default) tick=2"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BreakpointList list;
        list.setBreakpoint(a, 3, 0, On);
        list.addLine(QString(), a, 5, 1, Off);
        list.setExpressionBreakpoint(QString(), 0, QStringLiteral("tick"));
        QSignalSpy changes(&list, &BreakpointList::changed);
        c.run(list);
        EXPECT_EQ(listRows(list), c.expected);
        EXPECT_EQ(changes.count(), c.changes);
        // The text the window shows and the session keeps follows the numbers.
        for (const BreakpointListItem *item : list.items()) {
            if (item->isLine()) {
                EXPECT_EQ(item->expression, item->path + QLatin1Char(':') + QString::number(item->line));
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
    list.setBreakpoint(a, 3, 0, On);
    list.setBreakpoint(a, 4, 0, On);
    list.setBreakpoint(a, 8, 0, On);
    list.setBreakpoint(a, 8, 0, Off);
    // Outside a session nothing reaches the debugger and nothing is refused.
    EXPECT_TRUE(debugger.log.isEmpty());
    EXPECT_EQ(list.breakpointState(a, 4, 0), On);

    QSignalSpy changes(&list, &BreakpointList::changed);
    EXPECT_EQ(list.setAllBreakpoints(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(debugger.log, (QStringList{"set /s/a.c@3", "set /s/a.c@4"}));
    EXPECT_EQ(listRows(list), (QStringList{"(Default) /s/a.c:3/0=2*", "(Default) /s/a.c:4/0=2", "(Default) /s/a.c:8/0=3"}));
    // The refused one keeps its state, shows the third mark and tells why.
    EXPECT_EQ(list.breakpointState(a, 4, 0), BreakpointWindowInterface::Invalid);
    EXPECT_EQ(list.items()[1]->reason, QStringLiteral("No code for breakpoint"));
    EXPECT_EQ(list.breakpointDescription(a, 4, 0), QStringLiteral("Breakpoint at a.c, line 4 (not set: No code for breakpoint)"));
    EXPECT_EQ(list.breakpointDescription(a, 3, 0), QStringLiteral("Breakpoint at a.c, line 3 (enabled)"));

    // Changes reach the debugger at once; a moved line is set again at its new line.
    debugger.log.clear();
    list.setBreakpoint(a, 8, 0, On);
    list.setBreakpoint(a, 3, 0, Off);
    list.linesChanged(Path(a), 1, 1);
    list.setBreakpoint(a, 9, 0, None);
    EXPECT_EQ(debugger.log, (QStringList{"set /s/a.c@8", "remove", "remove", "set /s/a.c@9", "remove"}));
    EXPECT_EQ(listRows(list), (QStringList{"(Default) /s/a.c:4/0=3", "(Default) /s/a.c:5/0=2"}));

    // The session's end forgets what the debugger held without asking it, and the marks are plain again.
    debugger.log.clear();
    list.resetBreakpoints();
    EXPECT_TRUE(debugger.log.isEmpty());
    EXPECT_FALSE(list.sessionActive());
    EXPECT_EQ(list.breakpointState(a, 5, 0), On);
    EXPECT_EQ(list.breakpointDescription(a, 5, 0), QStringLiteral("Breakpoint at a.c, line 5 (enabled)"));
}

TEST(BreakpointListTest, TheWindowShowsTheListAndWhyTheDebuggerRefusedABreakpoint)
{
    BreakpointWindow window;
    ASSERT_EQ(breakpointList(), window.breakpointList());
    RecordingPlacer debugger;
    debugger.refusals.insert(QStringLiteral("count > 3"), QStringLiteral("Only equality comparison supported"));
    window.breakpointList()->setPlacer(&debugger);

    // The gutter's way in: the installed interface is the window's list.
    breakpointWindowInterface()->setBreakpoint(QStringLiteral("/s/a.c"), 12, 0, On);
    window.setExpressionBreakpoint(QString(), 0, QStringLiteral("count > 3"));
    window.setAllBreakpoints();
    QTreeWidget *list = window.list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem *group = list->topLevelItem(0);
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("/s/a.c:12"));
    EXPECT_EQ(group->child(0)->text(1), QStringLiteral("Enabled"));
    EXPECT_EQ(group->child(1)->text(0), QStringLiteral("count > 3"));
    EXPECT_EQ(group->child(1)->text(1), QStringLiteral("Not set: Only equality comparison supported"));
    // Outside a session it is only enabled.
    window.resetBreakpoints();
    EXPECT_EQ(list->topLevelItem(0)->child(1)->text(1), QStringLiteral("Enabled"));
}

TEST(BreakpointListTest, TheSessionElementKeepsItsFormAndOlderSessionsLoad)
{
    // As earlier sessions wrote it: a line breakpoint is its text "FILE:LINE"; attributes may be missing.
    const QString old = QStringLiteral(
        "<Breakpoints>"
        "<BreakpointListItem group=\"(Default)\" expression=\"/src/main.c:10\" state=\"2\"/>"
        "<BreakpointListItem group=\"Loop\" expression=\"count == 3\" state=\"3\"/>"
        "<BreakpointListItem group=\"Loop\" expression=\"C:/work/ünï.c:7\" state=\"3\" name=\"\"/>"
        "<BreakpointListItem group=\"(Default)\" expression=\"0x8000010\" state=\"2\"/>"
        "<BreakpointListItem expression=\"mid:night\" state=\"2\"/>"
        "<Other expression=\"skipped.c:1\"/>"
        "</Breakpoints>");
    BreakpointWindow first;
    first.setBreakpoint(QStringLiteral("/gone.c"), 1, 0, On);
    QSignalSpy changes(first.breakpointList(), &BreakpointList::changed);
    loadElement(first, old);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(listRows(*first.breakpointList()),
              (QStringList{"(Default) /src/main.c:10/0=2", "Loop count == 3=3", "Loop C:/work/ünï.c:7/0=3",
                           "(Default) 0x8000010=2", "(Default) mid:night=2"}));
    EXPECT_EQ(first.groups(), (QStringList{"(Default)", "Loop"}));
    EXPECT_EQ(first.breakpointState(QStringLiteral("/src/main.c"), 10, 0), On);
    EXPECT_EQ(first.expressionBreakpointKind(QString(), 0, QStringLiteral("0x8000010")), On);

    // Written again in the same form, and read back to the same list.
    const QString expected = QStringLiteral(
        "<Breakpoints>"
        "<BreakpointListItem expression=\"/src/main.c:10\" group=\"(Default)\" state=\"2\"></BreakpointListItem>"
        "<BreakpointListItem expression=\"count == 3\" group=\"Loop\" state=\"3\"></BreakpointListItem>"
        "<BreakpointListItem expression=\"C:/work/ünï.c:7\" group=\"Loop\" state=\"3\"></BreakpointListItem>"
        "<BreakpointListItem expression=\"0x8000010\" group=\"(Default)\" state=\"2\"></BreakpointListItem>"
        "<BreakpointListItem expression=\"mid:night\" group=\"(Default)\" state=\"2\"></BreakpointListItem>"
        "</Breakpoints>");
    EXPECT_EQ(savedElement(first).toStdString(), expected.toStdString());
    first.editorLinesChanged(Path(QStringLiteral("/src/main.c")), 2, 5);
    BreakpointWindow second;
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Breakpoints"));
    first.save(document, root);
    second.load(document, root);
    EXPECT_EQ(listRows(*second.breakpointList()), listRows(*first.breakpointList()));
    EXPECT_EQ(second.breakpointState(QStringLiteral("/src/main.c"), 15, 0), On);
}
