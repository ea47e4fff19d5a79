#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// A file's state as the client last reported it.
struct FileStatus
{
    bool modified = false;
    bool old = false;
    bool editedHere = false; // edited (CVS) or locked (Subversion) from this working copy
    QString statusText;
    QString workingRevision;
    QString repositoryRevision;
};

// File name to state, for one folder; keys compare as plain texts.
using FolderStatus = std::map<QString, FileStatus>;
// Folder path to its table, or to nothing for a folder outside the working copy.
using StatusCache = std::map<QString, std::optional<FolderStatus>>;

// A relative path's components joined with "/".
inline QString joinedPath(const QStringList &components) { return components.join(QLatin1Char('/')); }

// The local root path, "/" and every component of the file but the last.
inline QString folderPathOf(const QString &localRootPath, const QStringList &file)
{
    QString folder = localRootPath;
    for (qsizetype i = 0; i + 1 < file.size(); ++i)
        folder += QLatin1Char('/') + file.at(i);
    return folder;
}
