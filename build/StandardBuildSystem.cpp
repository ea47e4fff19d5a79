#include "build/StandardBuildSystem.h"

#include "foundation/Path.h"
#include "foundation/PropertyClass.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/base/PrefixedList.h"

#include <QFileInfo>

StandardBuildSystem *theStandardBuildSystem = nullptr;

namespace {

struct StandardPropertyRow
{
    const char *key;
    int type;
    const char *group;
    const char *display;
    const char *defaultValue;
    const char *help;
};

constexpr StandardPropertyRow standardRows[] = {
#define STD_PROPERTY(id, key, type, group, display, def, help) \
    {key, PropertyClass::type, group, display, def, help},
#include "build/StandardBuildProperties.def"
#undef STD_PROPERTY
};

QString text(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

bool readableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

} // namespace

StandardBuildSystem::StandardBuildSystem(const QStringList &loadFileFormats)
{
    for (int i = 0; i < StandardPropertyCount; ++i) {
        const StandardPropertyRow &row = standardRows[i];
        PropertyClass *cls = nullptr;
        if (row.type == PropertyClass::Enumeration) {
            QStringList entries;
            if (i == LinkIOLibraryName)
                entries = {QStringLiteral("debug"), QStringLiteral("target"), QStringLiteral("none")};
            else if (i == LinkerPrintfFmtLevel || i == LinkerScanfFmtLevel)
                entries = {QStringLiteral("int"), QStringLiteral("long"), QStringLiteral("long long")};
            else if (i == ExternalLoadFileType)
                entries = QStringList{QStringLiteral("Detect")} + loadFileFormats;
            cls = new PropertyClass(text(row.key), row.type, entries, text(row.group),
                                    text(row.display), text(row.help), text(row.defaultValue));
        } else {
            cls = new PropertyClass(text(row.key), row.type, text(row.group), text(row.display),
                                    text(row.help), text(row.defaultValue));
        }
        if (i == LinkerMemoryMapFile || i == LinkerSectionPlacementFile || i == PropertyGroupsFilePath)
            cls->setSpecialValueText(QStringLiteral("XML (*.xml)"));
        m_properties[i] = cls;
        registerProperty(cls);
    }
    theStandardBuildSystem = this;
}

StandardBuildSystem::~StandardBuildSystem()
{
    if (theStandardBuildSystem == this)
        theStandardBuildSystem = nullptr;
    for (PropertyClass *cls : m_properties)
        delete cls;
}

void StandardBuildSystem::clearBuildCaches()
{
    BuildSystem::clearBuildCaches();
    m_stepOutputs.clear();
    m_stepKinds.clear();
}

int StandardBuildSystem::stepKindOf(ProjectElement *element, const QString &configuration)
{
    if (!building())
        return makeStepKind(element, configuration);
    checkBuildCaches();
    const StepKey key{element, 0, false, configuration};
    auto it = m_stepKinds.constFind(key);
    if (it == m_stepKinds.constEnd())
        it = m_stepKinds.insert(key, makeStepKind(element, configuration));
    return *it;
}

int StandardBuildSystem::makeStepKind(ProjectElement *element, const QString &configuration)
{
    ProjectSystem *system = theProjectSystem;
    if (element->type() == ProjectElement::Project) {
        const QString type = system->getProjectType(element);
        if (type == QLatin1String("Library"))
            return StepLibrary;
        if (type == QLatin1String("Object file"))
            return StepNone;
        if (type == QLatin1String("Staging"))
            return StepStaging;
        if (type == QLatin1String("Combining"))
            return StepCombining;
        if (type == QLatin1String("Externally Built Executable"))
            return StepPrebuilt;
        return StepExecutable;
    }
    if (element->type() == ProjectElement::File) {
        if (system->getPropertyValue(element, buildExcludeFromBuild, configuration)
            == QLatin1String("Yes"))
            return StepExcluded;
        if (ProjectElement *project = element->findProject()) {
            const QString projectType = system->getProjectType(project);
            if (projectType == QLatin1String("Staging"))
                return StepStaging;
            if (projectType == QLatin1String("Combining"))
                return StepNone;
        }
        const QString type = system->getFileType(element);
        if (type == QLatin1String("C"))
            return StepC;
        if (type == QLatin1String("C++"))
            return StepCpp;
        if (type == QLatin1String("Basic"))
            return StepBasic;
        if (type == QLatin1String("Forth"))
            return StepForth;
        if (type == QLatin1String("Assembly"))
            return StepAssembly;
        if (type == QLatin1String("Object file") || type == QLatin1String("Executable")
            || type == QLatin1String("Library"))
            return StepPrebuilt;
        return StepNone;
    }
    return StepNone;
}

QString StandardBuildSystem::stepOutputPath(int kind, ProjectElement *element,
                                            const QString &configuration, bool absolute)
{
    if (!building())
        return makeStepOutputPath(kind, element, configuration, absolute);
    checkBuildCaches();
    const StepKey key{element, kind, absolute, configuration};
    auto it = m_stepOutputs.constFind(key);
    if (it == m_stepOutputs.constEnd())
        it = m_stepOutputs.insert(key, makeStepOutputPath(kind, element, configuration, absolute));
    return *it;
}

QString StandardBuildSystem::makeStepOutputPath(int kind, ProjectElement *element,
                                                const QString &configuration, bool absolute)
{
    QString path;
    const bool isProject = element->type() == ProjectElement::Project;
    switch (kind) {
    case 2: case 3: case 4: case 5: case 6: case 7:
        path = expandedPropertyValue(element, buildObjectFileName, configuration);
        break;
    case StepPrebuilt:
        if (!isProject)
            path = element->filePath();
        else
            path = expandedPropertyValue(element, m_properties[ExternalBuildFileName], configuration);
        if (path.isEmpty())
            return QString();
        break;
    case StepExecutable:
        path = expandedPropertyValue(element, buildExecutableFileName, configuration);
        break;
    case StepLibrary:
        path = expandedPropertyValue(element, buildLibraryFileName, configuration);
        break;
    case StepStaging:
        if (isProject)
            return QString();
        path = expandedPropertyValue(element, stageOutputFilepath, configuration);
        if (path.isEmpty())
            return QString();
        break;
    case StepCombining:
        if (!isProject)
            return QString();
        path = expandedPropertyValue(element, combineOutputFilepath, configuration);
        break;
    case 9:
        return QStringLiteral("");
    default:
        return QString();
    }
    path = expandMacros(element, path, configuration);
    if (absolute && QFileInfo(path).isRelative()) {
        if (ProjectElement *project = element->findProject())
            path = ProjectSystem::getProjectDirectory(project) + QLatin1Char('/') + path;
    }
    return path;
}

QString StandardBuildSystem::outputFile(ProjectElement *element, const QString &configuration,
                                        bool absolute)
{
    return stepOutputPath(stepKindOf(element, configuration), element, configuration, absolute);
}

bool StandardBuildSystem::isExecutableProject(ProjectElement *project, const QString &configuration)
{
    if (!project)
        return false;
    const QString type = theProjectSystem->getProjectType(project);
    if (type == QLatin1String("Executable"))
        return true;
    if (type == QLatin1String("Externally Built Executable"))
        return !theProjectSystem
                    ->getPropertyValue(project, m_properties[ExternalBuildFileName], configuration)
                    .isEmpty();
    return false;
}

bool StandardBuildSystem::canCompile(ProjectElement *element, const QString &configuration)
{
    const int kind = stepKindOf(element, configuration);
    return (kind >= 1 && kind <= 7) || kind == StepStaging;
}

bool StandardBuildSystem::compilesInBuild(ProjectElement *element, const QString &configuration)
{
    const int kind = stepKindOf(element, configuration);
    return (kind >= 2 && kind <= 7) || kind == StepStaging;
}

void StandardBuildSystem::collectOutputFiles(ProjectElement *first, const QString &configuration,
                                             QStringList &list, bool absolute)
{
    for (ProjectElement *e = first; e; e = e->nextSibling()) {
        const QString output = outputFile(e, configuration, absolute);
        if (!output.isEmpty())
            list << output;
        collectOutputFiles(e->firstChild(), configuration, list, absolute);
    }
}

void StandardBuildSystem::collectSourceFiles(ProjectElement *first, const QString &configuration,
                                             QStringList &list)
{
    for (ProjectElement *e = first; e; e = e->nextSibling()) {
        if (e->type() == ProjectElement::File
            && theProjectSystem->getPropertyValue(e, buildExcludeFromBuild, configuration)
                   == QLatin1String("No"))
            list << e->resolvedPath();
        else
            collectSourceFiles(e->firstChild(), configuration, list);
    }
}

ProjectElement *StandardBuildSystem::findFileOfType(ProjectElement *element,
                                                    const QString &configuration,
                                                    const QString &fileType)
{
    if (!element)
        return nullptr;
    if (element->type() == ProjectElement::File
        && theProjectSystem->getFileType(element) == fileType
        && theProjectSystem->getPropertyValue(element, buildExcludeFromBuild, configuration)
               == QLatin1String("No"))
        return element;
    for (ProjectElement *child = element->firstChild(); child; child = child->nextSibling()) {
        if (ProjectElement *found = findFileOfType(child, configuration, fileType))
            return found;
    }
    return nullptr;
}

bool StandardBuildSystem::lookupFile(ProjectElement *element, const QString &configuration,
                                     const QString &fileType, PropertyClass *property, bool keyForm,
                                     QString &out)
{
    if (ProjectElement *file = findFileOfType(element, configuration, fileType)) {
        const Path &path = file->path();
        out = keyForm ? path.key() : path.path();
        if (QFileInfo(out).isRelative()) {
            if (ProjectElement *project = file->findProject())
                out = ProjectSystem::getProjectDirectory(project) + QLatin1Char('/') + out;
        }
        return true;
    }
    if (!property)
        return false;
    out = theProjectSystem->getPropertyValue(element, property, configuration);
    if (out.isEmpty())
        return false;
    out = expandMacros(element, out, configuration);
    // A relative name belongs to the project, never to whatever folder the program runs in.
    if (QFileInfo(out).isAbsolute())
        return FileStatusCache::exists(out);
    ProjectElement *project = element->findProject();
    if (!project)
        return false;
    out = ProjectSystem::getProjectDirectory(project) + QLatin1Char('/') + out;
    return FileStatusCache::exists(out);
}

bool StandardBuildSystem::getMemoryMapFile(ProjectElement *element, const QString &configuration,
                                           QString &out)
{
    return lookupFile(element, configuration, QStringLiteral("Memory Map"),
                      m_properties[LinkerMemoryMapFile], false, out);
}

bool StandardBuildSystem::getSectionPlacementFile(ProjectElement *element,
                                                  const QString &configuration, QString &out)
{
    return lookupFile(element, configuration, QStringLiteral("Section Placement"),
                      m_properties[LinkerSectionPlacementFile], true, out);
}

bool StandardBuildSystem::getLinkerScriptFile(ProjectElement *element, const QString &configuration,
                                              QString &out)
{
    return lookupFile(element, configuration, QStringLiteral("Linker Script"), nullptr, false, out);
}

QString StandardBuildSystem::searchIncludePath(const QString &projectDirectory,
                                               const QString &fileDirectory,
                                               const QString &fileName,
                                               const QStringList &directories)
{
    for (const QString &directory : directories) {
        if (directory.isNull())
            continue;
        const QString candidates[] = {
            fileDirectory + QLatin1Char('/') + directory + QLatin1Char('/') + fileName,
            directory + QLatin1Char('/') + fileName,
            projectDirectory + QLatin1Char('/') + directory + QLatin1Char('/') + fileName,
        };
        for (const QString &candidate : candidates) {
            if (readableFile(candidate))
                return candidate;
        }
    }
    return QString();
}

QString StandardBuildSystem::findIncludeFile(const QString &fileName, ProjectElement *element,
                                             const QString &configuration)
{
    if (readableFile(fileName))
        return fileName;
    ProjectElement *project = element->findProject();
    const QString projectDirectory = project ? ProjectSystem::getProjectDirectory(project) : QString();
    const QString fileDirectory = element->dirPath(true);
    QString found = searchIncludePath(
        projectDirectory, fileDirectory, fileName,
        splitList(expandedPropertyValue(element, m_properties[CUserIncludeDirectories], configuration)));
    if (found.isNull())
        found = searchIncludePath(projectDirectory, fileDirectory, fileName,
                                  splitList(expandedPropertyValue(
                                      element, m_properties[CSystemIncludeDirectories], configuration)));
    return found;
}

QStringList StandardBuildSystem::keptDependencies(const QString &object, FileTime time) const
{
    const auto it = m_dependencyCache.constFind(object);
    return it != m_dependencyCache.constEnd() && it->object == time ? it->files : QStringList();
}

void StandardBuildSystem::inputFiles(ProjectElement *element, const QString &configuration,
                                     QStringList &list)
{
    const int kind = stepKindOf(element, configuration);
    ProjectElement *project = element->findProject();
    const QString projectDirectory = project ? ProjectSystem::getProjectDirectory(project) : QString();
    if (kind >= 2 && kind <= 7) {
        QString key = stepOutputPath(kind, element, configuration, false);
        if (QFileInfo(key).isRelative())
            key = QFileInfo(projectDirectory + QLatin1Char('/') + key).filePath();
        const FileStatusCache::Status object = FileStatusCache::status(key);
        QStringList deps = object.exists ? keptDependencies(key, object.time) : QStringList();
        if (deps.isEmpty()) {
            deps = readDependencies(projectDirectory, element->resolvedPath(), key);
            if (!deps.isEmpty() && object.exists)
                m_dependencyCache.insert(key, {object.time, deps});
        }
        list << deps;
    } else if (kind == StepExecutable) {
        collectOutputFiles(element->firstChild(), configuration, list, true);
        const QList<ProjectElement *> order = theProjectSystem->getBuildOrder(element, configuration);
        for (ProjectElement *p : order) {
            const QString type = theProjectSystem->getProjectType(p);
            if (type == QLatin1String("Library"))
                list << stepOutputPath(StepLibrary, p, configuration, true);
            else if (type == QLatin1String("Object file"))
                collectOutputFiles(p->firstChild(), configuration, list, true);
        }
        QString file;
        if (getLinkerScriptFile(element, configuration, file)) {
            list << file;
        } else {
            if (getSectionPlacementFile(element, configuration, file))
                list << file;
            if (getMemoryMapFile(element, configuration, file))
                list << file;
        }
        appendSplitWithPrefix(list, QString(),
                              expandedPropertyValue(element, m_properties[LinkerAdditionalFiles],
                                                    configuration));
    } else if (kind == StepLibrary) {
        collectOutputFiles(element->firstChild(), configuration, list, true);
    }
}

bool StandardBuildSystem::optionsUnchanged(ProjectElement *element, const QString &configuration,
                                           const QDateTime &outputTime, int kind, Builder *builder,
                                           bool quiet)
{
    ProjectSystem *system = theProjectSystem;
    QList<const PropertyClass *> tested;
    auto node = [system](ProjectSystem::NodeProperty p) { return system->nodeProperty(p); };
    const auto &p = m_properties;
    switch (kind) {
    case 2: case 3: case 5: case 6: case 7:
        tested = {node(ProjectSystem::FileTypeProp), buildQuietly, buildDebugInformation,
                  buildTreatWarningsAsErrors, buildSuppressWarnings, p[CAdditionalOptions],
                  p[AsmAdditionalOptions], p[CPreprocessorDefinitions], p[CPreprocessorUndefinitions],
                  p[CUserIncludeDirectories], p[CSystemIncludeDirectories], p[CUndefineAll],
                  p[CEnforceAnsiChecking], p[CppEnableExceptions], p[CppEnableRtti],
                  p[DefaultCodeSection], p[DefaultDataSection], p[DefaultZeroedSection],
                  p[DefaultConstSection], p[DefaultVectorSection], p[CompilePreBuildCommand],
                  p[CompilePreBuildCommandWd], p[CompilePostBuildCommand],
                  p[CompilePostBuildCommandWd]};
        break;
    case StepExecutable:
        tested = {node(ProjectSystem::ProjectType), node(ProjectSystem::ProjectDependencies),
                  buildQuietly, buildDebugInformation, buildTreatWarningsAsErrors,
                  buildSuppressWarnings, p[LinkIncludeStandardLibraries],
                  p[LinkStandardLibrariesDirectory], p[LinkUseMultiThreadedLibraries],
                  p[LinkIOLibraryName], p[LinkerAdditionalFiles], p[LinkerAdditionalOptions],
                  p[LinkerMemoryMapFile], p[LinkerOutputFormat], p[LinkerMapFile],
                  p[LinkerPrintfFpEnabled], p[LinkerPrintfWidthPrecisionSupported],
                  p[LinkerPrintfFmtLevel], p[LinkerScanfFpEnabled], p[LinkerScanfFmtLevel],
                  p[LinkerScanfCharacterGroupMatchingEnabled], p[LinkerPreBuildCommand],
                  p[LinkerPreBuildCommandWd], p[LinkerPostBuildCommand],
                  p[LinkerPostBuildCommandWd], p[LinkSymbolDefinitions], p[LinkerKeepSymbols]};
        break;
    case StepLibrary:
        tested = {node(ProjectSystem::ProjectType)};
        break;
    case StepStaging:
        tested = {stageOutputFilepath, stageCommand, stageCommandWd, stageSetReadonly,
                  stagePostBuildCommand, stagePostBuildCommandWd};
        break;
    case StepCombining:
        tested = {combineOutputFilepath, combineCommand, combineCommandWd, combineSetReadonly};
        break;
    default:
        return true;
    }
    for (const PropertyClass *cls : tested) {
        if (cls && !system->isPropertyUnchanged(element, cls, configuration, outputTime, builder, quiet))
            return false;
    }
    return true;
}
