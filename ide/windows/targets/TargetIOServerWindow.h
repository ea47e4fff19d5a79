#pragma once

#include "target/TargetIOServerTerminalInterface.h"
#include "ui/controls/TextLogWidget.h"

#include <QStringList>
#include <QWidget>

// The console of the program under debug: shows what it writes, echoes what the user types and
// keeps the typed lines until the program reads them.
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

public slots:
    void clear() override;

protected:
    void userInput(const QString &text) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The last entry is the line being typed; the ones before it are complete lines.
    QStringList m_queue{QString()};
    QString m_output;
};

// The dock window "Debug I/O Terminal" around the terminal.
class TargetIOServerWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TargetIOServerWindow(QWidget *parent = nullptr);
    TargetIOServerTerminal *terminal() const { return m_terminal; }

public slots:
    void clear();

private:
    TargetIOServerTerminal *m_terminal;
};
