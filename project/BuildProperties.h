#pragma once

#include "foundation/Macros.h"

#include <QString>

class ProjectElement;
class PropertyClass;

// What the project system asks of the active build system: its build property definitions by key,
// the build macros of an element and property values expanded with them. The build system installs
// itself with setActiveBuildProperties; until then the project system's own macros stand in.
class BuildProperties
{
public:
    virtual ~BuildProperties() = default;

    // The definition of that key, null when the build system has none. The executable and library
    // variants of build_output_file_name are told apart by libraryVariant.
    virtual PropertyClass *findBuildProperty(const QString &key, bool libraryVariant = false) const = 0;
    virtual MacroMap getBuildMacros(ProjectElement *element, const QString &configuration) = 0;
    QString expandMacros(ProjectElement *element, const QString &text, const QString &configuration);
    QString expandedPropertyValue(ProjectElement *element, const PropertyClass *cls,
                                  const QString &configuration);
    // The same for a key; a key without a definition reads as a plain text property.
    QString expandedPropertyValue(ProjectElement *element, const QString &key,
                                  const QString &configuration);
};

// The macros every element has before any build system is involved: the global and user macros, the
// element's macros property, and the names of the element, its project, configuration, solution and
// file. Build systems start their own map from it.
MacroMap elementBuildMacros(ProjectElement *element, const QString &configuration);

// The active build system's side, or a stand-in without build property definitions.
BuildProperties &activeBuildProperties();
void setActiveBuildProperties(BuildProperties *properties);
