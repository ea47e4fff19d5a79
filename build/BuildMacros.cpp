/*
 * Supplies what the build steps share: the macros of an element, file time tests, temporary files,
 * directories and command line text. Macro requests go through buildMacroLayers, which answers
 * from a small cache while a build is running and otherwise makes the macros afresh. The cache is
 * dropped as soon as the project model's generation number changes. The file tests read through
 * FileStatusCache rather than asking the disk themselves.
 */
#include "build/BuildSystem.h"

#include "foundation/FileUtil.h"
#include "foundation/Path.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

MacroMap BuildSystem::getBuildMacros(ProjectElement *element, const QString &configuration)
{
    return buildMacroLayers(element, configuration).flattened();
}

LayeredMacros BuildSystem::buildMacroLayers(ProjectElement *element, const QString &configuration)
{
    // During a build the same element's macros are asked for many times per file: keep the last few.
    if (m_buildDepth > 0) {
        // Has to come before the search, or an entry made before a change to the project model
        // could be returned.
        checkBuildCaches();
        for (qsizetype i = 0; i < m_macroCache.size(); ++i) {
            if (m_macroCache.at(i).element == element && m_macroCache.at(i).configuration == configuration) {
                // The list is ordered by last use: a hit moves to the front, so removeLast() below
                // drops the entry that went unused longest.
                if (i > 0)
                    m_macroCache.move(i, 0);
                return m_macroCache.first().macros;
            }
        }
    }
    LayeredMacros map = makeBuildMacros(element, configuration);
    if (m_buildDepth > 0) {
        constexpr qsizetype kept = 4;
        if (m_macroCache.size() == kept)
            m_macroCache.removeLast();
        m_macroCache.prepend({element, configuration, map});
    }
    return map;
}

void BuildSystem::clearBuildCaches()
{
    // Both caches depend on the project model and must go together, since makeBuildMacros builds
    // new entries from m_elementMacros.
    m_macroCache.clear();
    m_elementMacros.clear();
}

void BuildSystem::checkBuildCaches()
{
    if (m_cacheGeneration == ProjectElement::modelGeneration())
        return;
    clearBuildCaches();
    m_cacheGeneration = ProjectElement::modelGeneration();
}

LayeredMacros BuildSystem::makeBuildMacros(ProjectElement *element, const QString &configuration)
{
    LayeredMacros map = elementBuildMacros(element, configuration, m_buildDepth > 0 ? &m_elementMacros : nullptr);
    QString intDir = ::expandMacros(
        theProjectSystem->getPropertyValue(element, buildIntermediateDirectory, configuration), map);
    if (intDir.isEmpty())
        intDir = QStringLiteral(".");
    // Inserted before the output directory is expanded, so that its value may use $(IntDir).
    // addBuildMacros comes last and finds both directories in the map.
    map.insert(QStringLiteral("IntDir"), intDir);
    QString outDir = ::expandMacros(
        theProjectSystem->getPropertyValue(element, buildOutputDirectory, configuration), map);
    if (outDir.isEmpty())
        outDir = QStringLiteral(".");
    map.insert(QStringLiteral("OutDir"), outDir);
    addBuildMacros(element, configuration, map);
    return map;
}

namespace {

QString resolveAgainst(const QString &folder, const QString &name)
{
    if (name.startsWith(QLatin1Char('/')) || folder.isEmpty())
        return name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

// Sets path even when the file is missing, which the build steps rely on to create it; time is
// then left as it was.
bool BuildSystem::fileTime(const QString &folder, const QString &fileName, QString &path,
                           FileTime &time, Builder *builder, bool quiet)
{
    path = resolveAgainst(folder, fileName);
    const FileStatusCache::Status status = FileStatusCache::status(path);
    if (status.exists) {
        time = status.time;
        return true;
    }
    if (!quiet && builder)
        builder->info(fileName + QStringLiteral(" does not exist."));
    return false;
}

// Stops at the first input that is missing or newer, so one reason at most is reported. Equal
// times count as up to date, and so does an empty list of inputs.
bool BuildSystem::isUpToDate(const QString &folder, const QString &outputName,
                             FileTime outputTime, const QStringList &inputs, Builder *builder,
                             bool quiet)
{
    for (const QString &input : inputs) {
        const FileStatusCache::Status status = FileStatusCache::status(resolveAgainst(folder, input));
        if (!status.exists) {
            if (!quiet && builder)
                builder->info(input + QStringLiteral(" does not exist."));
            return false;
        }
        if (status.time > outputTime) {
            if (!quiet && builder)
                builder->info(input + QStringLiteral(" is newer than ") + outputName
                              + QLatin1Char('.'));
            return false;
        }
    }
    return true;
}

QString BuildSystem::temporaryFileName(ProjectElement *element, const QString &configuration)
{
    // Recorded command lines name their temporary files by position, so any name serves.
    if (m_recordingOnly)
        return QStringLiteral("kestrun-recording.tmp");
    ProjectElement *project = element->findProject();
    const QString folder = (project ? ProjectSystem::getProjectDirectory(project) : QString())
        + QLatin1Char('/') + expandedPropertyValue(element, buildIntermediateDirectory, configuration);
    makeDirectory(folder);
    // Created (exclusively, mode 0600) rather than only named, so no other process can take the
    // name between here and the tool that writes it.
    QTemporaryFile file(folder + QStringLiteral("/kestrun-XXXXXX.tmp"));
    // The file must outlive this object, because a tool writes to it later by name. An empty
    // result means that it could not be created.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

void BuildSystem::makeDirectory(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isRoot() || info.exists() || folder.isEmpty())
        return;
    const QString absolute = info.absoluteFilePath();
    const QString parent = QFileInfo(absolute).absolutePath();
    // mkdir makes one level only, so missing parents come first: for /p/Out/Debug with just /p
    // present, /p/Out is made and then Debug.
    if (parent != absolute)
        makeDirectory(parent);
    QDir().mkdir(absolute);
}

void BuildSystem::makeFileDirectory(const QString &filePath)
{
    makeDirectory(QFileInfo(filePath).absolutePath());
}

QString BuildSystem::joinCommandLine(const QStringList &commandLine)
{
    QString text;
    for (int i = 0; i < commandLine.size(); ++i) {
        QString item = i == 0 ? nativePath(commandLine.at(i)) : commandLine.at(i);
        // Only items with a blank are quoted: cc, -o and my file.o give cc -o "my file.o".
        if (item.contains(QLatin1Char(' ')))
            item = QLatin1Char('"') + item + QLatin1Char('"');
        if (i > 0)
            text += QLatin1Char(' ');
        text += item;
    }
    return text;
}

QString BuildSystem::shellQuote(const QString &argument)
{
    QString quoted = argument;
    // A single quote cannot be escaped inside single quotes, so the text is closed, an escaped
    // quote added and the text reopened: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString BuildSystem::joinShellCommand(const QStringList &commandLine)
{
    QStringList parts;
    // Every argument is quoted, so an empty one survives as ''. CommandRecorder::execute writes
    // the same form and has to be changed along with this.
    for (const QString &argument : commandLine)
        parts << shellQuote(argument);
    return parts.join(QLatin1Char(' '));
}
