#include "editors/veskedit/DisassemblyCodeEdit.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "foundation/Numbers.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QActionGroup>
#include <QScrollBar>

namespace {

constexpr char16_t disassemblyMark = 0x00A0;
constexpr int disassemblyClass = 4;

QString hexExpression(std::uint32_t address)
{
    return QStringLiteral("0x") + QString::number(address, 16);
}

} // namespace

char16_t *copyDisassemblyLine(const char16_t *line, qsizetype length, char16_t *out, bool plain)
{
    using P = CodeEditParser;
    if (!line) {
        *out++ = 0;
        return out;
    }
    if (length > 0 && line[0] == disassemblyMark) {
        *out++ = P::Mark;
        *out++ = char16_t(plain ? 0 : disassemblyClass);
    }
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = line[i];
        if (c == P::Mark || c == 0) {
            *out++ = P::Mark;
            *out++ = c == P::Mark ? P::EscapedMark : P::EscapedNull;
        } else {
            *out++ = c;
        }
    }
    *out++ = 0;
    return out;
}

char16_t *DisassemblyCodeEditParser::parseLine(const char16_t *line, qsizetype length, char16_t *out)
{
    return copyDisassemblyLine(line, length, out, plain);
}

// ---- the debugger's disassembly view

DisassemblyCodeEdit::DisassemblyCodeEdit(QWidget *parent, const QString &listingKey)
    : VeskCodeEdit(parent, nullptr, {}, DebugModes::DisassemblyMode), m_listingKey(listingKey)
{
    setReadOnly(ReadOnlyView, true);
    // The scroll bar's arrows grow the range at its ends.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderSingleStepAdd)
            nextLine();
        else if (action == QAbstractSlider::SliderSingleStepSub)
            prevLine();
    });
    setLineNumberMode(4);
}

DisassemblyCodeEdit::~DisassemblyCodeEdit()
{
    // The parser goes with the view; the editor must not keep pointing at it.
    if (parser() == m_ownParser.get())
        setParser(nullptr);
}

void DisassemblyCodeEdit::replaceParser()
{
    // Only the view's own parser goes: a language parser set from outside is shared and stays.
    if (parser() == m_ownParser.get())
        setParser(nullptr);
    m_ownParser = std::make_unique<DisassemblyCodeEditParser>();
    setParser(m_ownParser.get());
}

void DisassemblyCodeEdit::locate(const Path &range, std::uint32_t caretAddress, bool pcValid, std::uint32_t pcAddress)
{
    VeskCodeEdit::setFilePath(Path(QStringLiteral("disassembly")), true);
    setSyntaxChecker(nullptr);
    replaceParser();
    std::uint32_t start = 0, end = 0;
    m_mode = theDebugger ? theDebugger->parseDisassemblyRangeName(range.path(), start, end) : QString();
    m_rangeStart = start;
    m_rangeEnd = end;
    m_caretAddress = caretAddress;
    m_pcAddress = pcAddress;
    m_pcValid = pcValid;
    refresh(true);
}

void DisassemblyCodeEdit::reload()
{
    if (theDebugger)
        theDebugger->clearDisassemblyCache();
    refresh(true);
}

int DisassemblyCodeEdit::lineOfAddress(std::uint32_t address)
{
    if (!theDebugger)
        return 0;
    const QString name = debugPath().path();
    for (int line = 1; line <= lineCount(); ++line)
        if (theDebugger->addressOfLine(DebugModes::DisassemblyMode, 0, name, line) == address)
            return line;
    return 0;
}

void DisassemblyCodeEdit::refresh(bool moveCaret)
{
    if (!theDebugger)
        return;
    const QString name = theDebugger->disassemblyRangeName(m_rangeStart, m_rangeEnd, m_mode);
    setDebugPath(Path(name));
    QStringList lines;
    theDebugger->disassemble(DebugModes::DisassemblyMode, 0, name, lines);
    setLines(lines);
    clearBreakpointMarks();
    if (!moveCaret)
        return;
    beginTransaction();
    const int caretLine = lineOfAddress(m_caretAddress);
    setCaretPosition(0, qMax(0, caretLine - 1));
    setExecutionLine(m_pcValid ? lineOfAddress(m_pcAddress) - 1 : -1);
    ensureCaretVisible(false);
    endTransaction();
}

void DisassemblyCodeEdit::growUp()
{
    if (topLine() != 0 || !theDebugger)
        return;
    m_rangeStart = theDebugger->subtractAddress(m_rangeStart, 256);
    refresh(false);
}

