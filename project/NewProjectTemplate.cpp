#include "project/NewProjectTemplate.h"

#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"

NewProjectTemplate::NewProjectTemplate(QObject *parent, const QString &group, const QString &name,
                                       const QString &projectType, const QString &description,
                                       const QPixmap &icon)
    : QObject(parent)
    , m_group(group)
    , m_projectType(projectType)
    , m_name(name)
    , m_description(description)
    , m_icon(icon)
{
}

NewProjectTemplate::~NewProjectTemplate() = default;

ProjectElement *NewProjectTemplate::create(ProjectElement *solution, const QString &name,
                                           const QString &directory)
{
    ProjectSystem *system = theProjectSystem;
    if (m_projectType == QLatin1String("Executable") || m_projectType == QLatin1String("Library")) {
        for (const QString &configuration : {QStringLiteral("Debug"), QStringLiteral("Release")}) {
            if (!system->findConfigurationChild(solution, configuration)) {
                system->newConfiguration(solution, configuration, false);
                solution->rebuildInheritanceCache();
            }
        }
    }
    return system->newProject(solution, name, directory, m_projectType);
}

NewEmptySolutionTemplate::NewEmptySolutionTemplate(QObject *parent, const QString &group,
                                                   const QString &name,
                                                   const QString &description)
    : NewProjectTemplate(parent, group, name, name, description, *iconProjectTemplateLarge())
{
}

NewEmptySolutionTemplate::~NewEmptySolutionTemplate() = default;

ProjectElement *NewEmptySolutionTemplate::create(ProjectElement *, const QString &,
                                                 const QString &)
{
    return nullptr;
}
