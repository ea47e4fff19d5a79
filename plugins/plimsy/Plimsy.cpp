#include "plugins/plimsy/Plimsy.h"

#include "plugins/common/ClientProcess.h"
#include "plugins/common/LocalFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

const QLatin1String ExecutableKey("Environment/Source Code Control/SVNExecutable");
const QLatin1String RepositoryURLKey("Environment/Source Code Control/SVNRepositoryURL");
const QLatin1String LockSupportedKey("Environment/Source Code Control/SVNLockSupported");
const QLatin1String GeneratedMessage("Ferrovane Generated");

// The status columns the client prints for a state of its XML report.
QChar itemColumn(QStringView item)
{
    static const struct
    {
        const char *item;
        char column;
    } columns[] = {
        {"added", 'A'},     {"conflicted", 'C'}, {"deleted", 'D'},     {"ignored", 'I'},  {"modified", 'M'},
        {"replaced", 'R'},  {"external", 'X'},   {"unversioned", '?'}, {"missing", '!'},  {"incomplete", '!'},
        {"obstructed", '~'},
    };
    for (const auto &c : columns) {
        if (item == QLatin1String(c.item))
            return QLatin1Char(c.column);
    }
    return QLatin1Char(' ');
}

struct XmlEntry
{
    QString path;
    QString item;
    QString props;
    bool wcLocked = false;
    bool copied = false;
    bool switched = false;
    bool treeConflicted = false;
    QString revision;
    QString commitRevision;
    QString wcLockToken;
    QString reposLockToken;
    QString reposItem;
};

FileStatus statusOf(const XmlEntry &e)
{
    QString columns(7, QLatin1Char(' '));
    columns[0] = itemColumn(e.item);
    if (e.props == QLatin1String("modified"))
        columns[1] = QLatin1Char('M');
    else if (e.props == QLatin1String("conflicted"))
        columns[1] = QLatin1Char('C');
    if (e.wcLocked)
        columns[2] = QLatin1Char('L');
    if (e.copied)
        columns[3] = QLatin1Char('+');
    if (e.switched)
        columns[4] = QLatin1Char('S');
    if (!e.wcLockToken.isEmpty())
        columns[5] = e.reposLockToken.isEmpty()             ? QLatin1Char('B')
                     : e.reposLockToken == e.wcLockToken ? QLatin1Char('K')
                                                          : QLatin1Char('T');
    else if (!e.reposLockToken.isEmpty())
        columns[5] = QLatin1Char('O');
    if (e.treeConflicted)
        columns[6] = QLatin1Char('C');
    FileStatus status;
    status.modified = columns[0] == QLatin1Char('!') || columns[0] == QLatin1Char('M');
    status.editedHere = columns[5] == QLatin1Char('K');
    status.old = !e.reposItem.isEmpty() && e.reposItem != QLatin1String("none");
    status.statusText = columns;
    status.workingRevision = e.revision;
    status.repositoryRevision = e.commitRevision;
    return status;
}

QString urlJoin(QString url, const QStringList &components)
{
    for (const QString &c : components)
        url += QLatin1Char('/') + c;
    return url;
}

} // namespace

