/*
 * Sets up the shared build properties and drives a build over a tree of solutions and projects.
 * build() resets the state of the run, then buildSolution walks the children and buildProject
 * builds a project's dependencies before the project itself; the work on a single element is left
 * to the virtual buildElement. The bool passed back up means that something was built, while
 * failure and cancelling travel through the members failed and cancelled, which the loops test
 * before going on. buildRecords keeps finished projects from being built twice in one run, and
 * g_activeProjects reveals dependency cycles.
 */
#include "build/BuildSystem.h"

#include "build/FileStatusCache.h"
#include "foundation/PropertyClass.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"

BuildSystem *theBuildSystem = nullptr;

namespace {

const QChar leftQuote(0x201C);
const QChar rightQuote(0x201D);

// Projects whose build is in progress, innermost last, to catch dependency cycles.
struct ActiveProject
{
    // Project and configuration together identify an entry: the same project met again in a
    // different configuration does not count as a cycle.
    ProjectElement *project;
    QString configuration;
};
// Shared by all BuildSystem objects and emptied at the start of build(), so a second build started
// inside a running one would lose the outer build's entries.
QList<ActiveProject> g_activeProjects;

// Hands everything to the caller's builder; after each command the file statuses the build has
// read are forgotten, since the command may have written any file.
class StatusForgettingBuilder : public Builder
{
public:
    // The inner builder is borrowed, not owned. Every call is forwarded without a null test, so it
    // must be non-null before any method is called, and it must outlive this object.
    explicit StatusForgettingBuilder(Builder *inner) : m_inner(inner) {}

    void beginElement(ProjectElement *e, const QString &t, bool h) override { m_inner->beginElement(e, t, h); }
    void endElement(ProjectElement *e) override { m_inner->endElement(e); }
    void clear() override { m_inner->clear(); }
    void setWorkingDirectory(const QString &f) override { m_inner->setWorkingDirectory(f); }
    void setCommandLine(const QStringList &c) override { m_inner->setCommandLine(c); }
    void setEnvironment(const QStringList &e) override { m_inner->setEnvironment(e); }
    void setOutputFiles(const QStringList &f) override { m_inner->setOutputFiles(f); }
    void setIntermediateFiles(const QStringList &f) override { m_inner->setIntermediateFiles(f); }
    void execute() override
    {
        // The command runs first and the statuses are forgotten afterwards. In the other order, a
        // status read while the command was running could stay cached and later steps would
        // compare outdated file times.
        m_inner->execute();
        FileStatusCache::forgetAll();
    }
    void error(const QString &t) override { m_inner->error(t); }
    void note(const QString &t) override { m_inner->note(t); }
    void message(const QString &t) override { m_inner->message(t); }
    void info(const QString &t) override { m_inner->info(t); }
    void processEvents() override { m_inner->processEvents(); }

private:
    Builder *m_inner;
};

} // namespace

// Creates a definition and keeps it in m_owned, which the destructor deletes. With enter false it
// stays out of the name map and is reachable only through the returned pointer. A null
// defaultValue becomes a null QString.
PropertyClass *BuildSystem::define(const char *key, int type, const char *group,
                                   const char *display, const char *defaultValue, const char *help,
                                   bool enter)
{
    auto *cls = new PropertyClass(QString::fromLatin1(key), type, QString::fromUtf8(group),
                                  QString::fromUtf8(display), QString::fromUtf8(help),
                                  defaultValue ? QString::fromUtf8(defaultValue) : QString());
    m_owned.append(cls);
    if (enter)
        registerProperty(cls);
    return cls;
}

