/*
 * A timer drives the receiving side: poll drains the device through getChar and hands each byte to
 * receiveChar, which turns it into log edits. The sending side runs from keyPressEvent or
 * userInput through sendChar to the device, and with local echo on the same byte comes back
 * through receiveChar. A device must be set before open, and both polling and sending do nothing
 * until open has succeeded.
 */
#include "ui/controls/TerminalWidget.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

TerminalWidget::TerminalWidget(QWidget *parent, const QString &name) : TextLogWidget(parent, name)
{
    connect(&m_pollTimer, &QTimer::timeout, this, &TerminalWidget::poll);
    setCanPaste(true);
}

bool TerminalWidget::open(QIODevice::OpenMode mode)
{
    if (m_open || !m_device)
        return false;
    m_open = m_device->open(mode);
    if (m_open)
        m_pollTimer.start(PollInterval);
    return m_open;
}

bool TerminalWidget::close()
{
    if (!m_open)
        return false;
    m_pollTimer.stop();
    m_device->close();
    m_open = false;
    return true;
}

void TerminalWidget::poll()
{
    if (!m_open || !m_device)
        return;
    // One update for all that arrived: one layout and one repaint per poll.
    beginUpdate();
    char c = 0;
    while (m_device->getChar(&c))
        receiveChar(c);
    endUpdate();
}

void TerminalWidget::sendChar(int c)
{
    if (!m_device || !m_open)
        return;
    if (!m_device->putChar(char(c)))
        return;
    // The echo comes after a successful putChar, so a byte the device refused is not shown.
    if (m_localEcho)
        receiveChar(char(c));
}

void TerminalWidget::sendString(const QByteArray &text)
{
    for (const char c : text) {
        if (c == 0)
            break;
        // Going through unsigned char hands sendChar a value from 0 to 255: byte 0xE9 arrives as
        // 233 and not as a negative int.
        sendChar(static_cast<unsigned char>(c));
    }
}

void TerminalWidget::userInput(const QString &text)
{
    sendString(text.toLatin1());
}

void TerminalWidget::receiveChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // A carriage return matches no branch, so CR LF gives a single line break.
    if (u == '\n')
        append(QStringLiteral("\n"));
    else if (u == '\b')
        removeChars(1, true);
    else if (u >= 32 && u <= 127)
        append(QString(QLatin1Char(c)));
}

void TerminalWidget::keyPressEvent(QKeyEvent *event)
{
    struct KeyByte
    {
        int key;
        char byte;
    };
    static constexpr KeyByte sent[] = {
        {Qt::Key_Backspace, 8}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Delete, 127}};

    TextLogWidget::keyPressEvent(event);
    const int key = event->key();
    if (isModifierKey(key) || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        return;
    // These keys carry control characters as their text, which the printable range below would
    // drop, so they are matched by key code.
    const auto *row = std::find_if(std::begin(sent), std::end(sent), [key](const KeyByte &k) { return k.key == key; });
    if (row != std::end(sent)) {
        if (m_device)
            sendChar(row->byte);
        event->accept();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 126) {
        sendChar(text[0].unicode());
        event->accept();
    }
}
