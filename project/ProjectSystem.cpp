#include "project/ProjectSystem.h"

#include "project/Builder.h"
#include "project/ProjectPropertyValue.h"

#include "foundation/FileUtil.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "foundation/SimplePropertyValue.h"
#include "foundation/ProductIdentity.h"

#include <QDir>

ProjectSystem *theProjectSystem = nullptr;

namespace {

enum Flags { ReadOnly = 1, CommonOnly = 2 };
enum Choices { NoChoices, FileTypeChoices, CodecChoices, ProjectTypeChoices };

struct NodePropertyDefinition
{
    const char *key;
    int type;
    const char *group;
    const char *shortText;
    const char *longText;
    const char *defaultValue;
    Choices choices;
    int flags;
};

constexpr NodePropertyDefinition kNodeProperties[ProjectSystem::NodePropertyCount] = {
    {"date_created", PropertyClass::String, "(Information)", "Date Created",
     "The date/time the file was created.", nullptr, NoChoices, ReadOnly},
    {"date_modified", PropertyClass::String, "(Information)", "Date Modified",
     "The date/time the file was last modified.", nullptr, NoChoices, ReadOnly},
    {"full_path", PropertyClass::String, "(Information)", "Full Path",
     "Specifies a full path to the file.", nullptr, NoChoices, ReadOnly},
    {"relative_path", PropertyClass::String, "(Information)", "Relative Path",
     "Path of the file relative to the project directory.", nullptr, NoChoices, ReadOnly},
    {"(Name)", PropertyClass::String, "(Information)", "Name", "Names the item.", nullptr,
     NoChoices, ReadOnly},
    {"file_name", PropertyClass::String, "(Information)", "File Name", "The name of the file.",
     nullptr, NoChoices, ReadOnly},
    {"file_type", PropertyClass::Enumeration, "File Options", "File Type",
     "The type of file - if not defined then the extension is used to determined the type.",
     nullptr, FileTypeChoices, CommonOnly},
    {"file_codec", PropertyClass::Enumeration, "File Options", "File Encoding",
     "Specifies the encoding to use when reading and writing the file.", "Latin1", CodecChoices,
     CommonOnly},
    {"filter", PropertyClass::StringList, "Folder Options", "Filter", "Selects a filter.", nullptr,
     NoChoices, CommonOnly},
    {"platform", PropertyClass::String, "(Information)", "Platform",
     "Specifies the platform for the project.", nullptr, NoChoices, ReadOnly},
    {"project_directory", PropertyClass::String, "Build Options", "Project Directory",
     "Path of the project directory either absolute or relative to the solution directory.",
     nullptr, NoChoices, ReadOnly},
    {"full_project_directory", PropertyClass::String, "(Information)", "Full Project Directory",
     "Specifies a full path to the project directory.", nullptr, NoChoices, ReadOnly},
    {"project_type", PropertyClass::Enumeration, "Build Options", "Project Type",
     "The type of project to build.", "Executable", ProjectTypeChoices, CommonOnly},
    {"project_dependencies", PropertyClass::StringList, "Project Options", "Project Dependencies",
     "Specifies the projects the current project depends upon.", nullptr, NoChoices, 0},
    {"name", PropertyClass::String, "(Information)", "Solution File Name",
     "The name of the solution file.", nullptr, NoChoices, ReadOnly},
    {"macros", PropertyClass::StringList, "Build Options", "Build Macros",
     "Specifies macro values for this project element using \"name=value\"", nullptr, NoChoices,
     0},
    {"batch_build_configurations", PropertyClass::StringList, "General Options",
     "Batch Build Configurations", "The set of configurations to batch build.", nullptr,
     NoChoices, CommonOnly},
    {"inherited_configurations", PropertyClass::StringList, "General Options",
     "Inherited Configurations",
     "The list of configurations that are inherited by this configuration.", nullptr, NoChoices,
     0},
};

const char *const kCodecNames[] = {
    "Latin1",      "ISO8859-1", "ISO8859-2",  "ISO8859-3",  "ISO8859-4", "ISO8859-5",
    "ISO8859-6",   "ISO8859-7", "ISO8859-8",  "ISO8859-8-i", "ISO8859-9", "ISO8859-10",
    "ISO8859-13",  "ISO8859-14", "ISO8859-15", "CP874",     "CP1250",    "CP1251",
    "CP1252",      "CP1253",    "CP1254",     "CP1255",     "CP1256",    "CP1257",
    "CP1258",      "Big5",      "Big5-HKSCS", "eucJP",      "eucKR",     "GB2312",
    "GBK",         "GB18030",   "JIS7",       "Shift-JIS",  "TSCII",     "UTF8",
    "UTF16",       "KOI8-R",    "KOI8-U",     "IBM 850",    "IBM 866",   "Apple Roman",
    "TIS-620",
};
static_assert(sizeof(kCodecNames) / sizeof(kCodecNames[0]) == 43);

QString qs(const char *text)
{
    return text ? QString::fromLatin1(text) : QString();
}

} // namespace

