#include "plugins/tarrow/Tarrow.h"

#include "plugins/common/ClientProcess.h"
#include "plugins/common/LocalFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QLatin1String ExecutableKey("Environment/Source Code Control/CVSExecutable");
const QLatin1String RootKey("Environment/Source Code Control/CVSRoot");
const QLatin1String LoginRequiredKey("Environment/Source Code Control/CVSLoginRequired");
const QLatin1String EditSupportedKey("Environment/Source Code Control/CVSEditSupported");
const QLatin1String GeneratedMessage("Ferrovane Generated");
const QLatin1String UndoCheckOutSuffix("_undoCheckout_leave");

// The client's states in the order they are looked for, with what they mean.
const struct
{
    const char *text;
    bool modified;
    bool old;
} States[] = {
    {"Up-to-date", false, false},  {"Locally Modified", true, false}, {"File had conflicts on merge", true, false},
    {"Unresolved Conflict", true, false},
    {"Needs Merge", true, true},   {"Needs Checkout", false, true},   {"Needs Patch", false, true},
};

// The password file's substitution for the printable characters from blank to "~".
const char PasswordTable[] = "rx5O`mHlF@LCtJDWo4Kw1\"RQ_ApVvnzi)9S+.f(Y&g-2*{[#}76B|~;/\\GsNXkj8$yuhedEIc?^]'%=0:q "
                             "Z,b<3!a>MTPU";
static_assert(sizeof PasswordTable == 127 - 32 + 1);

bool isWorkingFolder(const QString &folder) { return QFileInfo::exists(folder + QStringLiteral("/CVS/Repository")); }

// The revision after label up to the first white space.
QString revisionAfter(const QString &line, const QString &label)
{
    const qsizetype at = line.indexOf(label);
    if (at < 0)
        return QString();
    const qsizetype start = at + label.size();
    qsizetype end = start;
    while (end < line.size() && !line.at(end).isSpace())
        ++end;
    return line.mid(start, end - start);
}

QString cleanPathKey(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = QDir::cleanPath(path);
    return path.toLower();
}

// A repository folder's path: the browser's top is "." (the root name), which names no folder of
// its own: the client refuses "./" inside a path.
QString repositoryPathOf(const QStringList &components)
{
    QStringList parts;
    for (const QString &c : components)
        if (c != QLatin1String("."))
            parts << c;
    return joinedPath(parts);
}

bool isTagName(const QString &name)
{
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
    return tag.match(name).hasMatch();
}

} // namespace

struct Tarrow::Run
{
    QStringList outputLines;
    QStringList errorLines;
    QByteArray output;
    QByteArray input;
};

void Tarrow::fail(const QString &title, const QString &text)
{
    m_lastErrorTitle = title;
    m_lastErrorText = text;
}

int Tarrow::runCvs(const QString &command, const QStringList &globalOptions, const QStringList &options,
                   const QString &folder, const QStringList &operands, Run &run)
{
    QStringList arguments{m_executable, QStringLiteral("-d"), m_root};
    arguments += globalOptions;
    arguments << command;
    arguments += options;
    appendOperands(arguments, operands);
    ClientOptions client;
    client.workingFolder = folder;
    client.input = run.input;
    if (m_passwordFolder)
        client.environment << QStringLiteral("CVS_PASSFILE=") + m_passwordFolder->filePath(QStringLiteral("cvspass"));
    const ClientRun result = runClient(arguments, client);
    run.output = result.output;
    run.outputLines = result.outputLines;
    run.errorLines = result.errorLines;
    if (result.exitCode != 0)
        fail(command, result.errorLines.join(QLatin1Char('\n')));
    return result.exitCode;
}

int Tarrow::runCvsInLocalRoot(const QString &command, const QStringList &options, const QStringList &file, Run &run)
{
    return runCvs(command, {}, options, m_localRootPath, {joinedPath(file)}, run);
}

bool Tarrow::cvsOk(const QString &command, const QStringList &globalOptions, const QStringList &options,
                   const QString &folder, const QStringList &operands)
{
    Run run;
    return runCvs(command, globalOptions, options, folder, operands, run) == 0;
}

bool Tarrow::cvsInLocalRootOk(const QString &command, const QStringList &options, const QStringList &file)
{
    Run run;
    return runCvsInLocalRoot(command, options, file, run) == 0;
}

QString Tarrow::localFile(const QStringList &file) const { return m_localRootPath + QLatin1Char('/') + joinedPath(file); }

