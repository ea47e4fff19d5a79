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
        return elementBuildMacros(element, configuration);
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
    return ::expandMacros(text, getBuildMacros(element, configuration));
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

MacroMap elementBuildMacros(ProjectElement *element, const QString &configuration)
{
    ProjectSystem *system = theProjectSystem;
    MacroMap map = globalMacros(true);
    const QString own = system->getPropertyValue(
        element, system->nodeProperty(ProjectSystem::MacrosProp), configuration);
    map = mergeMacros(map, macrosFromList(splitList(own)));

    map.insert(QStringLiteral("ProjectNodeName"), element->displayName());
    if (ProjectElement *project = element->findProject()) {
        map.insert(QStringLiteral("ProjectDir"), ProjectSystem::getProjectDirectory(project));
        map.insert(QStringLiteral("ProjectName"), project->displayName());
    }
    map.insert(QStringLiteral("Configuration"), configuration);
    map.insert(QStringLiteral("Platform"), system->platformName(element).toLower());

    QString name, extension;
    if (ProjectElement *solution = element->findSolution()) {
        const QFileInfo info(solution->absoluteFilePath());
        splitName(info.fileName(), name, extension);
        map.insert(QStringLiteral("SolutionDir"), solution->dirPath(true));
        map.insert(QStringLiteral("SolutionName"), name);
        map.insert(QStringLiteral("SolutionFileName"), info.fileName());
        map.insert(QStringLiteral("SolutionPath"), info.absoluteFilePath());
        map.insert(QStringLiteral("SolutionExt"), extension);
    }
    if (element->type() == ProjectElement::File) {
        splitName(element->fileName(), name, extension);
        map.insert(QStringLiteral("InputDir"), element->dirPath(false));
        map.insert(QStringLiteral("InputName"), name);
        map.insert(QStringLiteral("InputFileName"), element->fileName());
        map.insert(QStringLiteral("InputExt"), extension);
        map.insert(QStringLiteral("InputPath"), element->absoluteFilePath());
        map.insert(QStringLiteral("RelInputPath"), element->resolvedPath());
    }
    map.insert(QStringLiteral("OBJ"), system->objectFileExtension());
    map.insert(QStringLiteral("EXE"), system->executableFileExtension());
    map.insert(QStringLiteral("LIB"), system->libraryFileExtension());
    map.insert(QStringLiteral("PackageExt"), QStringLiteral("vzq"));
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
