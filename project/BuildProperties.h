#pragma once

#include "foundation/Macros.h"

#include <QList>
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
    // The same macros with the element's own names over those it shares with its project, for
    // expanding texts; by default the flat map.
    virtual LayeredMacros buildMacroLayers(ProjectElement *element, const QString &configuration)
    {
        return LayeredMacros(getBuildMacros(element, configuration));
    }
    QString expandMacros(ProjectElement *element, const QString &text, const QString &configuration);
    QString expandedPropertyValue(ProjectElement *element, const PropertyClass *cls,
                                  const QString &configuration);
    // The same for a key; a key without a definition reads as a plain text property.
    QString expandedPropertyValue(ProjectElement *element, const QString &key,
                                  const QString &configuration);
};

// The macros that the elements of one project share in one configuration, kept by a build while
// nothing changes, so that each file lays only its own names over them.
class ElementMacroCache
{
public:
    void clear() { m_entries.clear(); }

private:
    friend LayeredMacros elementBuildMacros(ProjectElement *, const QString &, ElementMacroCache *);
    struct Entry
    {
        ProjectElement *project = nullptr;
        ProjectElement *solution = nullptr;
        QString configuration;
        QString ownMacros;
        MacroMap macros;
    };
    QList<Entry> m_entries;
};

// The macros every element has before any build system is involved: the global and user macros, the
// element's macros property, and the names of the element, its project, configuration, solution and
// file, the element's own names in the top layer. Build systems start their own macros from it. With
// a cache the shared part is made once per project, configuration and macros property text.
LayeredMacros elementBuildMacros(ProjectElement *element, const QString &configuration,
                            ElementMacroCache *cache = nullptr);

// The active build system's side, or a stand-in without build property definitions.
BuildProperties &activeBuildProperties();
void setActiveBuildProperties(BuildProperties *properties);
