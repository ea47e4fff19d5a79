#include "ide/windows/project/ProjectWindow.h"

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