QByteArray Tarrow::scrambledPassword(const QString &password)
{
    QByteArray scrambled("A");
    for (const QChar c : password) {
        if (c.unicode() < 32 || c.unicode() > 126)
            return QByteArray();
        scrambled += PasswordTable[c.unicode() - 32];
    }
    return scrambled;
}

void Tarrow::parseStatusOutput(FolderStatus &table, const QStringList &lines)
{
    const QString workingLabel = QStringLiteral("Working revision:\t");
    const QString repositoryLabel = QStringLiteral("Repository revision:\t");
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString &line = lines.at(i);
        const qsizetype file = line.indexOf(QLatin1String("File:"));
        const qsizetype status = file < 0 ? -1 : line.indexOf(QLatin1String("Status:"), file);
        if (line.isEmpty() || status < 0) {
            ++i;
            continue;
        }
        const QString state = line.mid(status + 8);
        const auto *found = std::find_if(std::begin(States), std::end(States),
                                         [&](const auto &s) { return state.contains(QLatin1String(s.text)); });
        if (found == std::end(States) || i + 3 >= lines.size()) {
            ++i;
            continue;
        }
        qsizetype end = status;
        while (end > file + 6 && (line.at(end - 1) == QLatin1Char(' ') || line.at(end - 1) == QLatin1Char('\t')))
            --end;
        FileStatus record;
        record.modified = found->modified;
        record.old = found->old;
        record.statusText = QLatin1String(found->text);
        record.workingRevision = revisionAfter(lines.at(i + 2), workingLabel);
        record.repositoryRevision = revisionAfter(lines.at(i + 3), repositoryLabel);
        table[line.mid(file + 6, end - (file + 6))] = record;
        i += 4;
    }
}

void Tarrow::parseEditorsOutput(const QString &folder, FolderStatus &table, const QStringList &lines,
                                const QString &localRootPath)
{
    const QString key = cleanPathKey(folder);
    const QString root = localRootPath.isEmpty() ? QString() : cleanPathKey(localRootPath);
    const auto ofThisWorkingCopy = [&](const QString &editorFolder) {
        const QString editor = cleanPathKey(editorFolder);
        if (editor == key)
            return true;
        return !root.isEmpty() && (editor == root || editor.startsWith(root + QLatin1Char('/'))) &&
               key.startsWith(editor + QLatin1Char('/'));
    };
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (fields.size() < 5)
            continue;
        const auto entry = table.find(fields.at(0));
        // the folder compares as a path: letter case and separators do not matter
        if (entry != table.end() && ofThisWorkingCopy(fields.at(4)))
            entry->second.editedHere = true;
    }
}

bool Tarrow::setProperty(const QString &key, const QString &value)
{
    if (key == ExecutableKey)
        m_executable = value;
    else if (key == RootKey)
        m_root = value;
    else if (key == LoginRequiredKey)
        m_loginRequired = value == QLatin1String("Yes");
    else if (key == EditSupportedKey)
        m_editSupported = value == QLatin1String("Yes");
    else
        return false;
    return true;
}

bool Tarrow::getDatabases(QStringList &databases)
{
    // the root of the working copy last found comes first: that is where its files come from
    if (!m_workingCopyRoot.isEmpty() && m_workingCopyRoot != m_root)
        databases.append(m_workingCopyRoot);
    databases.append(m_root);
    return true;
}

// The client reads the password of a server root from its password file; this one is ours alone
// and lives only while the connection does.
bool Tarrow::writePasswordEntry()
{
    const QByteArray scrambled = scrambledPassword(m_password);
    if (scrambled.isEmpty()) {
        fail(QStringLiteral("cvs login"), QStringLiteral("The password holds a character that the CVS client cannot send."));
        return false;
    }
    m_passwordFolder = std::make_unique<QTemporaryDir>();
    QFile file(m_passwordFolder->filePath(QStringLiteral("cvspass")));
    if (!m_passwordFolder->isValid() || !file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(QByteArrayLiteral("/1 ") + m_root.toUtf8() + ' ' + scrambled + '\n') < 0) {
        m_passwordFolder.reset();
        fail(QStringLiteral("cvs login"), QStringLiteral("Cannot write the CVS client's password file."));
        return false;
    }
    return true;
}

void Tarrow::dropPasswordEntry() { m_passwordFolder.reset(); }

