#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>

#include <termios.h>

class QSocketNotifier;

#include <optional>

// The console side of a served program's standard input and output. Typed input is kept as lines
// (completed lines first, the line being typed last). A console is put into raw mode for the time
// the terminal lives, so keys arrive one by one and are echoed here; a pipe or file is read as it
// comes. Input is read when the descriptor is readable, so an idle program costs no processor time.
class TextTargetIOServerTerminal : public QObject
{
    Q_OBJECT

public:
    // arguments: the served program's argument vector (its first entry the program name).
    explicit TextTargetIOServerTerminal(const QStringList &arguments, int inputFd = 0, std::FILE *out = stdout);
    ~TextTargetIOServerTerminal() override;

    const QStringList &arguments() const { return m_arguments; }
    bool isInteractive() const { return m_interactive; }

    // What the I/O server asks of its terminal.
    void writeText(const QString &text);
    QString readLine();
    int lineCount() const { return int(m_lines.size()) - 1; }
    QChar readChar();
    bool inputAvailable() const { return m_lines.size() > 1 || !m_lines.first().isEmpty(); }

    void handleChar(int code);
    void addInput(const QString &text);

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
    termios m_savedMode{};
    // 0 outside an escape sequence; 1 after ESC; 2 inside "ESC [" or "ESC O" until its final byte.
    int m_escape = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::optional<int> m_exitCode;
};
