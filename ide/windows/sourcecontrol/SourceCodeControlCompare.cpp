#include "ide/windows/sourcecontrol/SourceCodeControlCompare.h"

#include "plugins/SourceCodeControlSystemProviderInterface.h"

#include "foundation/Macros.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList textLines(const QString &file)
{
    QString text = QString::fromUtf8(readAll(file));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

SourceCodeControlCompare::SourceCodeControlCompare(SourceCodeControlSystemProviderInterface *provider, Hooks hooks)
    : m_provider(provider), m_hooks(std::move(hooks))
{
}

bool SourceCodeControlCompare::fetch(const File &file, const QString &revision, const QString &target)
{
    if (m_provider && m_provider->getFileVersion(file.relativePath, revision, target) && QFileInfo::exists(target))
        return true;
    QString title, text;
    if (m_provider)
        text = m_provider->getLastError(title);
    if (m_hooks.showError)
        m_hooks.showError(title.isEmpty() ? QStringLiteral("Get Version") : title,
                          text.isEmpty() ? QStringLiteral("Revision %1 of %2 could not be fetched.").arg(revision, file.repositoryPath)
                                         : text);
    return false;
}

bool SourceCodeControlCompare::runCommand(const QStringList &command, const QMap<QString, QString> &macros)
{
    QStringList arguments{command.first()};
    for (qsizetype i = 1; i < command.size(); ++i)
        arguments << expandMacros(command.at(i), macros);
    return m_hooks.runTool && m_hooks.runTool(arguments);
}

SourceCodeControlCompare::Difference SourceCodeControlCompare::showDifferences(const File &file,
                                                                               const QStringList &diffCommand)
{
    Difference result;
    QTemporaryDir folder;
    const QString remote = folder.filePath(QFileInfo(file.localFile).fileName() + QStringLiteral("_remote"));
    if (!folder.isValid() || !fetch(file, file.remoteRevision, remote))
        return result;
    result.fetched = true;
    if (!diffCommand.isEmpty()) {
        result.toolRan = runCommand(diffCommand, {{QStringLiteral("localfile"), file.localFile},
                                                  {QStringLiteral("localname"), file.localFile},
                                                  {QStringLiteral("remotefile"), remote},
                                                  {QStringLiteral("remotename"), file.repositoryPath}});
        return result;
    }
    result.remoteLines = textLines(remote);
    result.localLines = textLines(file.localFile);
    result.identical = result.remoteLines == result.localLines;
    return result;
}

SourceCodeControlCompare::MergeResult SourceCodeControlCompare::merge(const File &file, const QStringList &mergeCommand)
{
    if (mergeCommand.isEmpty())
        return MergeResult::ToolFailed;
    QTemporaryDir folder;
    const QString name = QFileInfo(file.localFile).fileName();
    const QString remote = folder.filePath(name + QStringLiteral("_remote"));
    const QString common = folder.filePath(name + QStringLiteral("_common"));
    if (!folder.isValid() || !fetch(file, file.remoteRevision, remote) || !fetch(file, file.localRevision, common))
        return MergeResult::NotFetched;
    QFile(common).setPermissions(QFile(common).permissions() | QFileDevice::WriteOwner);
    const QDateTime before = QFileInfo(common).lastModified();
    const QByteArray commonBefore = readAll(common);
    if (!runCommand(mergeCommand, {{QStringLiteral("localfile"), file.localFile},
                                   {QStringLiteral("localname"), file.localFile},
                                   {QStringLiteral("commonfile"), common},
                                   {QStringLiteral("commonname"), QStringLiteral("[merged]")},
                                   {QStringLiteral("remotefile"), remote},
                                   {QStringLiteral("remotename"), file.repositoryPath}}))
        return MergeResult::ToolFailed;
    // The tool's result is in common; a tool quicker than the clock still changes its bytes.
    const QByteArray merged = readAll(common);
    if (QFileInfo(common).lastModified() <= before && merged == commonBefore)
        return MergeResult::Untouched;
    if (!m_hooks.confirmOverwrite || !m_hooks.confirmOverwrite(file.localFile))
        return MergeResult::Declined;
    QSaveFile local(file.localFile);
    if (!local.open(QIODevice::WriteOnly) || local.write(merged) != merged.size() || !local.commit()) {
        if (m_hooks.showError)
            m_hooks.showError(QStringLiteral("Save Merge"), QStringLiteral("Cannot write %1; it is unchanged.").arg(file.localFile));
        return MergeResult::NotReplaced;
    }
    m_provider->markMerged(file.relativePath, file.remoteRevision);
    return MergeResult::Replaced;
}