bool Tarrow::login(const QString &user, const QString &password, const QString &database)
{
    m_userName = user;
    m_password = password;
    m_root = database;
    dropPasswordEntry();
    if (!m_loginRequired)
        return true;
    // A server root without a user logs in as the user given here.
    if (m_root.startsWith(QLatin1String(":pserver:")) && !m_root.contains(QLatin1Char('@')) && !user.isEmpty())
        m_root.insert(9, user + QLatin1Char('@'));
    if (!writePasswordEntry())
        return false;
    // The server checks the password on any command; "version" changes nothing.
    Run run;
    if (runCvs(QStringLiteral("version"), {}, {}, QString(), {}, run) != 0) {
        fail(QStringLiteral("cvs login"), run.errorLines.join(QLatin1Char('\n')));
        dropPasswordEntry();
        return false;
    }
    return true;
}

bool Tarrow::logout()
{
    dropPasswordEntry();
    return clearStatusCache();
}

bool Tarrow::setRootMappings(const QStringList &localRoot, const QStringList &repositoryRoot)
{
    m_localRoot = localRoot;
    m_repositoryRoot = repositoryRoot;
    m_localRootPath = localPathOf(localRoot);
    if (isWorkingFolder(m_localRootPath))
        return true;
    if (localRoot.isEmpty())
        return false;
    const QString repositoryPath = repositoryPathOf(repositoryRoot);
    // The folder and the module may come from a solution's session: neither may pass for an option.
    for (const QString &operand : {localRoot.last(), repositoryPath}) {
        if (looksLikeOption(operand)) {
            fail(QStringLiteral("cvs checkout -l ") + repositoryPath, refusedOperandText(operand));
            return false;
        }
    }
    Run run;
    if (runCvs(QStringLiteral("checkout"), {}, {QStringLiteral("-l"), QStringLiteral("-d"), localRoot.last()},
               parentPathOf(localRoot), {repositoryPath}, run) != 0) {
        fail(QStringLiteral("cvs checkout -l ") + repositoryPath, run.errorLines.join(QLatin1Char('\n')));
        return false;
    }
    return true;
}

