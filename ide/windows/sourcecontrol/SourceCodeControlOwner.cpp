#include "ide/windows/sourcecontrol/SourceCodeControlOwner.h"

#include "ide/windows/sourcecontrol/SourceCodeControlProviderList.h"
#include "foundation/ChildProcess.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QDir>
#include <QFileInfo>

using Provider = SourceCodeControlSystemProviderInterface;

// The provider as the rest of the IDE sees it: every call of the loaded object passes through
// call(), so that what a call may cost the window (the provider runs its client inside it and the
// window waits) is settled here and nowhere else.
class SourceCodeControlOwner::Calls final : public Provider
{
public:
    explicit Calls(Provider *&provider) : m_provider(provider) {}

    bool setProperty(const QString &key, const QString &value) override
    {
        return call([&](Provider &p) { return p.setProperty(key, value); });
    }
    bool getDatabases(QStringList &databases) override
    {
        return call([&](Provider &p) { return p.getDatabases(databases); });
    }
    bool login(const QString &user, const QString &password, const QString &database) override
    {
        return call([&](Provider &p) { return p.login(user, password, database); });
    }
    bool logout() override { return call([](Provider &p) { return p.logout(); }); }
    bool setRootMappings(const QStringList &localRoot, const QStringList &repositoryRoot) override
    {
        return call([&](Provider &p) { return p.setRootMappings(localRoot, repositoryRoot); });
    }
    bool findRootMappings(const QStringList &localFolder) override
    {
        return call([&](Provider &p) { return p.findRootMappings(localFolder); });
    }
    bool getRootMappings(QStringList &localRoot, QStringList &repositoryRoot) override
    {
        return call([&](Provider &p) { return p.getRootMappings(localRoot, repositoryRoot); });
    }
    bool isCheckOutSupported() override { return call([](Provider &p) { return p.isCheckOutSupported(); }); }
    bool clearStatusCache() override { return call([](Provider &p) { return p.clearStatusCache(); }); }
    bool getStatus(const QStringList &relativePath, bool &controlled, bool &checkedOut, bool &different, bool &old,
                   QString &providerStatus, QString &localRevision, QString &remoteRevision) override
    {
        return call([&](Provider &p) {
            return p.getStatus(relativePath, controlled, checkedOut, different, old, providerStatus, localRevision,
                               remoteRevision);
        });
    }
    bool add(const QStringList &relativePath, const QString &comment) override
    {
        return call([&](Provider &p) { return p.add(relativePath, comment); });
    }
    bool refreshStatus(const QStringList &relativePath) override
    {
        return call([&](Provider &p) { return p.refreshStatus(relativePath); });
    }
    bool getLatest(const QStringList &relativePath, bool merge) override
    {
        return call([&](Provider &p) { return p.getLatest(relativePath, merge); });
    }
    bool getFileVersion(const QStringList &relativePath, const QString &revision, const QString &localFile) override
    {
        return call([&](Provider &p) { return p.getFileVersion(relativePath, revision, localFile); });
    }
    bool checkOut(const QStringList &relativePath, const QString &comment, bool overwrite) override
    {
        return call([&](Provider &p) { return p.checkOut(relativePath, comment, overwrite); });
    }
    bool undoCheckOut(const QStringList &relativePath, bool overwrite) override
    {
        return call([&](Provider &p) { return p.undoCheckOut(relativePath, overwrite); });
    }
    bool checkIn(const QStringList &relativePath, const QString &comment) override
    {
        return call([&](Provider &p) { return p.checkIn(relativePath, comment); });
    }
    bool markMerged(const QStringList &relativePath, const QString &revision) override
    {
        return call([&](Provider &p) { return p.markMerged(relativePath, revision); });
    }
    bool getRootName(QString &name) override { return call([&](Provider &p) { return p.getRootName(name); }); }
    bool refreshDirectory(const QStringList &folder) override
    {
        return call([&](Provider &p) { return p.refreshDirectory(folder); });
    }
    bool listDirectories(const QStringList &folder, QStringList &names) override
    {
        return call([&](Provider &p) { return p.listDirectories(folder, names); });
    }
    bool listFiles(const QStringList &folder, QStringList &names) override
    {
        return call([&](Provider &p) { return p.listFiles(folder, names); });
    }
    bool createDirectory(const QStringList &parentFolder, const QString &name) override
    {
        return call([&](Provider &p) { return p.createDirectory(parentFolder, name); });
    }
    QString getLastError(QString &title) override { return call([&](Provider &p) { return p.getLastError(title); }); }

private:
    // The provider's calls are synchronous and run on the window's thread: the window waits
    // for each to its end.
    template <typename Call> auto call(const Call &c) -> decltype(c(std::declval<Provider &>()))
    {
        if (!m_provider)
            return {};
        return c(*m_provider);
    }

    Provider *&m_provider;
};

