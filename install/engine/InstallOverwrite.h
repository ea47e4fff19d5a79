#pragma once

#include <QDateTime>
#include <QString>

class Path;

// The questions asked before an existing file is written. "To all" answers hold for the rest of the
// process. Each may throw InstallUserCancelException.
bool confirmOverwrite(const QDateTime &sourceTime, qint64 sourceSize, const QString &destination);
bool confirmReplaceExisting(const QDateTime &sourceTime, qint64 sourceSize, const QString &destination);
bool confirmWriteReadOnly(const QString &destination);

// Back to asking (tests run several installations in one process).
void resetOverwriteAnswers();
