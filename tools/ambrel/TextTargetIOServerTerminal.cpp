#include "tools/ambrel/TextTargetIOServerTerminal.h"

#include "target/TargetIOServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

TextTargetIOServerTerminal::TextTargetIOServerTerminal(const QStringList &arguments, int inputFd, std::FILE *out)
    : m_arguments(arguments), m_fd(inputFd), m_out(out), m_interactive(isatty(inputFd) != 0)
{
    if (m_interactive && tcgetattr(m_fd, &m_savedMode) == 0) {
        termios raw = m_savedMode;
        raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        m_rawMode = tcsetattr(m_fd, TCSANOW, &raw) == 0;
    }
    const int flags = fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TextTargetIOServerTerminal::poll);
    m_server = std::make_unique<TargetIOServer>(nullptr, this);
    m_server->closeAllFiles(m_arguments);
    connect(m_server.get(), &TargetIOServer::exitOccurred, this, &TextTargetIOServerTerminal::exitOccured);
}

TextTargetIOServerTerminal::~TextTargetIOServerTerminal()
{
    m_server.reset();
    m_notifier.reset();
    const int flags = fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    if (m_rawMode)
        tcsetattr(m_fd, TCSANOW, &m_savedMode);
}

void TextTargetIOServerTerminal::writeText(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out) == size_t(bytes.size());
    if ((std::fflush(m_out) != 0 || !written) && !m_outputClosed) {
        m_outputClosed = true;
        emit outputClosed();
    }
}

QString TextTargetIOServerTerminal::readLine()
{
    if (lineCount() <= 0)
        return QString();
    QString line = m_lines.takeFirst();
    return line.isNull() ? QString("") : line;
}

QChar TextTargetIOServerTerminal::readChar()
{
    QString &first = m_lines.first();
    if (!first.isEmpty()) {
        const QChar c = first.at(0);
        first.remove(0, 1);
        return c;
    }
    if (m_lines.size() > 1) {
        m_lines.removeFirst();
        return QChar(10);
    }
    return QChar(0);
}

void TextTargetIOServerTerminal::handleChar(int code)
{
    // Keys that are sent as escape sequences (arrows, function keys) are dropped whole.
    if (m_escape == 1) {
        m_escape = (code == '[' || code == 'O') ? 2 : 0;
        return;
    }
    if (m_escape == 2) {
        if (code >= 0x40 && code <= 0x7E)
            m_escape = 0;
        return;
    }
    if (code == 27 && m_interactive) {
        m_escape = 1;
        return;
    }
    // Ctrl-D ends a console's input as it does a shell's; what was typed before it is still read.
    if (code == 4 && m_interactive) {
        m_atEnd = true;
        return;
    }
    if (code == 8 || code == 127) {
        QString &last = m_lines.last();
        if (!last.isEmpty()) {
            last.chop(1);
            std::fputs("\b \b", m_out);
            std::fflush(m_out);
        }
    } else if (code == 10 || code == 13) {
        addInput(QStringLiteral("\n"));
    } else if (code >= 32 && code <= 126) {
        addInput(QString(QChar(code)));
    }
}

void TextTargetIOServerTerminal::addInput(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('\n'));
    m_lines.last() += parts.first();
    for (int i = 1; i < parts.size(); ++i)
        m_lines << parts.at(i);
    if (m_interactive) {
        writeText(text);
    }
}

void TextTargetIOServerTerminal::poll()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i)
                handleChar(static_cast<unsigned char>(buffer[i]));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The end of a pipe or file: nothing more will come, so stop watching it.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            m_notifier->setEnabled(false);
            m_atEnd = !m_interactive;
        }
        return;
    }
}

void TextTargetIOServerTerminal::waitForInput(int timeoutMs, int wakeFd)
{
    if (!m_notifier->isEnabled())
        return;
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (::poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs) > 0 && fds[0].revents != 0)
        poll();
}

void TextTargetIOServerTerminal::exitOccured(int code)
{
    m_exitCode = code;
    QCoreApplication::quit();
}
