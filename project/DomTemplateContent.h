#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ProjectElement;
class XMLElement;

// What a project template of the templates file leaves to be chosen when it makes a project: the
// properties and property groups shown on the wizard's settings page, the configurations and the
// files it offers. Filled while its content is applied.
struct DomTemplateContent
{
    struct File
    {
        QString fileName;                   // macro-expanded unless "expand" is "no"
        const XMLElement *element = nullptr;
        ProjectElement *parent = nullptr;   // the project or folder that receives it
        bool link = false;                  // no "source": an existing file the project refers to
    };

    QStringList propertiesToChoose;
    QStringList propertyGroupsToChoose;
    QStringList configurations;
    QList<File> files;

    // Applies a chain of content elements (folder, file, property, propertygroup, configuration) to
    // an element. Folders are made at once; files and configurations are only collected; values are
    // stored as set by the user, overwriting what is there.
    void apply(ProjectElement *target, const XMLElement *first);

    // Adds a collected file to the project; a copied file gets the content of its "source", written
    // only with the user's consent to replace an existing file. What could not be copied is said in
    // problems, by file name. opener receives the copy when the element asks for it to be opened.
    ProjectElement *createFile(const File &file, QStringList &problems,
                               const std::function<void(const QString &path)> &opener);
};