BuildSystem::BuildSystem()
{
    using P = PropertyClass;
    buildTreatWarningsAsErrors = define("build_treat_warnings_as_errors", P::Boolean, "Build Options",
        "Treat Warnings as Errors", "No", "Treat all warnings as errors.");
    buildSuppressWarnings = define("build_suppress_warnings", P::Boolean, "Build Options",
        "Suppress Warnings", "No", "Don't report warnings.");
    // The $(...) macros in the default values are handed on as plain text here; nothing is
    // expanded at construction.
    buildIntermediateDirectory = define("build_intermediate_directory", P::FileName, "Build Options",
        "Intermediate Directory", "$(Configuration)",
        "Specifies a relative path to the intermediate file directory.");
    buildOutputDirectory = define("build_output_directory", P::FileName, "Build Options",
        "Output Directory", "$(Configuration)",
        "Specifies a relative path to the output file directory.");
    buildObjectFileName = define("build_object_file_name", P::FileName, "Compiler Options",
        "Object File Name", "$(IntDir)/$(InputName)$(OBJ)",
        "Specifies a name to override the default object file name.");
    // This definition and the library one below share the key build_output_file_name. The map
    // holds one entry per key, so the later registration replaces this one there;
    // findBuildProperty picks between the two by member pointer instead.
    buildExecutableFileName = define("build_output_file_name", P::FileName, "Linker Options",
        "Executable File Name", "$(OutDir)/$(ProjectName)$(EXE)",
        "Specifies a name to override the default executable file name.");
    buildLibraryFileName = define("build_output_file_name", P::FileName, "Library Options",
        "Library File Name", "$(OutDir)/$(ProjectName)$(LIB)",
        "Specifies a name to override the default library file name.");
    buildQuietly = define("build_quietly", P::Boolean, "Build Options", "Build Quietly", "Yes",
        "Suppress the display of startup banners and information messages.");
    // Not entered in the map, so findPropertyClass returns null for build_action;
    // findBuildProperty answers for it explicitly.
    buildAction = define("build_action", P::String, "(Information)", "Build Action", nullptr,
        "Specifies what action builds the output file.", false);
    buildDebugInformation = define("build_debug_information", P::Boolean, "Build Options",
        "Include Debug Information", "Yes", "Specifies whether symbolic debug information is generated.");
    buildExcludeFromBuild = define("build_exclude_from_build", P::Boolean, "Build Options",
        "Exclude From Build", "No",
        "Specifies whether or not to exclude the project/file from the build.");
    buildAlwaysRebuild = define("build_always_rebuild", P::Boolean, "Build Options",
        "Always Rebuild", "No",
        "Specifies whether or not to always rebuild the project/folder/file.");
    stageOutputFilepath = define("stage_output_filepath", P::String, "Staging Options",
        "Output File Path", "$(OutDir)/$(RelInputPath)",
        "The output file path the stage command will create.");
    stagePackageFilepath = define("stage_package_filepath", P::String, "Staging Options",
        "Package File Path", nullptr, "The package file path that the stage command will update.");
    stagePackageMemberName = define("stage_package_member_name", P::String, "Staging Options",
        "Package Member Name", "$(StageVeskDirRelativeOutputFilePath)",
        "The name of the package member. The macros $(StageOutputFilePath) and "
        "$(StageVeskDirRelativeOutputFilePath) are defined.");
    stageCommand = define("stage_command", P::String, "Staging Options", "Stage Command",
        "cp \"$(RelInputPath)\" \"$(StageOutputFilePath)\"",
        "The command to execute. The macros $(StageOutputFilePath) and "
        "$(StageVeskDirRelativeOutputFilePath) are defined.");
    stageCommandWd = define("stage_command_wd", P::String, "Staging Options",
        "Stage Command Working Directory", "$(ProjectDir)",
        "The working directory in which the stage command is run.");
    stageSetReadonly = define("stage_set_readonly", P::Boolean, "Staging Options",
        "Set To Read-only", "No", "Set the output file to read only or read/write.");
    stagePostBuildCommand = define("stage_post_build_command", P::String, "Staging Options",
        "Stage Post Build Command", nullptr,
        "The command to execute after staging commands have executed.");
    stagePostBuildCommandWd = define("stage_post_build_command_wd", P::String, "Staging Options",
        "Stage Post Build Command Working Directory", "$(ProjectDir)",
        "The working directory in which the post build command is run.");
    combineOutputFilepath = define("combine_output_filepath", P::String, "Combining Options",
        "Output File Path", "$(OutDir)/$(InputFileName)",
        "The output file path the stage command will create.");
    combineCommand = define("combine_command", P::String, "Combining Options", "Combine Command",
        nullptr, "The command to execute.");
    combineCommandWd = define("combine_command_wd", P::String, "Combining Options",
        "Combine Command Working Directory", "$(ProjectDir)",
        "The working directory in which the combine command is run.");
    combineSetReadonly = define("combine_set_readonly", P::Boolean, "Combining Options",
        "Set To Read-only", "No", "Set the output file to read only or read/write.");

    // The first object constructed keeps theBuildSystem, whereas the active build properties are
    // taken over by each new object. With two systems alive, the two can therefore refer to
    // different objects.
    if (!theBuildSystem)
        theBuildSystem = this;
    setActiveBuildProperties(this);
}

