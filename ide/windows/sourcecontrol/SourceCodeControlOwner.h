#pragma once

#include "ide/windows/sourcecontrol/SourceCodeControlCompare.h"
#include "ide/windows/sourcecontrol/SourceCodeControlConnection.h"
#include "plugins/SourceCodeControlSystemProviderInterface.h"
#include "ui/settings/EnvironmentSettingsTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class EnvironmentPropertyValue;
class SourceCodeControlProviderList;
struct SourceCodeControlProviderEntry;

// The kind of a source-control operation on many files.
enum SourceCodeControlMultiOperation { Add = 0, CheckOut = 1, CheckIn = 2, UndoCheckOut = 3, GetLatest = 4, GetFromSourceControl = 5 };

// One file an operation may act on: the local file as the caller shows it, its state as last
// asked, and the caller's own handle on it (a row of its view).
struct SourceCodeControlFile
{
    QString path;
    SourceCodeControlFileStatus status;
    void *tag = nullptr;
    bool ticked = true; // false: the user left it out of the operation
};

// What the owner asks of the one who shows it: the connection's dialogs, the questions of the
// file operations and where their progress and the files' new states go.
class SourceCodeControlHost
{
public:
    virtual ~SourceCodeControlHost() = default;

    // The login, filled with the last values and the provider's databases, in the provider's word
    // for a database and with its browse filter (empty: no browsing); nothing when cancelled.
    virtual std::optional<SourceCodeControlLogin> askLogin(const SourceCodeControlLogin &shown, const QStringList &databases,
                                                           const QString &repositoryName, const QString &browseFilter) = 0;
    // Local and repository root, "/" between components; nothing when cancelled.
    virtual std::optional<std::pair<QString, QString>> askRoots(const QString &localRoot, const QString &repositoryRoot) = 0;
    // Before a session's login that maps a folder not chosen in this run.
    virtual bool confirmSessionLogin(const QString &database, const QString &localRoot, const QString &repositoryRoot) = 0;
    virtual void showError(const QString &title, const QString &text) = 0;
    // Every state shown is to be asked again.
    virtual void statusesReset() = 0;

    // A box with the buttons' texts (at most three); the index pressed, escape when closed.
    virtual int ask(const QString &caption, const QString &text, const QStringList &buttons, int defaultButton, int escape) = 0;
    // The operation's list of files: the user may untick some and type a comment; offerInhibit
    // offers "Don't show this dialog again". Nothing when cancelled.
    struct FileListAnswer
    {
        QString comment; // null when none was typed
        bool dontShowAgain = false;
    };
    virtual std::optional<FileListAnswer> chooseFiles(int operation, QList<SourceCodeControlFile> &files, bool offerInhibit) = 0;
    // A file that differs: overwrite it, leave it or, when offered, let the provider merge, and
    // whether the choice holds for the rest of the operation. Nothing when cancelled.
    enum DifferentChoice { Overwrite = 0, Leave = 1, UseProviderMerge = 2 };
    struct DifferentAnswer
    {
        int choice = Overwrite;
        bool applyToAll = false;
    };
    virtual std::optional<DifferentAnswer> askDifferent(const QString &caption, const QString &text, bool offerMerge) = 0;
    // After a merge tool wrote its result: whether it replaces the local file.
    virtual bool confirmMergeOverwrite(const QString &localFile) = 0;
    // (0, total) starts an operation's count, (done, 0) each file, (total, 0) ends it.
    virtual void progress(int done, int total) = 0;
    // The provider acted on the file; its status is asked again.
    virtual void fileStatusChanged(const SourceCodeControlFile &file) = 0;
};

// The IDE's source control without a window: the loaded provider, the connection, the file
// operations as one row each, and every call of the provider, made in one place.
class SourceCodeControlOwner
{
public:
    enum class Question { None, Different, DifferentOrMerge, OldVersion };
    using ProviderCall = bool (*)(SourceCodeControlSystemProviderInterface &, const QStringList &relativePath,
                                  const QString &comment, bool overwriteOrMerge);

