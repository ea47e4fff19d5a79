#pragma once

#include <QString>

class ProjectElement;

// What the new-project dialog and its wizard ask of the main window and the project window. The
// defaults close the project system's solution without a question and show nothing; the main window
// hands its own to the dialog it makes.
class NewProjectHost
{
public:
    virtual ~NewProjectHost();

    // True when the current solution, if any, has been closed.
    virtual bool queryCloseSolution(const QString &caption);
    virtual void setCurrentProject(const QString &solutionPath);
    virtual void refreshStatusDisplay();
    virtual void showNewSolution(ProjectElement *solution);
    virtual void showNewElement(ProjectElement *element);
    // Opens a file the wizard made, for editing, and remembers it among the recent files.
    virtual void editFile(const QString &path);

    // The defaults, for a dialog made without a host.
    static NewProjectHost &standard();
};
