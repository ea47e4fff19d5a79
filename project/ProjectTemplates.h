#pragma once

#include "foundation/XMLPP2.h"

#include <QMap>
#include <QString>
#include <QStringList>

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
    QStringList m_applying;   // the chain of configuration templates being applied
    QStringList m_warnings;
};

// Fills the elements that name a project template, in reading order, removing each reference.
// Throws SolutionLoadError (template name, " project template not found") for a name the file
// lacks. Cycles found among configuration templates are added to warnings.
void applyProjectTemplates(const QList<ProjectElement *> &elements, QStringList &warnings);
