#include "tools/common/ToolMessages.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray &program()
{
    static QByteArray word;
    return word;
}

void writeMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", program().constData(), text.toLocal8Bit().constData());
    std::fflush(stderr);
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

void prefixToolkitMessages(const char *programWord)
{
    program() = programWord ? programWord : "";
    qInstallMessageHandler(writeMessage);
}
