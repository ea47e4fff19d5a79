#pragma once

#include "target/TargetIOServerTerminalInterface.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>

#include <termios.h>

#include <optional>

class QSocketNotifier;
class TargetIOServer;

// The console side of a served program's standard input and output. Typed input is kept as lines
// (completed lines first, the line being typed last). A console is put into raw mode for the time
// the terminal lives, so keys arrive one by one and are echoed here; a pipe or file is read as it
// comes. Input is read when the descriptor is readable, so an idle program costs no processor time.
// The terminal makes the program's I/O server, hands it the argument vector and ends the event loop
// when the server reports the program's exit.
class TextTargetIOServerTerminal : public QObject, public TargetIOServerTerminalInterface
{
    Q_OBJECT

public:
    // arguments: the served program's argument vector (its first entry the program name).
    explicit TextTargetIOServerTerminal(const QStringList &arguments, int inputFd = 0, std::FILE *out = stdout);
    ~TextTargetIOServerTerminal() override;

    const QStringList &arguments() const { return m_arguments; }
    bool isInteractive() const { return m_interactive; }
    // The served program's I/O server, owned by the terminal.
    TargetIOServer *server() const { return m_server.get(); }

    // Writes the program's output as 8-bit text, flushed.
    void writeText(const QString &text);
    // The oldest completed line (empty, never null, for an empty line); null when none is complete.
    QString readLine();
    int lineCount() const { return int(m_lines.size()) - 1; }
    // The next typed character, the partly typed line's included; a newline ends a completed line;
    // 0 when nothing is typed.
    QChar readChar();
    bool hasInput() const { return m_lines.size() > 1 || !m_lines.first().isEmpty(); }
    // True once a pipe or file input has ended, or Ctrl-D was typed on a console: nothing more
    // will be typed.
    bool atEndOfInput() const { return m_atEnd; }
    // Sleeps until the input has something to read, wakeFd (when not -1) is readable or timeoutMs
    // have passed, then takes what the input holds. Returns at once once the input has ended.
    void waitForInput(int timeoutMs, int wakeFd = -1);

    // The same, as the I/O server asks.
    void outputText(const QString &text) override { writeText(text); }
    void readLine(QString &text) override { text = readLine(); }
    int lineAvailable() override { return lineCount(); }
    void readChar(QChar &c) override { c = readChar(); }
    bool inputAvailable() override { return hasInput(); }
    bool inputEnded() override { return atEndOfInput(); }

    void handleChar(int code);
    void addInput(const QString &text);

signals:
    // The program's output could not be written (the reader of a pipe has gone).
    void outputClosed();

public slots:
    // Reads what the input holds now.
    void poll();
    // The served program exited: keeps its code and ends the event loop (no exception crosses it).
    void exitOccured(int code);

public:
    // The served program's exit code once it has exited.
    std::optional<int> exitCode() const { return m_exitCode; }

private:
    QStringList m_arguments;
    QStringList m_lines{QString("")};
    int m_fd;
    std::FILE *m_out;
    bool m_interactive;
    bool m_rawMode = false;
    bool m_atEnd = false;
    bool m_outputClosed = false;
    termios m_savedMode{};
    // 0 outside an escape sequence; 1 after ESC; 2 inside "ESC [" or "ESC O" until its final byte.
    int m_escape = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<TargetIOServer> m_server;
    std::optional<int> m_exitCode;
};
