#include "ui/options/NewProjectHost.h"

#include "project/ProjectSystem.h"

namespace {

NewProjectHost defaultNewProjectHost;
NewProjectHost *installedNewProjectHost = nullptr;

} // namespace

NewProjectHost::~NewProjectHost() = default;

bool NewProjectHost::queryCloseSolution(const QString &)
{
    if (theProjectSystem)
        theProjectSystem->closeSolution();
    return true;
}

void NewProjectHost::setCurrentProject(const QString &) {}

void NewProjectHost::refreshStatusDisplay() {}

void NewProjectHost::showNewSolution(ProjectElement *) {}

void NewProjectHost::showNewElement(ProjectElement *) {}

void NewProjectHost::editFile(const QString &) {}

NewProjectHost *newProjectHost()
{
    return installedNewProjectHost ? installedNewProjectHost : &defaultNewProjectHost;
}

void setNewProjectHost(NewProjectHost *host)
{
    installedNewProjectHost = host;
}
