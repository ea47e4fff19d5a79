#pragma once

#include "project/DomTemplateContent.h"
#include "project/NewProjectTemplate.h"

class NewProjectDialog;
class QWizard;
class XMLElement;

// A template of the templates file: creating it builds the project from the template's content,
// then asks in the wizard "Project Setup" for the values the template leaves open, the files to
// add and the configurations to make. Cancelling the wizard takes the project away again.
class NewDomProjectTemplate : public NewProjectTemplate
{
public:
    NewDomProjectTemplate(NewProjectDialog *dialog, const QString &group, const QString &name,
                          const QString &projectType, const QString &description, const QPixmap &icon,
                          const XMLElement *templateElement);
    ~NewDomProjectTemplate() override;

    ProjectElement *create(ProjectElement *solution, const QString &name, const QString &directory) override;

    const XMLElement *templateElement() const { return m_element; }
    const DomTemplateContent &content() const { return m_content; }

private:
    NewProjectDialog *m_dialog;
    const XMLElement *m_element;
    DomTemplateContent m_content;
};
