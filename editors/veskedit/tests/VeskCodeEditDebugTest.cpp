// The source editor's debugging side without a debugger: line marks from the breakpoints window,
// cached until the lines change; the build's error lines; the commands on the word at the caret.
#include "VeskEditTestSupport.h"

#include "editors/codeedit/CodeEditParser.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "editors/codeedit/QCodeBuffer.h"
#include "editors/veskedit/DisassemblyCodeEdit.h"
#include "editors/veskedit/IntermixedCodeEdit.h"
#include "foundation/Numbers.h"
#include "ide/windows/base/BreakpointList.h"

#include <QSignalSpy>

namespace {

// One request the editor made of a stub, kept in the order it came. Equality takes in all five
// fields, so comparing a whole vector of calls checks their number and order as well as their
// contents. Fields that a request has no use for stay empty or 0.
struct Call
{
    QString what, path;
    int line = 0;
    QString a, b;
    bool operator==(const Call &o) const { return what == o.what && path == o.path && line == o.line && a == o.a && b == o.b; }
};

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stay in the namespace of Call.
void PrintTo(const Call &c, std::ostream *os)
{
    *os << c.what.toStdString() << "(" << c.path.toStdString() << ":" << c.line << ", " << c.a.toStdString() << ", "
        << c.b.toStdString() << ")";
}

// The breakpoints window: a state per line, each question and change written down.
class StubBreakpoints : public LineBreakpoints
{
public:
    int setAllBreakpoints() override { return 0; }
    void updateBreakpointStates() override {}
    void resetBreakpoints() override {}
    void clearBreakpoints() override {}
    // Looks at the line number alone: path and mode are ignored, so two documents would share
    // their states here. A line missing from the map reads as NoBreakpoint. The counter goes up
    // even then, which lets a test tell a cached mark from a fresh question.
    int breakpointState(const QString &, int line, DebugModes::debugMode) override
    {
        ++questions;
        return states.value(line, NoBreakpoint);
    }
    // Keeps the state besides recording the call, so that a later breakpointState for the line
    // gives back what was set.
    void setBreakpoint(const QString &path, int line, DebugModes::debugMode mode, int state) override
    {
        calls.push_back({QStringLiteral("set"), path, line, QString::number(mode), QString::number(state)});
        states[line] = state;
    }
    void setAddressBreakpoint(std::uint32_t) override {}
    // Only recorded: states is left alone, so an expression breakpoint does not turn into a line
    // mark in this stub.
    void setExpressionBreakpoint(const QString &path, int line, const QString &expression, int) override
    {
        calls.push_back({QStringLiteral("expression"), path, line, expression, {}});
    }
    int expressionBreakpointKind(const QString &, int, const QString &) override { return NoBreakpoint; }
    QString breakpointDescription(const QString &, int, DebugModes::debugMode) override { return {}; }
    void newBreakpoint() override {}
    void selectLineBreakpoint(const QString &, int, DebugModes::debugMode) override {}

    // Keyed by line numbers from 1, while the editor's line indexes start at 0.
    QMap<int, int> states;
    int questions = 0;
    std::vector<Call> calls;
};

// The main window's side of the debugging commands. It hands out the run state and the error lines
// a test puts into it, and writes down the commands that reach it. Watch requests carry path and
// line; memory and script requests leave them empty and 0.
class DebugHost : public VeskCodeEditHost
{
public:
    int runState() const override { return state; }
    QList<int> buildErrorLines(const Path &) const override { return errorLines; }
    void addWatch(const QString &path, int line, const QString &expression) override
    {
        calls.push_back({QStringLiteral("watch"), path, line, expression, {}});
    }
    void removeWatch(const QString &path, int line, const QString &expression) override
    {
        calls.push_back({QStringLiteral("unwatch"), path, line, expression, {}});
    }
    void locateMemory(const QString &address, const QString &size) override
    {
        calls.push_back({QStringLiteral("memory"), {}, 0, address, size});
    }
    bool runScript(const QString &text) override
    {
        calls.push_back({QStringLiteral("script"), {}, 0, text, {}});
        return true;
    }