bool Plimsy::parseSvnStatusOutput(FolderStatus &table, const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    std::vector<XmlEntry> entries;
    XmlEntry *entry = nullptr;
    bool inWcStatus = false;
    bool inReposStatus = false;
    QString against; // the repository's revision the status was asked against
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            const QXmlStreamAttributes a = reader.attributes();
            if (name == QLatin1String("entry")) {
                entries.emplace_back();
                entry = &entries.back();
                entry->path = a.value(QLatin1String("path")).toString();
            } else if (entry && name == QLatin1String("wc-status")) {
                inWcStatus = true;
                entry->item = a.value(QLatin1String("item")).toString();
                entry->props = a.value(QLatin1String("props")).toString();
                entry->revision = a.value(QLatin1String("revision")).toString();
                entry->wcLocked = a.value(QLatin1String("wc-locked")) == QLatin1String("true");
                entry->copied = a.value(QLatin1String("copied")) == QLatin1String("true");
                entry->switched = a.value(QLatin1String("switched")) == QLatin1String("true");
                entry->treeConflicted = a.value(QLatin1String("tree-conflicted")) == QLatin1String("true");
            } else if (name == QLatin1String("against")) {
                against = a.value(QLatin1String("revision")).toString();
            } else if (entry && name == QLatin1String("repos-status")) {
                inReposStatus = true;
                entry->reposItem = a.value(QLatin1String("item")).toString();
            } else if (entry && inWcStatus && name == QLatin1String("commit")) {
                entry->commitRevision = a.value(QLatin1String("revision")).toString();
            } else if (entry && name == QLatin1String("token")) {
                const QString token = reader.readElementText();
                if (inWcStatus)
                    entry->wcLockToken = token;
                else if (inReposStatus)
                    entry->reposLockToken = token;
                continue;
            }
        } else if (reader.isEndElement()) {
            const QStringView name = reader.name();
            if (name == QLatin1String("wc-status"))
                inWcStatus = false;
            else if (name == QLatin1String("repos-status"))
                inReposStatus = false;
            else if (name == QLatin1String("entry"))
                entry = nullptr;
        }
    }
    if (reader.hasError())
        return false;
    for (const XmlEntry &e : entries) {
        if (e.item == QLatin1String("unversioned") || e.path.isEmpty() || e.path == QLatin1String("."))
            continue;
        FileStatus status = statusOf(e);
        // A file the repository holds newer: its newest version is the one compared against,
        // so that differences and merges take that one, not the one last changed here.
        if (status.old && !against.isEmpty())
            status.repositoryRevision = against;
        table[e.path] = std::move(status);
    }
    return true;
}

bool Plimsy::runSvn(const QString &command, const QStringList &options, const QString &folder, const QString &file,
                    QByteArray *output, QStringList *outputLines)
{
    QStringList arguments{m_executable, command};
    arguments += options;
    ClientOptions run;
    run.workingFolder = folder;
    run.splitOutput = outputLines != nullptr;
    if (command != QLatin1String("add")) {
        arguments << QStringLiteral("--no-auth-cache") << QStringLiteral("--non-interactive");
        if (!m_userName.isEmpty()) {
            // The password goes through standard input, never on the command line.
            arguments << QStringLiteral("--username") << m_userName << QStringLiteral("--password-from-stdin");
            run.input = m_password.toUtf8() + '\n';
        }
    }
    if (!file.isEmpty())
        arguments << file;
    const ClientRun result = runClient(arguments, run);
    if (output)
        *output = result.output;
    if (outputLines)
        *outputLines = result.outputLines;
    if (result.exitCode == 0 && result.errorLines.isEmpty())
        return true;
    m_lastErrorTitle = command;
    m_lastErrorText = result.errorLines.join(QLatin1Char('\n'));
    return false;
}

bool Plimsy::runSvnInLocalRoot(const QString &command, const QStringList &options, const QStringList &file,
                               QByteArray *output)
{
    return runSvn(command, options, m_localRootPath, joinedPath(file), output);
}

QString Plimsy::localFile(const QStringList &file) const { return m_localRootPath + QLatin1Char('/') + joinedPath(file); }

// The client keeps its administrative folder at the working copy's root only: it is looked for
// from the folder upwards.
bool Plimsy::inWorkingCopy(const QString &folder) const
{
    if (folder.isEmpty())
        return false;
    QDir dir(folder);
    if (!dir.exists())
        return false;
    dir.makeAbsolute();
    do {
        if (QFileInfo(dir.filePath(QStringLiteral(".svn"))).isDir())
            return true;
    } while (dir.cdUp());
    return false;
}

// A folder of the working copy that the client knows (not merely one lying inside it).
bool Plimsy::isVersionedFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir() || !inWorkingCopy(folder))
        return false;
    if (QFileInfo(folder + QStringLiteral("/.svn")).isDir())
        return true;
    const QString title = m_lastErrorTitle, text = m_lastErrorText;
    const bool known = runSvn(QStringLiteral("info"), {}, QString(), folder);
    m_lastErrorTitle = title;
    m_lastErrorText = text;
    return known;
}

