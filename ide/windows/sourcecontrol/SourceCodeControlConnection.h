#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SourceCodeControlSystemProviderInterface;

// What the login dialog gives back.
struct SourceCodeControlLogin
{
    QString user;
    QString password;
    QString database;
};

// A row's source-control state as the project tree shows it.
enum class SourceCodeControlFileState { Unknown, None, NotControlled, Controlled };

struct SourceCodeControlFileStatus
{
    SourceCodeControlFileState state = SourceCodeControlFileState::Unknown;
    QStringList relativePathComponents;
    QString repositoryPath;
    QString statusText;
    QString providerStatus, localRevision, remoteRevision;
    bool checkedOut = false, different = false, oldVersion = false;
};

// The project window's connection to the loaded provider: login, root mappings, a file's status
// and the session element, without any window. The dialogs are reached through the hooks; a
// provider failure goes to showError with the provider's title and text. The password lives in
// memory only: the session records who logged in where, and a password is asked when one is needed.
class SourceCodeControlConnection
{
public:
    struct Hooks
    {
        // The login dialog, filled with the last user, password and database and the provider's
        // databases; nothing when cancelled.
        std::function<std::optional<SourceCodeControlLogin>(const SourceCodeControlLogin &, const QStringList &)> askLogin;
        // The root-mappings dialog: local and repository root, "/" between components.
        std::function<std::optional<std::pair<QString, QString>>(const QString &, const QString &)> askRoots;
        std::function<void(const QString &title, const QString &text)> showError;
        // The question before a session's login that maps a folder the user did not choose in
        // this run: database, local and repository root; true to connect with it.
        std::function<bool(const QString &, const QString &, const QString &)> confirmSessionLogin;
        // The rows are asked again (the tree's states reset, the provider's cache cleared).
        std::function<void()> refresh;
        // The loaded provider's name: another provider's database and roots do not serve.
        std::function<QString()> providerName;
    };

    SourceCodeControlConnection(SourceCodeControlSystemProviderInterface *&provider, Hooks hooks);

    bool isOpen() const { return m_open; }
    QString user() const { return m_user; }
    QString database() const { return m_database; }
    QString localRoot() const { return m_localRoot; }
    QString repositoryRoot() const { return m_repositoryRoot; }

    // Login and root mappings; solutionFolder is the absolute folder of the solution file, empty
    // when none is loaded.
    void open(const QString &solutionFolder);
    void close();
    bool login();
    // Maps the two roots ("/" between components) without asking, as the user chose them; false,
    // reported, when the provider refuses them.
    bool setRoots(const QString &localRoot, const QString &repositoryRoot);
    // The roots serve the solution in that folder: another solution's connection finds its own.
    void setRootsSolution(const QString &solutionFolder) { m_rootsSolution = solutionFolder; }
    void refresh();

    // A file missing locally that lies below the local root, fetched from the repository while
    // connected; true when it is there now.
    bool fetchMissingFile(const QString &path);

    // The status of the file at an absolute path; None when it lies outside the local root.
    SourceCodeControlFileStatus fileStatus(const QString &absolutePath);

    // The "SourceCodeControlLogin" element, while open; never a password.
    void saveSession(QDomDocument &document, QDomElement &element, const QString &providerName) const;
    // The session's login connects at once when it is complete and the provider takes it without
    // a password (or with the one typed for it in this run); otherwise the dialogs come, filled
    // with it. Another provider's login gives its user and roots, not its database. A local root
    // that the user did not choose in this run and that is not already a working copy of the
    // repository root is asked about first: the file may come from anyone.
    void loadSession(const QDomElement &element, const QString &providerName, const QString &solutionFolder);

private:
    void showProviderError();
    bool login(bool workingCopyFound);
    void followProvider();
    bool chosenInThisRun(const QString &localRoot) const;
    bool isWorkingCopyOf(const QString &localRoot, const QString &repositoryRoot);

    SourceCodeControlSystemProviderInterface *&m_provider;
    Hooks m_hooks;
    bool m_open = false;
    QString m_user, m_password, m_database, m_localRoot, m_repositoryRoot;
    // What the provider offered at the last login: a changed offer (another provider, a new
    // setting) makes the database typed then no longer the one to offer first.
    QStringList m_offered;
    // The provider the database and the roots belong to, and the solution folder the roots were
    // found or chosen for.
    QString m_providerName;
    QString m_rootsSolution;
    // The local roots the user confirmed in this run.
    QStringList m_chosenRoots;
};

// The components of a path below the root's, compared without regard to letter case.
bool pathBelowRoot(const QStringList &rootComponents, const QStringList &pathComponents, QStringList &rest);

inline constexpr char SourceCodeControlLoginElement[] = "SourceCodeControlLogin";