ProjectSystem::ProjectSystem(const QStringList &fileTypes, const QStringList &projectTypes,
                             QObject *parent)
    : QObject(parent)
{
    QStringList codecs;
    for (const char *name : kCodecNames)
        codecs.append(QString::fromLatin1(name));

    for (int i = 0; i < NodePropertyCount; ++i) {
        const NodePropertyDefinition &d = kNodeProperties[i];
        PropertyClass *cls;
        if (d.choices == NoChoices) {
            cls = new PropertyClass(qs(d.key), d.type, qs(d.group), qs(d.shortText),
                                    qs(d.longText), qs(d.defaultValue));
        } else {
            const QStringList &entries = d.choices == FileTypeChoices  ? fileTypes
                                         : d.choices == CodecChoices ? codecs
                                                                     : projectTypes;
            cls = new PropertyClass(qs(d.key), d.type, entries, qs(d.group), qs(d.shortText),
                                    qs(d.longText), qs(d.defaultValue));
        }
        if (d.flags & ReadOnly)
            cls->setReadOnly(true);
        if (d.flags & CommonOnly)
            cls->setConfigurable(false);
        m_properties[i] = cls;
    }
    if (!theProjectSystem)
        theProjectSystem = this;
}

ProjectSystem::~ProjectSystem()
{
    // The system lives as long as the program; values made from its definitions go before it.
    // The tree is closed by the owner before the system goes.
    qDeleteAll(m_properties);
    if (theProjectSystem == this)
        theProjectSystem = nullptr;
}

PropertyClass *ProjectSystem::findNodeProperty(const QString &name) const
{
    for (PropertyClass *cls : m_properties)
        if (cls->name() == name)
            return cls;
    return nullptr;
}

QString ProjectSystem::projectDirectoryOf(ProjectElement *element)
{
    ProjectElement *project = element ? element->findProject() : nullptr;
    return project ? getProjectDirectory(project) : QString();
}

void ProjectSystem::solutionFileRead(ProjectElement *)
{
}

QStringList ProjectSystem::inheritedFor(ProjectElement *element,
                                        const QString &configuration) const
{
    ProjectElement *solution = element->findSolution();
    if (!solution)
        return QStringList();
    QStringList inherited = solution->inheritanceCache().value(configuration);
    for (ProjectElement *up = solution->parent(); inherited.isEmpty() && up; up = up->parent())
        inherited = up->inheritanceCache().value(configuration);
    return inherited;
}

QString ProjectSystem::walkPropertyValue(ProjectElement *start, const QString &name, bool list,
                                         const QString &configuration,
                                         QList<PropertyInheritanceItem> *trace) const
{
    QString accumulator;
    const bool common = configuration == ProjectSystem::commonConfiguration;
    for (ProjectElement *node = start; node; node = node->parent()) {
        if (node->configurationMap().isEmpty())
            continue;
        if (node->lookupInConfiguration(configuration, name, accumulator, trace) && !list)
            return accumulator;
        if (common)
            continue;
        for (const QString &inherited : inheritedFor(node, configuration))
            if (node->lookupInConfiguration(inherited, name, accumulator, trace) && !list)
                return accumulator;
        if (node->lookupInConfiguration(ProjectSystem::commonConfiguration, name, accumulator, nullptr) && !list)
            return accumulator;
    }
    return accumulator;
}