namespace {

using Question = SourceCodeControlOwner::Question;

bool known(const SourceCodeControlFileStatus &s)
{
    return s.state != SourceCodeControlFileState::None && s.state != SourceCodeControlFileState::Unknown;
}
bool controlled(const SourceCodeControlFileStatus &s) { return s.state == SourceCodeControlFileState::Controlled; }

const SourceCodeControlOwner::Operation operations[] = {
    {Add, "Add", true, [](const SourceCodeControlFileStatus &s, bool) { return !controlled(s); }, Question::None,
     [](Provider &p, const QStringList &path, const QString &comment, bool) { return p.add(path, comment); },
     EnvironmentSetting::SourceCodeControlInhibitAddDialog},
    {CheckOut, "Check Out", true, [](const SourceCodeControlFileStatus &s, bool) { return controlled(s) && !s.checkedOut; },
     Question::Different,
     [](Provider &p, const QStringList &path, const QString &comment, bool overwrite) {
         return p.checkOut(path, comment, overwrite);
     },
     EnvironmentSetting::SourceCodeControlInhibitCheckoutDialog},
    {CheckIn, "Check In", true,
     [](const SourceCodeControlFileStatus &s, bool usesCheckOut) {
         return controlled(s) && (usesCheckOut ? s.checkedOut && s.different : s.different);
     },
     Question::OldVersion, [](Provider &p, const QStringList &path, const QString &comment, bool) { return p.checkIn(path, comment); },
     EnvironmentSetting::SourceCodeControlInhibitCheckinDialog},
    {UndoCheckOut, "Undo Check Out", false, [](const SourceCodeControlFileStatus &s, bool) { return controlled(s) && s.checkedOut; },
     Question::Different,
     [](Provider &p, const QStringList &path, const QString &, bool overwrite) { return p.undoCheckOut(path, overwrite); },
     EnvironmentSetting::SourceCodeControlInhibitUndoCheckoutDialog},
    {GetLatest, "Get Latest", false,
     [](const SourceCodeControlFileStatus &s, bool) { return controlled(s) && (s.different || s.oldVersion); },
     Question::DifferentOrMerge, [](Provider &p, const QStringList &path, const QString &, bool merge) { return p.getLatest(path, merge); },
     EnvironmentSetting::SourceCodeControlInhibitGetLatestDialog},
    {GetFromSourceControl, "Get From Source Control", false, [](const SourceCodeControlFileStatus &, bool) { return true; },
     Question::None, [](Provider &p, const QStringList &path, const QString &, bool) { return p.getLatest(path, false); },
     std::nullopt},
};

} // namespace

const SourceCodeControlOwner::Operation *SourceCodeControlOwner::operation(int code)
{
    for (const Operation &row : operations)
        if (row.code == code)
            return &row;
    return nullptr;
}

SourceCodeControlOwner::SourceCodeControlOwner(SourceCodeControlHost &host)
    : m_host(host), m_calls(std::make_unique<Calls>(m_provider))
{
    SourceCodeControlConnection::Hooks hooks;
    hooks.askLogin = [this](const SourceCodeControlLogin &shown, const QStringList &databases) {
        return m_host.askLogin(shown, databases, m_entry ? m_entry->repositoryName : QStringLiteral("Database"),
                               m_entry ? m_entry->browse : QString());
    };
    hooks.askRoots = [this](const QString &local, const QString &repository) { return m_host.askRoots(local, repository); };
    hooks.showError = [this](const QString &title, const QString &text) { m_host.showError(title, text); };
    hooks.confirmSessionLogin = [this](const QString &database, const QString &local, const QString &repository) {
        return m_host.confirmSessionLogin(database, local, repository);
    };
    hooks.providerName = [this] { return providerName(); };
    hooks.refresh = [this] { m_host.statusesReset(); };
    m_connection = std::make_unique<SourceCodeControlConnection>(m_shown, std::move(hooks));
}

SourceCodeControlOwner::~SourceCodeControlOwner()
{
    if (m_list)
        m_list->unbind(this);
}

void SourceCodeControlOwner::setProvider(Provider *provider, const SourceCodeControlProviderEntry *entry)
{
    m_provider = provider;
    m_entry = provider ? entry : nullptr;
    m_shown = provider ? m_calls.get() : nullptr;
}

QString SourceCodeControlOwner::providerName() const { return m_entry ? m_entry->name : QString(); }

bool SourceCodeControlOwner::usesCheckOut() const { return m_shown && m_shown->isCheckOutSupported(); }

