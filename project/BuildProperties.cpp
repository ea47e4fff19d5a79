#include "project/BuildProperties.h"

#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"

#include "foundation/PropertyClass.h"

#include <QFileInfo>

namespace {

class ProjectOnlyBuildProperties : public BuildProperties
{
public:
    PropertyClass *findBuildProperty(const QString &, bool) const override { return nullptr; }
    MacroMap getBuildMacros(ProjectElement *element, const QString &configuration) override
    {
        return elementBuildMacros(element, configuration).flattened();
    }
};

BuildProperties *g_active = nullptr;

// Name up to the first '.', extension after it.
void splitName(const QString &fileName, QString &name, QString &extension)
{
    const int dot = fileName.indexOf(QLatin1Char('.'));
    name = dot < 0 ? fileName : fileName.left(dot);
    extension = dot < 0 ? QString() : fileName.mid(dot + 1);
}

} // namespace

QString BuildProperties::expandMacros(ProjectElement *element, const QString &text,
                                      const QString &configuration)
{
    // Without a reference the macros are not needed, and making them is the costly part.
    if (!hasMacroReference(text))
        return text;
    return ::expandMacros(text, buildMacroLayers(element, configuration));
}

QString BuildProperties::expandedPropertyValue(ProjectElement *element, const PropertyClass *cls,
                                               const QString &configuration)
{
    return expandMacros(element, theProjectSystem->getPropertyValue(element, cls, configuration),
                        configuration);
}

QString BuildProperties::expandedPropertyValue(ProjectElement *element, const QString &key,
                                               const QString &configuration)
{
    if (const PropertyClass *cls = findBuildProperty(key))
        return expandedPropertyValue(element, cls, configuration);
    const PropertyClass plain(key, PropertyClass::String, QString(), QString(), QString());
    return expandedPropertyValue(element, &plain, configuration);
}

namespace {

// What does not depend on the element itself, only on its project, solution and configuration and
// on the text of its macros property.
MacroMap sharedBuildMacros(ProjectElement *element, const QString &configuration,
                           const QString &ownMacros, ProjectElement *project,
                           ProjectElement *solution)
{
    ProjectSystem *system = theProjectSystem;
    MacroMap map = mergeMacros(globalMacros(true), macrosFromList(splitList(ownMacros)));
    if (project) {
        map.insert(QStringLiteral("ProjectDir"), ProjectSystem::getProjectDirectory(project));
        map.insert(QStringLiteral("ProjectName"), project->displayName());
    }
    map.insert(QStringLiteral("Configuration"), configuration);
    map.insert(QStringLiteral("Platform"), system->platformName(element).toLower());
    if (solution) {
        QString name, extension;
        const QFileInfo info(solution->absoluteFilePath());
        splitName(info.fileName(), name, extension);
        map.insert(QStringLiteral("SolutionDir"), solution->dirPath(true));
        map.insert(QStringLiteral("SolutionName"), name);
        map.insert(QStringLiteral("SolutionFileName"), info.fileName());
        map.insert(QStringLiteral("SolutionPath"), info.absoluteFilePath());
        map.insert(QStringLiteral("SolutionExt"), extension);
    }
    map.insert(QStringLiteral("OBJ"), system->objectFileExtension());
    map.insert(QStringLiteral("EXE"), system->executableFileExtension());
    map.insert(QStringLiteral("LIB"), system->libraryFileExtension());
    map.insert(QStringLiteral("PackageExt"), QStringLiteral("vzq"));
    return map;
}

} // namespace

LayeredMacros elementBuildMacros(ProjectElement *element, const QString &configuration,
                                 ElementMacroCache *cache)
{
    ProjectSystem *system = theProjectSystem;
    const QString own = system->getPropertyValue(
        element, system->nodeProperty(ProjectSystem::MacrosProp), configuration);
    ProjectElement *project = element->findProject();
    ProjectElement *solution = element->findSolution();
    MacroMap shared;
    if (cache) {
        const ElementMacroCache::Entry *found = nullptr;
        for (const ElementMacroCache::Entry &entry : std::as_const(cache->m_entries)) {
            if (entry.project == project && entry.solution == solution
                && entry.configuration == configuration && entry.ownMacros == own) {
                found = &entry;
                break;
            }
        }
        if (found) {
            shared = found->macros;
        } else {
            shared = sharedBuildMacros(element, configuration, own, project, solution);
            constexpr qsizetype kept = 16;
            if (cache->m_entries.size() == kept)
                cache->m_entries.removeFirst();
            cache->m_entries.append({project, solution, configuration, own, shared});
        }
    } else {
        shared = sharedBuildMacros(element, configuration, own, project, solution);
    }
    LayeredMacros map(std::move(shared));
    // The element's own names, and those the build systems add.
    map.reserveTop(12);

    map.insert(QStringLiteral("ProjectNodeName"), element->displayName());
    if (element->type() == ProjectElement::File) {
        QString name, extension;
        splitName(element->fileName(), name, extension);
        map.insert(QStringLiteral("InputDir"), element->dirPath(false));
        map.insert(QStringLiteral("InputName"), name);
        map.insert(QStringLiteral("InputFileName"), element->fileName());
        map.insert(QStringLiteral("InputExt"), extension);
        map.insert(QStringLiteral("InputPath"), element->absoluteFilePath());
        map.insert(QStringLiteral("RelInputPath"), element->resolvedPath());
    }
    return map;
}

BuildProperties &activeBuildProperties()
{
    static ProjectOnlyBuildProperties standIn;
    return g_active ? *g_active : standIn;
}

void setActiveBuildProperties(BuildProperties *properties)
{
    g_active = properties;
}