QString ProjectSystem::getPropertyValue(ProjectElement *element, const PropertyClass *cls,
                                        const QString &configuration,
                                        QList<PropertyInheritanceItem> *trace) const
{
    const QString &name = cls->name();
    const bool list = cls->type() == PropertyClass::StringList;
    // Elements without configurations add nothing: the walk starts at the first one with some.
    ProjectElement *start = element;
    while (start && start->configurationMap().isEmpty())
        start = start->parent();

    QString accumulator;
    if (start && !trace) {
        // A build asks the same values for every file below a project: answer them from the last walk
        // while nothing in the model has changed.
        if (m_lookupGeneration != ProjectElement::modelGeneration()) {
            m_lookups.clear();
            for (RecentLookup &recent : m_recentLookups)
                recent = RecentLookup();
            m_lookupGeneration = ProjectElement::modelGeneration();
        }
        // Definitions lie at a fixed stride in memory: the pointers are mixed before the high bits
        // choose the slot, or most of them would share a few.
        const quint64 mixed = quint64(quintptr(start)) * 0x9E3779B97F4A7C15ull
            ^ quint64(quintptr(cls)) * 0xC2B2AE3D27D4EB4Full;
        const size_t slot = size_t(mixed >> 56) % m_recentLookups.size();
        RecentLookup &recent = m_recentLookups[slot];
        if (recent.start == start && recent.cls == cls && recent.list == list
            && recent.property == name && recent.configuration == configuration) {
            accumulator = recent.value;
        } else {
            const LookupKey key{start, name, configuration, list};
            auto it = m_lookups.constFind(key);
            if (it == m_lookups.constEnd()) {
                if (m_lookups.size() >= 200000)
                    m_lookups.clear();
                it = m_lookups.insert(key, walkPropertyValue(start, name, list, configuration, nullptr));
            }
            accumulator = *it;
            recent = {start, cls, name, configuration, list, accumulator};
        }
    } else if (start) {
        accumulator = walkPropertyValue(start, name, list, configuration, trace);
    }
    if (!accumulator.isNull())
        return accumulator;
    // Not found: the default as it is now (a property class's default can change).
    if (trace)
        trace->append({cls->defaultValue(), QString(), nullptr});
    return cls->defaultValue();
}

QString ProjectSystem::getLocalPropertyValue(ProjectElement *element, const PropertyClass *cls,
                                             const QString &configuration) const
{
    QString accumulator;
    element->lookupInConfiguration(configuration, cls->name(), accumulator, nullptr);
    return accumulator;
}

QString ProjectSystem::findDefiningConfiguration(ProjectElement *element, const PropertyClass *cls,
                                                 const QString &configuration) const
{
    if (element->configurationMap().isEmpty())
        return QString();
    auto holds = [&](const QString &cfg) {
        ProjectElement *node = element->configurationElement(cfg);
        return node && node->hasProperty(cls->name());
    };
    if (holds(configuration))
        return configuration;
    if (configuration == ProjectSystem::commonConfiguration)
        return QString();
    for (const QString &inherited : inheritedFor(element, configuration))
        if (holds(inherited))
            return inherited;
    if (holds(ProjectSystem::commonConfiguration))
        return ProjectSystem::commonConfiguration;
    return QString();
}

QString ProjectSystem::getProjectDirectoryProperty(ProjectElement *element) const
{
    return getLocalPropertyValue(element, m_properties[ProjectDirectory], ProjectSystem::commonConfiguration);
}

QString ProjectSystem::getProjectType(ProjectElement *element) const
{
    return getLocalPropertyValue(element, m_properties[ProjectType], ProjectSystem::commonConfiguration);
}

QString ProjectSystem::getFileCodec(ProjectElement *element) const
{
    return getLocalPropertyValue(element, m_properties[FileCodec], ProjectSystem::commonConfiguration);
}

QString ProjectSystem::getProjectDirectory(ProjectElement *project)
{
    // Every file of a project asks while it is resolved and built: the last answer holds while
    // nothing in the model changes. Without a solution the answer depends on the current folder.
    thread_local const ProjectElement *lastProject = nullptr;
    thread_local quint64 lastGeneration = 0;
    thread_local QString lastDirectory;
    if (project == lastProject && lastGeneration == ProjectElement::modelGeneration())
        return lastDirectory;
    QString d;
    project->lookupInConfiguration(ProjectSystem::commonConfiguration, QStringLiteral("project_directory"), d, nullptr);
    ProjectElement *solution = project->findSolution();
    if (QDir::isRelativePath(d)) {
        const QString base = solution ? solution->dirPath(true) : QDir::currentPath();
        d = QDir::cleanPath(base + QLatin1Char('/') + d);
    }
    if (solution) {
        lastProject = project;
        lastGeneration = ProjectElement::modelGeneration();
        lastDirectory = d;
    }
    return d;
}