bool Tarrow::findRootMappings(const QStringList &localFolder)
{
    m_workingCopyRoot.clear();
    QFile file(localPathOf(localFolder) + QStringLiteral("/CVS/Repository"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString first = QString::fromUtf8(file.readLine()).trimmed();
    m_localRoot = localFolder;
    m_repositoryRoot = first.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QFile root(localPathOf(localFolder) + QStringLiteral("/CVS/Root"));
    if (root.open(QIODevice::ReadOnly))
        m_workingCopyRoot = QString::fromUtf8(root.readLine()).trimmed();
    return true;
}

bool Tarrow::getRootMappings(QStringList &localRoot, QStringList &repositoryRoot)
{
    localRoot = m_localRoot;
    repositoryRoot = m_repositoryRoot;
    return true;
}

bool Tarrow::isCheckOutSupported() { return m_editSupported; }

bool Tarrow::clearStatusCache()
{
    m_statusCache.clear();
    return true;
}

const FileStatus *Tarrow::lookUpStatus(const QStringList &file)
{
    const QString folder = folderPathOf(m_localRootPath, file);
    auto found = m_statusCache.find(folder);
    if (found == m_statusCache.end()) {
        if (!isWorkingFolder(folder)) {
            found = m_statusCache.emplace(folder, std::nullopt).first;
        } else {
            Run run;
            if (runCvs(QStringLiteral("status"), {}, {QStringLiteral("-l")}, folder, {}, run) != 0)
                return nullptr;
            FolderStatus table;
            parseStatusOutput(table, run.outputLines);
            if (m_editSupported &&
                runCvs(QStringLiteral("editors"), {}, {QStringLiteral("-l")}, folder, {}, run) == 0)
                parseEditorsOutput(folder, table, run.outputLines, m_localRootPath);
            found = m_statusCache.emplace(folder, std::move(table)).first;
        }
    }
    if (!found->second || file.isEmpty())
        return nullptr;
    const auto entry = found->second->find(file.last());
    return entry == found->second->end() ? nullptr : &entry->second;
}

bool Tarrow::rls(const QString &path, QStringList &lines)
{
    Run run;
    if (runCvs(QStringLiteral("rls"), {QStringLiteral("-q")}, {QStringLiteral("-e")}, QString(), {path}, run) != 0)
        return false;
    lines = run.outputLines;
    return true;
}

bool Tarrow::getStatus(const QStringList &relativePath, bool &controlled, bool &checkedOut, bool &modified, bool &old,
                       QString &statusText, QString &localVersion, QString &repositoryVersion)
{
    controlled = false;
    if (const FileStatus *status = lookUpStatus(relativePath)) {
        controlled = true;
        checkedOut = status->editedHere;
        modified = status->modified;
        old = status->old;
        statusText = status->statusText;
        localVersion = status->workingRevision;
        repositoryVersion = status->repositoryRevision;
        return true;
    }
    QStringList lines;
    const QString path = repositoryPathOf(QStringList(m_repositoryRoot) << relativePath);
    if (!rls(path, lines))
        return false;
    // The client lists a file asked for by its path as "/", the path, "/", the revision, "/" ...
    const QString prefix = QLatin1Char('/') + path + QLatin1Char('/');
    for (const QString &line : std::as_const(lines)) {
        if (!line.startsWith(QLatin1Char('/')))
            continue;
        controlled = true;
        modified = true;
        old = true;
        checkedOut = false;
        statusText = QStringLiteral("missing");
        localVersion = line.startsWith(prefix) ? line.mid(prefix.size()).section(QLatin1Char('/'), 0, 0)
                                               : line.split(QLatin1Char('/'), Qt::SkipEmptyParts).value(1);
        return true;
    }
    return false;
}

bool Tarrow::walkFolders(const QStringList &file, const QStringList &action)
{
    QString folder = m_localRootPath;
    for (qsizetype i = 0; i + 1 < file.size(); ++i) {
        const QString subFolder = folder + QLatin1Char('/') + file.at(i);
        if (!isWorkingFolder(subFolder)) {
            if (!cvsOk(action.first(), {}, action.mid(1), folder, {file.at(i)}))
                return false;
            m_statusCache.erase(subFolder);
        }
        folder = subFolder;
    }
    return true;
}

bool Tarrow::add(const QStringList &relativePath, const QString &comment)
{
    if (relativePath.isEmpty() || !walkFolders(relativePath, {QStringLiteral("add")}))
        return false;
    const QString folder = folderPathOf(m_localRootPath, relativePath);
    const QString &name = relativePath.last();
    if (!cvsOk(QStringLiteral("add"), {}, {}, folder, {name}) ||
        !cvsOk(QStringLiteral("commit"), {}, {QStringLiteral("-m"), comment}, folder, {name}))
        return false;
    return refreshStatus(relativePath);
}

bool Tarrow::refreshStatus(const QStringList &relativePath)
{
    const QString folder = folderPathOf(m_localRootPath, relativePath);
    const auto found = m_statusCache.find(folder);
    if (found == m_statusCache.end() || relativePath.isEmpty())
        return true;
    const QString &name = relativePath.last();
    Run run;
    if (runCvs(QStringLiteral("status"), {}, {QStringLiteral("-l")}, folder, {name}, run) == 0) {
        if (!found->second)
            found->second = FolderStatus();
        parseStatusOutput(*found->second, run.outputLines);
        if (m_editSupported && runCvs(QStringLiteral("editors"), {}, {}, folder, {name}, run) == 0)
            parseEditorsOutput(folder, *found->second, run.outputLines, m_localRootPath);
    }
    return true;
}

bool Tarrow::getLatest(const QStringList &relativePath, bool leaveLocalChanges)
{
    if (!walkFolders(relativePath, {QStringLiteral("update"), QStringLiteral("-l"), QStringLiteral("-d")}))
        return false;
    const QStringList options = leaveLocalChanges ? QStringList() : QStringList{QStringLiteral("-C")};
    if (!cvsInLocalRootOk(QStringLiteral("update"), options, relativePath))
        return false;
    return refreshStatus(relativePath);
}

bool Tarrow::getFileVersion(const QStringList &relativePath, const QString &revision, const QString &localFile)
{
    Run run;
    if (runCvsInLocalRoot(QStringLiteral("update"), {QStringLiteral("-p"), QStringLiteral("-r"), revision}, relativePath,
                          run) != 0)
        return false;
    // The client ends well for a revision it does not have; only a fetched one names its version.
    const bool fetched = std::any_of(run.errorLines.cbegin(), run.errorLines.cend(),
                                     [](const QString &line) { return line.startsWith(QLatin1String("VERS: ")); });
    if (!fetched) {
        fail(QStringLiteral("update"),
             run.errorLines.isEmpty() ? QStringLiteral("No revision %1 of %2 in the repository.").arg(revision, joinedPath(relativePath))
                                      : run.errorLines.join(QLatin1Char('\n')));
        return false;
    }
    if (!writeFileAtomically(localFile, run.output)) {
        fail(QStringLiteral("update"), QStringLiteral("Cannot write %1.").arg(localFile));
        return false;
    }
    return true;
}

bool Tarrow::checkOut(const QStringList &relativePath, const QString &, bool replaceLocalCopy)
{
    const FileStatus *status = lookUpStatus(relativePath);
    if (status && status->modified && replaceLocalCopy &&
        !cvsInLocalRootOk(QStringLiteral("update"), {QStringLiteral("-C")}, relativePath))
        return false;
    if (!cvsInLocalRootOk(QStringLiteral("edit"), {}, relativePath))
        return false;
    return refreshStatus(relativePath);
}

bool Tarrow::undoCheckOut(const QStringList &relativePath, bool replaceLocalCopy)
{
    const QString file = localFile(relativePath);
    const QString copy = file + UndoCheckOutSuffix;
    if (!replaceLocalCopy) {
        QFile::remove(copy);
        if (!QFile::copy(file, copy)) {
            fail(QStringLiteral("unedit"), QStringLiteral("Cannot copy %1.").arg(file));
            return false;
        }
    }
    // The client asks before it reverts a modified file; the answer comes on its input.
    Run run;
    run.input = "y\n";
    if (runCvsInLocalRoot(QStringLiteral("unedit"), {}, relativePath, run) != 0)
        return false;
    if (!replaceLocalCopy) {
        QFile::remove(file);
        if (!QFile::rename(copy, file)) {
            fail(QStringLiteral("unedit"), QStringLiteral("Cannot put back %1; the local text is in %2.").arg(file, copy));
            return false;
        }
    } else if (!cvsInLocalRootOk(QStringLiteral("update"), {QStringLiteral("-C")}, relativePath)) {
        return false;
    }
    return refreshStatus(relativePath);
}

bool Tarrow::checkIn(const QStringList &relativePath, const QString &comment)
{
    if (!cvsInLocalRootOk(QStringLiteral("commit"), {QStringLiteral("-m"), comment}, relativePath))
        return false;
    return refreshStatus(relativePath);
}

bool Tarrow::markMerged(const QStringList &, const QString &) { return false; }

bool Tarrow::getRootName(QString &name)
{
    name = QStringLiteral(".");
    return true;
}

bool Tarrow::refreshDirectory(const QStringList &) { return true; }

bool Tarrow::listDirectories(const QStringList &folder, QStringList &names)
{
    QStringList lines;
    if (!rls(repositoryPathOf(folder), lines))
        return false;
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith(QLatin1Char('D')))
            names.append(line.split(QLatin1Char('/'), Qt::SkipEmptyParts).value(1));
    }
    return true;
}