    // One operation: its name, whether its list asks for a comment, which files it lists, what it
    // asks of a file before acting on it, the provider call and the setting that skips its list.
    struct Operation
    {
        SourceCodeControlMultiOperation code;
        const char *name;
        bool comment;
        bool (*lists)(const SourceCodeControlFileStatus &, bool usesCheckOut);
        Question question;
        ProviderCall call;
        std::optional<EnvironmentSetting> inhibit;
    };
    // Null for a code no operation has.
    static const Operation *operation(int code);

    explicit SourceCodeControlOwner(SourceCodeControlHost &host);
    ~SourceCodeControlOwner();

    SourceCodeControlOwner(const SourceCodeControlOwner &) = delete;
    SourceCodeControlOwner &operator=(const SourceCodeControlOwner &) = delete;

    // The provider object loaded and its entry of the providers file (null: none); the object
    // stays its library's.
    void setProvider(SourceCodeControlSystemProviderInterface *provider, const SourceCodeControlProviderEntry *entry = nullptr);
    // The provider as the dialogs and the comparisons use it (each call goes through the owner);
    // null while none is loaded.
    SourceCodeControlSystemProviderInterface *provider() const { return m_shown; }
    bool hasProvider() const { return m_shown != nullptr; }
    // The loaded provider's entry and name; null and empty without one.
    const SourceCodeControlProviderEntry *providerEntry() const { return m_entry; }
    QString providerName() const;
    bool usesCheckOut() const;

    SourceCodeControlConnection &connection() { return *m_connection; }
    const SourceCodeControlConnection &connection() const { return *m_connection; }
    bool isOpen() const { return m_connection->isOpen(); }

    // An operation, a comparison or a fetch holds the states it was shown while it runs.
    bool isBusy() const { return m_busy > 0; }
    class Busy
    {
    public:
        explicit Busy(SourceCodeControlOwner &owner) : m_owner(owner) { ++m_owner.m_busy; }
        ~Busy() { --m_owner.m_busy; }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        SourceCodeControlOwner &m_owner;
    };

    // The status of a local file (absolute or relative to the current folder); None outside the
    // local root or while not connected.
    SourceCodeControlFileStatus fileStatus(const QString &path);
    SourceCodeControlFile file(const QString &path, void *tag = nullptr);
    // The provider's state of a controlled file asked afresh; a failure is shown.
    bool refreshStatus(const QStringList &relativePath);
    void clearStatusCache();
    // The provider's last error through the host.
    void showProviderError();

    // Whether the operation lists a file in that state.
    static bool listed(int operation, const SourceCodeControlFileStatus &status, bool usesCheckOut);
    // The setting that skips the operation's list; null when it has none.
    static EnvironmentPropertyValue *inhibitSetting(int operation);

    // Show Differences and Merge with the repository's versions through the owner's provider: the
    // tools run without a shell while the window waits, a failed fetch goes to showError and the
    // merged file replaces the local one only when confirmMergeOverwrite agrees.
    SourceCodeControlCompare compare();

    // Runs the operation on the files it lists of those given (in their order, each repository
    // file once): the list unless inhibit says "Yes", the questions, the provider calls. False
    // when nothing was done or the user cancelled.
    bool run(int operation, const QList<SourceCodeControlFile> &files, EnvironmentPropertyValue *inhibit);

private:
    friend class SourceCodeControlProviderList;
    class Calls;
    void fileDone(SourceCodeControlFile &file);

    SourceCodeControlHost &m_host;
    SourceCodeControlProviderList *m_list = nullptr; // the list bound to, which sets the provider
    SourceCodeControlSystemProviderInterface *m_provider = nullptr;
    const SourceCodeControlProviderEntry *m_entry = nullptr;
    std::unique_ptr<Calls> m_calls;
    SourceCodeControlSystemProviderInterface *m_shown = nullptr;
    std::unique_ptr<SourceCodeControlConnection> m_connection;
    int m_busy = 0;
};
