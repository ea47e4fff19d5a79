#pragma once
// The target I/O terminal of the debugger tests: keeps what the program prints and has no input.

#include "target/TargetIOServerTerminalInterface.h"

#include <QString>

namespace debuggertest {

class RecordingTerminal : public TargetIOServerTerminalInterface
{
public:
    void outputText(const QString &text) override { output += text; }
    void readLine(QString &text) override { text = QString(); }
    int lineAvailable() override { return 0; }
    void readChar(QChar &c) override { c = QChar(); }
    bool inputAvailable() override { return false; }
    QString output;
};

} // namespace debuggertest
