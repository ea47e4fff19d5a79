// What the dock windows keep in the session file: each window's element round-trips, with the
// element and attribute names the session file uses.

#include "ide/windows/debug/AutosWindow.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ide/windows/debug/RegistersWindow.h"
#include "ide/windows/debug/TraceWindow.h"
#include "ide/windows/debug/WatchWindow.h"
#include "ide/windows/project/KestrunProjectWindow.h"
#include "ide/windows/sourcecontrol/SourceCodeControlConnection.h"
#include "ide/windows/tests/SessionXml.h"
#include "ide/windows/tools/BookmarksWindow.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using windowstest::canonical;
using windowstest::canonicalText;
using windowstest::savedXml;

// Saves dock windows to XML, loads that XML into other windows and compares the results as
// canonical text. A table drives the round trip: each row builds a window, fills it, checks the
// element it writes, then loads that into a second new window and saves again. Two further tests
// cover loading over existing content, absent or foreign elements, and a source control login
// without a provider. savedText and loadText work on the SessionObject side, so one loop serves
// every window type.
QString savedText(SessionObject &object)
{
    return canonicalText(savedXml(object).toUtf8().constData());
}

// Passes the root <Key> element, not the window's own element, which load() has to find beneath
// it. A failed ASSERT leaves only this helper: the caller goes on with an object that was not
// loaded, though the test is already marked as failed.
void loadText(SessionObject &object, const QString &text)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(text));
    QDomElement root = document.documentElement();
    object.load(document, root);
}

// make is called twice per row, so it must return a new window each time. fill casts the widget to
// the concrete type that make built.
struct SessionCase
{
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<void(QWidget *)> fill;
    // Put through canonicalText before the comparison, like the saved text.
    const char *expected;   // the element the filled window writes
};

// The table holds windows as QWidget, so their session side is reached through the concrete type.
// static_cast checks nothing: Window must be the type the row's make builds.
template <class Window> SessionObject &sessionPart(QWidget *widget)
{
    return *static_cast<Window *>(widget);
}

} // namespace