ProjectElement *ProjectSystem::configurationForSet(ProjectElement *element,
                                                   const QString &configuration, bool generated)
{
    ProjectElement *node = element->configurationElement(configuration);
    if (node)
        return node;
    if (!element->isEditing())
        return newConfiguration(element, configuration, generated);
    // A node made for a value of an open edit belongs to that edit: cancelling must not keep it.
    node = new ProjectElement(QStringLiteral("configuration"));
    node->setGenerated(generated);
    node->setName(configuration, generated);
    element->appendEditChild(node);
    return node;
}

void ProjectSystem::setPropertyValue(ProjectElement *element, const QString &name,
                                     const QString &configuration, const QString &value,
                                     bool generated)
{
    configurationForSet(element, configuration, generated)->setProperty(name, value, generated);
}

void ProjectSystem::setPropertyValue(ProjectElement *element, const PropertyClass *cls,
                                     const QString &configuration, const QString &value,
                                     bool generated)
{
    setPropertyValue(element, cls->name(), configuration, value, generated);
}

void ProjectSystem::removePropertyValue(ProjectElement *element, const QString &name,
                                        const QString &configuration)
{
    if (ProjectElement *node = element->configurationElement(configuration))
        node->removeProperty(name);
}

void ProjectSystem::removePropertyValue(ProjectElement *element, const PropertyClass *cls,
                                        const QString &configuration)
{
    removePropertyValue(element, cls->name(), configuration);
}

QStringList ProjectSystem::getConfigurationNames(ProjectElement *element, int flags) const
{
    QStringList list;
    if (flags & IncludeCommon)
        list.append(ProjectSystem::commonConfiguration);
    ProjectElement *start = element ? element->findSolution() : m_root.get();
    for (ProjectElement *node = start; node; node = node->parent()) {
        const QMap<QString, ProjectElement *> &configs = node->configurationMap();
        for (auto it = configs.constBegin(); it != configs.constEnd(); ++it) {
            if (list.contains(it.key()))
                continue;
            if (it.value()->hasProperty(QStringLiteral("hidden"))) {
                if (flags & IncludeHidden)
                    list.append(it.key());
            } else if ((flags & IncludeVisible) && it.key() != ProjectSystem::commonConfiguration) {
                list.append(it.key());
            }
        }
    }
    list.sort();
    if (list.isEmpty())
        list.append(ProjectSystem::commonConfiguration);
    return list;
}

QStringList ProjectSystem::inheritedConfigurations(ProjectElement *element,
                                                   const QString &configuration) const
{
    ProjectElement *solution = element->findSolution();
    return solution ? solution->inheritanceCache().value(configuration) : QStringList();
}

void ProjectSystem::setInheritedConfigurations(ProjectElement *element,
                                               const QString &configuration,
                                               const QStringList &list)
{
    ProjectElement *solution = element->findSolution();
    if (!solution)
        return;
    ProjectElement *node = configurationForSet(solution, configuration, false);
    node->setProperty(QStringLiteral("inherited_configurations"), list.join(QLatin1Char(';')));
    solution->rebuildInheritanceCache();
}

QStringList ProjectSystem::getBatchBuildConfigurations(ProjectElement *element,
                                                       const QString &configuration) const
{
    const QStringList requested =
        getPropertyValue(element, m_properties[BatchBuildConfigurations], configuration)
            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const int flags = (requested.size() == 1 && requested.first() == ProjectSystem::commonConfiguration)
                          ? (IncludeCommon | IncludeVisible)
                          : IncludeVisible;
    const QStringList candidates = getConfigurationNames(element, flags);
    QStringList result;
    for (const QString &name : requested) {
        const QString upper = name.toUpper();
        for (const QString &candidate : candidates) {
            if (candidate.toUpper() == upper) {
                result.append(candidate);
                break;
            }
        }
    }
    return result;
}

