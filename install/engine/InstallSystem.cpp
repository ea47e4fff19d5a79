#include "install/engine/InstallSystem.h"

#include "install/engine/InstallCore.h"
#include "install/engine/InstallFileItems.h"
#include "install/engine/InstallMacros.h"

#include "foundation/ChildProcess.h"
#include "foundation/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <memory>
#include <vector>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString inDoubleQuotes(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Runs a desktop or system tool; its error output (or why it did not start) comes back in error.
bool runTool(const QString &program, const QStringList &arguments, QString *output = nullptr,
             QString *error = nullptr)
{
    ChildProcess process;
    process.setCommand(QStringList(program) + arguments);
    process.setInput(ChildProcess::Input::Closed);
    process.setTimeout(60000);
    QByteArray out, err;
    process.setStdoutBytesHandler([&](const QByteArray &bytes) { out += bytes; });
    process.setStderrBytesHandler([&](const QByteArray &bytes) { err += bytes; });
    const ProcessResult result = process.run();
    if (!result.started) {
        if (error)
            *error = program + QStringLiteral(" did not start");
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(out).trimmed();
    if (error)
        *error = QString::fromLocal8Bit(err).simplified();
    return result.succeeded();
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString slug(const QString &text)
{
    QString result;
    for (const QChar c : text.toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            result += c;
        else if (!result.endsWith(QLatin1Char('-')))
            result += QLatin1Char('-');
    }
    while (result.endsWith(QLatin1Char('-')))
        result.chop(1);
    return result;
}

// Quotes one Exec= argument as the desktop entry format wants it.
QString execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = argument.isEmpty();
    for (const QChar c : argument)
        quote = quote || reserved.contains(c);
    if (!quote)
        return argument;
    QString text = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            text += QLatin1Char('\\');
        text += c;
    }
    return text + QLatin1Char('"');
}

// A value of a desktop entry: its escapes, and "%" doubled where a field code could be read.
QString entryValue(const QString &text)
{
    QString value = text;
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return value;
}

QString unitFolder()
{
    return isSystemInstall() ? systemRoot() + QStringLiteral("/etc/systemd/system")
                             : configFolder() + QStringLiteral("/systemd/user");
}

QStringList systemctlArguments(const QStringList &arguments)
{
    return isSystemInstall() ? arguments : QStringList{QStringLiteral("--user")} + arguments;
}

// Data folders whose file types changed since the last update.
QStringList &pendingMimeFolders()
{
    static QStringList folders;
    return folders;
}

void updateMimeDatabase(bool allUsers)
{
    const QString folder = dataFolder(allUsers) + QStringLiteral("/mime");
    if (!pendingMimeFolders().contains(folder))
        pendingMimeFolders().append(folder);
}

// Database updates started and not yet waited for, one per data folder.
struct FileTypeUpdate
{
    QString folder;
    std::unique_ptr<QProcess> process;
};

std::vector<FileTypeUpdate> &runningFileTypeUpdates()
{
    static std::vector<FileTypeUpdate> updates;
    return updates;
}

// Waits for an update; its failure as the message, empty when it succeeded.
QString finishFileTypeUpdate(FileTypeUpdate &update)
{
    QProcess &process = *update.process;
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(60000);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && process.error() != QProcess::FailedToStart)
        return QString();
    QString error = process.error() == QProcess::FailedToStart
                        ? QStringLiteral("update-mime-database did not start")
                        : QString::fromLocal8Bit(process.readAllStandardError()).simplified();
    return QStringLiteral("Cannot update the file types in ") + update.folder + QStringLiteral(" : ") + error;
}

} // namespace