TEST(DockWindowSessionTest, EachWindowWritesItsElementAndReadsItBack)
{
    using Save = std::function<SessionObject &(QWidget *)>;
    struct Row
    {
        SessionCase c;
        Save part;
    };
    const Row rows[] = {
        {{"watch", [] { return std::make_unique<WatchWindow>(nullptr, QString(), true); },
          [](QWidget *w) {
              // The second watch has a path outside ASCII and an expression with '<' and '&', so
              // encoding and escaping are both exercised. active="0" and radix="-1" are written
              // although nothing here sets them.
              auto *watch = static_cast<WatchWindow *>(w);
              watch->addWatch(QStringLiteral("/src/main.c"), 12, QStringLiteral("count"));
              watch->addWatch(QStringLiteral("/src/ünï.c"), 3, QStringLiteral("a < b && c"));
          },
          "<Key><Watches active=\"0\"><Watchpoint filename=\"/src/main.c\" linenumber=\"12\" name=\"count\" "
          "expression=\"count\" radix=\"-1\"/><Watchpoint filename=\"/src/ünï.c\" linenumber=\"3\" "
          "name=\"a &lt; b &amp;&amp; c\" expression=\"a &lt; b &amp;&amp; c\" radix=\"-1\"/></Watches></Key>"},
         sessionPart<WatchWindow>},
        {{"autos", [] { return std::make_unique<AutosWindow>(); },
          [](QWidget *w) { static_cast<AutosWindow *>(w)->addWatch(QString(), 1, QStringLiteral("x")); },
          "<Key><Watches active=\"0\"><Watchpoint filename=\"\" linenumber=\"1\" name=\"x\" expression=\"x\" "
          "radix=\"-1\"/></Watches></Key>"},
         sessionPart<AutosWindow>},
        {{"breakpoints", [] { return std::make_unique<BreakpointWindow>(); },
          [](QWidget *w) {
              auto *b = static_cast<BreakpointWindow *>(w);
              // No group is given, so the item is saved under "Breakpoints"; the last argument
              // comes out as state="2".
              b->setBreakpoint(QStringLiteral("main.c"), 10, DebugModes::SourceMode, 2);
              // Fields left unset are still written: filename is empty and line is -1. The state
              // is not a field set here but the 3 passed to addItem.
              BreakpointListItem expression;
              expression.group = QStringLiteral("Loop");
              expression.type = BreakpointListItem::Expression;
              expression.expression = QStringLiteral("count == 3");
              b->breakpointList()->addItem(expression, 3);
          },
          "<Key><BreakpointListItem state=\"2\" group=\"Breakpoints\" triggertype=\"0\" counter=\"0\" "
          "chainFrom=\"\" actiontype=\"0\" filename=\"main.c\" line=\"10\" useHWbreakpoint=\"false\" "
          "expression=\"\" length=\"0\" value=\"0\" mask=\"0\" breakdatatype=\"0\" comparison=\"0\" "
          "defaultBreakType=\"true\" name=\"\"/>"
          "<BreakpointListItem state=\"3\" group=\"Loop\" triggertype=\"0\" counter=\"0\" chainFrom=\"\" "
          "actiontype=\"0\" filename=\"\" line=\"-1\" useHWbreakpoint=\"false\" expression=\"count == 3\" "
          "length=\"0\" value=\"0\" mask=\"0\" breakdatatype=\"1\" comparison=\"0\" defaultBreakType=\"true\" "
          "name=\"\"/></Key>"},
         sessionPart<BreakpointWindow>},
        {{"registers", [] { return std::make_unique<RegistersWindow>(); },
          [](QWidget *w) {
              auto *r = static_cast<RegistersWindow *>(w);
              // Only two of the lists are set; the others must be written as empty attributes, not
              // left out.
              r->visibleGroups = QStringLiteral("Core;CPSR");
              r->binaryNodes = QStringLiteral("CPSR");
          },
          "<Key><RegisterWindow visibleGroups=\"Core;CPSR\" openNodes=\"\" binaryNodes=\"CPSR\" octalNodes=\"\" "
          "decimalNodes=\"\" unsignedNodes=\"\" asciiNodes=\"\"/></Key>"},
         sessionPart<RegistersWindow>},
        {{"memory", [] { return std::make_unique<MemoryWindow>(nullptr, 2); },
          [](QWidget *w) {
              auto *m = static_cast<MemoryWindow *>(w);
              m->setExpressions(QStringLiteral("&buffer"), QStringLiteral("0x40"));
              m->setRadix(10);
              // The 5 is saved as autoEvaluate="1", so the number passed in does not survive as
              // such.
              m->setAutoEvaluate(5);
          },
          "<Key><MemoryWindow addressText=\"&amp;buffer\" sizeText=\"0x40\" addressSpace=\"\" radix=\"10\" "
          "dataSize=\"1\" autoEvaluate=\"1\" numColumns=\"8\"/></Key>"},
         sessionPart<MemoryWindow>},
        {{"trace", [] { return std::make_unique<TraceWindow>(); },
          [](QWidget *w) {
              auto *t = static_cast<TraceWindow *>(w);
              t->type = 2;
              // enabled and wrap get opposite values, so swapped attributes would show. They are
              // written as Yes and No, not as true and false.
              t->enabled = true;
              t->wrap = false;
          },
          "<Key><Trace enabled=\"Yes\" wrap=\"No\" type=\"2\"/></Key>"},
         sessionPart<TraceWindow>},
        {{"bookmarks", [] { return std::make_unique<BookmarksWindow>(); },
          [](QWidget *w) {
              auto *b = static_cast<BookmarksWindow *>(w);
              // The last argument is the number. 0 asks for an unnumbered bookmark, which becomes
              // "Unnamed 1" with number 1; the -3 below gives "Bookmark 3" and keeps -3. That one
              // is added second but saved first.
              b->toggleBookmark(QStringLiteral("/src/main.c"), 4, 2, 0);
              b->toggleBookmark(QStringLiteral("/src/main.c"), 9, 0, -3);
          },
          // Numbered bookmarks list first.
          "<Key><BookmarkItem name=\"Bookmark 3\" path=\"/src/main.c\" line=\"9\" column=\"0\" number=\"-3\"/>"
          "<BookmarkItem name=\"Unnamed 1\" path=\"/src/main.c\" line=\"4\" column=\"2\" number=\"1\"/></Key>"},
         sessionPart<BookmarksWindow>},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.c.name);
        auto first = row.c.make();
        row.c.fill(first.get());
        // The XML as saved is what the second window loads; the canonical form serves only for
        // comparing.
        const QString xml = savedXml(row.part(first.get()));
        const QString text = canonicalText(xml.toUtf8().constData());
        EXPECT_EQ(text.toStdString(), canonicalText(row.c.expected).toStdString());
        // A new window that fill never touched, so whatever it writes beyond its defaults must
        // have come from the loaded XML.
        auto second = row.c.make();
        loadText(row.part(second.get()), xml);
        // An attribute that load() skipped would be written with its default here. That shows only
        // where the filled value differs from the default, so new rows should set values that do.
        EXPECT_EQ(savedText(row.part(second.get())).toStdString(), text.toStdString());
    }
}