BuildSystem::~BuildSystem()
{
    // Both global registrations are withdrawn only if they still refer to this object, so
    // destroying one system leaves another's registration in place.
    if (theBuildSystem == this)
        theBuildSystem = nullptr;
    if (&activeBuildProperties() == this)
        setActiveBuildProperties(nullptr);
    // Deletes through m_owned rather than the map, because the map lacks build_action and the
    // executable file name definition that was replaced under its key. Pointers to definitions
    // held elsewhere dangle from here on.
    qDeleteAll(m_owned);
}

// Adds nothing by default; a derived system overrides it when it has macros to contribute.
void BuildSystem::addBuildMacros(ProjectElement *, const QString &, LayeredMacros &) {}

// Registering a second definition under the same name replaces the first in the map. Ownership is
// not taken here: only define() adds to m_owned.
void BuildSystem::registerProperty(PropertyClass *definition)
{
    m_propertiesByName.insert(definition->name(), definition);
}

PropertyClass *BuildSystem::findPropertyClass(const QString &name) const
{
    return m_propertiesByName.value(name, nullptr);
}

// Resolves the two keys that the map cannot answer properly, then falls back to it. For
// build_output_file_name, libraryVariant true gives the library definition and false the
// executable one. An unknown key gives null.
PropertyClass *BuildSystem::findBuildProperty(const QString &key, bool libraryVariant) const
{
    if (key == QLatin1String("build_output_file_name"))
        return libraryVariant ? buildLibraryFileName : buildExecutableFileName;
    if (key == QLatin1String("build_action"))
        return buildAction;
    return findPropertyClass(key);
}

// Returns whether a record exists, not whether anything was built; the latter goes to result. When
// there is no record, result is left untouched, so the caller's initial value stands.
bool BuildSystem::findBuildRecord(ProjectElement *element, const QString &configuration,
                                  bool *result) const
{
    for (const BuildRecord &record : buildRecords) {
        if (record.element == element && record.configuration == configuration) {
            if (result)
                *result = record.result;
            return true;
        }
    }
    return false;
}

BuildResult BuildSystem::build(ProjectElement *element, const QString &configuration,
                               Builder *callerBuilder, BuildFlags flags, bool withDependencies,
                               bool batch)
{
    // Each file is asked about once per build, however many steps depend on it; each element's
    // macros are made once.
    const FileStatusCache::Scope statuses;
    // Counts nested builds, so that only the end of the outermost one clears the caches. Being a
    // destructor, the decrement also runs on every early return.
    struct MacroScope
    {
        BuildSystem &system;
        explicit MacroScope(BuildSystem &s) : system(s) { ++system.m_buildDepth; }
        ~MacroScope()
        {
            if (--system.m_buildDepth == 0)
                system.clearBuildCaches();
        }
    } macroScope(*this);
    StatusForgettingBuilder forgetting(callerBuilder);
    // A null caller builder must stay null instead of being wrapped: the build flow tests this
    // pointer before reporting, and the wrapper would forward to null.
    Builder *builder = callerBuilder ? &forgetting : nullptr;
    // Everything left by the previous run has to go before the walk starts. An old record would
    // make buildProject skip a project as already done, and an old failed or cancelled would stop
    // the loops at once.
    cancelled = false;
    failed = false;
    buildRecords.clear();
    g_activeProjects.clear();

    bool result = false;
    if (element->type() == ProjectElement::Solution) {
        result = buildSolution(element, configuration, builder, flags, batch);
    } else if (element->type() == ProjectElement::Project && withDependencies) {
        result = buildProject(element, configuration, builder, flags, batch, configuration);
    } else {
        // Reached for a file or folder, and for a project built without its dependencies. The
        // exclude property and the batch configurations are not consulted on this path.
        if (builder)
            beginElement(element, configuration, builder, flags);
        result = buildElement(element, configuration, builder, flags);
        buildRecords.append({element, configuration, result});
        if (builder)
            builder->endElement(element);
    }
    if ((failed || cancelled) && builder)
        builder->endElement(element);
    // Cancelling takes precedence: if both flags are set, the caller gets BuildResultCancelled.
    if (cancelled)
        return BuildResultCancelled;
    if (failed)
        return BuildResultFailed;
    return result ? BuildResultBuilt : BuildResultUpToDate;
}