// Writes a file of the installer's own (a desktop entry, a file type, a unit) through a temporary file
// renamed over it, without waiting for the disk: like the installed files it is written again by a
// repair. The user's own lists keep the flushed write.
bool writeOwnFile(const QString &path, const QByteArray &data)
{
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = true;
    for (qsizetype done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        ok = n > 0;
        done += n > 0 ? n : 0;
    }
    ok = ::fchmod(fd, 0644) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

void startFileTypeUpdates()
{
    const QStringList folders = pendingMimeFolders();
    pendingMimeFolders().clear();
    std::vector<FileTypeUpdate> &running = runningFileTypeUpdates();
    for (const QString &folder : folders) {
        // A folder that changed again while its update ran is updated once more after it.
        for (FileTypeUpdate &update : running) {
            if (update.folder == folder && update.process->state() != QProcess::NotRunning)
                update.process->waitForFinished(60000);
        }
        makeOwnFolder(folder + QStringLiteral("/packages"));
        auto process = std::make_unique<QProcess>();
        process->setStandardOutputFile(QProcess::nullDevice());
        // The database is made from the packages and made again by every update: no flush of each of
        // its files to the disk.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PKGSYSTEM_ENABLE_FSYNC"), QStringLiteral("0"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral("update-mime-database"), {folder});
        process->closeWriteChannel();
        running.push_back({folder, std::move(process)});
    }
}

void updateFileTypes()
{
    startFileTypeUpdates();
    std::vector<FileTypeUpdate> updates = std::move(runningFileTypeUpdates());
    runningFileTypeUpdates().clear();
    QString failure;
    for (FileTypeUpdate &update : updates) {
        const QString error = finishFileTypeUpdate(update);
        if (failure.isEmpty())
            failure = error;
    }
    if (!failure.isEmpty())
        throw InstallException(failure);
}

namespace {

QString mimeAppsFile()
{
    return configFolder() + QStringLiteral("/mimeapps.list");
}

} // namespace

bool isSystemInstall()
{
    return ::geteuid() == 0;
}

QString systemRoot()
{
    QString root = qEnvironmentVariable("KESTRUN_SYSTEM_ROOT");
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

bool serviceManagerRunning()
{
    return systemRoot().isEmpty() && QFileInfo(QStringLiteral("/run/systemd/system")).isDir();
}

QString dataFolder(bool allUsers)
{
    if (allUsers && isSystemInstall()) {
        const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
        const QString first = dirs.section(QLatin1Char(':'), 0, 0);
        return first.isEmpty() ? systemRoot() + QStringLiteral("/usr/local/share") : first;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString programsFolder(bool allUsers)
{
    return dataFolder(allUsers) + QStringLiteral("/applications");
}

QString startMenuFolder(bool allUsers)
{
    return programsFolder(allUsers);
}

QString programFilesFolder()
{
    return isSystemInstall() ? systemRoot() + QStringLiteral("/opt") : QDir::homePath() + QStringLiteral("/.local/opt");
}

QStringList keptFolders()
{
    QStringList kept{QDir::homePath(),
                           QDir::homePath() + QStringLiteral("/.local"),
                           dataFolder(false),
                           dataFolder(true),
                           programsFolder(false),
                           programsFolder(true),
                           configFolder(),
                           programFilesFolder(),
                           tempDir(),
                           systemRoot()};
    kept.removeAll(QString());
    return kept;
}

bool isKeptFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QString &k : keptFolders()) {
        if (!k.isEmpty() && QDir::cleanPath(QFileInfo(k).absoluteFilePath()) == path)
            return true;
    }
    return false;
}

namespace {

QStringList &runMadeFolders()
{
    static QStringList folders;
    return folders;
}

QString cleanAbsolute(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

bool makeOwnFolder(const QString &folder)
{
    const QString absolute = cleanAbsolute(folder);
    QStringList missing;
    for (QString f = absolute; !entryExists(f) && !QDir(f).isRoot(); f = parentDir(f))
        missing.prepend(f);
    if (!makeDirPath(absolute))
        return false;
    const QString inside = cleanAbsolute(expandMacros(QStringLiteral("$(DestDir)"))) + QLatin1Char('/');
    for (const QString &made : std::as_const(missing)) {
        if (!made.startsWith(inside) && !runMadeFolders().contains(made))
            runMadeFolders().append(made);
    }
    return true;
}

QStringList foldersMadeByThisRun()
{
    return runMadeFolders();
}

void removeMadeFolders(const QStringList &folders)
{
    QStringList deepestFirst = folders;
    std::stable_sort(deepestFirst.begin(), deepestFirst.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const QStringList databases{cleanAbsolute(dataFolder(false) + QStringLiteral("/mime")),
                                cleanAbsolute(dataFolder(true) + QStringLiteral("/mime"))};
    for (const QString &folder : std::as_const(deepestFirst)) {
        const QString clean = cleanAbsolute(folder);
        // A database made from no package describes nothing: it goes with its packages folder.
        if (databases.contains(clean) && !QFileInfo(clean).isSymLink() && QFileInfo(clean).isDir()
            && QDir(clean + QStringLiteral("/packages")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            QDir(clean).removeRecursively();
            continue;
        }
        removeFolder(clean);
    }
}

QStringList mappedFilesUnder(const QString &folder)
{
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (resolved.isEmpty() || !maps.open(QIODevice::ReadOnly))
        return {};
    const QString inside = resolved + QLatin1Char('/');
    QStringList files;
    // Each line: address, permissions, offset, device, inode, then the path from the first "/" on.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype start = line.indexOf('/');
        if (start < 0)
            continue;
        const QString path = QFile::decodeName(line.mid(start));
        if (path.startsWith(inside) && !files.contains(path) && QFileInfo(path).isFile())
            files.append(path);
    }
    return files;
}

QString desktopExecText(const QString &program, const QString &arguments)
{
    QString text = execArgument(program);
    if (!arguments.isEmpty())
        text += QLatin1Char(' ') + arguments;
    return text;
}

bool createShortcut(const QString &linkPath, const DesktopEntry &entry)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + entryValue(QFileInfo(linkPath).completeBaseName()) + QLatin1Char('\n');
    if (!entry.description.isEmpty())
        text += QStringLiteral("Comment=") + entryValue(entry.description) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + entryValue(desktopExecText(entry.target, entry.arguments)) + QLatin1Char('\n');
    if (!entry.workingFolder.isEmpty())
        text += QStringLiteral("Path=") + entryValue(entry.workingFolder) + QLatin1Char('\n');
    if (!entry.icon.isEmpty())
        text += QStringLiteral("Icon=") + entryValue(entry.icon) + QLatin1Char('\n');
    if (!entry.mimeTypes.isEmpty())
        text += QStringLiteral("MimeType=") + entry.mimeTypes.join(QLatin1Char(';')) + QStringLiteral(";\n");
    text += QStringLiteral("Terminal=false\nCategories=Development;\n");
    if (entry.hidden)
        text += QStringLiteral("NoDisplay=true\n");
    if (!writeOwnFile(linkPath, text.toUtf8()))
        throw InstallException(QStringLiteral("Cannot save shortcut ") + inDoubleQuotes(linkPath));
    if (!QFileInfo::exists(linkPath))
        throw InstallException(QStringLiteral("Shortcut ") + inDoubleQuotes(linkPath) + QStringLiteral(" does not exist"));
    return true;
}

QString serviceUnitFile(const QString &serviceName)
{
    return unitFolder() + QLatin1Char('/') + slug(serviceName) + QStringLiteral(".service");
}

QString udevRuleFile(const QString &ruleSource)
{
    return systemRoot() + QStringLiteral("/etc/udev/rules.d/") + QFileInfo(ruleSource).fileName();
}

void createService(const QString &program, const QString &serviceName, const QString &displayName, bool startNow,
                   const QString &unitTemplate, const QString &ruleSource)
{
    // The unit the build ships, pointed at the installed program.
    QFile source(unitTemplate);
    if (!source.open(QIODevice::ReadOnly))
        throw InstallException(QStringLiteral("Cannot create ") + serviceName + QStringLiteral(" : cannot read ")
                               + unitTemplate);
    QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.startsWith(QLatin1String("Description=")))
            line = QStringLiteral("Description=") + displayName;
        else if (line.startsWith(QLatin1String("ExecStart=")))
            line = QStringLiteral("ExecStart=") + inDoubleQuotes(program) + line.mid(line.indexOf(QLatin1Char(' ')));
        else if (line.startsWith(QLatin1String("WantedBy=")) && !isSystemInstall())
            line = QStringLiteral("WantedBy=default.target");
    }
    const QString unit = serviceUnitFile(serviceName);
    if (!makeOwnFolder(QFileInfo(unit).absolutePath()) || !writeOwnFile(unit, lines.join(QLatin1Char('\n')).toUtf8()))
        throw InstallException(QStringLiteral("Cannot create ") + serviceName + QStringLiteral(" : cannot write ")
                               + unit);
    if (isSystemInstall() && !ruleSource.isEmpty()) {
        const QString rule = udevRuleFile(ruleSource);
        if (!makeOwnFolder(QFileInfo(rule).absolutePath()) || !copyFile(ruleSource, rule))
            throw InstallException(QStringLiteral("Cannot create ") + serviceName + QStringLiteral(" : cannot write ")
                                   + rule);
        if (serviceManagerRunning())
            runTool(QStringLiteral("udevadm"), {QStringLiteral("control"), QStringLiteral("--reload")});
    }
    if (!serviceManagerRunning())
        return;
    QString error;
    const QString unitName = QFileInfo(unit).fileName();
    runTool(QStringLiteral("systemctl"), systemctlArguments({QStringLiteral("daemon-reload")}));
    if (!runTool(QStringLiteral("systemctl"), systemctlArguments({QStringLiteral("enable"), unitName}), nullptr, &error))
        throw InstallException(QStringLiteral("Cannot create ") + serviceName + QStringLiteral(" : ") + error);
    if (startNow
        && !runTool(QStringLiteral("systemctl"), systemctlArguments({QStringLiteral("start"), unitName}), nullptr,
                    &error))
        throw InstallException(QStringLiteral("Cannot start ") + serviceName + QStringLiteral(" : ") + error);
}

void deleteService(const QString &serviceName, const QString &ruleSource)
{
    const QString unit = serviceUnitFile(serviceName);
    if (isSystemInstall() && !ruleSource.isEmpty()) {
        const QString rule = udevRuleFile(ruleSource);
        if (QFileInfo::exists(rule) && !QFile::remove(rule))
            throw InstallException(QStringLiteral("Cannot delete service : cannot remove ") + rule);
    }
    if (!QFileInfo::exists(unit))
        return;
    const QString unitName = QFileInfo(unit).fileName();
    if (serviceManagerRunning()) {
        QString error;
        if (isServiceRunning(serviceName)
            && !runTool(QStringLiteral("systemctl"), systemctlArguments({QStringLiteral("stop"), unitName}), nullptr,
                        &error))
            throw InstallException(QStringLiteral("Cannot stop ") + serviceName + QStringLiteral(" : ") + error);
        runTool(QStringLiteral("systemctl"), systemctlArguments({QStringLiteral("disable"), unitName}));
    }
    if (!QFile::remove(unit))
        throw InstallException(QStringLiteral("Cannot delete service : cannot remove ") + unit);
    // The user's unit folder goes when it held only ours; the system's folders stay.
    if (!isSystemInstall())
        pruneEmptyFolders(QFileInfo(unit).absolutePath());
    if (serviceManagerRunning())
        runTool(QStringLiteral("systemctl"), systemctlArguments({QStringLiteral("daemon-reload")}));
}

bool isServiceRunning(const QString &serviceName)
{
    const QString unit = serviceUnitFile(serviceName);
    if (!QFileInfo::exists(unit))
        return false;
    if (!serviceManagerRunning())
        return true; // installed; it starts with the session or the machine
    return runTool(QStringLiteral("systemctl"),
                   systemctlArguments({QStringLiteral("is-active"), QStringLiteral("--quiet"), QFileInfo(unit).fileName()}));
}

QString serviceBinaryPath(const QString &serviceName)
{
    QFile file(serviceUnitFile(serviceName));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1String("ExecStart=")))
            continue;
        QString command = line.mid(10).trimmed();
        if (command.startsWith(QLatin1Char('"')))
            return command.mid(1, command.indexOf(QLatin1Char('"'), 1) - 1);
        return command.section(QLatin1Char(' '), 0, 0);
    }
    return QString();
}

