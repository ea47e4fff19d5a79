#include "project/DomTemplateContent.h"

#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "foundation/Path.h"
#include "project/BuildProperties.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupFile.h"
#include "project/PropertyValueGroupValue.h"
#include "project/SolutionText.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

const QString &common()
{
    return ProjectSystem::commonConfiguration;
}

QString contentText(const XMLElement *element, const char *name)
{
    const QString value = decodeXmlText(element->attribute(name));
    return value.isNull() ? QStringLiteral("") : value;
}

bool contentNamed(const XMLElement *element, const char *name)
{
    return std::strcmp(element->name(), name) == 0;
}

QString configurationOf(const XMLElement *element)
{
    const QString configuration = contentText(element, "configuration");
    return configuration.isEmpty() ? common() : configuration;
}

// A project other than the file's own that holds a file of that path, searched from element down.
ProjectElement *otherProjectHolding(ProjectElement *element, ProjectElement *own, const Path &path)
{
    for (ProjectElement *e = element ? element->firstChild() : nullptr; e; e = e->nextSibling()) {
        if (e->type() == ProjectElement::Project && e != own && theProjectSystem->containsFile(e, path))
            return e;
        if (e->type() == ProjectElement::Solution)
            if (ProjectElement *found = otherProjectHolding(e, own, path))
                return found;
    }
    return nullptr;
}

} // namespace

void DomTemplateContent::apply(ProjectElement *target, const XMLElement *first)
{
    ProjectSystem *system = theProjectSystem;
    BuildProperties &build = activeBuildProperties();
    // Folders nest: the walk keeps (target, element) pairs instead of recursing.
    QList<QPair<ProjectElement *, const XMLElement *>> pending{{target, first}};
    while (!pending.isEmpty()) {
        auto [into, e] = pending.takeLast();
        if (!e)
            continue;
        pending.append({into, toXMLElement(e->nextSibling)});
        if (contentNamed(e, "folder")) {
            ProjectElement *folder = system->newFolder(into, contentText(e, "name"), contentText(e, "filter"), false);
            pending.append({folder, toXMLElement(e->firstChild)});
        } else if (contentNamed(e, "file")) {
            QString name = contentText(e, "name");
            if (contentText(e, "expand").compare(QLatin1String("no"), Qt::CaseInsensitive) != 0)
                name = build.expandMacros(into, name, common());
            files.append(File{name, e, into, !e->hasAttribute("source")});
        } else if (contentNamed(e, "property")) {
            if (!e->hasAttribute("name"))
                continue;
            const QString name = contentText(e, "name");
            QString value = contentText(e, "value");
            if (contentText(e, "expand").compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
                value = build.expandMacros(into, value, common());
            if (value.isEmpty()) {
                propertiesToChoose.append(name);
                continue;
            }
            system->setPropertyValue(into, name, configurationOf(e), value, false);
            if (e->hasAttribute("choose"))
                propertiesToChoose.append(name);
        } else if (contentNamed(e, "propertygroup")) {
            const QString groupsFile =
                build.expandedPropertyValue(into, QStringLiteral("property_groups_file_path"), common());
            if (!groupsFile.isEmpty())
                propertyValueGroupFiles().load(groupsFile);
            const QString name = contentText(e, "name");
            PropertyValueGroupClass *group = propertyValueGroupFiles().findGroup(name);
            if (!group)
                continue;
            const QString value = contentText(e, "value");
            if (value.isEmpty()) {
                propertyGroupsToChoose.append(name);
                continue;
            }
            PropertyValueGroupValue(group, into, configurationOf(e)).applyGroupEntry(value, false);
            if (e->hasAttribute("choose"))
                propertyGroupsToChoose.append(name);
        } else if (contentNamed(e, "configuration")) {
            configurations.append(contentText(e, "name"));
        }
    }
}

ProjectElement *DomTemplateContent::createFile(const File &file, QStringList &problems,
                                               const std::function<void(const QString &path)> &opener)
{
    ProjectElement *element = theProjectSystem->addFile(file.parent, file.fileName, false);
    if (!element)
        return nullptr;
    if (!file.link && file.element->hasAttribute("source")) {
        element->resolveFileInfo();
        const QString destination = element->path().path();
        // Another project's file is neither replaced nor shared.
        if (ProjectElement *owner = otherProjectHolding(theProjectSystem->root(), element->findProject(), element->path())) {
            problems << QStringLiteral("The file ") + destination + QStringLiteral(" belongs to the project ")
                            + owner->displayName() + QStringLiteral(" and was not added");
            theProjectSystem->removeElement(element, true);
            return nullptr;
        }
        const QString source = expandMacros(contentText(file.element, "source"), globalMacroMap());
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            problems << QStringLiteral("Cannot read the template file ") + source + QStringLiteral(" for ") + destination;
        } else {
            const QByteArray content = in.readAll();
            makeDirPath(QFileInfo(destination).absolutePath());
            if (!confirmFileWrite(destination, QIODevice::WriteOnly))
                problems << QStringLiteral("The file ") + destination + QStringLiteral(" was not replaced by ") + source;
            else if (!writeFileAtomically(destination, content))
                problems << QStringLiteral("Cannot write the file ") + destination;
        }
        if (contentText(file.element, "action") == QLatin1String("open") && opener)
            opener(destination);
    }
    // Values of the file itself; files and configurations nested in a file are not offered.
    DomTemplateContent nested;
    nested.apply(element, toXMLElement(file.element->firstChild));
    return element;
}