// Builds the child projects in tree order and descends into nested solutions; other kinds of
// children are passed over. Returns true if at least one child built something, and starts no
// further child once failed or cancelled is set.
bool BuildSystem::buildSolution(ProjectElement *solution, const QString &configuration,
                                Builder *builder, BuildFlags flags, bool batch)
{
    bool result = false;
    for (ProjectElement *child = solution->firstChild(); child && !failed && !cancelled;
         child = child->nextSibling()) {
        if (child->type() == ProjectElement::Project) {
            if (buildProject(child, configuration, builder, flags, batch, configuration))
                result = true;
        } else if (child->type() == ProjectElement::Solution) {
            if (buildSolution(child, configuration, builder, flags, batch))
                result = true;
        }
    }
    return result;
}

// Builds one project in one or, for a batch, several configurations, dependencies first.
// batchConfiguration is passed down the recursion unchanged, so each dependency looks up its own
// batch list from the same starting name.
bool BuildSystem::buildProject(ProjectElement *project, const QString &configuration,
                               Builder *builder, BuildFlags flags, bool batch,
                               const QString &batchConfiguration)
{
    ProjectSystem *system = theProjectSystem;
    const QStringList configurations = batch
        ? system->getBatchBuildConfigurations(project, batchConfiguration)
        : QStringList{configuration};

    bool result = false;
    for (const QString &config : configurations) {
        if (failed || cancelled)
            break;
        // Only the exact text No lets the build go on; any other value, an empty one included,
        // skips this configuration, and the project's dependencies are then not visited from here
        // either.
        if (system->getPropertyValue(project, buildExcludeFromBuild, config) != QLatin1String("No"))
            continue;
        // Handles shared dependencies. If A and B both depend on C, C is built for A, and when B
        // reaches it the record is found: C is not built again, but its recorded true still counts
        // as a change for B.
        bool recorded = false;
        if (findBuildRecord(project, config, &recorded)) {
            if (recorded)
                result = true;
            continue;
        }
        // A project met again while its own dependencies are being built closes a cycle: the
        // solution can never be built as it stands.
        for (const ActiveProject &active : g_activeProjects) {
            if (active.project == project && active.configuration == config) {
                QStringList names;
                bool inCycle = false;
                for (const ActiveProject &a : g_activeProjects) {
                    // Leaves out the projects that merely lead to the cycle. With X, A and B
                    // active and A met again, X is skipped, A and B are collected and the final A
                    // is added below, giving "A -> B -> A".
                    inCycle = inCycle || a.project == project;
                    if (inCycle && a.configuration == config)
                        names << a.project->displayName();
                }
                names << project->displayName();
                if (builder)
                    builder->error(QStringLiteral("Cyclic project dependencies: ")
                                   + names.join(QStringLiteral(" -> ")));
                // Setting failed is what stops the callers, since false alone would only mean up
                // to date. This return comes before the append below, so the callers' removeLast
                // calls still match their own entries.
                failed = true;
                return false;
            }
        }
        g_activeProjects.append({project, config});
        const QList<ProjectElement *> dependencies =
            system->getProjectDependencies(project, configuration);
        for (ProjectElement *dependency : dependencies) {
            if (failed)
                break;
            if (cancelled)
                break;
            if (buildProject(dependency, config, builder, flags, batch, batchConfiguration))
                result = true;
        }
        // Must run after a failed or cancelled dependency too, which is why the loop above breaks
        // instead of returning.
        g_activeProjects.removeLast();
        // A project whose dependency failed or was cancelled is neither announced, built nor
        // recorded.
        if (!failed && !cancelled) {
            if (builder)
                beginElement(project, config, builder, flags);
            if (buildElement(project, config, builder, flags))
                result = true;
            buildRecords.append({project, config, result});
            if (builder)
                builder->endElement(nullptr);
        }
    }
    return result;
}

// Announces an element under its project's name, or its own name if it has no project. The builder
// is used without a test, so callers check it for null first.
void BuildSystem::beginElement(ProjectElement *element, const QString &configuration,
                               Builder *builder, BuildFlags flags)
{
    QString verb;
    // The combined test has to come first, since it is the narrower case. Flags 5 (1 + 4) give
    // Cleaning, 1 or 3 give Rebuilding, and 0 or 4 give Building.
    if ((flags & BuildRemoveOutputs) && (flags & BuildNoCommands))
        verb = QStringLiteral("Cleaning");
    else if (flags & BuildRemoveOutputs)
        verb = QStringLiteral("Rebuilding");
    else
        verb = QStringLiteral("Building");
    ProjectElement *project = element->findProject();
    const QString name = project ? project->displayName() : element->displayName();
    builder->beginElement(element,
                          verb + QLatin1Char(' ') + leftQuote + name + rightQuote
                              + QStringLiteral(" in configuration ") + leftQuote + configuration
                              + rightQuote,
                          true);
}