SourceCodeControlFileStatus SourceCodeControlOwner::fileStatus(const QString &path)
{
    return m_connection->fileStatus(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

SourceCodeControlFile SourceCodeControlOwner::file(const QString &path, void *tag)
{
    return {path, fileStatus(path), tag, true};
}

bool SourceCodeControlOwner::refreshStatus(const QStringList &relativePath)
{
    if (!m_shown)
        return false;
    if (m_shown->refreshStatus(relativePath))
        return true;
    showProviderError();
    return false;
}

void SourceCodeControlOwner::clearStatusCache()
{
    if (m_shown)
        m_shown->clearStatusCache();
}

void SourceCodeControlOwner::showProviderError()
{
    if (!m_shown)
        return;
    QString title;
    const QString text = m_shown->getLastError(title);
    m_host.showError(title, text);
}

SourceCodeControlCompare SourceCodeControlOwner::compare()
{
    SourceCodeControlCompare::Hooks hooks;
    hooks.runTool = [](const QStringList &command) {
        ChildProcess process;
        process.setCommand(command);
        process.setForwardOutput(true);
        process.setInput(ChildProcess::Input::Closed);
        return process.run().started;
    };
    hooks.confirmOverwrite = [this](const QString &localFile) { return m_host.confirmMergeOverwrite(localFile); };
    hooks.showError = [this](const QString &title, const QString &text) { m_host.showError(title, text); };
    return SourceCodeControlCompare(m_shown, std::move(hooks));
}

bool SourceCodeControlOwner::listed(int code, const SourceCodeControlFileStatus &status, bool usesCheckOut)
{
    const Operation *row = operation(code);
    return row && known(status) && row->lists(status, usesCheckOut);
}

EnvironmentPropertyValue *SourceCodeControlOwner::inhibitSetting(int code)
{
    const Operation *row = operation(code);
    return row && row->inhibit && environmentSettings ? environmentSettings->value(*row->inhibit) : nullptr;
}

void SourceCodeControlOwner::fileDone(SourceCodeControlFile &file)
{
    if (!isOpen() || file.path.isEmpty())
        return;
    file.status = fileStatus(file.path);
    m_host.fileStatusChanged(file);
}

bool SourceCodeControlOwner::run(int code, const QList<SourceCodeControlFile> &files, EnvironmentPropertyValue *inhibit)
{
    const Operation *row = operation(code);
    if (!row || !m_shown || !isOpen())
        return false;
    const Busy busy(*this);
    const QString name = QString::fromLatin1(row->name);
    const bool checkOutUsed = usesCheckOut();
    QList<SourceCodeControlFile> list;
    for (const SourceCodeControlFile &file : files) {
        if (!listed(code, file.status, checkOutUsed))
            continue;
        const bool held = std::any_of(list.cbegin(), list.cend(), [&](const SourceCodeControlFile &f) {
            return f.status.repositoryPath == file.status.repositoryPath;
        });
        if (!held)
            list << file;
    }
    if (list.isEmpty()) {
        m_host.ask(name, QStringLiteral("No files for operation"), {QStringLiteral("&Okay")}, 0, 0);
        return false;
    }
    QString comment;
    if (!inhibit || !inhibit->boolValue()) {
        const std::optional<SourceCodeControlHost::FileListAnswer> answer = m_host.chooseFiles(code, list, inhibit != nullptr);
        if (!answer)
            return false;
        if (inhibit)
            inhibit->setValueText(answer->dontShowAgain ? QStringLiteral("Yes") : QStringLiteral("No"));
        comment = answer->comment;
    }
    // The choices made with "Apply to all" hold for the rest of the operation.
    bool overwrite = true, merge = true, applyToAll = false, cancelled = false, leave = false;
    const auto different = [&](const QString &path, bool offerMerge) -> std::optional<int> {
        const auto answer = m_host.askDifferent(name, path + QStringLiteral(" is different.\n"), offerMerge);
        if (!answer) {
            cancelled = true;
            return std::nullopt;
        }
        applyToAll = answer->applyToAll;
        return answer->choice;
    };
    const int total = int(list.size());
    int step = 0;
    m_host.progress(0, total);
    for (SourceCodeControlFile &file : list) {
        if (cancelled)
            break;
        m_host.progress(++step, 0);
        if (!file.ticked)
            continue;
        const SourceCodeControlFileStatus &status = file.status;
        bool flag = true;
        switch (row->question) {
        case Question::None: break;
        case Question::Different:
            if (!applyToAll && status.different) {
                const std::optional<int> choice = different(file.path, false);
                if (!choice)
                    continue;
                overwrite = *choice == SourceCodeControlHost::Overwrite;
            }
            flag = overwrite;
            break;
        case Question::OldVersion:
            if (!applyToAll && status.oldVersion) {
                const int answer = m_host.ask(
                    name,
                    file.path + QStringLiteral(" was checked out from an old version.\nHave you merged with the latest "
                                               "version?\nProceed with check in?\n"),
                    {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Yes&All")}, 1, 1);
                if (answer == 1)
                    continue;
                applyToAll = answer == 2;
            }
            break;
        case Question::DifferentOrMerge:
            if (applyToAll) {
                if (leave)
                    continue;
            } else if (!status.different) {
                merge = false;
            } else {
                const std::optional<int> choice = different(file.path, true);
                if (!choice)
                    continue;
                leave = *choice == SourceCodeControlHost::Leave;
                if (leave)
                    continue;
                merge = *choice == SourceCodeControlHost::UseProviderMerge;
            }
            flag = merge;
            break;
        }
        if (!row->call(*m_shown, status.relativePathComponents, comment, flag)) {
            QString title;
            const QString text = m_shown->getLastError(title);
            if (m_host.ask(name, title + QStringLiteral(" on ") + file.path + QStringLiteral(" failed ") + text,
                           {QStringLiteral("&Okay"), QStringLiteral("&Cancel")}, 0, 1) == 1)
                cancelled = true;
        }
        fileDone(file);
    }
    m_host.progress(total, 0);
    return !cancelled;
}