bool Plimsy::setProperty(const QString &key, const QString &value)
{
    if (key == ExecutableKey)
        m_executable = value;
    else if (key == RepositoryURLKey)
        m_repositoryURL = value;
    else if (key == LockSupportedKey)
        m_lockSupported = value == QLatin1String("Yes");
    else
        return false;
    return true;
}

bool Plimsy::getDatabases(QStringList &databases)
{
    databases.append(m_repositoryURL);
    return true;
}

bool Plimsy::login(const QString &user, const QString &password, const QString &database)
{
    m_userName = user;
    m_password = password;
    m_repositoryURL = database;
    return runSvn(QStringLiteral("info"), {}, QString(), m_repositoryURL);
}

bool Plimsy::logout() { return clearStatusCache(); }

bool Plimsy::setRootMappings(const QStringList &localRoot, const QStringList &repositoryRoot)
{
    m_localRoot = localRoot;
    m_repositoryRoot = repositoryRoot;
    m_localRootPath = localPathOf(localRoot);
    m_workingCopyURL = urlJoin(m_repositoryURL, repositoryRoot);
    if (inWorkingCopy(m_localRootPath))
        return true;
    if (localRoot.isEmpty())
        return false;
    return runSvn(QStringLiteral("checkout"), {QStringLiteral("-N"), m_workingCopyURL, localRoot.last()},
                  parentPathOf(localRoot), QString());
}

bool Plimsy::findRootMappings(const QStringList &localFolder)
{
    m_localRootPath = localPathOf(localFolder);
    m_localRoot = localFolder;
    if (!inWorkingCopy(m_localRootPath))
        return false;
    QStringList lines;
    if (!runSvn(QStringLiteral("info"), {}, QString(), m_localRootPath, nullptr, &lines))
        return false;
    QString url, rootURL;
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith(QLatin1String("URL: ")))
            url = line.mid(5);
        else if (line.startsWith(QLatin1String("Repository Root: ")))
            rootURL = line.mid(17);
    }
    if (!rootURL.isEmpty() && url.startsWith(rootURL)) {
        m_workingCopyURL = url.mid(rootURL.size());
        m_repositoryRoot = QUrl::fromPercentEncoding(m_workingCopyURL.toUtf8()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }
    return true;
}

bool Plimsy::getRootMappings(QStringList &localRoot, QStringList &repositoryRoot)
{
    localRoot = m_localRoot;
    repositoryRoot = m_repositoryRoot;
    return true;
}

bool Plimsy::isCheckOutSupported() { return m_lockSupported; }

bool Plimsy::clearStatusCache()
{
    m_statusCache.clear();
    return true;
}

bool Plimsy::folderStatus(const QString &folder, const QString &name, FolderStatus &table)
{
    QByteArray xml;
    if (!runSvn(QStringLiteral("status"),
                {QStringLiteral("--xml"), QStringLiteral("--depth"), name.isEmpty() ? QStringLiteral("immediates") : QStringLiteral("empty"),
                 QStringLiteral("--show-updates"), QStringLiteral("--verbose")},
                folder, name, &xml))
        return false;
    if (!parseSvnStatusOutput(table, xml)) {
        m_lastErrorTitle = QStringLiteral("status");
        m_lastErrorText = QString::fromUtf8(xml);
        return false;
    }
    return true;
}

const FileStatus *Plimsy::lookUpSvnStatus(const QStringList &file)
{
    const QString folder = folderPathOf(m_localRootPath, file);
    auto found = m_statusCache.find(folder);
    if (found == m_statusCache.end()) {
        if (!inWorkingCopy(folder)) {
            found = m_statusCache.emplace(folder, std::nullopt).first;
        } else {
            FolderStatus table;
            if (!folderStatus(folder, QString(), table))
                return nullptr;
            found = m_statusCache.emplace(folder, std::move(table)).first;
        }
    }
    if (!found->second || file.isEmpty())
        return nullptr;
    const auto entry = found->second->find(file.last());
    return entry == found->second->end() ? nullptr : &entry->second;
}

