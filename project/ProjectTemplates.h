#pragma once

#include "foundation/XMLPP2.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class ProjectElement;

// The installation's project templates file ("$(VeskDir)/targets/project_templates.xml"): project
// templates by "template_name" and configuration templates by name. Made for one solution opening.
class ProjectTemplates : public XMLPP2
{
public:
    ProjectTemplates();
    ~ProjectTemplates() override;

    const XMLElement *findProjectTemplate(const QString &name) const;
    const XMLElement *findConfigurationTemplate(const QString &name) const;

    void applyTemplate(ProjectElement *solution, ProjectElement *project, const XMLElement *projectTemplate);
    void applyElements(ProjectElement *target, const XMLElement *content);
    void applyConfiguration(ProjectElement *solution, ProjectElement *project, const QString &name);

    void reportError(const QString &message) override;

    // Configuration templates that inherit each other in a cycle, one line per cycle broken.
    const QStringList &warnings() const { return m_warnings; }

private:
    void indexElement(const XMLElement *element);

    QMap<QString, const XMLElement *> m_templates;
    QMap<QString, const XMLElement *> m_configurations;
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
    QStringList m_warnings;
};

// Instantiates a configuration template in a solution: the configuration is made when the solution
// lacks it, the template's values are stored (on the project where the configuration already holds
// another value) and the templates it inherits follow. Cycles are broken and described in warnings.
struct ConfigurationTemplateApplier
{
    using Finder = std::function<const XMLElement *(const QString &name)>;
    ConfigurationTemplateApplier(Finder finder, bool generatedValues)
        : find(std::move(finder)), generated(generatedValues)
    {
    }

    Finder find;
    bool generated = true;
    QStringList warnings;

    void apply(ProjectElement *solution, ProjectElement *project, const QString &name);

private:
    QStringList m_applying;   // the chain of templates being applied
};

// Fills the elements that name a project template, in reading order, removing each reference.
// Throws SolutionLoadError (template name, " project template not found") for a name the file
// lacks. Cycles found among configuration templates are added to warnings.
void applyProjectTemplates(const QList<ProjectElement *> &elements, QStringList &warnings);