    int state = Idle;
    QList<int> errorLines;
    std::vector<Call> calls;
};

class VeskCodeEditDebugTest : public VeskEditFixture
{
protected:
    void SetUp() override
    {
        VeskEditFixture::SetUp();
        setVeskCodeEditHost(&m_host);
        setLineBreakpoints(&m_breakpoints);
    }
    // Both globals point at members of this fixture, so they are cleared here, before the members
    // are destroyed. The order is the reverse of SetUp.
    void TearDown() override
    {
        setLineBreakpoints(nullptr);
        setVeskCodeEditHost(nullptr);
        VeskEditFixture::TearDown();
    }
    VeskCodeEdit *sourceEditor(const QString &name = QStringLiteral("main.c"))
    {
        VeskCodeEdit *e = editor(name);
        e->setText(QStringLiteral("int buffer[4];\nint main(void)\n{\n    return buffer[0];\n}\n"));
        return e;
    }
    // The index counts from 0; the breakpoints window is then asked about index + 1.
    int mark(VeskCodeEdit *e, int line) { return e->lineMarkKind(line, e->buffer().line(line)); }

    DebugHost m_host;
    StubBreakpoints m_breakpoints;
};

} // namespace

TEST_F(VeskCodeEditDebugTest, MarksComeFromTheBreakpointsWindowOnceUntilTheLinesChange)
{
    VeskCodeEdit *e = sourceEditor();
    m_breakpoints.states = {{2, LineBreakpoints::Enabled}, {4, LineBreakpoints::Disabled}};
    const int kinds[] = {LineBreakpoints::NoBreakpoint, LineBreakpoints::Enabled,
                         LineBreakpoints::NoBreakpoint, LineBreakpoints::Disabled};
    // The second round must be answered from the cache: four lines asked twice still make 4
    // questions, where an uncached editor would make 8.
    for (int round = 0; round < 2; ++round)
        for (int line = 0; line < 4; ++line)
            EXPECT_EQ(mark(e, line), kinds[line]) << "line " << line << " round " << round;
    EXPECT_EQ(m_breakpoints.questions, 4);

    // A change of a breakpoint elsewhere is seen once the lines are told to change.
    m_breakpoints.states[1] = LineBreakpoints::Invalid;
    // The map was changed without telling the editor, so the old cached mark still stands.
    // linesChanged drops it, and reading index 0 again costs one more question, the fifth.
    EXPECT_EQ(mark(e, 0), LineBreakpoints::NoBreakpoint);
    e->linesChanged();
    EXPECT_EQ(mark(e, 0), LineBreakpoints::Invalid);
    EXPECT_EQ(m_breakpoints.questions, 5);
}

TEST_F(VeskCodeEditDebugTest, AGutterClickSetsTheBreakpointOfTheLineAndTheMarkFollows)
{
    VeskCodeEdit *e = sourceEditor();
    // Reading the mark first puts NoBreakpoint into the cache, so the last reading of it below
    // also proves that setting a mark does away with the cached one.
    EXPECT_EQ(mark(e, 3), LineBreakpoints::NoBreakpoint);
    e->setLineMarkKind(3, LineBreakpoints::Enabled);
    const QString path = e->debugPath().path();
    // An assertion that ends the test, because the next check indexes the first call.
    ASSERT_EQ(m_breakpoints.calls.size(), 1u);
    EXPECT_EQ(m_breakpoints.calls[0], (Call{QStringLiteral("set"), path, 4, QStringLiteral("0"), QStringLiteral("2")}));
    EXPECT_EQ(mark(e, 3), LineBreakpoints::Enabled);
    // Without a debugger the line numbers have no addresses; they are written with eight digits.
    EXPECT_EQ(e->lineNumberValue(3), -1);
    EXPECT_EQ(e->lineNumberDigits(), 8);
}

TEST_F(VeskCodeEditDebugTest, TheBuildsErrorLinesAreMarkedAndOthersCleared)
{
    VeskCodeEdit *e = sourceEditor();
    // Reported lines count from 1 and marked ones from 0, so 2 and 4 become 1 and 3. All rows run
    // on one editor: each must also remove the marks of the row before, and the empty last row
    // leaves none.
    const struct
    {
        QList<int> reported;
        std::vector<int> marked; // from 0
    } cases[] = {
        {{2, 4}, {1, 3}},
        {{0, 99, 1}, {0}}, // out of the file: ignored
        {{}, {}},
    };
    for (const auto &c : cases) {
        m_host.errorLines = c.reported;
        e->markErrorLines();
        std::vector<int> marked;
        // The flag is tested as a bit, so other flags on a line do not disturb the result.
        for (int i = 0; i < e->buffer().lineCount(); ++i)
            if (e->buffer().line(i)->flags & CodeEdit::ErrorFlag)
                marked.push_back(i);
        EXPECT_EQ(marked, c.marked);
    }
}

