#include "ide/mainwindow/VeskWindowCodeEditHost.h"

#include "build/BuildSystem.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/windows/base/Pane.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"

#include <QFileInfo>

VeskWindowCodeEditHost::VeskWindowCodeEditHost(VeskWindow *window) : m_window(window)
{
    setVeskCodeEditHost(this);
}

VeskWindowCodeEditHost::~VeskWindowCodeEditHost()
{
    if (veskCodeEditHost() == this)
        setVeskCodeEditHost(nullptr);
}

int VeskWindowCodeEditHost::runState() const
{
    return m_window->runState();
}

QString VeskWindowCodeEditHost::findIncludeFile(const Path &document, const QString &name, bool) const
{
    // The include directories of the project that holds the document, in the configuration the
    // tool bar names.
    if (!theBuildSystem || !theProjectSystem || !theProjectSystem->hasSolution())
        return QString();
    ProjectElement *element = theProjectSystem->findElementByFile(theProjectSystem->root(), document);
    if (!element)
        return QString();
    const QString found = theBuildSystem->findIncludeFile(name, element, m_window->buildConfiguration());
    // A name the build system takes as it stands would depend on the program's current folder.
    return found == name && QFileInfo(name).isRelative() ? QString() : found;
}

void VeskWindowCodeEditHost::navigateTo(const Path &file, int line, int column)
{
    m_window->navigateToSourcePosition({file, line, column});
}

QWidget *VeskWindowCodeEditHost::openFile(const Path &file)
{
    return dynamic_cast<QWidget *>(m_window->openFile(file, true));
}

void VeskWindowCodeEditHost::previewHtml(const QString &html)
{
    m_window->previewText(html);
}

bool VeskWindowCodeEditHost::showFindWindow(bool replace, const QString &text)
{
    const QList<QObject *> windows = m_window->connectionPeers("FindWindow");
    auto *find = windows.isEmpty() ? nullptr : dynamic_cast<FindPane *>(windows.first());
    // Without the find window the editor's own dialog serves.
    if (!find)
        return false;
    m_window->focusWindow(qobject_cast<QWidget *>(windows.first()));
    if (replace)
        find->startReplace(text);
    else
        find->startFind(text);
    return true;
}

void VeskWindowCodeEditHost::locateDisassembly(const QString &address)
{
    m_window->locateDisassembly(address);
}

void VeskWindowCodeEditHost::goToDefinition(const Path &file, int line)
{
    const Path found = m_window->findDebugSourceFile(file);
    // Lines of debug information count from 1, the editor's from 0.
    if (!found.isEmpty())
        m_window->navigateToSourcePosition({found, qMax(line - 1, 0), 0});
}

void VeskWindowCodeEditHost::focusWindow(QWidget *window)
{
    m_window->focusWindow(window);
}
