#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

class ProjectElement;

// One choice of the new-project dialog: where it is listed, what it is called and says, its icon,
// and how it creates its project. Owned by its parent object.
class NewProjectTemplate : public QObject
{
public:
    NewProjectTemplate(QObject *parent, const QString &group, const QString &name,
                       const QString &projectType, const QString &description,
                       const QPixmap &icon);
    ~NewProjectTemplate() override;

    virtual QString group() const { return m_group; }
    virtual QString templateName() const { return m_name; }
    virtual QString projectType() const { return m_projectType; }
    virtual QString description() const { return m_description; }
    virtual QPixmap icon() const { return m_icon; }
    // Creates the project in the solution; null when nothing was created.
    virtual ProjectElement *create(ProjectElement *solution, const QString &name,
                                   const QString &directory);

private:
    QString m_group;
    QString m_projectType;
    QString m_name;
    QString m_description;
    QPixmap m_icon;
};

// A new solution without a project: the dialog makes the solution, this creates nothing.
class NewEmptySolutionTemplate : public NewProjectTemplate
{
public:
    NewEmptySolutionTemplate(QObject *parent, const QString &group, const QString &name,
                             const QString &description);
    ~NewEmptySolutionTemplate() override;

    ProjectElement *create(ProjectElement *solution, const QString &name,
                           const QString &directory) override;
};