TEST_F(VeskCodeEditDebugTest, CommandsOnTheWordAtTheCaretReachTheirWindows)
{
    VeskCodeEdit *e = sourceEditor();
    const QString path = e->debugPath().path();
    // Column 13 is inside the word, which covers columns 11 to 16, so the commands have to look
    // both ways from the caret to find its ends.
    e->setCaret(QCodeBufferPosition(3, 13)); // in "buffer" on line 4
    e->locateMemory();
    e->addToWatch();
    e->removeFromWatch();
    e->setExpressionBreakpoint();
    // The memory command turns the word into two expressions, its address and its size, and has no
    // place in the source. The watch commands pass the bare word with path and line. The
    // expression breakpoint is missing here because it goes to the breakpoints window instead of
    // the host.
    const std::vector<Call> expected = {
        {QStringLiteral("memory"), {}, 0, QStringLiteral("&buffer"), QStringLiteral("sizeof(buffer)")},
        {QStringLiteral("watch"), path, 4, QStringLiteral("buffer"), {}},
        {QStringLiteral("unwatch"), path, 4, QStringLiteral("buffer"), {}},
    };
    EXPECT_EQ(m_host.calls, expected);
    ASSERT_EQ(m_breakpoints.calls.size(), 1u);
    EXPECT_EQ(m_breakpoints.calls[0], (Call{QStringLiteral("expression"), path, 4, QStringLiteral("buffer"), {}}));
}

TEST_F(VeskCodeEditDebugTest, OnlyScriptFilesRun)
{
    // The suffix is matched without regard to case, as the second row shows.
    const struct
    {
        const char *name;
        bool runs;
    } cases[] = {{"tool.js", true}, {"TOOL.JS", true}, {"notes.txt", false}};
    for (const auto &c : cases) {
        // The host is shared by the rows, so the calls of the row before have to go before the
        // count is checked.
        m_host.calls.clear();
        VeskCodeEdit *e = editor(QString::fromLatin1(c.name));
        e->setText(QStringLiteral("debug.print(1);\n"));
        QSignalSpy messages(e, SIGNAL(message(QString)));
        e->runScript();
        // A script reaches the host once, with the editor's entire text. A refused file makes no
        // call there and gives the user one message instead.
        EXPECT_EQ(m_host.calls.size(), c.runs ? 1u : 0u) << c.name;
        if (c.runs)
            EXPECT_EQ(m_host.calls[0].a, e->text()) << c.name;
        else
            EXPECT_EQ(messages.count(), 1) << c.name;
    }
}

TEST_F(VeskCodeEditDebugTest, TheMarksOfEveryEditorFollowTheBreakpointListWhereverItChanges)
{
    // The real list in place of the recording window, installed before the editors open.
    BreakpointList breakpoints;
    // The list is a local object, so the fixture's recorder is put back at the end, before the
    // list goes out of scope.
    setLineBreakpoints(&breakpoints);
    VeskCodeEdit *first = sourceEditor();
    VeskCodeEdit *second = sourceEditor(QStringLiteral("other.c"));
    const QString path = first->debugPath().path();
    // These readings fill the caches with NoMark, so the later checks pass only if a change in the
    // list reaches editors that have already answered.
    EXPECT_EQ(mark(first, 1), CodeEdit::NoMark);
    EXPECT_EQ(mark(second, 1), CodeEdit::NoMark);

    // A gutter click goes into the list; a change made elsewhere reaches the cached marks too.
    first->setLineMarkKind(1, CodeEdit::BreakpointMark);
    ASSERT_EQ(breakpoints.items().size(), 1);
    EXPECT_EQ(breakpoints.items()[0]->path, path);
    EXPECT_EQ(breakpoints.items()[0]->line, 2);
    EXPECT_EQ(mark(first, 1), CodeEdit::BreakpointMark);
    // This goes straight to the list, without the second editor taking part. Its path and mode
    // have to match that editor's for the mark to appear there.
    breakpoints.setBreakpoint(second->debugPath().path(), 2, DebugModes::SourceMode, LineBreakpoints::Enabled);
    EXPECT_EQ(mark(second, 1), CodeEdit::BreakpointMark);
    // One change to the list shows in both documents, though they have different paths.
    breakpoints.setAllStates(LineBreakpoints::Disabled);
    EXPECT_EQ(mark(first, 1), CodeEdit::DisabledBreakpointMark);
    EXPECT_EQ(mark(second, 1), CodeEdit::DisabledBreakpointMark);
    breakpoints.clear();
    EXPECT_EQ(mark(first, 1), CodeEdit::NoMark);
    setLineBreakpoints(&m_breakpoints);
}