bool Tarrow::listFiles(const QStringList &folder, QStringList &names)
{
    QStringList lines;
    if (!rls(repositoryPathOf(folder), lines))
        return false;
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith(QLatin1Char('/')))
            names.append(line.split(QLatin1Char('/'), Qt::SkipEmptyParts).value(0));
    }
    return true;
}

bool Tarrow::createDirectory(const QStringList &parentFolder, const QString &name)
{
    const QString module = repositoryPathOf(QStringList(parentFolder) << name);
    if (module.isEmpty()) {
        fail(QStringLiteral("import"), QStringLiteral("No folder name given."));
        return false;
    }
    if (looksLikeOption(module)) {
        fail(QStringLiteral("import"), refusedOperandText(module));
        return false;
    }
    QTemporaryDir empty;
    if (!empty.isValid()) {
        fail(QStringLiteral("import"), QStringLiteral("Cannot make a temporary folder."));
        return false;
    }
    // The vendor tag must be a tag name.
    const QString vendor = isTagName(m_userName) ? m_userName : QStringLiteral("vendor");
    return cvsOk(QStringLiteral("import"), {}, {QStringLiteral("-m"), GeneratedMessage}, empty.path(),
                 {module, vendor, QStringLiteral("start")});
}

QString Tarrow::getLastError(QString &title)
{
    title = m_lastErrorTitle;
    return m_lastErrorText;
}