bool Plimsy::getStatus(const QStringList &relativePath, bool &controlled, bool &checkedOut, bool &modified, bool &old,
                       QString &statusText, QString &localVersion, QString &repositoryVersion)
{
    controlled = false;
    if (const FileStatus *status = lookUpSvnStatus(relativePath)) {
        controlled = true;
        checkedOut = status->editedHere;
        modified = status->modified;
        old = status->old;
        statusText = status->statusText;
        localVersion = status->workingRevision;
        repositoryVersion = status->repositoryRevision;
        return true;
    }
    if (!runSvn(QStringLiteral("info"), {}, QString(), urlJoin(m_workingCopyURL, relativePath)))
        return false;
    controlled = true;
    modified = true;
    old = true;
    checkedOut = false;
    statusText = QStringLiteral("missing");
    localVersion = QStringLiteral("fixme");
    return true;
}

bool Plimsy::add(const QStringList &relativePath, const QString &comment)
{
    QString folder = m_localRootPath;
    QString url = m_workingCopyURL;
    for (qsizetype i = 0; i + 1 < relativePath.size(); ++i) {
        const QString &component = relativePath.at(i);
        url += QLatin1Char('/') + component;
        const QString subFolder = folder + QLatin1Char('/') + component;
        if (!isVersionedFolder(subFolder)) {
            bool done;
            if (runSvn(QStringLiteral("info"), {}, QString(), url)) {
                // in the repository already: fetch it with its own files
                done = runSvn(QStringLiteral("update"), {QStringLiteral("--set-depth"), QStringLiteral("files")}, folder,
                              component);
            } else {
                done = runSvn(QStringLiteral("add"), {QStringLiteral("--depth"), QStringLiteral("empty"), QStringLiteral("--quiet")},
                              folder, component) &&
                       runSvn(QStringLiteral("commit"), {QStringLiteral("--depth"), QStringLiteral("empty"),
                                                         QStringLiteral("--message"), comment},
                              folder, component);
            }
            if (!done)
                return false;
            m_statusCache.erase(subFolder);
        }
        folder = subFolder;
    }
    const QString name = relativePath.isEmpty() ? QString() : relativePath.last();
    if (!runSvn(QStringLiteral("add"), {QStringLiteral("--depth"), QStringLiteral("empty"), QStringLiteral("--quiet")},
                folder, name) ||
        !runSvn(QStringLiteral("commit"), {QStringLiteral("--message"), comment}, folder, name))
        return false;
    return refreshStatus(relativePath);
}

bool Plimsy::refreshStatus(const QStringList &relativePath)
{
    const QString folder = folderPathOf(m_localRootPath, relativePath);
    const auto found = m_statusCache.find(folder);
    if (found == m_statusCache.end() || relativePath.isEmpty())
        return true;
    FolderStatus table;
    if (folderStatus(folder, relativePath.last(), table)) {
        if (!found->second)
            found->second = FolderStatus();
        // a file the client no longer reports (deleted, unversioned) leaves the table
        found->second->erase(relativePath.last());
        for (auto &entry : table)
            (*found->second)[entry.first] = entry.second;
    }
    return true;
}

bool Plimsy::getLatest(const QStringList &relativePath, bool leaveLocalChanges)
{
    QString folder = m_localRootPath;
    for (qsizetype i = 0; i + 1 < relativePath.size(); ++i) {
        const QString subFolder = folder + QLatin1Char('/') + relativePath.at(i);
        if (!isVersionedFolder(subFolder)) {
            if (!runSvn(QStringLiteral("update"), {QStringLiteral("--set-depth"), QStringLiteral("files")}, folder,
                        relativePath.at(i)))
                return false;
            m_statusCache.erase(subFolder);
        }
        folder = subFolder;
    }
    std::optional<SetAsideFile> local;
    if (!leaveLocalChanges) {
        local.emplace(localFile(relativePath));
        if (!local->ok()) {
            m_lastErrorTitle = QStringLiteral("update");
            m_lastErrorText = QStringLiteral("Cannot move %1 out of the way.").arg(localFile(relativePath));
            return false;
        }
    }
    if (!runSvnInLocalRoot(QStringLiteral("update"), {}, relativePath))
        return false;
    // The client skips a file the repository does not hold and still succeeds: the user's file
    // then comes back, and the skip is a failure.
    if (!QFileInfo::exists(localFile(relativePath))) {
        m_lastErrorTitle = QStringLiteral("update");
        m_lastErrorText = QStringLiteral("%1 is not in the repository.").arg(joinedPath(relativePath));
        return false;
    }
    if (local)
        local->discard();
    return refreshStatus(relativePath);
}

