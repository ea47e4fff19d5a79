#include "ui/controls/ConsoleWidget.h"

#include "ui/widgets/VeskPopupMenu.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace {

bool isPrintable(int c)
{
    return c >= ' ' && c <= '~';
}

} // namespace

ConsoleWidget::ConsoleWidget(QWidget *parent, const QString &name) : TextLogWidget(parent, name)
{
    setCursor(Qt::IBeamCursor);
    setCanPaste(true);
}

void ConsoleWidget::startInput()
{
    startInput(QString());
}

void ConsoleWidget::startInput(const QString &prompt)
{
    beginUpdate();
    m_prompt = prompt;
    m_inputActive = true;
    m_cursor = 0;
    if (!lineView(lineCount() - 1).isEmpty())
        append(QStringLiteral("\n"));
    setInputString(QString(), 0);
    endUpdate();
}

void ConsoleWidget::setInputString(const QString &text)
{
    setInputString(text, int(text.size()));
}

void ConsoleWidget::setInputString(const QString &text, int cursor)
{
    if (!m_inputActive)
        return;
    beginUpdate();
    m_input = text;
    m_cursor = std::clamp(cursor, 0, int(text.size()));
    setLastLineText(m_prompt + m_input);
    const TextLogPosition caret{lineCount() - 1, int(m_prompt.size()) + m_cursor};
    setCaretPos(caret);
    ensureVisible(caret);
    endUpdate();
}

void ConsoleWidget::moveCursor(int cursor)
{
    setInputString(m_input, cursor);
}

void ConsoleWidget::lineStart()
{
    moveCursor(0);
}

void ConsoleWidget::lineEnd()
{
    moveCursor(int(m_input.size()));
}

void ConsoleWidget::deleteBack()
{
    if (m_cursor <= 0)
        return;
    QString text = m_input;
    text.remove(m_cursor - 1, 1);
    setInputString(text, m_cursor - 1);
}

void ConsoleWidget::del()
{
    if (m_cursor >= m_input.size())
        return;
    QString text = m_input;
    text.remove(m_cursor, 1);
    setInputString(text, m_cursor);
}

void ConsoleWidget::overwriteToggle()
{
    setCaretStyle(m_overwrite ? CaretBlock : CaretUnderline);
}

void ConsoleWidget::showHistoryEntry(int index)
{
    m_historyIndex = index;
    const QString entry = m_history.value(index);
    setInputString(entry, int(entry.size()));
}

void ConsoleWidget::historySelected(int index)
{
    showHistoryEntry(index);
}

void ConsoleWidget::addHistoryMenu(QMenu *menu)
{
    if (m_history.isEmpty())
        return;
    auto *sub = new VeskPopupMenu(menu, "History");
    sub->setTitle(tr("History"));
    for (int i = int(m_history.size()) - 1; i >= 0; --i) {
        QAction *item = sub->addAction(m_history[i]);
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { historySelected(i); });
    }
    menu->addMenu(sub);
}

void ConsoleWidget::clear()
{
    beginUpdate();
    TextLogWidget::clear();
    startInput(m_prompt);
    endUpdate();
}

void ConsoleWidget::typeCharacter(char c)
{
    if (!isPrintable(static_cast<unsigned char>(c)))
        return;
    QString text = m_input;
    if (m_overwrite && m_cursor < text.size())
        text[m_cursor] = QLatin1Char(c);
    else
        text.insert(m_cursor, QLatin1Char(c));
    setInputString(text, m_cursor + 1);
}

void ConsoleWidget::userInput(const QString &text)
{
    if (!m_inputActive)
        return;
    beginUpdate();
    for (const char c : text.toLatin1())
        typeCharacter(c);
    endUpdate();
}

void ConsoleWidget::enterLine()
{
    beginUpdate();
    m_inputActive = false;
    append(QStringLiteral("\n"));
    m_cursor = 0;
    const QString entered = m_input;
    if (!entered.isEmpty() && (m_history.isEmpty() || m_history.back() != entered))
        m_history.append(entered);
    m_historyIndex = int(m_history.size());
    endUpdate();
    emit inputReady(entered);
}

void ConsoleWidget::clearInput()
{
    setInputString(QString(), 0);
}

void ConsoleWidget::cursorLeft()
{
    moveCursor(std::max(0, m_cursor - 1));
}

void ConsoleWidget::cursorRight()
{
    moveCursor(std::min(int(m_input.size()), m_cursor + 1));
}

void ConsoleWidget::historyUp()
{
    if (m_historyIndex > 0)
        showHistoryEntry(m_historyIndex - 1);
}

void ConsoleWidget::historyDown()
{
    const int last = int(m_history.size()) - 1;
    if (m_historyIndex < last) {
        showHistoryEntry(m_historyIndex + 1);
    } else if (m_historyIndex == last) {
        m_historyIndex += 1;
        setInputString(QString(), 0);
    }
}

void ConsoleWidget::keyPressEvent(QKeyEvent *event)
{
    struct KeyCommand
    {
        int key;
        void (ConsoleWidget::*run)();
    };
    static constexpr KeyCommand commands[] = {
        {Qt::Key_Escape, &ConsoleWidget::clearInput},
        {Qt::Key_Backspace, &ConsoleWidget::deleteBack},
        {Qt::Key_Return, &ConsoleWidget::enterLine},
        {Qt::Key_Enter, &ConsoleWidget::enterLine},
        {Qt::Key_Insert, &ConsoleWidget::overwriteToggle},
        {Qt::Key_Delete, &ConsoleWidget::del},
        {Qt::Key_Home, &ConsoleWidget::lineStart},
        {Qt::Key_End, &ConsoleWidget::lineEnd},
        {Qt::Key_Left, &ConsoleWidget::cursorLeft},
        {Qt::Key_Right, &ConsoleWidget::cursorRight},
        {Qt::Key_Up, &ConsoleWidget::historyUp},
        {Qt::Key_Down, &ConsoleWidget::historyDown},
    };

    TextLogWidget::keyPressEvent(event);
    const int key = event->key();
    if (!m_inputActive || isModifierKey(key))
        return;
    const auto *command = std::find_if(std::begin(commands), std::end(commands),
                                       [key](const KeyCommand &c) { return c.key == key; });
    if (command != std::end(commands)) {
        (this->*command->run)();
        event->accept();
    } else if (event->text().size() == 1 && isPrintable(event->text().at(0).unicode())) {
        userInput(event->text());
        event->accept();
    }
    update();
}