TEST_F(VeskCodeEditDebugTest, FileDisassemblyViewsNumberAndMarkTheirLinesByTheListing)
{
    const Path elf(m_dir.filePath(QStringLiteral("prog.elf")));
    DisassemblyCodeEdit2 view(nullptr, elf);
    // The instruction lines begin with a no-break space and the label does not; the first
    // character is what tells the two kinds apart.
    view.setLines({QStringLiteral("main:"), QStringLiteral("\u00a0 2000 movs r0, #0"), QStringLiteral("\u00a0 4770 bx lr")});
    EXPECT_EQ(view.path(), elf);
    EXPECT_EQ(view.debugPath(), elf);
    EXPECT_EQ(view.readOnlyState(), Edit::ReadOnlyView);
    // The view stays read-only whatever is asked of it, and in the same way it keeps its own line
    // number mode, 4, when told to use 1.
    view.setReadOnly(Edit::Writable, false);
    EXPECT_EQ(view.readOnlyState(), Edit::ReadOnlyView);
    view.setLineNumberMode(1);
    EXPECT_EQ(view.lineNumberMode(), 4);

    // Without a listing no line has an address, a mark or a breakpoint, and nothing is located.
    view.setCaret(QCodeBufferPosition(2, 0));
    EXPECT_EQ(view.lineNumberValue(1), -1);
    // The null line is accepted here because the view answers from the listing and not from the
    // line's cached data. -1 means that the line can have no mark, unlike NoMark, which means it
    // has none at present.
    EXPECT_EQ(view.lineMarkKind(1, nullptr), -1);
    view.setLineMarkKind(1, CodeEdit::BreakpointMark);
    view.locateAddress(0x100);
    EXPECT_TRUE(m_breakpoints.calls.empty());
    EXPECT_EQ(view.caret(), QCodeBufferPosition(2, 0));

    // With one, lines (from 1 in the listing) carry their addresses; an address inside an
    // instruction finds its line; breakpoints are expressions of the address.
    LineAddressTable listing;
    listing.add(2, 0x100, 2);
    listing.add(3, 0x102, 2);
    view.setListing(&listing);
    EXPECT_EQ(view.lineNumberValue(0), -1);
    EXPECT_EQ(view.lineNumberValue(2), 0x102);
    EXPECT_EQ(view.lineMarkKind(0, nullptr), -1);
    EXPECT_EQ(view.lineMarkKind(1, nullptr), int(CodeEdit::NoMark));
    view.locateAddress(0x103);
    EXPECT_EQ(view.caret(), QCodeBufferPosition(2, 0));
    view.setLineMarkKind(1, CodeEdit::BreakpointMark);
    EXPECT_EQ(m_breakpoints.calls, (std::vector<Call>{{QStringLiteral("expression"), {}, 0, QStringLiteral("0x100"), {}}}));

    // Disassembly lines take the disassembly colour from their first character, others none.
    std::vector<char16_t> out;
    // Gives the runs of equal colour class in a line as start, length and class. The out buffer is
    // passed to the parser again on each call.
    const auto classes = [&](CodeEditParser *parser, const QString &line) {
        return CodeEditParser::stretches(parser->parseLine(QStringView(line), out));
    };
    // The whole line, no-break space included, is 18 characters of class 4. The label has no such
    // first character and stays in class 0.
    EXPECT_EQ(classes(view.parser(), view.buffer().textRef(1)), (QList<CodeEditParser::Stretch>{{0, 18, 4}}));
    EXPECT_EQ(classes(view.parser(), QStringLiteral("main:")), (QList<CodeEditParser::Stretch>{{0, 5, 0}}));

    // The mixed view colours its source lines by the language of its name.
    IntermixedCodeEdit mixed(nullptr);
    mixed.setFilePath(Path(m_dir.filePath(QStringLiteral("main.c"))), true);
    EXPECT_EQ(mixed.syntaxChecker(), nullptr);
    // Here "int" has class 3, the blank and x together class 0, and the semicolon class 7.
    EXPECT_EQ(classes(mixed.parser(), QStringLiteral("int x;")),
              (QList<CodeEditParser::Stretch>{{0, 3, 3}, {3, 2, 0}, {5, 1, 7}}));
    // The first character decides before the language does: "int" is not coloured as a keyword in
    // a disassembly line.
    EXPECT_EQ(classes(mixed.parser(), QStringLiteral("\u00a0 int")), (QList<CodeEditParser::Stretch>{{0, 5, 4}}));
    // A name without a language leaves source lines in class 0 throughout.
    mixed.setFilePath(Path(m_dir.filePath(QStringLiteral("notes.txt"))), true);
    EXPECT_EQ(classes(mixed.parser(), QStringLiteral("int x;")), (QList<CodeEditParser::Stretch>{{0, 6, 0}}));
}