bool Plimsy::getFileVersion(const QStringList &relativePath, const QString &revision, const QString &localFile)
{
    QByteArray bytes;
    if (!runSvnInLocalRoot(QStringLiteral("cat"), {QStringLiteral("--revision"), revision}, relativePath, &bytes))
        return false;
    if (!writeFileAtomically(localFile, bytes)) {
        m_lastErrorTitle = QStringLiteral("cat");
        m_lastErrorText = QStringLiteral("Cannot write %1.").arg(localFile);
        return false;
    }
    return true;
}

bool Plimsy::checkOut(const QStringList &relativePath, const QString &comment, bool replaceLocalCopy)
{
    const FileStatus *status = lookUpSvnStatus(relativePath);
    if (status && status->modified && replaceLocalCopy) {
        SetAsideFile local(localFile(relativePath));
        if (!local.ok() || !runSvnInLocalRoot(QStringLiteral("update"), {}, relativePath))
            return false;
        local.discard();
    }
    if (!runSvnInLocalRoot(QStringLiteral("lock"), {QStringLiteral("-m"), comment}, relativePath))
        return false;
    QFile file(localFile(relativePath));
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return refreshStatus(relativePath);
}

bool Plimsy::undoCheckOut(const QStringList &relativePath, bool replaceLocalCopy)
{
    std::optional<SetAsideFile> local;
    if (replaceLocalCopy) {
        local.emplace(localFile(relativePath));
        if (!local->ok())
            return false;
    }
    if (!runSvnInLocalRoot(QStringLiteral("unlock"), {}, relativePath))
        return false;
    if (replaceLocalCopy) {
        if (!runSvnInLocalRoot(QStringLiteral("update"), {}, relativePath))
            return false;
        local->discard();
    }
    return refreshStatus(relativePath);
}

bool Plimsy::checkIn(const QStringList &relativePath, const QString &comment)
{
    if (!runSvnInLocalRoot(QStringLiteral("commit"), {QStringLiteral("-m"), comment}, relativePath))
        return false;
    return refreshStatus(relativePath);
}

bool Plimsy::markMerged(const QStringList &, const QString &) { return false; }

bool Plimsy::getRootName(QString &) { return true; }

bool Plimsy::refreshDirectory(const QStringList &) { return true; }

bool Plimsy::list(const QStringList &folder, QStringList &lines)
{
    return runSvn(QStringLiteral("list"), {}, QString(), urlJoin(m_repositoryURL, folder), nullptr, &lines);
}

bool Plimsy::listDirectories(const QStringList &folder, QStringList &names)
{
    QStringList lines;
    if (!list(folder, lines))
        return false;
    for (const QString &line : std::as_const(lines)) {
        const qsizetype slash = line.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0)
            names.append(line.left(slash));
    }
    return true;
}

bool Plimsy::listFiles(const QStringList &folder, QStringList &names)
{
    QStringList lines;
    if (!list(folder, lines))
        return false;
    for (const QString &line : std::as_const(lines)) {
        if (!line.isEmpty() && !line.contains(QLatin1Char('/')))
            names.append(line);
    }
    return true;
}

bool Plimsy::createDirectory(const QStringList &parentFolder, const QString &name)
{
    return runSvn(QStringLiteral("mkdir"), {QStringLiteral("--message"), GeneratedMessage}, QString(),
                  urlJoin(m_repositoryURL, parentFolder) + QLatin1Char('/') + name);
}

QString Plimsy::getLastError(QString &title)
{
    title = m_lastErrorTitle;
    return m_lastErrorText;
}
