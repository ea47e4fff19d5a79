#include "ide/windows/sourcecontrol/SourceCodeControlConnection.h"

#include "plugins/SourceCodeControlSystemProviderInterface.h"

namespace {

QStringList components(const QString &path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

QString attribute(const QDomElement &element, const char *name, const QString &otherwise)
{
    return element.hasAttribute(QLatin1String(name)) ? element.attribute(QLatin1String(name)) : otherwise;
}

} // namespace

bool pathBelowRoot(const QStringList &rootComponents, const QStringList &pathComponents, QStringList &rest)
{
    if (rootComponents.size() > pathComponents.size())
        return false;
    for (qsizetype i = 0; i < rootComponents.size(); ++i) {
        if (rootComponents.at(i).compare(pathComponents.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    rest = pathComponents.mid(rootComponents.size());
    return true;
}

SourceCodeControlConnection::SourceCodeControlConnection(SourceCodeControlSystemProviderInterface *&provider, Hooks hooks)
    : m_provider(provider), m_hooks(std::move(hooks))
{
}

void SourceCodeControlConnection::showProviderError()
{
    QString title;
    const QString text = m_provider->getLastError(title);
    if (m_hooks.showError)
        m_hooks.showError(title, text);
}

void SourceCodeControlConnection::refresh()
{
    if (m_provider)
        m_provider->clearStatusCache();
    if (m_hooks.refresh)
        m_hooks.refresh();
}

bool SourceCodeControlConnection::login()
{
    if (!m_provider || !m_hooks.askLogin)
        return false;
    QStringList databases;
    m_provider->getDatabases(databases);
    SourceCodeControlLogin entered{m_user, m_password, m_database};
    for (;;) {
        const std::optional<SourceCodeControlLogin> answer = m_hooks.askLogin(entered, databases);
        if (!answer)
            return false;
        entered = *answer;
        if (m_provider->login(entered.user, entered.password, entered.database)) {
            m_user = entered.user;
            m_password = entered.password;
            m_database = entered.database;
            return true;
        }
        showProviderError();
    }
}

void SourceCodeControlConnection::open(const QString &solutionFolder)
{
    if (!login()) {
        m_open = false;
        refresh();
        return;
    }
    if ((m_localRoot.isEmpty() || m_repositoryRoot.isEmpty()) && !solutionFolder.isEmpty()) {
        m_localRoot = solutionFolder;
        if (m_provider->findRootMappings(components(m_localRoot))) {
            QStringList local, repository;
            m_provider->getRootMappings(local, repository);
            m_localRoot = QLatin1Char('/') + local.join(QLatin1Char('/'));
            m_repositoryRoot = repository.join(QLatin1Char('/'));
        }
    }
    const auto roots = m_hooks.askRoots ? m_hooks.askRoots(m_localRoot, m_repositoryRoot) : std::nullopt;
    if (!roots) {
        if (m_open) {
            m_provider->logout();
            m_open = false;
        }
        refresh();
        return;
    }
    setRoots(roots->first, roots->second);
    refresh();
}

bool SourceCodeControlConnection::setRoots(const QString &localRoot, const QString &repositoryRoot)
{
    if (!m_provider)
        return false;
    m_localRoot = localRoot;
    m_repositoryRoot = repositoryRoot;
    if (!m_provider->setRootMappings(components(m_localRoot), components(m_repositoryRoot))) {
        showProviderError();
        return false;
    }
    m_open = true;
    return true;
}

void SourceCodeControlConnection::close()
{
    if (!m_open)
        return;
    if (m_provider)
        m_provider->logout();
    m_open = false;
    refresh();
}

SourceCodeControlFileStatus SourceCodeControlConnection::fileStatus(const QString &absolutePath)
{
    SourceCodeControlFileStatus status;
    if (!m_open || !m_provider)
        return status;
    QStringList local, repository;
    m_provider->getRootMappings(local, repository);
    if (!pathBelowRoot(local, components(absolutePath), status.relativePathComponents) ||
        status.relativePathComponents.isEmpty()) {
        status.state = SourceCodeControlFileState::None;
        status.relativePathComponents.clear();
        return status;
    }
    status.repositoryPath = repository.join(QLatin1Char('/')) + QLatin1Char('/') +
                            status.relativePathComponents.join(QLatin1Char('/'));
    bool controlled = false;
    m_provider->getStatus(status.relativePathComponents, controlled, status.checkedOut, status.different,
                          status.oldVersion, status.providerStatus, status.localRevision, status.remoteRevision);
    if (!controlled) {
        status.state = SourceCodeControlFileState::NotControlled;
        status.statusText = QStringLiteral("Not Controlled");
        return status;
    }
    status.state = SourceCodeControlFileState::Controlled;
    status.statusText = status.checkedOut && status.oldVersion ? QStringLiteral("Checked Out and Old")
                        : status.checkedOut                    ? QStringLiteral("Checked Out")
                        : status.oldVersion                    ? QStringLiteral("Old")
                                                               : QStringLiteral("Controlled");
    return status;
}

void SourceCodeControlConnection::saveSession(QDomDocument &document, QDomElement &element, const QString &providerName) const
{
    if (!m_open)
        return;
    QDomElement login = document.createElement(QLatin1String(SourceCodeControlLoginElement));
    login.setAttribute(QStringLiteral("provider"), providerName);
    login.setAttribute(QStringLiteral("database"), m_database);
    login.setAttribute(QStringLiteral("user"), m_user);
    login.setAttribute(QStringLiteral("localRoot"), m_localRoot);
    login.setAttribute(QStringLiteral("repositoryRoot"), m_repositoryRoot);
    element.appendChild(login);
}

void SourceCodeControlConnection::loadSession(const QDomElement &element, const QString &providerName,
                                              const QString &solutionFolder)
{
    if (!m_provider)
        return;
    const QDomElement login = element.firstChildElement(QLatin1String(SourceCodeControlLoginElement));
    if (login.isNull())
        return;
    // Another provider's database means nothing to this one; the user and the roots still serve.
    const QString database = login.attribute(QStringLiteral("provider"), QString()) == providerName && !providerName.isEmpty()
                                 ? attribute(login, "database", m_database)
                                 : m_database;
    const QString user = attribute(login, "user", m_user);
    // No password is stored (one from an earlier version is not read): the one typed for this user
    // and database in this run serves, else the empty one.
    if (user != m_user || database != m_database)
        m_password.clear();
    m_user = user;
    m_database = database;
    m_localRoot = attribute(login, "localRoot", m_localRoot);
    m_repositoryRoot = attribute(login, "repositoryRoot", m_repositoryRoot);
    if (m_user.isEmpty() || m_database.isEmpty() || m_localRoot.isEmpty() || m_repositoryRoot.isEmpty() ||
        !m_provider->login(m_user, m_password, m_database)) {
        open(solutionFolder);
        return;
    }
    setRoots(m_localRoot, m_repositoryRoot);
    refresh();
}
