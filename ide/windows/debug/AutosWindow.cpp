#include "ide/windows/debug/AutosWindow.h"

#include "editors/codeedit/CodeEdit.h"
#include "editors/codeedit/CodeEditParser.h"
#include "editors/codeedit/QCodeBuffer.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"

#include <functional>

namespace {

// The tokens and expressions of one source line: names, members and indexes that start with a name.
class AutoScanner
{
public:
    enum Kind { Other = 0, End = 1, Identifier = 2 };

    AutoScanner(const QString &text, std::function<void(const QString &)> add) : m_text(text), m_add(std::move(add))
    {
        next();
        while (m_kind != End)
            parse();
    }

private:
    QChar current() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }
    void advance()
    {
        if (!current().isNull())
            ++m_pos;
    }

    void next()
    {
        while (current().isSpace())
            advance();
        m_start = m_pos;
        const QChar c = current();
        if (c.isNull()) {
            m_kind = End;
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

QStringList AutosWindow::scanLine(const QString &text)
{
    QStringList found;
    AutoScanner(text, [&found](const QString &expression) { found << expression; });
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
    if (m_edit) {
        const int line = m_edit->caret().line;
        if (line >= 0 && line < m_edit->buffer().lineCount())
            text = m_edit->buffer().text(line);
    }
    view()->ageAll();
    AutoScanner(text, [this](const QString &expression) { addAuto(expression); });
    view()->removeOlderThan(2);
}

void AutosWindow::updateDisplay()
{
    // A refresh without a new stop starts the list again from the current line alone.
    if (!m_invalidated)
        view()->removeOlderThan(0);
    view()->reevaluate(stoppedSessionFrame());
    m_invalidated = false;
    computeAutos();
}
