#include "ide/windows/debug/AutosWindow.h"

#include "editors/codeedit/CodeEdit.h"
#include "editors/codeedit/CodeEditParser.h"
#include "editors/codeedit/CodeEditStandardParser.h"
#include "editors/codeedit/QCodeBuffer.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"

#include <functional>
#include <vector>

namespace {

// What the parser's colours say of each unit of a line: its comments and its literals (strings,
// characters, numbers) hold no variable.
enum class Unit : char { Code, Comment, Literal };

std::vector<Unit> lineUnits(CodeEditParser &parser, int startState, const QString &text)
{
    constexpr int LiteralClass = 1, CommentClass = 2;
    std::vector<Unit> units(std::size_t(text.size()), Unit::Code);
    const int saved = parser.state();
    parser.setState(startState);
    std::vector<char16_t> buffer;
    const char16_t *out = parser.parseLine(QStringView(text), buffer);
    parser.setState(saved);
    for (const CodeEditParser::Stretch &stretch : CodeEditParser::stretches(out)) {
        const Unit unit = stretch.colourClass == LiteralClass   ? Unit::Literal
                          : stretch.colourClass == CommentClass ? Unit::Comment
                                                                : Unit::Code;
        for (qsizetype i = stretch.column; i < stretch.column + stretch.length && i < text.size(); ++i)
            units[std::size_t(i)] = unit;
    }
    return units;
}

// The tokens and expressions of one source line: names, members and indexes that start with a name.
// Comments count as white space and a literal as one token of its own.
class AutoScanner
{
public:
    enum Kind { Other = 0, End = 1, Identifier = 2 };

    AutoScanner(const QString &text, std::vector<Unit> units, std::function<void(const QString &)> add)
        : m_text(text), m_units(std::move(units)), m_add(std::move(add))
    {
        next();
        while (m_kind != End)
            parse();
    }

private:
    QChar current() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }
    Unit unit() const { return std::size_t(m_pos) < m_units.size() ? m_units[std::size_t(m_pos)] : Unit::Code; }
    void advance()
    {
        if (!current().isNull())
            ++m_pos;
    }

    void next()
    {
        while (current().isSpace() || (!current().isNull() && unit() == Unit::Comment))
            advance();
        m_start = m_pos;
        const QChar c = current();
        if (c.isNull()) {
            m_kind = End;
        } else if (unit() == Unit::Literal) {
            while (!current().isNull() && unit() == Unit::Literal)
                advance();
            m_kind = Other;
        } else if (c.isNumber()) {
            while (current().isLetterOrNumber())
                advance();
            m_kind = Other;
        } else if (!c.isLetterOrNumber() && c != QLatin1Char('_')) {
            m_kind = QStringLiteral("().[]").contains(c) ? int(c.unicode()) : int(Other);
            advance();
        } else {
            while (current().isLetterOrNumber() || current() == QLatin1Char('_'))
                advance();
            m_kind = Identifier;
        }
    }

    void skipOther()
    {
        while (m_kind == Other)
            next();
    }

    void parse()
    {
        switch (m_kind) {
        case End:
            return;
        case Identifier: {
            const QString name = m_text.mid(m_start, m_pos - m_start);
            const int start = m_start;
            next();
            if (m_kind != '(')
                m_add(name);
            for (;;) {
                if (m_kind == '[') {
                    next();
                    parse();
                    if (m_kind != ']')
                        break;
                    m_add(m_text.mid(start, m_pos - start));
                    next();
                } else if (m_kind == '.') {
                    next();
                    if (m_kind == Identifier) {
                        m_add(m_text.mid(start, m_pos - start));
                        next();
                    }
                } else {
                    break;
                }
            }
            skipOther();
            parse();
            return;
        }
        case '(':
            next();
            parse();
            if (m_kind == ')')
                next();
            return;
        default:
            next();
            skipOther();
            return;
        }
    }

    QString m_text;
    std::vector<Unit> m_units;
    std::function<void(const QString &)> m_add;
    int m_pos = 0;
    int m_start = 0;
    int m_kind = End;
};

} // namespace

namespace {
QList<AutosWindow *> &liveAutosWindows()
{
    static QList<AutosWindow *> windows;
    return windows;
}
} // namespace

AutosWindow::AutosWindow(QWidget *parent) : WatchWindow(parent, QString::fromLatin1(HelpName), false)
{
    view()->setSorting(-1, true);
    liveAutosWindows() << this;
}

AutosWindow::~AutosWindow()
{
    liveAutosWindows().removeOne(this);
}

const QList<AutosWindow *> &AutosWindow::instances()
{
    return liveAutosWindows();
}

QStringList AutosWindow::scanLine(const QString &text, CodeEditParser *parser, int startState)
{
    CodeEditStandardParser c;
    QStringList found;
    AutoScanner(text, lineUnits(parser ? *parser : c, startState, text),
                [&found](const QString &expression) { found << expression; });
    return found;
}

void AutosWindow::invalidateExpressions()
{
    m_invalidated = true;
}

void AutosWindow::reset()
{
    // The rows go with their display modes; the radix chosen for an expression stays.
    view()->markAllForRemoval();
    view()->removeMarked();
}

void AutosWindow::addAuto(const QString &text)
{
    if (m_edit && m_edit->parser()) {
        // Keywords are no variables.
        if (m_edit->parser()->keywords().contains(text) || m_edit->parser()->preprocessorWords().contains(text))
            return;
    }
    const QString expression = text.simplified();
    if (VariableViewItem *row = view()->findItem(expression); row && !row->parent())
        row->setAge(0);
    else
        addWatch(expression);
}

void AutosWindow::computeAutos()
{
    EditorsInterface *editors = editorsInterface();
    m_edit = editors ? editors->currentEdit(1) : nullptr;
    QString text;
    std::vector<Unit> units;
    if (m_edit) {
        const int line = m_edit->caret().line;
        QCodeBuffer &buffer = m_edit->buffer();
        if (line >= 0 && line < buffer.lineCount()) {
            text = buffer.text(line);
            // The line's comments and literals as the editor colours them, from the state the
            // lines above leave (a block comment begun there goes on here).
            CodeEditStandardParser c;
            CodeEditParser *parser = m_edit->parser() ? m_edit->parser() : &c;
            buffer.updateStates(line);
            const int state = m_edit->parser() ? qMax(0, buffer.line(line)->state) : 0;
            units = lineUnits(*parser, state, text);
        }
    }
    view()->ageAll();
    AutoScanner(text, std::move(units), [this](const QString &expression) { addAuto(expression); });
    view()->removeOlderThan(2);
}

void AutosWindow::updateDisplay()
{
    // A refresh without a new stop starts the list again from the current line alone.
    if (!m_invalidated)
        view()->removeOlderThan(0);
    view()->reevaluate(VariableView::currentFrame());
    m_invalidated = false;
    computeAutos();
}
