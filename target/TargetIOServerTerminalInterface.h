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
};
