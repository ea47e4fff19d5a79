#pragma once

#include <QChar>
#include <QString>

// The console of the program under debug: the IDE's debug I/O terminal window, a console terminal in
// the command-line loader, a recording double in tests.
class TargetIOServerTerminalInterface
{
public:
    virtual ~TargetIOServerTerminalInterface() = default;
    // Shows output of the target program.
    virtual void outputText(const QString &text) = 0;
    // Takes the oldest complete typed line; a null text when there is none, an empty (non-null) text
    // for an empty line.
    virtual void readLine(QString &text) = 0;
    // Complete typed lines waiting.
    virtual int lineAvailable() = 0;
    // Takes the next typed character, the newline ending a complete line included; 0 when nothing is
    // typed.
    virtual void readChar(QChar &c) = 0;
    // True when a complete line or any typed character is waiting.
    virtual bool inputAvailable() = 0;
    // True once nothing more will be typed (piped input has ended): a request that finds no input
    // then reads end of file instead of waiting. What is still waiting is read first, the partly
    // typed last line as a line of its own.
    virtual bool inputEnded() { return false; }
};
