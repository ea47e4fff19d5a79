#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One run of a source-control client, started from an argument list (no shell), waited for to its
// end. Standard input is closed unless input is given.
struct ClientRun
{
    int exitCode = -1; // -1: the client could not be started or crashed
    QByteArray output; // standard output as the client wrote it
    QStringList outputLines;
    QStringList errorLines;
};

struct ClientOptions
{
    QString workingFolder; // empty: the caller's current folder
    QByteArray input;      // written to standard input, which is then closed
    QStringList environment; // "NAME=value" added to the caller's environment
    bool splitOutput = true; // false: outputLines stays empty (a caller that parses the bytes)
};

ClientRun runClient(const QStringList &arguments, const ClientOptions &options = {});

// The operands of a client run after "--", so that none is read as an option whatever it begins
// with; an empty operand names nothing and is left out, and without operands nothing is added.
void appendOperands(QStringList &arguments, const QStringList &operands);

// A URL or folder taken from outside (a setting, a login, a session) that begins with "-" is
// refused before any client runs: a client that ignored "--" would read it as an option.
inline bool looksLikeOption(const QString &operand) { return operand.startsWith(QLatin1Char('-')); }
QString refusedOperandText(const QString &operand);

// Lines of bytes split at "\n" or "\r\n", without the breaks; a last line without a break counts.
QStringList clientLines(const QByteArray &bytes);

// Writes bytes to a file through a temporary beside it, so that a failed write leaves the old file.
bool writeFileAtomically(const QString &fileName, const QByteArray &bytes);
