#include "ide/mainwindow/VeskWindowSolution.h"

#include "foundation/HException.h"
#include "foundation/Path.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "project/SolutionErrors.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QFileInfo>

namespace {

void reportLoadFailure(QWidget *window, const QString &text)
{
    askWindowQuestion(window, WindowQuestion::Critical, QStringLiteral("Project load failed"), text,
                      VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}

} // namespace

ProjectElement *SolutionWindow::addExistingFile(ProjectElement *target, const QString &path)
{
    return theProjectSystem && target ? theProjectSystem->addFile(target, path, false) : nullptr;
}

ProjectElement *ProjectSystemSolutionWindow::addExistingFile(ProjectElement *target, const QString &path)
{
    ProjectElement *project = target ? target->findProject() : nullptr;
    if (project && theProjectSystem && theProjectSystem->containsFile(project, Path(path))
        && askWindowQuestion(m_window, WindowQuestion::Warning, QStringLiteral("File already in project"),
                             QStringLiteral("The file ") + path + QStringLiteral(" is already in the project - continue"),
                             VeskMessageBox::Yes, VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape)
               != VeskMessageBox::Yes)
        return nullptr;
    return SolutionWindow::addExistingFile(target, path);
}

QString sessionFileNameFor(const QString &solutionFile)
{
    const QFileInfo info(solutionFile);
    QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return info.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".vzs");
}

bool ProjectSystemSolutionWindow::loadSolution(const QString &path)
{
    if (!theProjectSystem) {
        reportLoadFailure(m_window, path);
        return false;
    }
    try {
        theProjectSystem->openSolution(path);
    } catch (const SolutionLoadError &e) {
        theProjectSystem->closeSolution();
        reportLoadFailure(m_window, e.kind == 1 ? QStringLiteral("bad XML file - ") + e.message() : e.message());
        return false;
    } catch (const HException &e) {
        theProjectSystem->closeSolution();
        reportLoadFailure(m_window, QString::fromStdString(e.message()));
        return false;
    }
    m_activeProject.clear();
    setActiveProject();
    return true;
}

void ProjectSystemSolutionWindow::closeSolution()
{
    m_activeProject.clear();
    if (theProjectSystem)
        theProjectSystem->closeSolution();
}

bool ProjectSystemSolutionWindow::saveSolution()
{
    if (!theProjectSystem)
        return false;
    try {
        theProjectSystem->saveSolution();
        return true;
    } catch (const SolutionSaveError &) {
        askWindowQuestion(m_window, WindowQuestion::Critical, QStringLiteral("Save Solution"),
                          QStringLiteral("Cannot write ") + theProjectSystem->solutionFilePath(),
                          VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
    } catch (const HException &e) {
        askWindowQuestion(m_window, WindowQuestion::Critical, QStringLiteral("Save Solution"),
                          QString::fromStdString(e.message()),
                          VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
    }
    return false;
}

void ProjectSystemSolutionWindow::setActiveProject(const QString &name)
{
    if (theProjectSystem && theProjectSystem->projectNames().contains(name))
        m_activeProject = name;
}

ProjectElement *ProjectSystemSolutionWindow::activeProject() const
{
    if (!theProjectSystem || !theProjectSystem->hasSolution() || m_activeProject.isEmpty())
        return nullptr;
    return theProjectSystem->findProjectByName(theProjectSystem->root(), m_activeProject);
}

void ProjectSystemSolutionWindow::setActiveProject()
{
    if (m_activeProject.isEmpty() && theProjectSystem && !theProjectSystem->projectNames().isEmpty())
        m_activeProject = theProjectSystem->projectNames().first();
}
