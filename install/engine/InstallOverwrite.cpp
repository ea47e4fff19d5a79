#include "install/engine/InstallOverwrite.h"

#include "install/engine/InstallCore.h"

#include "foundation/FileUtil.h"
#include "foundation/Path.h"

#include <QFileInfo>

namespace {

enum Answer { ask = 0, yesToAll = 1, noToAll = 2 };

Answer replaceAnswer = ask;
Answer readOnlyAnswer = ask;

QString betweenQuotes(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

void resetOverwriteAnswers()
{
    replaceAnswer = ask;
    readOnlyAnswer = ask;
}

bool confirmOverwrite(const QDateTime &sourceTime, qint64 sourceSize, const QString &destination)
{
    if (!QFileInfo::exists(destination))
        return true;
    if (!confirmReplaceExisting(sourceTime, sourceSize, destination))
        return false;
    if (!QFileInfo(destination).isWritable())
        return confirmWriteReadOnly(destination);
    return true;
}

bool confirmReplaceExisting(const QDateTime &sourceTime, qint64 sourceSize, const QString &destination)
{
    using namespace InstallButton;
    if (replaceAnswer == noToAll)
        return false;
    const QFileInfo info(destination);
    const QDateTime destinationTime = info.lastModified();
    if (destinationTime == sourceTime && info.size() == sourceSize)
        return false;
    if (replaceAnswer == yesToAll)
        return true;
    const QString name = info.fileName();
    const QString path = betweenQuotes(nativePath(destination));
    int answer;
    if (destinationTime == sourceTime)
        answer = askMessageAll(name + QStringLiteral(" already exists"),
                               QStringLiteral("Do you want to overwrite ") + path + QLatin1Char('?'), No);
    else if (sourceTime > destinationTime)
        answer = askMessageAll(QStringLiteral("Older version of ") + name + QStringLiteral(" already exists"),
                               QStringLiteral("Do you want to overwrite ") + path + QStringLiteral(" with newer file?"),
                               Yes);
    else
        answer = askMessageAll(QStringLiteral("Newer version of ") + name + QStringLiteral(" already exists"),
                               QStringLiteral("Do you want to overwrite ") + path + QStringLiteral(" with older file?"),
                               No);
    switch (answer) {
    case Cancel:
        throw InstallUserCancelException();
    case YesToAll:
        replaceAnswer = yesToAll;
        return true;
    case NoToAll:
        replaceAnswer = noToAll;
        return false;
    case Yes:
        return true;
    default:
        return false;
    }
}

bool confirmWriteReadOnly(const QString &destination)
{
    using namespace InstallButton;
    if (readOnlyAnswer == noToAll)
        return false;
    const QString name = QFileInfo(destination).fileName();
    const QString path = nativePath(destination);
    if (readOnlyAnswer == ask) {
        switch (askMessageAll(name + QStringLiteral(" is a read only file"),
                              QStringLiteral("Do you want to overwrite read only file ") + betweenQuotes(path)
                                  + QLatin1Char('?'),
                              No)) {
        case YesToAll:
            readOnlyAnswer = yesToAll;
            break;
        case No:
            return false;
        case NoToAll:
            readOnlyAnswer = noToAll;
            return false;
        case Cancel:
            throw InstallUserCancelException();
        default:
            break;
        }
    }
    for (;;) {
        if (setFileWritable(destination, true) && QFileInfo(destination).isWritable())
            return true;
        switch (askMessage(QStringLiteral("Cannot make ") + name + QStringLiteral(" writable"),
                           QStringLiteral("Do you want to skip over installation of ") + path + QLatin1Char('?'),
                           Yes | No | Cancel, Yes)) {
        case Yes:
            return false;
        case Cancel:
            throw InstallUserCancelException();
        default:
            break;
        }
    }
}