QString mimeTypeForClass(const QString &className)
{
    return QStringLiteral("application/x-") + slug(className);
}

QString desktopIdForClass(const QString &className)
{
    return slug(className) + QStringLiteral(".desktop");
}

QString mimePackageFile(bool allUsers, const QString &className)
{
    return dataFolder(allUsers) + QStringLiteral("/mime/packages/") + slug(className) + QStringLiteral(".xml");
}

namespace {

// Packages written ahead of their item in this process.
QSet<QString> &packagesWrittenAhead()
{
    static QSet<QString> files;
    return files;
}

} // namespace

void installMimePackage(bool allUsers, const QString &className, const QString &comment, const QString &extension,
                        bool ahead)
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                        "  <mime-type type=\"%1\">\n"
                                        "    <comment>%2</comment>\n"
                                        "    <glob pattern=\"*%3\"/>\n"
                                        "  </mime-type>\n"
                                        "</mime-info>\n")
                             .arg(mimeTypeForClass(className), comment.toHtmlEscaped(), extension.toHtmlEscaped());
    const QString file = mimePackageFile(allUsers, className);
    const QByteArray bytes = text.toUtf8();
    if (!ahead && packagesWrittenAhead().remove(file)) {
        // Written ahead with this text: its database update is already on its way.
        QFile written(file);
        if (written.open(QIODevice::ReadOnly) && written.readAll() == bytes)
            return;
    }
    if (!makeOwnFolder(QFileInfo(file).absolutePath()) || !writeOwnFile(file, bytes))
        throw InstallException(QStringLiteral("Cannot write ") + file);
    if (ahead)
        packagesWrittenAhead().insert(file);
    updateMimeDatabase(allUsers);
}

