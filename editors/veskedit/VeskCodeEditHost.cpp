/*
 * Gives the editors a host to call whether or not one was installed: veskCodeEditHost() returns
 * the installed host or else defaultHost, so callers need no null test. The default methods mostly
 * do nothing or report that nothing was found or done, while action() does look up the name
 * through namedAction. A subclass overrides the services it can offer.
 */
#include "editors/veskedit/VeskCodeEditHost.h"

#include "ui/widgets/VeskAction.h"

#include <QAction>

namespace {

VeskCodeEditHost defaultHost;
VeskCodeEditHost *installedHost = nullptr;

} // namespace

VeskCodeEditHost::~VeskCodeEditHost() = default;

int VeskCodeEditHost::runState() const
{
    return Idle;
}

QAction *VeskCodeEditHost::action(const QString &name) const
{
    return namedAction(name);
}

bool VeskCodeEditHost::sourceControlCovers(const Path &, bool *supportsCheckOut) const
{
    // The result pointer is optional; when given, it is set even though the answer is false.
    if (supportsCheckOut)
        *supportsCheckOut = false;
    return false;
}

bool VeskCodeEditHost::isCheckedOut(const Path &) const
{
    // Without source control each file counts as checked out already, although checkOut itself
    // reports failure.
    return true;
}

bool VeskCodeEditHost::checkOut(const Path &)
{
    return false;
}

QString VeskCodeEditHost::findIncludeFile(const Path &, const QString &, bool) const
{
    return QString();
}

void VeskCodeEditHost::navigateTo(const Path &, int, int) {}

QWidget *VeskCodeEditHost::openFile(const Path &)
{
    return nullptr;
}

void VeskCodeEditHost::previewHtml(const QString &) {}

bool VeskCodeEditHost::showFindWindow(bool, const QString &)

{
    return false;
}

QList<int> VeskCodeEditHost::buildErrorLines(const Path &) const
{
    return {};
}

void VeskCodeEditHost::addWatch(const QString &, int, const QString &) {}
void VeskCodeEditHost::addNamedWatch(const QString &, const QString &) {}
void VeskCodeEditHost::removeWatch(const QString &, int, const QString &) {}
void VeskCodeEditHost::locateMemory(const QString &, const QString &) {}
void VeskCodeEditHost::locateDisassembly(const QString &) {}
void VeskCodeEditHost::goToDefinition(const Path &, int) {}
void VeskCodeEditHost::quickWatch(QWidget *, const QString &, int, const QString &) {}

bool VeskCodeEditHost::runScript(const QString &)
{
    return false;
}

void VeskCodeEditHost::focusWindow(QWidget *) {}

VeskCodeEditHost *veskCodeEditHost()
{
    return installedHost ? installedHost : &defaultHost;
}

void setVeskCodeEditHost(VeskCodeEditHost *host)
{
    // The host is not owned, and null brings defaultHost back.
    installedHost = host;
}
