#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class SourceCodeControlSystemProviderInterface;

// Show Differences and Merge without their windows. The repository's versions go into a folder of
// the operation's own, removed when it ends; a version that cannot be fetched is reported, never
// compared as if empty; the merged file replaces the local one in one step.
class SourceCodeControlCompare
{
public:
    struct Hooks
    {
        // Runs a tool (program and arguments, no shell) and waits for its end; false when it
        // could not be started.
        std::function<bool(const QStringList &)> runTool;
        // "Do you want to overwrite ... with the merged file"
        std::function<bool(const QString &localFile)> confirmOverwrite;
        std::function<void(const QString &title, const QString &text)> showError;
    };

    // The file the operation is about.
    struct File
    {
        QStringList relativePath;
        QString localFile;
        QString repositoryPath;
        QString localRevision;
        QString remoteRevision;
    };

    struct Difference
    {
        bool fetched = false;    // false: reported through showError
        bool toolRan = false;    // the difference command showed it
        bool identical = false;
        QStringList remoteLines; // for the difference dialog
        QStringList localLines;
    };

    enum class MergeResult { NotFetched, ToolFailed, Untouched, Declined, Replaced, NotReplaced };

    SourceCodeControlCompare(SourceCodeControlSystemProviderInterface *provider, Hooks hooks);

    Difference showDifferences(const File &file, const QStringList &diffCommand);
    MergeResult merge(const File &file, const QStringList &mergeCommand);

private:
    bool fetch(const File &file, const QString &revision, const QString &target);
    bool runCommand(const QStringList &command, const QMap<QString, QString> &macros);

    SourceCodeControlSystemProviderInterface *m_provider;
    Hooks m_hooks;
};