void removeMimePackage(bool allUsers, const QString &className)
{
    const QString file = mimePackageFile(allUsers, className);
    packagesWrittenAhead().remove(file);
    if (!QFileInfo::exists(file))
        return;
    QFile::remove(file);
    updateMimeDatabase(allUsers);
}

QString defaultApplication(const QString &mimeType)
{
    // The users' and the system's lists in the order the desktop reads them; the first entry that is
    // installed counts.
    QStringList lists{configFolder()};
    lists += qEnvironmentVariable("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    lists.append(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications"));
    for (const QString &dir : qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"))
                                  .split(QLatin1Char(':'), Qt::SkipEmptyParts))
        lists.append(dir + QStringLiteral("/applications"));
    for (const QString &folder : std::as_const(lists)) {
        QFile file(folder + QStringLiteral("/mimeapps.list"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        bool inDefaults = false;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &raw : lines) {
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1Char('[')))
                inDefaults = line == QLatin1String("[Default Applications]");
            else if (inDefaults && line.startsWith(mimeType + QLatin1Char('='))) {
                for (const QString &id : line.mid(mimeType.size() + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                    if (desktopEntryInstalled(id))
                        return id;
                }
                break;
            }
        }
    }
    return QString();
}

void setDefaultApplication(const QString &desktopId, const QString &mimeType)
{
    // The user's list of defaults, as the desktop tools write it: the type's line in
    // "[Default Applications]" names this entry first, and the entries it named before after it as
    // they were written, so that taking this entry out gives the line back unchanged; every other line
    // and group stays as it was.
    const QString file = mimeAppsFile();
    QStringList lines;
    QFile existing(file);
    if (existing.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(existing.readAll()).split(QLatin1Char('\n'));
    existing.close();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QString entry = mimeType + QLatin1Char('=') + desktopId + QLatin1Char(';');
    qsizetype group = -1;
    qsizetype groupEnd = lines.size();
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            if (group >= 0) {
                groupEnd = i;
                break;
            }
            if (line == QLatin1String("[Default Applications]"))
                group = i;
        } else if (group >= 0 && line.startsWith(mimeType + QLatin1Char('='))) {
            const QString value = line.mid(mimeType.size() + 1);
            QStringList ids = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            if (ids.value(0) != desktopId) {
                const bool named = ids.removeAll(desktopId) > 0;
                lines[i] = entry + (named ? ids.join(QLatin1Char(';')) + QLatin1Char(';') : value);
            }
            done = true;
        }
    }
    if (!done) {
        if (group < 0) {
            if (!lines.isEmpty())
                lines.append(QString());
            lines.append(QStringLiteral("[Default Applications]"));
            lines.append(entry);
        } else {
            // After the group's last line that is not blank.
            qsizetype at = groupEnd;
            while (at > group + 1 && lines.at(at - 1).trimmed().isEmpty())
                --at;
            lines.insert(at, entry);
        }
    }
    if (!makeOwnFolder(configFolder()) || !writeFileAtomically(file, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()))
        throw InstallException(QStringLiteral("Cannot associate ") + mimeType + QStringLiteral(" with ") + desktopId
                               + QStringLiteral(" : cannot write ") + file);
}

