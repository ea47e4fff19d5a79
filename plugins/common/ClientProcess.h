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

// Lines of bytes split at "\n" or "\r\n", without the breaks; a last line without a break counts.
QStringList clientLines(const QByteArray &bytes);

// Writes bytes to a file through a temporary beside it, so that a failed write leaves the old file.
bool writeFileAtomically(const QString &fileName, const QByteArray &bytes);
