#pragma once

#include <QString>
#include <QStringList>

// The installer's layer over the desktop and the system: shortcuts are desktop entries, file types a
// shared-mime-info package with a desktop entry that opens them, the driver service a systemd unit (and,
// for all users, a udev rule). Failures that matter are thrown as InstallException.

// Writes a file of the installer's own (a desktop entry, a file type, a unit, the installed-state file)
// through a temporary file renamed over it, without waiting for the disk; false when it failed.
bool writeOwnFile(const QString &path, const QByteArray &data);

// The installation is for all users: run as root.
bool isSystemInstall();
// Prefix of the system's own folders (/etc, /usr/local/share); empty but for tests (KESTRUN_SYSTEM_ROOT).
QString systemRoot();
// A service manager runs that the installer may talk to (never under a test's system root).
bool serviceManagerRunning();

// Data folders: $XDG_DATA_HOME, or for all users (as root) the first of $XDG_DATA_DIRS.
QString dataFolder(bool allUsers);
// The applications folder that holds the menu's entries.
QString programsFolder(bool allUsers);
QString startMenuFolder(bool allUsers);
// Where products go by default: /opt for all users, ~/.local/opt otherwise.
QString programFilesFolder();

// The folders emptied folders are never pruned beyond: home, the data, configuration and applications
// folders, where products go, the temporary folder.
bool isKeptFolder(const QString &folder);
QStringList keptFolders();

// Makes a folder with the folders above it that are missing, as makeDirPath does, and notes each
// folder it made that is not below the installation folder (those go with the installation's files):
// the standard folders a run made (~/.local/opt, the applications folder, a file-type database) go
// again at the removal once they are empty.
bool makeOwnFolder(const QString &folder);
// The folders noted by this run, outermost first.
QStringList foldersMadeByThisRun();
// After a removal: each of the folders (deepest first) that is empty then is removed; a file-type
// database that has no package left counts as empty.
void removeMadeFolders(const QStringList &folders);

// The files below folder that this process has mapped (its program's libraries): absolute, clean
// and with links resolved.
QStringList mappedFilesUnder(const QString &folder);

// Writes a desktop entry at linkPath (".desktop"); answers true or throws.
struct DesktopEntry
{
    QString target;
    QString workingFolder;
    QString arguments;
    QString description;
    QString icon;
    QStringList mimeTypes;
    bool hidden = false; // opens files only, no menu entry
};
bool createShortcut(const QString &linkPath, const DesktopEntry &entry);
// The desktop entry's Exec= value for a program and its arguments.
QString desktopExecText(const QString &program, const QString &arguments);

// The driver service.
QString serviceUnitFile(const QString &serviceName);
QString udevRuleFile(const QString &ruleSource);
void createService(const QString &program, const QString &serviceName, const QString &displayName, bool startNow,
                   const QString &unitTemplate, const QString &ruleSource);
void deleteService(const QString &serviceName, const QString &ruleSource);
bool isServiceRunning(const QString &serviceName);
// The program the service's unit starts, or a null text.
QString serviceBinaryPath(const QString &serviceName);

// File types.
QString mimeTypeForClass(const QString &className);
QString desktopIdForClass(const QString &className);
QString mimePackageFile(bool allUsers, const QString &className);
// ahead: the package is written before the walk reaches its item, so that the database update runs beside
// the copy; the item's own install of the same package then finds it written and changes nothing.
void installMimePackage(bool allUsers, const QString &className, const QString &comment, const QString &extension,
                        bool ahead = false);
void removeMimePackage(bool allUsers, const QString &className);
// The desktop's file-type database of every data folder whose packages changed, once per run rather
// than after each package. start runs the updates beside the rest of the run; update waits for them
// (starting those still due) and throws InstallException when one failed.
void startFileTypeUpdates();
void updateFileTypes();
// The desktop entry the user's desktop opens files of the type with ("" when none), and setting it.
QString defaultApplication(const QString &mimeType);
void setDefaultApplication(const QString &desktopId, const QString &mimeType);
// Drops the user's default for the type when it is desktopId.
void clearDefaultApplication(const QString &desktopId, const QString &mimeType);
// A desktop entry of that id is installed in one of the data folders.
bool desktopEntryInstalled(const QString &desktopId);
