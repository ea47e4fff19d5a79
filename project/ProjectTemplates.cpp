#include "project/ProjectTemplates.h"

#include "project/BuildProperties.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupFile.h"
#include "project/PropertyValueGroupValue.h"
#include "project/SolutionErrors.h"
#include "project/SolutionText.h"

#include <QFile>
#include <QtGlobal>

#include <cstring>

namespace {

QString text(const XMLElement *element, const char *name)
{
    QString value = decodeXmlText(element->attribute(name));
    return value.isNull() ? QStringLiteral("") : value;
}

bool named(const XMLNode *node, const char *name)
{
    return std::strcmp(node->name(), name) == 0;
}

const XMLElement *firstChildElement(const XMLElement *element)
{
    return toXMLElement(element->firstChild);
}

QString ownValue(ProjectElement *element, const QString &configuration, const QString &name,
                 bool *found)
{
    QString accumulator;
    *found = element->lookupInConfiguration(configuration, name, accumulator, nullptr);
    return accumulator;
}

} // namespace

ProjectTemplates::ProjectTemplates()
    : XMLPP2(false)
{
    const QString file = ::expandMacros(QStringLiteral("$(VeskDir)"), globalMacroMap())
                         + QStringLiteral("/targets/project_templates.xml");
    XMLPP2::load(QFile::encodeName(file).constData(), "", false);
    if (root)
        indexElement(root);
}

ProjectTemplates::~ProjectTemplates() = default;

void ProjectTemplates::reportError(const QString &message)
{
    qWarning("%s", qPrintable(message));
}

void ProjectTemplates::indexElement(const XMLElement *element)
{
    // Iterative walk: the file comes from outside and may nest deeply.
    QList<const XMLElement *> stack{element};
    while (!stack.isEmpty()) {
        const XMLElement *e = stack.takeLast();
        if (named(e, "project") && e->hasAttribute("template_name"))
            m_templates.insert(text(e, "template_name"), e);
        QList<const XMLElement *> children;
        for (const XMLNode *n = e->firstChild; n; n = n->nextSibling) {
            if (const XMLElement *child = toXMLElement(n)) {
                children.append(child);
                if (named(e, "configurations"))
                    m_configurations.insert(text(child, "name"), child);
            }
        }
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.append(*it);
    }
}

const XMLElement *ProjectTemplates::findProjectTemplate(const QString &name) const
{
    return m_templates.value(name, nullptr);
}

const XMLElement *ProjectTemplates::findConfigurationTemplate(const QString &name) const
{
    return m_configurations.value(name, nullptr);
}

void ProjectTemplates::applyTemplate(ProjectElement *solution, ProjectElement *project,
                                     const XMLElement *projectTemplate)
{
    m_solution = solution;
    m_project = project;
    theProjectSystem->setPropertyValue(project, QStringLiteral("project_type"), ProjectSystem::commonConfiguration,
                                       text(projectTemplate, "type"), false);
    if (const XMLElement *first = firstChildElement(projectTemplate))
        applyElements(project, first);
}

