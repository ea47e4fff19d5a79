#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>

class QObject;
class QSaveFile;

// File, folder and installation-folder utilities. None of them throws; failures are reported by
// the result. File times are seconds since 1970 UTC. Names are path texts used as given.

// Copies a file; into an existing folder when the destination is one. The copy gets the
// source's modification time and mode (less the umask). The destination is replaced only when
// the whole copy succeeded.
bool copyFile(const QString &source, const QString &destination);
bool copyFileData(const QString &source, const QString &destination, int bufferSize = 131072);
// Makes the file owner-writable, then removes it.
bool removeFile(const QString &name);
bool setFileWritable(const QString &name, bool writable);
// Modification time in seconds since 1970 UTC; 0 when the file's status cannot be read.
int64_t fileModificationTime(const QString &name);
// Writes the whole file atomically (temporary file renamed over the old one), then gives it the
// access and modification time and, when readOnly, clears its owner-write bit. False when the
// file cannot be written in full; the old file then stays as it was.
bool writeFileWithTime(const QString &name, int64_t length, const char *data, bool readOnly, int64_t time);
// Renames the save file over the old one only when every byte written reached it: the write buffer is
// flushed and checked first, as commit() alone may report success for data it failed to write. On a
// failure the write is cancelled and the old file stays as it was.
bool commitSaveFile(QSaveFile &file);
// Writes the whole file through a temporary file renamed over the old one; false, with the old file
// as it was, when it cannot be written in full.
bool writeFileAtomically(const QString &name, const QByteArray &data);
bool changeDir(const QString &folder);

// Creates the folder and every missing parent; true when it exists afterwards as a folder.
bool makeDirPath(const QString &folder);
QString executablePath();
QString executableDir();
// There is no Windows folder on Linux: the root, and the "drive" before it is the empty text.
QString windowsDir();
QString systemDriveDir();
// TMP, TEMP or TMPDIR (the first that is set and not empty), else "/tmp".
QString tempDir();
// Installation folder: levelsUp folders above the program's folder, canonical, case kept, "/"
// separators, no trailing "/". A program name without a folder (found through PATH) stands for
// the running executable.
void initInstallDirs(const char *programFile, int levelsUp);
QString installDir();

// Questions asked before a file is written. The IDE installs its message-box asker at start-up;
// the default answers as a console program must, with nobody to ask: yes to overwriting and to
// creating a folder (a folder that cannot be created still fails the write).
enum class ConfirmQuestion { Overwrite, CreateFolder, CannotCreateFolder };
using ConfirmAsker = std::function<bool(ConfirmQuestion question, const QString &title, const QString &text)>;
void setConfirmAsker(ConfirmAsker asker);

// For write modes: asks before overwriting an existing file and before creating a missing folder.
bool confirmFileWrite(const QString &fileName, QIODevice::OpenMode mode);

class ConfirmingFile : public QFile
{
    Q_OBJECT
public:
    explicit ConfirmingFile(const QString &name);
    using QFile::open;
    bool open(QIODevice::OpenMode mode) override;
};

// "dd/MM/yyyy hh:mm", "(not available)" for an invalid date-time.
QString dateTimeText(const QDateTime &dateTime);
bool isDescendantOf(const QObject *object, const QObject *ancestor);

// What only the IDE's widget application can do, installed by the IDE at start-up. Without a hook
// `beep` rings the terminal bell and `wheelScrollLines` is 3; a hook's answer below 1 counts as
// unreadable and gives 3 as well.
struct DesktopHooks
{
    std::function<void()> beep;
    std::function<int()> wheelScrollLines;
};
void setDesktopHooks(DesktopHooks hooks);
void beep();
int wheelScrollLines();
