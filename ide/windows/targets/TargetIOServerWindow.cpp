/*
 * Keeps typed input in a queue of strings whose last entry is the line still being typed, and
 * echoes that queue at the end of the log. Typed text enters through type(); the target side takes
 * it from the front by line or by character, and a reader may block in waitForInput() until wake()
 * ends its event loop. Reads leave the echo of what remains as the tail of the log, which lets
 * outputText() cut it off and put it back below new output. The queue is never empty: with nothing
 * typed it holds one empty entry.
 */
#include "ide/windows/targets/TargetIOServerWindow.h"

#include "ui/widgets/VeskPopupMenu.h"

#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QVBoxLayout>

TargetIOServerTerminal::TargetIOServerTerminal(QWidget *parent) : TextLogWidget(parent, QStringLiteral("debug-io-terminal"))
{
    setFocusPolicy(Qt::StrongFocus);
    setCanPaste(true);
}

// The entries plus one newline between neighbours: "ab" and "c" give 1 + 3 = 4.
int TargetIOServerTerminal::pendingLength() const
{
    int length = int(m_queue.size()) - 1;
    for (const QString &entry : m_queue)
        length += int(entry.size());
    return length;
}

void TargetIOServerTerminal::outputText(const QString &text)
{
    m_output += text;
    // The echo of what is typed and not read yet moves below the output.
    const QString pending = m_queue.join(QLatin1Char('\n'));
    beginUpdate();
    if (!pending.isEmpty())
        removeChars(pendingLength(), true);
    // A clear-screen sequence in the output clears the view only, never the typed input.
    m_showingOutput = true;
    append(text);
    m_showingOutput = false;
    if (!pending.isEmpty())
        append(pending);
    endUpdate();
}

void TargetIOServerTerminal::readLine(QString &text)
{
    if (m_queue.size() < 2) {
        text = QString();
        return;
    }
    text = m_queue.takeFirst();
    // Null tells the reader that no complete line is there, so an empty typed line must come back
    // empty but not null.
    if (text.isNull())
        text = QStringLiteral("");
}

int TargetIOServerTerminal::lineAvailable()
{
    return int(m_queue.size()) - 1;
}

// The newline that ended a line is not stored; it is given back when an entry is used up and
// another follows. After "a" and Return, the reads yield a, then 10, then 0 for nothing typed.
void TargetIOServerTerminal::readChar(QChar &c)
{
    QString &first = m_queue.first();
    if (!first.isEmpty()) {
        c = first.at(0);
        first.remove(0, 1);
    } else if (m_queue.size() > 1) {
        m_queue.removeFirst();
        c = QChar(10);
    } else {
        c = QChar(0);
    }
}

bool TargetIOServerTerminal::inputAvailable()
{
    return m_queue.size() > 1 || !m_queue.last().isEmpty();
}

void TargetIOServerTerminal::type(const QString &text)
{
    // The first piece continues the line being typed and each later one starts a new entry: x,
    // newline, y typed after "a" leaves "ax" and "y".
    const QStringList pieces = text.split(QLatin1Char('\n'));
    m_queue.last() += pieces.first();
    for (int i = 1; i < pieces.size(); ++i)
        m_queue.append(pieces[i]);
    append(text);
    if (!text.isEmpty())
        wake();
}

bool TargetIOServerTerminal::waitForInput()
{
    if (inputAvailable())
        return true;
    // One wait at a time: a call made from an event of the running loop returns false at once
    // instead of replacing m_wait.
    if (m_wait)
        return false;
    QEventLoop loop;
    m_wait = &loop;
    loop.exec();
    m_wait = nullptr;
    // clear() and stopWaiting() end the loop too, so the queue is asked again.
    return inputAvailable();
}

void TargetIOServerTerminal::wake()
{
    if (m_wait)
        m_wait->quit();
}

void TargetIOServerTerminal::stopWaiting()
{
    wake();
}

void TargetIOServerTerminal::userInput(const QString &text)
{
    type(text);
}

void TargetIOServerTerminal::keyPressEvent(QKeyEvent *event)
{
    TextLogWidget::keyPressEvent(event);
    // A key the terminal takes is not passed on to the windows around it.
    switch (event->key()) {
    case Qt::Key_Backspace:
        // Backspace stops at the start of the unfinished line; completed lines stay as typed.
        if (!m_queue.last().isEmpty()) {
            m_queue.last().chop(1);
            removeChars(1, false);
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        type(QStringLiteral("\n"));
        event->accept();
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() <= 126) {
        type(text);
        event->accept();
    }
}

void TargetIOServerTerminal::clear()
{
    if (m_showingOutput)
        return TextLogWidget::clear();
    m_queue = QStringList{QString()};
    m_output.clear();
    TextLogWidget::clear();
    wake();
}

TargetIOServerWindow::TargetIOServerWindow(QWidget *parent)
    : QWidget(parent), m_terminal(new TargetIOServerTerminal(this))
{
    setObjectName(QStringLiteral("target-io-server-window"));
    setWindowTitle(QStringLiteral("Debug I/O Terminal"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_terminal);
    setFocusProxy(m_terminal);
}

void TargetIOServerWindow::clear()
{
    m_terminal->clear();
}

QMenu *TargetIOServerWindow::contextMenu()
{
    auto *menu = new VeskPopupMenu(this);
    m_terminal->addContextMenuItems(menu);
    menu->clearAccelerators();
    return menu;
}

void TargetIOServerWindow::contextMenuEvent(QContextMenuEvent *event)
{
    execOnce(contextMenu(), event->globalPos());
}
