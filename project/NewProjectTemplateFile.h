#pragma once

#include "foundation/XMLPP2.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class ProjectElement;

// One project template of the templates file as the new-project dialog lists it.
struct ProjectTemplateEntry
{
    QString group;   // "/"-separated path in the dialog's tree of groups
    QString name;
    QString type;
    QString description;
    const XMLElement *element = nullptr;   // the project element, owned by the file
};

// The templates file as the new-project dialog reads it ("$(VeskDir)/targets/project_templates.xml"
// with its includes): the project templates grouped by device, family, manufacturer or
// alphabetically, and the configuration templates that stand outside project elements. A file that
// is missing or damaged lists nothing; the messages are kept.
class NewProjectTemplateFile : public XMLPP2
{
public:
    enum Grouping { ByDevice = 0, ByFamily = 1, ByManufacturer = 2, Alphabetically = 3 };

    NewProjectTemplateFile();
    ~NewProjectTemplateFile() override;

    static QString installedFileName();
    // Reads the file again; false when it cannot be read or parsed.
    bool load(const QString &fileName);
    bool loaded() const { return root != nullptr; }

    // The templates in file order, each project with a "caption" once per caption entry.
    QList<ProjectTemplateEntry> templates(int grouping) const;
    // The group of a processor and board in a grouping; an empty board is a generic board.
    static QString groupPath(int grouping, const QString &maker, const QString &processor, const QString &family,
                             const QString &board, const QString &boardMaker);

    const XMLElement *findConfiguration(const QString &name) const { return m_configurations.value(name, nullptr); }
    QStringList configurationNames() const { return m_configurations.keys(); }
    // The named configuration template in the solution, every value stored as set by the user.
    void applyConfiguration(ProjectElement *solution, ProjectElement *project, const QString &name);

    void reportError(const QString &message) override;
    const QStringList &messages() const { return m_messages; }

private:
    QMap<QString, const XMLElement *> m_configurations;
    QStringList m_messages;
};
