#include "ui/options/NewProjectHost.h"

#include "project/ProjectSystem.h"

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

NewProjectHost &NewProjectHost::standard()
{
    static NewProjectHost defaults;
    return defaults;
}