void ProjectTemplates::applyElements(ProjectElement *target, const XMLElement *content)
{
    ProjectSystem *system = theProjectSystem;
    BuildProperties &build = activeBuildProperties();
    for (const XMLElement *e = content; e; e = toXMLElement(e->nextSibling)) {
        if (named(e, "folder")) {
            const QString name = text(e, "name");
            ProjectElement *folder = system->findFolderChild(target, name);
            if (folder) {
                bool found = false;
                ownValue(folder, ProjectSystem::commonConfiguration, QStringLiteral("filter"), &found);
                if (!found)
                    system->setPropertyValue(folder, QStringLiteral("filter"), ProjectSystem::commonConfiguration,
                                             text(e, "filter"), true);
            } else {
                folder = system->newFolder(target, name, text(e, "filter"), true);
            }
            if (const XMLElement *first = firstChildElement(e))
                applyElements(folder, first);
        } else if (named(e, "file")) {
            if (e->hasAttribute("source"))
                continue;
            QString name = text(e, "name");
            if (text(e, "expand").compare(QLatin1String("no"), Qt::CaseInsensitive) != 0)
                name = build.expandMacros(target, name, ProjectSystem::commonConfiguration);
            ProjectElement *file = system->findFileChild(target, name);
            if (!file)
                file = system->addFile(target, name, true);
            if (const XMLElement *first = firstChildElement(e))
                applyElements(file, first);
        } else if (named(e, "property")) {
            if (!e->hasAttribute("name") || !e->hasAttribute("value"))
                continue;
            QString configuration = text(e, "configuration");
            if (configuration.isEmpty())
                configuration = ProjectSystem::commonConfiguration;
            const QString name = text(e, "name");
            bool found = false;
            ownValue(target, configuration, name, &found);
            if (found)
                continue;
            QString value = text(e, "value");
            if (text(e, "expand").compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
                value = build.expandMacros(target, value, ProjectSystem::commonConfiguration);
            system->setPropertyValue(target, name, configuration, value, true);
        } else if (named(e, "propertygroup")) {
            if (!e->hasAttribute("name") || !e->hasAttribute("value"))
                continue;
            const QString groupsFile = build.expandedPropertyValue(
                target, QStringLiteral("property_groups_file_path"), ProjectSystem::commonConfiguration);
            if (!groupsFile.isEmpty())
                propertyValueGroupFiles().load(groupsFile);
            QString configuration = text(e, "configuration");
            if (configuration.isEmpty())
                configuration = ProjectSystem::commonConfiguration;
            const QString name = text(e, "name");
            bool found = false;
            ownValue(target, configuration, name, &found);
            if (found)
                continue;
            if (PropertyValueGroupClass *group = propertyValueGroupFiles().findGroup(name)) {
                PropertyValueGroupValue value(group, target, configuration);
                value.applyGroupEntry(text(e, "value"), true);
            }
        } else if (named(e, "configuration")) {
            applyConfiguration(m_solution, m_project, text(e, "name"));
        }
    }
}

void ProjectTemplates::applyConfiguration(ProjectElement *solution, ProjectElement *project,
                                          const QString &name)
{
    ConfigurationTemplateApplier applier([this](const QString &n) { return findConfigurationTemplate(n); }, true);
    applier.apply(solution, project, name);
    for (const QString &w : applier.warnings)
        if (!m_warnings.contains(w))
            m_warnings.append(w);
}

void ConfigurationTemplateApplier::apply(ProjectElement *solution, ProjectElement *project, const QString &name)
{
    const XMLElement *configurationTemplate = find ? find(name) : nullptr;
    if (!configurationTemplate)
        return;
    if (m_applying.contains(name)) {
        // A hand-edited file may make templates inherit each other; the chain stops here.
        QStringList chain = m_applying.mid(m_applying.indexOf(name));
        chain.append(name);
        const QString warning = QStringLiteral("Cyclic configuration templates: ")
                                + chain.join(QStringLiteral(" -> "));
        if (!warnings.contains(warning))
            warnings.append(warning);
        return;
    }
    m_applying.append(name);

    ProjectSystem *system = theProjectSystem;
    ProjectElement *configuration = system->findConfigurationChild(solution, name);
    if (!configuration)
        configuration = system->newConfiguration(solution, name, generated);

    for (const XMLElement *v = firstChildElement(configurationTemplate); v;
         v = toXMLElement(v->nextSibling)) {
        const QString key = text(v, "name");
        const QString value = text(v, "value");
        if (key.isEmpty() || value.isEmpty())
            continue;
        if (key == QLatin1String("inherited_configurations")) {
            configuration->setProperty(key, value, generated);
            for (const QString &inherited : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                apply(solution, project, inherited);
        } else if (configuration->hasProperty(key)) {
            if (configuration->getProperty(key) != value)
                system->setPropertyValue(project, key, name, value, generated);
        } else {
            configuration->setProperty(key, value, generated);
        }
    }
    m_applying.removeLast();
}

void applyProjectTemplates(const QList<ProjectElement *> &elements, QStringList &warnings)
{
    ProjectTemplates templates;
    for (ProjectElement *element : elements) {
        const QString name = element->getProperty(QStringLiteral("template_name"));
        element->removeProperty(QStringLiteral("template_name"));
        const XMLElement *projectTemplate = templates.findProjectTemplate(name);
        if (!projectTemplate)
            throw SolutionLoadError(name, QString::fromLatin1(SolutionLoadReason::TemplateNotFound));
        ProjectElement *solution = element->findSolution();
        templates.applyTemplate(solution, element, projectTemplate);
    }
    for (const QString &w : templates.warnings())
        if (!warnings.contains(w))
            warnings.append(w);
}
