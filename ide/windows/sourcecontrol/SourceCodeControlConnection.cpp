#include "ide/windows/sourcecontrol/SourceCodeControlConnection.h"

#include "plugins/SourceCodeControlSystemProviderInterface.h"

#include <QDir>
#include <QFileInfo>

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

void SourceCodeControlConnection::followProvider()
{
    const QString name = m_hooks.providerName ? m_hooks.providerName() : QString();
    if (name == m_providerName)
        return;
    m_providerName = name;
    m_database.clear();
    m_offered.clear();
    m_localRoot.clear();
    m_repositoryRoot.clear();
    m_rootsSolution.clear();
}

bool SourceCodeControlConnection::login() { return login(false); }

// The database offered first: the working copy's when the roots were just found from one (its
// provider lists it first), else the one last logged in with while the provider still offers what
// it offered then, else the provider's own first.
bool SourceCodeControlConnection::login(bool workingCopyFound)
{
    followProvider();
    if (!m_provider || !m_hooks.askLogin)
        return false;
    QStringList databases;
    m_provider->getDatabases(databases);
    QString shown = m_database;
    if (workingCopyFound && !databases.isEmpty())
        shown = databases.first();
    else if (databases != m_offered)
        shown.clear();
    SourceCodeControlLogin entered{m_user, m_password, shown};
    for (;;) {
        const std::optional<SourceCodeControlLogin> answer = m_hooks.askLogin(entered, databases);
        if (!answer)
            return false;
        entered = *answer;
        if (m_provider->login(entered.user, entered.password, entered.database)) {
            m_user = entered.user;
            m_password = entered.password;
            m_database = entered.database;
            m_offered = databases;
            return true;
        }
        showProviderError();
    }
}

void SourceCodeControlConnection::open(const QString &solutionFolder)
{
    followProvider();
    // Roots found or chosen for another solution do not serve this one.
    if (m_rootsSolution != solutionFolder) {
        m_localRoot.clear();
        m_repositoryRoot.clear();
    }
    // The working copy is read first, so that the login offers its repository.
    bool found = false;
    if ((m_localRoot.isEmpty() || m_repositoryRoot.isEmpty()) && !solutionFolder.isEmpty() && m_provider) {
        m_localRoot = solutionFolder;
        found = m_provider->findRootMappings(components(m_localRoot));
        if (found) {
            QStringList local, repository;
            m_provider->getRootMappings(local, repository);
            m_localRoot = QLatin1Char('/') + local.join(QLatin1Char('/'));
            m_repositoryRoot = repository.join(QLatin1Char('/'));
        }
    }
    if (!login(found)) {
        m_open = false;
        refresh();
        return;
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
    m_rootsSolution = solutionFolder;
    setRoots(roots->first, roots->second);
    refresh();
}

bool SourceCodeControlConnection::setRoots(const QString &localRoot, const QString &repositoryRoot)
{
    if (!m_provider)
        return false;
    m_localRoot = localRoot;
    m_repositoryRoot = repositoryRoot;
    const QString chosen = QDir::cleanPath(localRoot);
    if (!m_chosenRoots.contains(chosen))
        m_chosenRoots << chosen;
    if (!m_provider->setRootMappings(components(m_localRoot), components(m_repositoryRoot))) {
        showProviderError();
        return false;
    }
    m_open = true;
    return true;
}

bool SourceCodeControlConnection::chosenInThisRun(const QString &localRoot) const
{
    return m_chosenRoots.contains(QDir::cleanPath(localRoot));
}

// Mapping a folder that already is a working copy of the repository root fetches nothing.
bool SourceCodeControlConnection::isWorkingCopyOf(const QString &localRoot, const QString &repositoryRoot)
{
    if (!m_provider || !m_provider->findRootMappings(components(localRoot)))
        return false;
    QStringList local, repository;
    m_provider->getRootMappings(local, repository);
    return local == components(localRoot) && repository == components(repositoryRoot);
}

bool SourceCodeControlConnection::fetchMissingFile(const QString &path)
{
    if (!m_open || !m_provider)
        return false;
    QStringList local, repository;
    if (!m_provider->getRootMappings(local, repository))
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList relative;
    if (!pathBelowRoot(local, components(absolute), relative) || relative.isEmpty())
        return false;
    return m_provider->getLatest(relative, false) && QFileInfo::exists(absolute);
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
    followProvider();
    const QDomElement login = element.firstChildElement(QLatin1String(SourceCodeControlLoginElement));
    if (login.isNull())
        return;
    // Another provider's database means nothing to this one; the user and the roots still serve.
    const bool sameProvider = login.attribute(QStringLiteral("provider"), QString()) == providerName && !providerName.isEmpty();
    const QString database = sameProvider ? attribute(login, "database", m_database) : m_database;
    const QString user = attribute(login, "user", m_user);
    // No password is stored (one from an earlier version is not read): the one typed for this user
    // and database in this run serves, else the empty one.
    if (user != m_user || database != m_database)
        m_password.clear();
    const QString previousDatabase = m_database;
    m_user = user;
    m_database = database;
    m_localRoot = attribute(login, "localRoot", m_localRoot);
    m_repositoryRoot = attribute(login, "repositoryRoot", m_repositoryRoot);
    m_rootsSolution = solutionFolder;
    const bool complete = !m_user.isEmpty() && !m_database.isEmpty() && !m_localRoot.isEmpty() && !m_repositoryRoot.isEmpty();
    if (complete && !chosenInThisRun(m_localRoot) && !isWorkingCopyOf(m_localRoot, m_repositoryRoot) &&
        !(m_hooks.confirmSessionLogin && m_hooks.confirmSessionLogin(m_database, m_localRoot, m_repositoryRoot))) {
        // declined: neither the folder nor the repository is used; a later Connect starts afresh
        m_database = previousDatabase;
        m_localRoot.clear();
        m_repositoryRoot.clear();
        refresh();
        return;
    }
    if (sameProvider && login.hasAttribute(QStringLiteral("database"))) {
        // the session's database is the one the dialog offers
        m_offered.clear();
        m_provider->getDatabases(m_offered);
    }
    if (!complete || !m_provider->login(m_user, m_password, m_database)) {
        open(solutionFolder);
        return;
    }
    setRoots(m_localRoot, m_repositoryRoot);
    refresh();
}
