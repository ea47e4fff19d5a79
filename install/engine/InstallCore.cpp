#include "install/engine/InstallCore.h"

#include "install/engine/InstallMacros.h"

#include <QFileInfo>

namespace {

InstallHost defaultHost;
InstallHost *currentHost = nullptr;
InstallApplication *theApplication = nullptr;

} // namespace

InstallHost::~InstallHost() = default;

int InstallHost::askMessage(const QString &, const QString &, int buttons, int defaultButton)
{
    // With nobody to ask, retrying a removal would never end: the file is skipped instead.
    if (defaultButton == InstallButton::Retry && (buttons & InstallButton::Ignore))
        return InstallButton::Ignore;
    return defaultButton;
}

QString InstallHost::locateFile(const QString &)
{
    return QString();
}

void InstallHost::processEvents() {}

void setInstallHost(InstallHost *host)
{
    currentHost = host;
}

InstallHost &installHost()
{
    return currentHost ? *currentHost : defaultHost;
}

int askMessage(const QString &title, const QString &text, int buttons, int defaultButton)
{
    return installHost().askMessage(title, text, buttons, defaultButton);
}

int askMessageAll(const QString &title, const QString &text, int defaultButton)
{
    using namespace InstallButton;
    return askMessage(title, text, Yes | YesToAll | No | NoToAll | Cancel, defaultButton);
}

QString locateSourceFile(const QString &path)
{
    QString expanded = expandMacros(path);
    while (!QFileInfo::exists(expanded)) {
        const QString located = installHost().locateFile(path);
        if (located.isEmpty())
            throw InstallException(QStringLiteral("Cannot find file '") + QFileInfo(expanded).fileName()
                                   + QLatin1Char('\''));
        expanded = located;
    }
    return expanded;
}

InstallApplication::InstallApplication()
{
    theApplication = this;
}

InstallApplication::~InstallApplication()
{
    if (theApplication == this)
        theApplication = nullptr;
}

InstallApplication *InstallApplication::instance()
{
    return theApplication;
}

void InstallApplication::checkShutdown()
{
    if (theApplication && theApplication->m_shutdown)
        throw InstallShutdownException();
}

void InstallApplication::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

void InstallApplication::quit()
{
    m_shutdown = true;
}