void clearDefaultApplication(const QString &desktopId, const QString &mimeType)
{
    // The desktop tools can set a default but not drop one: the user's list is edited directly.
    QFile file(mimeAppsFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    bool inDefaults = false;
    bool changed = false;
    qsizetype group = -1;          // the header of the group being read
    qsizetype emptiedGroup = -1;   // the header of the group whose line for the type went
    for (qsizetype i = 0; i < lines.size();) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inDefaults = line == QLatin1String("[Default Applications]");
            group = i;
        }
        if (inDefaults && line.startsWith(mimeType + QLatin1Char('='))) {
            // The entries after this one stay as they were written.
            const QString value = line.mid(mimeType.size() + 1);
            QString rest;
            if (value.startsWith(desktopId + QLatin1Char(';'))) {
                rest = value.mid(desktopId.size() + 1);
            } else if (value != desktopId) {
                QStringList ids = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
                ids.removeAll(desktopId);
                rest = ids.isEmpty() ? QString() : ids.join(QLatin1Char(';')) + QLatin1Char(';');
            }
            changed = true;
            if (rest.trimmed().isEmpty()) {
                lines.removeAt(i);
                emptiedGroup = group;
                continue;
            }
            lines[i] = mimeType + QLatin1Char('=') + rest;
        }
        ++i;
    }
    // A group that held only that line goes with its header.
    if (emptiedGroup >= 0) {
        qsizetype end = emptiedGroup + 1;
        bool empty = true;
        for (; end < lines.size() && !lines.at(end).trimmed().startsWith(QLatin1Char('[')); ++end)
            empty = empty && lines.at(end).trimmed().isEmpty();
        if (empty)
            lines.erase(lines.begin() + emptiedGroup, lines.begin() + end);
    }
    if (!changed)
        return;
    // A list that held only what the installation wrote goes as a whole.
    if (lines.join(QString()).trimmed().isEmpty())
        QFile::remove(mimeAppsFile());
    else
        writeFileAtomically(mimeAppsFile(), lines.join(QLatin1Char('\n')).toUtf8());
}

bool desktopEntryInstalled(const QString &desktopId)
{
    if (desktopId.isEmpty())
        return false;
    QStringList folders{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)};
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    folders += dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &folder : std::as_const(folders)) {
        if (QFileInfo::exists(folder + QStringLiteral("/applications/") + desktopId))
            return true;
    }
    return false;
}
