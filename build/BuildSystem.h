#pragma once

#include "build/Builder.h"
#include "build/FileStatusCache.h"

#include "foundation/Macros.h"
#include "project/BuildProperties.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class ProjectElement;
class PropertyClass;

// Flag bits of a build request.
enum BuildFlag : int {
    BuildRemoveOutputs = 1,
    BuildForce = 2,
    BuildNoCommands = 4,
    BuildQuiet = 8,
    BuildThisElementOnly = 16,
};
using BuildFlags = int;

enum BuildResult : int {
    BuildResultUpToDate = 0,
    BuildResultBuilt = 1,
    BuildResultFailed = 2,
    BuildResultCancelled = 3,
};

// What was built for an element in a configuration during one build.
struct BuildRecord
{
    ProjectElement *element = nullptr;
    QString configuration;
    bool result = false;
};

// Base of the build systems: the shared build property definitions, the build flow over solutions
// and projects, the build macros and file helpers and the built-in commands. Derived systems decide
// how one element is built (buildElement).
class BuildSystem : public BuildProperties
{
public:
    BuildSystem();
    ~BuildSystem() override;
    BuildSystem(const BuildSystem &) = delete;
    BuildSystem &operator=(const BuildSystem &) = delete;

    // The shared definitions, in construction order.
    PropertyClass *buildTreatWarningsAsErrors = nullptr;
    PropertyClass *buildSuppressWarnings = nullptr;
    PropertyClass *buildIntermediateDirectory = nullptr;
    PropertyClass *buildOutputDirectory = nullptr;
    PropertyClass *buildObjectFileName = nullptr;
    PropertyClass *buildExecutableFileName = nullptr;
    PropertyClass *buildLibraryFileName = nullptr;
    PropertyClass *buildDebugInformation = nullptr;
    PropertyClass *buildQuietly = nullptr;
    PropertyClass *buildAction = nullptr;
    PropertyClass *buildExcludeFromBuild = nullptr;
    PropertyClass *buildAlwaysRebuild = nullptr;
    PropertyClass *stageOutputFilepath = nullptr;
    PropertyClass *stagePackageFilepath = nullptr;
    PropertyClass *stagePackageMemberName = nullptr;
    PropertyClass *stageCommand = nullptr;
    PropertyClass *stageCommandWd = nullptr;
    PropertyClass *stageSetReadonly = nullptr;
    PropertyClass *stagePostBuildCommand = nullptr;
    PropertyClass *stagePostBuildCommandWd = nullptr;
    PropertyClass *combineOutputFilepath = nullptr;
    PropertyClass *combineCommand = nullptr;
    PropertyClass *combineCommandWd = nullptr;
    PropertyClass *combineSetReadonly = nullptr;

    // State of the running build; public so that builders and the cancel command reach it.
    QList<BuildRecord> buildRecords;
    bool cancelled = false;
    bool failed = false;

    // Queries of the element tree, answered by the derived systems.
    virtual QString findIncludeFile(const QString &fileName, ProjectElement *element,
                                    const QString &configuration) = 0;
    virtual QString outputFile(ProjectElement *element, const QString &configuration,
                               bool absolute) = 0;
    virtual void inputFiles(ProjectElement *element, const QString &configuration,
                            QStringList &list) = 0;
    // The macros of an element; during a build the last few are kept. Derived systems add theirs in
    // makeBuildMacros.
    MacroMap getBuildMacros(ProjectElement *element, const QString &configuration) final;
    LayeredMacros buildMacroLayers(ProjectElement *element, const QString &configuration) final;
    virtual LayeredMacros makeBuildMacros(ProjectElement *element, const QString &configuration);
    virtual bool isExecutableProject(ProjectElement *project, const QString &configuration) = 0;
    virtual bool canCompile(ProjectElement *element, const QString &configuration) = 0;
    virtual bool compilesInBuild(ProjectElement *element, const QString &configuration) = 0;
    virtual QString preprocessFile(ProjectElement *element, const QString &configuration,
                                   Builder *builder) = 0;
    virtual bool buildElement(ProjectElement *element, const QString &configuration,
                              Builder *builder, BuildFlags flags) = 0;
    virtual void addBuildMacros(ProjectElement *element, const QString &configuration,
                                LayeredMacros &macros);

