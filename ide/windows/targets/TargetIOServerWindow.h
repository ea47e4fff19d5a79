#pragma once

#include "target/TargetIOServerTerminalInterface.h"
#include "ui/controls/TextLogWidget.h"

#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QMenu;

// The console of the program under debug: shows what it writes, echoes what the user types and
// keeps the typed lines until the program reads them. What is typed and not yet read stays below
// the program's output.
class TargetIOServerTerminal : public TextLogWidget, public TargetIOServerTerminalInterface
{
    Q_OBJECT

public:
    explicit TargetIOServerTerminal(QWidget *parent = nullptr);

    void outputText(const QString &text) override;
    void readLine(QString &text) override;
    int lineAvailable() override;
    void readChar(QChar &c) override;
    bool inputAvailable() override;

    // Everything the program wrote since the last clear, for the windows and tests that read it.
    QString outputSoFar() const { return m_output; }
    // What the user typed, as the keyboard would give it.
    void type(const QString &text);
    // The typed lines and the line being typed, not yet read.
    QStringList queue() const { return m_queue; }

    // Waits on the event queue, without a time limit, until something is typed, the terminal is
    // cleared or stopWaiting() is called; true when input is there.
    bool waitForInput();
    bool isWaiting() const { return m_wait != nullptr; }

public slots:
    void clear() override;
    void stopWaiting();

protected:
    void userInput(const QString &text) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The length of the queue's echo at the end of the log.
    int pendingLength() const;
    void wake();

    // The last entry is the line being typed; the ones before it are complete lines.
    QStringList m_queue{QString()};
    QString m_output;
    bool m_showingOutput = false;
    QPointer<QEventLoop> m_wait;
};

// The dock window "Debug I/O Terminal" around the terminal.
class TargetIOServerWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TargetIOServerWindow(QWidget *parent = nullptr);
    TargetIOServerTerminal *terminal() const { return m_terminal; }
    // The terminal's own entries, without accelerators; the caller deletes it.
    QMenu *contextMenu();

public slots:
    void clear();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TargetIOServerTerminal *m_terminal;
};
