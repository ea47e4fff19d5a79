// The source editor's side of debugging: breakpoint and code marks of its lines, addresses as line
// numbers, the build's error lines and the commands on the expression at the caret.
#include "editors/veskedit/VeskCodeEdit.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "editors/codeedit/QCodeBuffer.h"
#include "editors/veskedit/VeskCodeEditHost.h"
#include "editors/codeedit/LineBreakpoints.h"

namespace {

// lineMarkKind returns breakpoint states as marks and setLineMarkKind passes marks on as states,
// both without conversion, so the numbers have to agree.
static_assert(int(CodeEdit::NoMark) == LineBreakpoints::NoBreakpoint
              && int(CodeEdit::BreakpointMark) == LineBreakpoints::Enabled
              && int(CodeEdit::DisabledBreakpointMark) == LineBreakpoints::Disabled
              && int(CodeEdit::QuestionBreakpointMark) == LineBreakpoints::Invalid,
              "the breakpoint marks are the breakpoint states");

// Bit 7 of a line's flags says that its mark is known, and bits 8 to 10 hold the kind, 0 to 7.
// These bits have to lie within LineMarkMask, or clearBreakpointMarks would leave them behind.
constexpr int markCached = 0x80;
constexpr int markShift = 8;

bool debugging()
{
    const int state = veskCodeEditHost()->runState();
    return state == VeskCodeEditHost::Running || state == VeskCodeEditHost::Stopped;
}

} // namespace

// Answers from the cached flags if it can, then from the debugger during a session, then from the
// breakpoint list. Lines count from 0 here and from 1 in both services, hence line + 1.
int VeskCodeEdit::lineMarkKind(int line, QCodeLine *record)
{
    if (record && (record->flags & markCached))
        return (record->flags >> markShift) & 7;
    const QString path = debugPath().path();
    // This -1 is not cached, so the line is looked up again once a path is set.
    if (path.isEmpty())
        return -1;
    LineBreakpoints *breakpoints = lineBreakpoints();
    auto windowState = [&] {
        return breakpoints ? breakpoints->breakpointState(path, line + 1, debugMode())
                           : int(LineBreakpoints::NoBreakpoint);
    };
    // Here -1 means undecided: it remains when no session is active or the debugger doesn't find
    // the line, and the breakpoint list then decides.
    int kind = -1;
    if (debugging() && theDebugger) {
        DebuggerBreakpoint *placed = nullptr;
        if (theDebugger->findBreakpoint(debugMode(), 0, path, line + 1, placed)) {
            if (placed) {
                kind = BreakpointMark;
            } else {
                kind = windowState();
                // A line with code and no breakpoint shows the plain mark.
                if (kind == NoMark)
                    kind = PlainMark;
            }
        }
    }
    if (kind == -1)
        kind = windowState();
    // The old mark bits are cleared first so that two kinds can't mix. Kind 2 adds 0x80 and 0x200,
    // and reading it back gives (0x280 >> 8) & 7 = 2. A negative kind is not stored.
    if (record && kind >= 0)
        record->flags = (record->flags & ~LineMarkMask) | markCached | ((kind & 7) << markShift);
    return kind;
}

void VeskCodeEdit::setLineMarkKind(int line, int kind)
{
    if (LineBreakpoints *breakpoints = lineBreakpoints())
        breakpoints->setBreakpoint(debugPath().path(), line + 1, debugMode(), kind);
    // The cached marks still show the state before the change, so they are dropped before the
    // redraw.
    clearBreakpointMarks();
    updateText();
}

int VeskCodeEdit::lineNumberValue(int line)
{
    if (!theDebugger || debugPath().isEmpty())
        return -1;
    const std::uint32_t address = theDebugger->addressOfLine(debugMode(), 0, debugPath().path(), line + 1);
    // The debugger's 0xFFFFFFFF is treated as no address and becomes -1, the same answer as
    // without a debugger or path.
    return address == 0xFFFFFFFFu ? -1 : int(address);
}

void VeskCodeEdit::linesChanged()
{
    // Marks are cached per line record, and an edit can move a record to another line number, so
    // all are dropped.
    clearBreakpointMarks();
    CodeEdit::linesChanged();
}

void VeskCodeEdit::clearBreakpointMarks()
{
    QCodeBuffer &lines = buffer();
    for (int i = 0; i < lines.lineCount(); ++i) {
        QCodeLine *record = lines.line(i);
        record->flags &= ~LineMarkMask;
        record->number = -1;
    }
}

void VeskCodeEdit::markErrorLines()
{
    // Old flags go first, so a line whose error is no longer reported loses its mark.
    QCodeBuffer &lines = buffer();
    for (int i = 0; i < lines.lineCount(); ++i)
        lines.line(i)->flags &= ~ErrorFlag;
    for (int line : veskCodeEditHost()->buildErrorLines(path()))
        if (line >= 1 && line <= lines.lineCount())
            lines.line(line - 1)->flags |= ErrorFlag;
    updateText();
}

void VeskCodeEdit::runScript()
{
    if (!path().key().toLower().endsWith(QStringLiteral(".js"))) {
        emit message(QStringLiteral("No script processor registered for this file"));
        return;
    }
    veskCodeEditHost()->runScript(text());
}

void VeskCodeEdit::addToWatch()
{
    veskCodeEditHost()->addWatch(debugPath().path(), caret().line + 1, currentWord());
}

void VeskCodeEdit::removeFromWatch()
{
    veskCodeEditHost()->removeWatch(debugPath().path(), caret().line + 1, currentWord());
}

void VeskCodeEdit::locateMemory()
{
    const QString expression = currentWord();
    // For the word "total" the host gets "&total" and "sizeof(total)".
    veskCodeEditHost()->locateMemory(QStringLiteral("&") + expression,
                                     QStringLiteral("sizeof(") + expression + QLatin1Char(')'));
}

void VeskCodeEdit::quickWatch()
{
    veskCodeEditHost()->quickWatch(this, debugPath().path(), caret().line + 1, currentWord());
}

void VeskCodeEdit::setExpressionBreakpoint()
{
    if (LineBreakpoints *breakpoints = lineBreakpoints())
        breakpoints->setExpressionBreakpoint(debugPath().path(), caret().line + 1, currentWord());
}