    // Build flow
    BuildResult build(ProjectElement *element, const QString &configuration, Builder *builder,
                      BuildFlags flags, bool withDependencies, bool batch);
    bool buildSolution(ProjectElement *solution, const QString &configuration, Builder *builder,
                       BuildFlags flags, bool batch);
    bool buildProject(ProjectElement *project, const QString &configuration, Builder *builder,
                      BuildFlags flags, bool batch, const QString &batchConfiguration);
    void beginElement(ProjectElement *element, const QString &configuration, Builder *builder,
                      BuildFlags flags);
    void registerProperty(PropertyClass *definition);
    bool findBuildRecord(ProjectElement *element, const QString &configuration,
                         bool *result = nullptr) const;
    PropertyClass *findPropertyClass(const QString &name) const;
    const QMap<QString, PropertyClass *> &propertiesByName() const { return m_propertiesByName; }

    // BuildProperties, for the project system.
    PropertyClass *findBuildProperty(const QString &key, bool libraryVariant = false) const override;

    // Macros and file helpers. expandMacros and expandedPropertyValue come from BuildProperties and
    // use the virtual getBuildMacros.
    using BuildProperties::expandMacros;
    using BuildProperties::expandedPropertyValue;
    // File times are compared at the file system's full resolution; during a build each file's
    // status is read once (FileStatusCache).
    static bool fileTime(const QString &folder, const QString &fileName, QString &path,
                         FileTime &time, Builder *builder, bool quiet);
    static bool isUpToDate(const QString &folder, const QString &outputName, FileTime outputTime,
                           const QStringList &inputs, Builder *builder, bool quiet);
    // Creates a new, empty file with a unique name in the element's intermediate folder (created
    // when missing) and gives its path; empty when no file could be made.
    QString temporaryFileName(ProjectElement *element, const QString &configuration);
    static void makeDirectory(const QString &folder);
    static void makeFileDirectory(const QString &filePath);
    // One text for display: the program in native form, arguments with a blank double-quoted.
    static QString joinCommandLine(const QStringList &commandLine);
    // One line of a POSIX sh script: every argument single-quoted.
    static QString joinShellCommand(const QStringList &commandLine);
    static QString shellQuote(const QString &argument);

    // Built-in commands. runInternalCommand may rewrite the program of the list.
    static bool runInternalCommand(const QString &workingDirectory, QStringList &arguments,
                                   QString &error);
    static bool exportCommand(const QString &folder, const QStringList &arguments, QString &out);

protected:
    // Set while commands are generated only to be compared, never run.
    bool m_recordingOnly = false;
    // True while a build runs. What derived systems keep for the length of a build goes when the
    // outermost build ends (clearBuildCaches) and whenever the project model changes.
    bool building() const { return m_buildDepth > 0; }
    virtual void clearBuildCaches();
    // Clears the build's caches when the project model changed since they were filled.
    void checkBuildCaches();

private:
    PropertyClass *define(const char *key, int type, const char *group, const char *display,
                          const char *defaultValue, const char *help, bool enter = true);

    QMap<QString, PropertyClass *> m_propertiesByName;
    QList<PropertyClass *> m_owned;
    // While a build runs the properties do not change: the macros of the last few elements asked
    // about are kept, since a step expands many texts of one element and of its project.
    struct CachedMacros
    {
        ProjectElement *element = nullptr;
        QString configuration;
        LayeredMacros macros;
    };
    int m_buildDepth = 0;
    quint64 m_cacheGeneration = 0;
    QList<CachedMacros> m_macroCache;
    ElementMacroCache m_elementMacros;
};

// The program's active build system; set by the first one constructed and cleared when it goes.
extern BuildSystem *theBuildSystem;

// Built-in command bodies; each writes error only when it fails.
QString absolutePath(const QString &directory, const QString &path);
void copyCommand(const QString &workingDirectory, const QString &source,
                 const QString &destination, QString &error);
void chmodCommand(const QString &workingDirectory, bool writable, const QString &path,
                  QString &error);
void rmCommand(const QString &workingDirectory, const QString &path, QString &error);
