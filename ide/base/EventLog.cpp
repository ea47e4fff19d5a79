/*
 * Appends one UTF-8 line per call, opening and closing the file each time; the path is read once
 * per process.
 */
#include "ide/base/EventLog.h"

#include <QFile>

void logIdeEvent(const QString &line)
{
    static const QString file = qEnvironmentVariable("KESTRUN_EVENT_LOG");
    if (file.isEmpty())
        return;
    QFile log(file);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line.toUtf8() + '\n');
}
