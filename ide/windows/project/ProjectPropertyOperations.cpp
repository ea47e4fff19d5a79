/*
 * Offers and runs the context-menu entries of project property values. The method operations picks
 * the entries, and execute recognises the chosen one by comparing its text with the same two
 * constants, so the wording of an entry is also its identity. Values of other classes get no
 * entries and are ignored.
 */
#include "ide/windows/project/ProjectPropertyOperations.h"

#include "build/BuildSystem.h"
#include "foundation/PropertyClass.h"
#include "ide/windows/base/EditorsInterface.h"
#include "project/ProjectElement.h"
#include "project/ProjectPropertyValue.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupValue.h"

#include <QDir>
#include <QStringList>

namespace {
const QString inheritEntry = QStringLiteral("Use &Inherited Value");
const QString openEntry = QStringLiteral("&Open");

bool isFileName(const PropertyValue *value)
{
    const int type = value->propertyClass()->type();
    return type == PropertyClass::FileName || type == PropertyClass::ProjFileName;
}
} // namespace

QStringList ProjectPropertyOperations::operations(PropertyValue *value)
{
    auto *project = dynamic_cast<ProjectPropertyValue *>(value);
    if (!project)
        return {};
    QStringList entries;
    if (!project->isInherited())
        entries << inheritEntry;
    if (isFileName(project))
        entries << openEntry;
    return entries;
}

void ProjectPropertyOperations::execute(PropertyValue *value, const QString &entry)
{
    auto *project = dynamic_cast<ProjectPropertyValue *>(value);
    if (!project)
        return;
    if (entry == inheritEntry) {
        // A group resets itself; a single value is removed from its element and configuration,
        // which leaves the inherited one in force.
        if (auto *group = dynamic_cast<PropertyValueGroupValue *>(project))
            group->useInheritedValue();
        else if (theProjectSystem)
            theProjectSystem->removePropertyValue(project->element(), project->propertyClass(), project->configuration());
        return;
    }
    if (entry != openEntry)
        return;
    QString text = project->valueText();
    // Macros are expanded first, since one may yield an absolute path. A result that is still
    // relative is taken from the project's directory: out/a.txt under /w/app becomes
    // /w/app/out/a.txt.
    if (theBuildSystem)
        text = theBuildSystem->expandMacros(project->element(), text, project->configuration());
    if (QDir::isRelativePath(text) && project->element())
        text = ProjectSystem::getProjectDirectory(project->element()->findProject()) + QLatin1Char('/') + text;
    if (EditorsInterface *editors = editorsInterface())
        editors->openFile(Path(text));
}
