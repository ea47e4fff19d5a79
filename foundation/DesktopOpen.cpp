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
    return QProcess::startDetached(QStringLiteral("xdg-open"), {u.toString(QUrl::FullyEncoded)});
}

QString mailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    // The address keeps "@" and "," (several recipients) readable; everything reserved is encoded.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@,")) +
           QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)) +
           QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

bool sendMail(const QString &address, const QString &subject, const QString &body)
{
    return openUrl(mailtoUrl(address, subject, body));
}
