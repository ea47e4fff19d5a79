// The desktop's opener for links and mail, apart from the file helpers so that programs without a
// GUI do not load the GUI library for them.
#include "foundation/DesktopOpen.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

bool openUrl(const QString &url)
{
    const QUrl u(url);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(u);
    // Without a GUI application the desktop's opener is started directly (no shell).
    return QProcess::startDetached(QStringLiteral("xdg-open"), {u.toString()});
}

bool sendMail(const QString &address, const QString &subject, const QString &body)
{
    return openUrl(QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + subject +
                   QStringLiteral("&body=") + body);
}
