#pragma once

#include "ide/app/VeskCancelException.h"

#include <QString>
#include <QStringList>

class QWidget;

// What the main window needs of the project explorer over a solution's life. The explorer
// implements it; until one is installed the main window works on the project system directly.
class SolutionWindow
{
public:
    virtual ~SolutionWindow() = default;

    // Reads the solution and shows it; failures are reported here and answer false.
    virtual bool loadSolution(const QString &path) = 0;
    virtual void closeSolution() = 0;
    // False when the file could not be written (reported here).
    virtual bool saveSolution() = 0;
    // By name; the name of no project leaves the active one.
    virtual void setActiveProject(const QString &name) = 0;
    // The selected project, else the first.
    virtual void setActiveProject() = 0;
    // The active project, the element of the current item (the active project when there is no
    // tree) and the active configuration; the build and debug commands work on them.
    virtual class ProjectElement *activeProject() const { return nullptr; }
    virtual class ProjectElement *currentElement() const { return activeProject(); }
    virtual void setActiveConfiguration(const QString &) {}
    // Drops the build marks shown for the element.
    virtual void clearBuildResults(class ProjectElement *) {}
    // The file's row becomes current, when the tree shows it.
    virtual void showFile(const class Path &) {}
    // Adds an existing file to the project or folder with its row and undo step; null when the user
    // declined. The stand-in adds the element alone.
    virtual class ProjectElement *addExistingFile(class ProjectElement *target, const QString &path);
    // The local copy of a solution chosen in source control; false when cancelled or failed.
    virtual bool getSolutionFromSourceCodeControl(QString &localPath)
    {
        Q_UNUSED(localPath);
        return false;
    }
};

// The stand-in over the project system: loads, saves and closes the solution and keeps the active
// project's name; its messages go through the main window's questions.
class ProjectSystemSolutionWindow : public SolutionWindow
{
public:
    explicit ProjectSystemSolutionWindow(QWidget *window) : m_window(window) {}

    bool loadSolution(const QString &path) override;
    void closeSolution() override;
    bool saveSolution() override;
    void setActiveProject(const QString &name) override;
    void setActiveProject() override;
    class ProjectElement *addExistingFile(class ProjectElement *target, const QString &path) override;

    QString activeProjectName() const { return m_activeProject; }
    class ProjectElement *activeProject() const override;

private:
    QWidget *m_window;
    QString m_activeProject;
};

// The session file of a solution file: beside it, named as it up to its last "." and then ".vzs";
// the folder made absolute.
QString sessionFileNameFor(const QString &solutionFile);