TEST(DockWindowSessionTest, LoadingReplacesWhatTheWindowHeldAndAMissingElementKeepsIt)
{
    WatchWindow watch;
    watch.addWatch(QString(), 1, QStringLiteral("old"));
    // The loaded list replaces "old". The second Watchpoint has an expression but no name and is
    // dropped, which leaves just "new".
    loadText(watch, QStringLiteral("<Key><Watches><Watchpoint name=\"new\" expression=\"new\"/>"
                                   "<Watchpoint expression=\"unnamed\"/></Watches></Key>"));
    EXPECT_EQ(watch.watchExpressions(), QStringList{QStringLiteral("new")});

    BreakpointWindow breakpoints;
    // An element of another tag is read as a breakpoint too.
    loadText(breakpoints, QStringLiteral("<Key><BreakpointListItem expression=\"f\" state=\"2\"/><Other/></Key>"));
    ASSERT_EQ(breakpoints.breakpoints().size(), 2);
    // Neither element has a group attribute, so both items fall into "Breakpoints", which is
    // listed once.
    EXPECT_EQ(breakpoints.groups(), QStringList{QStringLiteral("Breakpoints")});

    MemoryWindow memory(nullptr, 1);
    memory.setExpressions(QStringLiteral("0x100"), QStringLiteral("16"));
    // Unlike the breakpoint window, this one ignores a foreign element even when it carries a
    // known attribute: addressText="x" must not replace 0x100.
    loadText(memory, QStringLiteral("<Key><Other addressText=\"x\"/></Key>"));
    EXPECT_EQ(memory.addressText(), QStringLiteral("0x100"));

    // Loading leaves the running count of unnamed bookmarks alone: a new one of this run is 1.
    BookmarksWindow bookmarks;
    loadText(bookmarks, QStringLiteral("<Key><BookmarkItem name=\"Unnamed 7\" path=\"a.c\" number=\"7\"/></Key>"));
    // b.c has no bookmark yet, so the toggle adds one and returns it; the dereference relies on
    // that. After loading "Unnamed 7" the new name is "Unnamed 1", not "Unnamed 8".
    EXPECT_EQ(bookmarks.toggleBookmark(QStringLiteral("b.c"), 0, 0, 0)->name(), QStringLiteral("Unnamed 1"));
    // The loaded bookmark is still there beside the new one, so adding did not replace it.
    EXPECT_EQ(bookmarks.bookmarks().size(), 2);
}

TEST(DockWindowSessionTest, ProjectWindowTakesNoLoginWithoutAProviderAndKeepsNonePasswordOrNot)
{
    KestrunProjectWindow project;
    // With no login held, not even an empty login element is written.
    EXPECT_EQ(savedText(project), canonicalText("<Key/>"));
    // The login is complete, so a missing attribute cannot be why it is refused.
    loadText(project, QStringLiteral("<Key><SourceCodeControlLogin provider=\"CVS\" user=\"ann\" "
                                     "password=\"0000000000000000\" localRoot=\"/work\"/></Key>"));
    EXPECT_TRUE(project.sourceCodeControl().user().isEmpty());
    EXPECT_TRUE(project.sourceCodeControl().localRoot().isEmpty());
    EXPECT_FALSE(project.isSourceCodeControlOpen());
    // Saving again must give the bare <Key/>, which shows that no part of the refused login, its
    // password included, is carried into the next session file.
    EXPECT_EQ(savedText(project), canonicalText("<Key/>"));
}
