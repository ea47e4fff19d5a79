#include "ide/windows/targets/TargetIOServerWindow.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TargetIOServerTerminal::TargetIOServerTerminal(QWidget *parent) : TextLogWidget(parent, QStringLiteral("debug-io-terminal"))
{
    setFocusPolicy(Qt::StrongFocus);
}

void TargetIOServerTerminal::outputText(const QString &text)
{
    m_output += text;
    append(text);
}

void TargetIOServerTerminal::readLine(QString &text)
{
    if (m_queue.size() < 2) {
        text = QString();
        return;
    }
    text = m_queue.takeFirst();
    if (text.isNull())
        text = QStringLiteral("");
}

int TargetIOServerTerminal::lineAvailable()
{
    return int(m_queue.size()) - 1;
}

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
    const QStringList pieces = text.split(QLatin1Char('\n'));
    m_queue.last() += pieces.first();
    for (int i = 1; i < pieces.size(); ++i)
        m_queue.append(pieces[i]);
    append(text);
}

void TargetIOServerTerminal::userInput(const QString &text)
{
    type(text);
}

void TargetIOServerTerminal::keyPressEvent(QKeyEvent *event)
{
    TextLogWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (!m_queue.last().isEmpty()) {
            m_queue.last().chop(1);
            removeChars(1, false);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        type(QStringLiteral("\n"));
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() <= 126)
        type(text);
}

void TargetIOServerTerminal::clear()
{
    m_queue = QStringList{QString()};
    m_output.clear();
    TextLogWidget::clear();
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
