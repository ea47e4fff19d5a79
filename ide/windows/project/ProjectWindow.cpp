#include "ide/windows/project/ProjectWindow.h"

#include "ide/actions/Actions.h"
#include "ui/widgets/VeskAction.h"
#include "ide/windows/sourcecontrol/SourceCodeControlProviderList.h"
#include "plugins/SourceCodeControlSystemProviderInterface.h"

#include <QAction>
#include "project/ProjectElement.h"

#include <utility>

ProjectWindow *theProjectWindow = nullptr;

namespace {
// Attributes of "SourceCodeControlLogin" in their stored order.
std::pair<const char *, QString ProjectWindow::Login::*> const loginAttributes[] = {
    {"provider", &ProjectWindow::Login::provider},   {"database", &ProjectWindow::Login::database},
    {"user", &ProjectWindow::Login::user},           {"password", &ProjectWindow::Login::password},
    {"localRoot", &ProjectWindow::Login::localRoot}, {"repositoryRoot", &ProjectWindow::Login::repositoryRoot},
};
}

ProjectWindow::ProjectWindow(QWidget *parent) : QWidget(parent)
{
}

ProjectWindow::~ProjectWindow()
{
    if (theProjectWindow == this)
        theProjectWindow = nullptr;
    if (projectWindow() == this)
        setProjectWindow(nullptr);
}

void ProjectWindow::beginBuild(ProjectElement *) {}
void ProjectWindow::endBuild(ProjectElement *) {}

void ProjectWindow::setOutputFiles(ProjectElement *element, const QStringList &files)
{
    m_outputFiles.insert(element, files);
}

void ProjectWindow::clearBuildResults(ProjectElement *element)
{
    if (!element) {
        m_outputFiles.clear();
        return;
    }
    for (auto it = m_outputFiles.begin(); it != m_outputFiles.end();) {
        bool below = false;
        for (ProjectElement *e = it.key(); e && !below; e = e->parent())
            below = e == element;
        it = below ? m_outputFiles.erase(it) : std::next(it);
    }
}

void ProjectWindow::save(QDomDocument &document, QDomElement &element)
{
    if (!m_sourceCodeControlOpen)
        return;
    QDomElement e = document.createElement(QStringLiteral("SourceCodeControlLogin"));
    for (const auto &[name, field] : loginAttributes)
        e.setAttribute(QString::fromLatin1(name), m_login.*field);
    element.appendChild(e);
}

void ProjectWindow::load(QDomDocument &, QDomElement &element)
{
    const QDomElement e = element.firstChildElement(QStringLiteral("SourceCodeControlLogin"));
    if (e.isNull())
        return;
    for (const auto &[name, field] : loginAttributes) {
        const QString attribute = QString::fromLatin1(name);
        if (e.hasAttribute(attribute))
            m_login.*field = e.attribute(attribute);
    }
}

void ProjectWindow::closeSourceCodeControlSystem()
{
    if (m_sourceCodeControlOpen && sourceCodeControlProvider)
        sourceCodeControlProvider->logout();
    m_sourceCodeControlOpen = false;
    updateSourceCodeControlActions();
}

void ProjectWindow::updateSourceCodeControlActions()
{
    if (!actionTable)
        return;
    const bool provider = sourceCodeControlProvider != nullptr;
    const bool connected = provider && m_sourceCodeControlOpen;
    const auto enable = [](QAction *action, bool on) {
        if (action)
            action->setEnabled(on);
    };
    enable(actionTable->SourceControlConnect, provider);
    enable(actionTable->SourceControlOpenSolution, provider);
    enable(actionTable->SourceControlDisconnect, connected);
    enable(actionTable->SourceControlShowExplorer, connected);
    const QList<QAction *> itemCommands = {
        actionTable->SourceControlRefreshStatus, actionTable->SourceControlShowStatus,
        actionTable->SourceControlAddToSourceControl, actionTable->SourceControlGetLatest,
        actionTable->SourceControlCheckOut, actionTable->SourceControlCheckIn,
        actionTable->SourceControlUndoCheckOut, actionTable->SourceControlAddToSourceControlRecursive,
        actionTable->SourceControlGetLatestRecursive, actionTable->SourceControlCheckOutRecursive,
        actionTable->SourceControlCheckInRecursive, actionTable->SourceControlUndoCheckOutRecursive,
        actionTable->SourceControlShowDiffs, actionTable->SourceControlMerge,
        actionTable->SourceControlShowHistory
    };
    for (QAction *action : itemCommands)
        enable(action, false);
}