void ProjectSystem::setBatchBuildConfigurations(ProjectElement *element,
                                                const QString &configuration,
                                                const QStringList &list)
{
    setPropertyValue(element, m_properties[BatchBuildConfigurations], configuration,
                     list.join(QLatin1Char(';')), false);
}

bool ProjectSystem::isUnchangedSince(ProjectElement *element, const PropertyClass *cls,
                                     const QString &configuration, const QDateTime &since) const
{
    if (!ProjectElement::anyChangeTimes())
        return true; // no element records a change: the walk below would find none
    const QString &name = cls->name();
    const bool list = cls->type() == PropertyClass::StringList;
    const bool common = configuration == ProjectSystem::commonConfiguration;
    QStringList order{configuration};
    if (!common) {
        ProjectElement *solution = element->findSolution();
        if (solution)
            order += solution->inheritanceCache().value(configuration);
        order.append(ProjectSystem::commonConfiguration);
    }

    for (ProjectElement *node = element; node; node = node->parent()) {
        if (node->configurationMap().isEmpty())
            continue;
        for (const QString &cfg : order) {
            bool newer = false;
            if (!node->changedInConfiguration(cfg, name, since, &newer))
                continue;
            if (!list)
                return !newer;
            if (newer)
                return false;
        }
    }
    return true;
}

bool ProjectSystem::isPropertyUnchanged(ProjectElement *element, const PropertyClass *cls,
                                        const QString &configuration, const QDateTime &since,
                                        Builder *builder, bool quiet) const
{
    const bool unchanged = isUnchangedSince(element, cls, configuration, since);
    if (!unchanged && !quiet && builder)
        builder->info(cls->shortDescription() + QStringLiteral(" property has changed."));
    return unchanged;
}

PropertyValueList *ProjectSystem::getElementProperties(ProjectElement *element,
                                                       const QString &configuration)
{
    PropertyValueList *list = elementProperties(element, configuration);
    auto fixed = [&](NodeProperty which, const QString &text) {
        if (!list->find(m_properties[which]))
            list->append(new SimplePropertyValue(m_properties[which], text));
    };
    auto editable = [&](NodeProperty which, const QString &cfg) {
        if (!list->find(m_properties[which]))
            list->append(new ProjectPropertyValue(m_properties[which], cfg, element));
    };

    switch (element->type()) {
    case ProjectElement::Solution:
        fixed(DisplayName, element->displayName());
        fixed(SolutionFileName, element->filePath());
        fixed(DateCreated, dateTimeText(element->createdTime()));
        fixed(DateModified, dateTimeText(element->lastModified()));
        editable(MacrosProp, configuration);
        break;
    case ProjectElement::Project:
        fixed(DisplayName, element->displayName());
        fixed(Platform, platformName(element));
        editable(ProjectType, configuration);
        editable(ProjectDirectory, configuration);
        fixed(FullProjectDirectory, getProjectDirectory(element));
        editable(MacrosProp, configuration);
        break;
    case ProjectElement::Folder:
        fixed(DisplayName, element->displayName());
        editable(Filter, ProjectSystem::commonConfiguration);
        break;
    case ProjectElement::File:
        fixed(DisplayName, element->displayName());
        fixed(FullPath, element->path().key());
        fixed(FileNameProp, element->fileNameProperty());
        fixed(RelativePath, element->resolvedPath());
        fixed(DateCreated, dateTimeText(element->createdTime()));
        fixed(DateModified, dateTimeText(element->lastModified()));
        break;
    default:
        break;
    }
    return list;
}

PropertyValueList *ProjectSystem::getFileInformationProperties(const Path &path)
{
    auto *list = new PropertyValueList(true);
    list->append(new SimplePropertyValue(m_properties[FullPath], path.key()));
    list->append(new SimplePropertyValue(m_properties[DateCreated], dateTimeText(path.created())));
    list->append(
        new SimplePropertyValue(m_properties[DateModified], dateTimeText(path.lastModified())));
    return list;
}

QString ProjectSystem::platformName(ProjectElement *) const
{
    return QString::fromLatin1(::platformName());
}

QString ProjectSystem::solutionDoctypeName()
{
    return QString::fromLatin1(productShortName()) + QStringLiteral("_Project_File");
}