void DisassemblyCodeEdit::prevLine()
{
    growUp();
}

void DisassemblyCodeEdit::nextLine()
{
    if (!isScrolledToEnd() || !theDebugger)
        return;
    m_rangeEnd = theDebugger->addAddress(m_rangeEnd, 256);
    refresh(false);
}

void DisassemblyCodeEdit::lineUp()
{
    growUp();
    VeskCodeEdit::lineUp();
}

void DisassemblyCodeEdit::pageUp()
{
    growUp();
    VeskCodeEdit::pageUp();
}

void DisassemblyCodeEdit::changeMode(int index)
{
    const QStringList modes = theDebugger ? theDebugger->instructionSetNames() : QStringList();
    if (index < 0 || index >= modes.size())
        return;
    m_mode = modes[index];
    refresh(true);
}

void DisassemblyCodeEdit::addContextMenuItems(QMenu *menu)
{
    const QStringList modes = theDebugger ? theDebugger->instructionSetNames() : QStringList();
    if (modes.isEmpty())
        return;
    auto *popup = new VeskPopupMenu(menu);
    popup->setTitle(QStringLiteral("Disassembl&y Mode"));
    auto *group = new QActionGroup(popup);
    for (int i = 0; i < modes.size(); ++i) {
        QAction *item = popup->addAction(modes[i]);
        item->setCheckable(true);
        item->setChecked(modes[i] == m_mode);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { changeMode(i); });
    }
    menu->addMenu(popup);
}

void DisassemblyCodeEdit::setLineMarkKind(int line, int kind)
{
    LineBreakpoints *breakpoints = lineBreakpoints();
    if (!breakpoints)
        return;
    if (kind == LineBreakpoints::Enabled) {
        const std::uint32_t address = theDebugger ? theDebugger->addressOfLine(DebugModes::DisassemblyMode, 0,
                                                                               debugPath().path(), line + 1)
                                                  : 0xFFFFFFFFu;
        if (address != 0xFFFFFFFFu)
            breakpoints->setAddressBreakpoint(address);
    } else {
        breakpoints->setBreakpoint(debugPath().path(), line + 1, DebugModes::DisassemblyMode, kind);
    }
    clearBreakpointMarks();
    updateText();
}

// ---- the static disassembly of a file

DisassemblyCodeEdit2::DisassemblyCodeEdit2(QWidget *parent, const Path &path)
    : VeskCodeEdit(parent, nullptr, {}, StaticDisassemblyMode)
{
    setReadOnly(ReadOnlyView, true);
    setLineNumberMode(4);
    // The plain editor's name: no language parser or checker is chosen for a program file.
    CodeEdit::setFilePath(path, true);
    setDebugPath(path);
    setSyntaxChecker(nullptr);
    setParser(&m_parser);
}

DisassemblyCodeEdit2::~DisassemblyCodeEdit2()
{
    setParser(nullptr);
}

bool DisassemblyCodeEdit2::addressOfLine(int line, std::uint32_t &address) const
{
    std::uint32_t length = 0;
    return m_listing && m_listing->addressOfLine(std::uint32_t(line + 1), address, length);
}

void DisassemblyCodeEdit2::locateAddress(std::uint32_t address)
{
    std::uint32_t line = 0;
    if (m_listing && m_listing->lineOfAddress(address, line) && line >= 1) {
        beginTransaction();
        setCaretPosition(0, int(line) - 1);
        ensureCaretVisible(true);
        endTransaction();
    }
}

int DisassemblyCodeEdit2::lineNumberValue(int line)
{
    std::uint32_t address = 0;
    return addressOfLine(line, address) ? int(address) : -1;
}

int DisassemblyCodeEdit2::lineMarkKind(int line, QCodeLine *)
{
    std::uint32_t address = 0;
    if (!addressOfLine(line, address))
        return -1;
    LineBreakpoints *breakpoints = lineBreakpoints();
    return breakpoints ? breakpoints->expressionBreakpointKind(QString(), 0, hexExpression(address))
                       : int(LineBreakpoints::NoBreakpoint);
}

void DisassemblyCodeEdit2::setLineMarkKind(int line, int kind)
{
    std::uint32_t address = 0;
    LineBreakpoints *breakpoints = lineBreakpoints();
    if (!breakpoints || !addressOfLine(line, address))
        return;
    breakpoints->setExpressionBreakpoint(QString(), 0, hexExpression(address), kind);
    updateText();
}

HTMLEdit::HTMLEdit(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : VeskCodeEdit(parent, name, flags, DebugModes::SourceMode)
{
}
