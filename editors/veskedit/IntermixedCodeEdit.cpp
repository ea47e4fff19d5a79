#include "editors/veskedit/IntermixedCodeEdit.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "editors/veskedit/DisassemblyCodeEdit.h"
#include "editors/codeedit/LineBreakpoints.h"

char16_t *IntermixedCodeEditParser::parseLine(const char16_t *line, qsizetype length, char16_t *out)
{
    if (line && inner && !(length > 0 && line[0] == 0x00A0))
        return inner->parseLine(line, length, out);
    return copyDisassemblyLine(line, length, out, plain);
}

IntermixedCodeEdit::IntermixedCodeEdit(QWidget *parent) : VeskCodeEdit(parent, nullptr, {}, DebugModes::MixedMode)
{
    setReadOnly(ReadOnlyView, true);
    setLineNumberMode(4);
}

IntermixedCodeEdit::~IntermixedCodeEdit()
{
    if (parser() == m_ownParser.get())
        setParser(nullptr);
}

void IntermixedCodeEdit::setFilePath(const Path &path, bool onDisk)
{
    // Only the view's own parser is replaced; the language parser it wraps is shared.
    if (parser() == m_ownParser.get())
        setParser(nullptr);
    m_ownParser.reset();
    VeskCodeEdit::setFilePath(path, onDisk);
    setSyntaxChecker(nullptr);
    auto own = std::make_unique<IntermixedCodeEditParser>();
    own->inner = parser();
    m_ownParser = std::move(own);
    setParser(m_ownParser.get());
}

void IntermixedCodeEdit::setLineMarkKind(int line, int kind)
{
    LineBreakpoints *breakpoints = lineBreakpoints();
    if (!breakpoints)
        return;
    if (kind == LineBreakpoints::Enabled) {
        const std::uint32_t address = theDebugger ? theDebugger->addressOfLine(DebugModes::MixedMode, 0,
                                                                               debugPath().path(), line + 1)
                                                  : 0xFFFFFFFFu;
        if (address != 0xFFFFFFFFu)
            breakpoints->setExpressionBreakpoint(QString(), 0, QStringLiteral("0x") + QString::number(address, 16));
    } else {
        breakpoints->setBreakpoint(debugPath().path(), line + 1, DebugModes::MixedMode, kind);
    }
    clearBreakpointMarks();
    updateText();
}
