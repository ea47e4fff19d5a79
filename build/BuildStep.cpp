/*
 * Brings an element of the project tree up to date, as a rule after its children. buildElement
 * sets the project directory and property groups that the steps read, then buildStep walks the
 * tree and picks a step by kind. A step compares its output's time with its inputs and checks its
 * options; compiling, linking and archiving also compare the commands they would run with a record
 * from the last successful run. Their result is true when the output was out of date, which makes
 * the parent rebuild. The members failed and cancelled stop the walk.
 */
#include "build/StandardBuildSystem.h"

#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "foundation/Path.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupFile.h"
#include "ui/base/PrefixedList.h"

#include <QFile>
#include <QFileInfo>

#include "build/FileStatusCache.h"
#include "build/StagePackage.h"

namespace {

// Passes everything on to the real builder (when there is one) and keeps the command lines of
// the step, with the step's intermediate files named by position so that temporary names do not
// count as a change.
class CommandRecorder : public Builder
{
public:
    // The lines go into text, which the caller may keep from one step to the next, so that its
    // buffer is reused.
    CommandRecorder(Builder *inner, std::u16string &text) : m_inner(inner), m_text(text) { m_text.clear(); }

    void beginElement(ProjectElement *e, const QString &t, bool h) override
    {
        if (m_inner)
            m_inner->beginElement(e, t, h);
    }
    void endElement(ProjectElement *e) override
    {
        if (m_inner)
            m_inner->endElement(e);
    }
    // Forgets the command and its intermediate files, but keeps the folder and the lines recorded
    // so far, so that one recorder can collect all the commands of a step.
    void clear() override
    {
        m_commandLine.clear();
        m_intermediates.clear();
        if (m_inner)
            m_inner->clear();
    }
    void setWorkingDirectory(const QString &f) override
    {
        m_folder = f;
        if (m_inner)
            m_inner->setWorkingDirectory(f);
    }
    void setCommandLine(const QStringList &c) override
    {
        m_commandLine = c;
        if (m_inner)
            m_inner->setCommandLine(c);
    }
    void setEnvironment(const QStringList &e) override
    {
        if (m_inner)
            m_inner->setEnvironment(e);
    }
    void setOutputFiles(const QStringList &f) override
    {
        if (m_inner)
            m_inner->setOutputFiles(f);
    }
    void setIntermediateFiles(const QStringList &f) override
    {
        m_intermediates = f;
        // The same names for every step: made once per thread.
        thread_local QStringList placeholders;
        // The list only grows, so m_placeholders has at least as many entries as m_intermediates.
        // Three files need $(Intermediate0) to $(Intermediate2).
        while (placeholders.size() < f.size())
            placeholders << QStringLiteral("$(Intermediate%1)").arg(placeholders.size());
        m_placeholders = placeholders;
        if (m_inner)
            m_inner->setIntermediateFiles(f);
    }
    // Turns the stored folder and command into one line before passing the call on. Folder /p and
    // command cc -c a.c give '/p' 'cc' '-c' 'a.c'. With the folder in front, the same command run
    // elsewhere counts as a change.
    void execute() override
    {
        // One line per command, as BuildSystem::joinShellCommand would make it; built in place,
        // since every up-to-date test of a step makes it again.
        appendQuoted(m_folder);
        for (const QString &argument : std::as_const(m_commandLine)) {
            m_text += u' ';
            // Arguments are short: a plain search beats the skip tables of QString's.
            const std::u16string_view text = view(argument);
            bool named = false;
            for (const QString &intermediate : std::as_const(m_intermediates)) {
                // An empty name has to be left out: a search for empty text succeeds in every
                // argument, and replacing it below would put placeholders between the characters.
                named = !intermediate.isEmpty() && text.find(view(intermediate)) != text.npos;
                if (named)
                    break;
            }
            if (!named) {
                appendQuoted(argument);
                continue;
            }
            // A name may be just a part of its argument, as in -o/tmp/x.s, so it is replaced
            // inside the text and the rest is kept.
            QString replaced = argument;
            for (int i = 0; i < m_intermediates.size(); ++i) {
                if (!m_intermediates.at(i).isEmpty())
                    replaced.replace(m_intermediates.at(i), m_placeholders.at(i));
            }
            appendQuoted(replaced);
        }
        m_text += u'\n';
        if (m_inner)
            m_inner->execute();
    }
    void error(const QString &t) override
    {
        if (m_inner)
            m_inner->error(t);
    }
    void note(const QString &t) override
    {
        if (m_inner)
            m_inner->note(t);
    }
    void message(const QString &t) override
    {
        if (m_inner)
            m_inner->message(t);
    }
    void info(const QString &t) override
    {
        if (m_inner)
            m_inner->info(t);
    }
    void processEvents() override
    {
        if (m_inner)
            m_inner->processEvents();
    }

    // A view into the caller's buffer, not a copy: another execute() or a new recorder on the same
    // buffer makes it invalid.
    QStringView text() const { return QStringView(m_text.data(), qsizetype(m_text.size())); }

private:
    // Lets the standard searches work on the characters of a QString without copying them. The
    // view holds only while that text lives unchanged.
    static std::u16string_view view(const QString &text)
    {
        return {reinterpret_cast<const char16_t *>(text.constData()), size_t(text.size())};
    }

    // Gives the same result as BuildSystem::shellQuote, without temporary strings. Each pass
    // copies the stretch up to the next quote and adds the escaped quote; what follows the last
    // quote is appended after the loop.
    void appendQuoted(const QString &argument)
    {
        m_text += u'\'';
        const std::u16string_view text = view(argument);
        size_t from = 0;
        for (size_t quote = text.find(u'\''); quote != text.npos; quote = text.find(u'\'', from)) {
            m_text.append(text.substr(from, quote - from));
            m_text += u"'\\''";
            from = quote + 1;
        }
        m_text.append(text.substr(from));
        m_text += u'\'';
    }

    // Null while commandsUnchanged compares, so that no command reaches a real builder. Not
    // deleted here.
    Builder *m_inner;
    QString m_folder;
    QStringList m_commandLine;
    QStringList m_intermediates;
    // Entry i replaces entry i of m_intermediates.
    QStringList m_placeholders;
    // Belongs to the caller and must outlive the recorder.
    std::u16string &m_text;
};

QString upToDateLine(const QString &name) { return QLatin1Char('\'') + name + QStringLiteral("' is up to date"); }

} // namespace

// Places the record in the intermediate directory under the output's file name. With project /p,
// directory Obj and output /p/Out/main.o it is /p/Obj/main.o.cmdline; an absolute directory is
// used as it is. m_projectDirectory must be set before, as buildElement does.
QString StandardBuildSystem::commandRecordPath(ProjectElement *element, const QString &configuration,
                                               const QString &outputPath)
{
    QString folder = expandedPropertyValue(element, buildIntermediateDirectory, configuration);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    const QStringView fileName = pathFileName(outputPath);
    const bool relative = !folder.startsWith(QLatin1Char('/'));
    QString path;
    // The 9 covers one slash before the file name and the eight characters of .cmdline; a relative
    // folder adds the project directory and its slash.
    path.reserve((relative ? m_projectDirectory.size() + 1 : 0) + folder.size() + fileName.size() + 9);
    if (relative) {
        path += m_projectDirectory;
        path += QLatin1Char('/');
    }
    path += folder;
    path += QLatin1Char('/');
    path += fileName;
    path += QLatin1String(".cmdline");
    return path;
}

void StandardBuildSystem::runGeneratedCommands(ProjectElement *element, const QString &configuration,
                                               int kind, const QString &name, const QString &path,
                                               const QStringList &inputs, Builder *builder,
                                               BuildFlags flags)
{
    const QString record = commandRecordPath(element, configuration, path);
    // The old record goes before anything runs, so that a step that fails or is cancelled does not
    // leave one behind for an output it did not finish.
    removeFile(record);
    std::u16string text;
    CommandRecorder recorder(builder, text);
    generateCommands(element, configuration, kind, name, path, inputs, &recorder,
                     (flags & BuildQuiet) != 0, (flags & BuildRemoveOutputs) != 0);
    if (failed || cancelled || !FileStatusCache::exists(path))
        return;
    makeFileDirectory(record);
    writeFileAtomically(record, recorder.text().toUtf8());
}

// Generates the step's commands again without running them and compares their text with the record
// that runGeneratedCommands wrote. Both must be given the same name, path and inputs, since any
// difference in the resulting text reads as a changed command line.
bool StandardBuildSystem::commandsUnchanged(ProjectElement *element, const QString &configuration,
                                            int kind, const QString &name, const QString &path,
                                            const QStringList &inputs, Builder *builder, bool quiet)
{
    CommandRecorder recorder(nullptr, m_commandText);
    // While this is set, temporaryFileName returns a fixed name and creates neither file nor
    // folder. It has to be reset right after the commands are generated, or the next real step
    // would be handed that name too.
    m_recordingOnly = true;
    generateCommands(element, configuration, kind, name, path, inputs, &recorder, true, false);
    m_recordingOnly = false;
    readBuildFile(commandRecordPath(element, configuration, path), m_recordBytes);
    // The record is UTF-8 and the new text UTF-16; they are compared as characters, without
    // converting either into a new string.
    if (QAnyStringView::equal(QUtf8StringView(m_recordBytes), recorder.text()))
        return true;
    if (!quiet && builder)
        builder->info(QStringLiteral("The command line of ") + name + QStringLiteral(" has changed."));
    return false;
}

bool StandardBuildSystem::buildElement(ProjectElement *element, const QString &configuration,
                                       Builder *builder, BuildFlags flags)
{
    ProjectElement *project = element->findProject();
    // The steps resolve relative outputs and inputs against this directory, those of the children
    // included, so it is set before the walk starts.
    m_projectDirectory = project ? ProjectSystem::getProjectDirectory(project) : QString();
    const QString groups =
        expandedPropertyValue(element, m_properties[PropertyGroupsFilePath], configuration);
    // No file, "None" and a file that cannot be read all leave no current file, so that no
    // project builds with the groups of the one before.
    propertyValueGroupFiles().load(groups.isEmpty() ? QStringLiteral("None") : groups);
    return buildStep(element, configuration, builder, flags);
}

// Visits children before their parent, so that a link finds its objects finished. A true result
// from any child sets rebuild for the parent. The builder may be null: the steps then run no
// commands and still tell whether they are out of date.
bool StandardBuildSystem::buildStep(ProjectElement *element, const QString &configuration,
                                    Builder *builder, BuildFlags flags)
{
    if (builder)
        builder->processEvents();
    // BuildForce reaches the children too, because flags are handed down. The property is read for
    // each element, and a rebuild it causes can reach the parents only through the result.
    bool rebuild = (flags & BuildForce)
        || theProjectSystem->getPropertyValue(element, buildAlwaysRebuild, configuration)
               == QLatin1String("Yes");
    const int kind = stepKindOf(element, configuration);
    // A prebuilt element is made by its own external command, so its children are not built one by
    // one.
    if (kind != StepPrebuilt && !(flags & BuildThisElementOnly)) {
        if (failed)
            return false;
        for (ProjectElement *child = element->firstChild(); child && !cancelled;
             child = child->nextSibling()) {
            if (buildStep(child, configuration, builder, flags))
                rebuild = true;
            if (failed)
                break;
        }
    }
    if (failed || cancelled)
        return false;
    switch (kind) {
    case StepNone:
    case StepExcluded:
        // There is no step to run here, but a rebuild among the children is still passed up to the
        // parent.
        return rebuild;
    case 2: case 3: case 4: case 5: case 6: case 7:
        return compileStep(element, configuration, builder, flags, kind, rebuild);
    case StepPrebuilt:
        return prebuiltStep(element, configuration, builder, flags, rebuild);
    case StepExecutable:
        return linkStep(element, configuration, builder, flags, rebuild);
    case StepLibrary:
        return archiveStep(element, configuration, builder, flags, rebuild);
    case StepStaging:
        // Staged files are handled one by one as elements below the project; the project itself
        // adds only the post-stage command.
        if (element->type() == ProjectElement::Project)
            return stagingProjectStep(element, configuration, builder, flags, rebuild);
        return stagingFileStep(element, configuration, builder, flags, rebuild);
    case StepCombining:
        return combiningStep(element, configuration, builder, flags, rebuild);
    default:
        return false;
    }
}

// Runs an optional command under its own heading. An empty property gives an empty list and leaves
// the builder untouched. The builder must not be null, which compileStep and linkStep check before
// they call.
void StandardBuildSystem::userCommand(ProjectElement *element, const QString &configuration,
                                      Builder *builder, StandardProperty command,
                                      StandardProperty workingDirectory, const QString &heading)
{
    const QStringList list =
        splitCommandLine(expandedPropertyValue(element, m_properties[command], configuration));
    if (list.isEmpty())
        return;
    builder->clear();
    builder->setWorkingDirectory(
        expandedPropertyValue(element, m_properties[workingDirectory], configuration));
    builder->beginElement(element, heading, false);
    builder->setCommandLine(list);
    builder->execute();
    builder->endElement(element);
}

// Compiles one source unless the output exists, no dependency is newer, and options and commands
// are unchanged. The tests stop at the first that fails, so the commands are generated for
// comparison only when all the others have passed.
bool StandardBuildSystem::compileStep(ProjectElement *element, const QString &configuration,
                                      Builder *builder, BuildFlags flags, int kind, bool rebuild)
{
    const bool quiet = flags & BuildQuiet;
    const QString name = stepOutputPath(kind, element, configuration, false);
    const QString source = element->resolvedPath();
    QString path;
    FileTime time;
    QStringList deps;
    // fileTime has to come before !rebuild: it also fills path, which the rest of the step needs
    // even when a rebuild is forced.
    bool upToDate = fileTime(m_projectDirectory, name, path, time, builder, quiet) && !rebuild;
    if (upToDate) {
        deps = keptDependencies(path, time);
        if (deps.isEmpty())
            deps = readDependencies(m_projectDirectory, source, path);
        // The list must not stay empty, because isUpToDate accepts an empty one. The element's own
        // path stands in, so that a newer source is still noticed.
        if (deps.isEmpty())
            deps << element->path().key();
        upToDate = isUpToDate(m_projectDirectory, name, time, deps, builder, quiet)
            && optionsUnchanged(element, configuration, time.dateTime(), kind, builder, quiet)
            && commandsUnchanged(element, configuration, kind, name, path, {source}, builder, quiet);
    }
    if (upToDate) {
        // Kept with the output's time, which keptDependencies is given on the next check, so that
        // the dependencies need not be read again.
        m_dependencyCache.insert(path, {time, deps});
        if (!quiet && builder)
            builder->message(upToDateLine(name));
        return false;
    }
    if (path.isEmpty())
        path = QFileInfo(name).isRelative() ? m_projectDirectory + QLatin1Char('/') + name : name;
    // A new compile can change what the source depends on, so the kept list is dropped.
    m_dependencyCache.remove(path);
    // Removal does not look at BuildNoCommands: both flags together delete the outputs and run
    // nothing. An up-to-date step has already returned above, so cleaning it takes BuildForce as
    // well.
    if (flags & BuildRemoveOutputs)
        removeStepOutputs(element, configuration, kind, name, path, quiet, builder);
    if (!(flags & BuildNoCommands) && builder) {
        userCommand(element, configuration, builder, CompilePreBuildCommand,
                    CompilePreBuildCommandWd, QStringLiteral("Pre-compile command "));
        runGeneratedCommands(element, configuration, kind, name, path, {source}, builder, flags);
        if (!failed && !cancelled)
            userCommand(element, configuration, builder, CompilePostBuildCommand,
                        CompilePostBuildCommandWd, QStringLiteral("Post-compile command "));
    }
    // True even when no commands were run, so that a pass with BuildNoCommands still shows the
    // parents that they are out of date.
    return true;
}

// Links an executable from the outputs of its own children, then those of the projects it depends
// on, then the additional files named in its properties. A library dependency adds one file, an
// object file project adds the outputs of its children, and other types add nothing.
bool StandardBuildSystem::linkStep(ProjectElement *element, const QString &configuration,
                                   Builder *builder, BuildFlags flags, bool rebuild)
{
    const bool quiet = flags & BuildQuiet;
    ProjectSystem *system = theProjectSystem;
    const QString name = stepOutputPath(StepExecutable, element, configuration, false);
    QStringList objects;
    collectOutputFiles(element->firstChild(), configuration, objects, false);
    for (ProjectElement *dependency : system->getProjectDependencies(element, configuration)) {
        // Any value but "No" leaves the dependency out altogether: it adds no objects, and its
        // having been built does not force a link.
        if (system->getPropertyValue(dependency, buildExcludeFromBuild, configuration)
            != QLatin1String("No"))
            continue;
        const QString type = system->getProjectType(dependency);
        if (type == QLatin1String("Library"))
            objects << stepOutputPath(StepLibrary, dependency, configuration, true);
        else if (type == QLatin1String("Object file"))
            collectOutputFiles(dependency->firstChild(), configuration, objects, true);
        // A dependency recorded as built forces the link whatever its type, even if it added
        // nothing to the objects.
        bool built = false;
        if (findBuildRecord(dependency, configuration, &built) && built)
            rebuild = true;
    }
    appendSplitWithPrefix(objects, QString(),
                          expandedPropertyValue(element, m_properties[LinkerAdditionalFiles],
                                                configuration));
    QString path;
    FileTime time;
    bool upToDate = fileTime(m_projectDirectory, name, path, time, builder, quiet) && !rebuild;
    if (upToDate) {
        QStringList inputs = objects;
        QString file;
        // A linker script takes the place of the memory map and section placement files, so a
        // newer file of those two kinds matters only when there is no script.
        if (getLinkerScriptFile(element, configuration, file)) {
            inputs << file;
        } else {
            if (getMemoryMapFile(element, configuration, file))
                inputs << file;
            if (getSectionPlacementFile(element, configuration, file))
                inputs << file;
        }
        // A side file that the properties ask for but that is missing forces a link, even if the
        // executable is current. commandsUnchanged gets objects rather than inputs, because that
        // is the list runGeneratedCommands is given below.
        upToDate = isUpToDate(m_projectDirectory, name, time, inputs, builder, quiet)
            && optionsUnchanged(element, configuration, time.dateTime(), StepExecutable, builder, quiet)
            && checkAdditionalOutputFile(element, configuration, path, builder, quiet)
            && checkMapFile(element, configuration, path, builder, quiet)
            && commandsUnchanged(element, configuration, StepExecutable, name, path, objects,
                                 builder, quiet);
    }
    if (upToDate) {
        if (!quiet && builder)
            builder->message(upToDateLine(name));
        return false;
    }
    if (path.isEmpty())
        path = QFileInfo(name).isRelative() ? m_projectDirectory + QLatin1Char('/') + name : name;
    if (flags & BuildRemoveOutputs)
        removeStepOutputs(element, configuration, StepExecutable, name, path, quiet, builder);
    if (!(flags & BuildNoCommands) && builder) {
        userCommand(element, configuration, builder, LinkerPreBuildCommand, LinkerPreBuildCommandWd,
                    QStringLiteral("Pre-link command "));
        runGeneratedCommands(element, configuration, StepExecutable, name, path, objects, builder,
                             flags);
        if (!failed && !cancelled)
            userCommand(element, configuration, builder, LinkerPostBuildCommand,
                        LinkerPostBuildCommandWd, QStringLiteral("Post-link command "));
    }
    return true;
}

// Follows the pattern of linkStep, but takes only the outputs of the element's own children and
// has no side files or user commands. Without any inputs, an existing library stays current until
// its options or commands change.
bool StandardBuildSystem::archiveStep(ProjectElement *element, const QString &configuration,
                                      Builder *builder, BuildFlags flags, bool rebuild)
{
    const bool quiet = flags & BuildQuiet;
    const QString name = stepOutputPath(StepLibrary, element, configuration, false);
    QStringList inputs;
    collectOutputFiles(element->firstChild(), configuration, inputs, false);
    QString path;
    FileTime time;
    if (fileTime(m_projectDirectory, name, path, time, builder, quiet) && !rebuild
        && isUpToDate(m_projectDirectory, name, time, inputs, builder, quiet)
        && optionsUnchanged(element, configuration, time.dateTime(), StepLibrary, builder, quiet)
        && commandsUnchanged(element, configuration, StepLibrary, name, path, inputs, builder,
                             quiet)) {
        if (!quiet && builder)
            builder->message(upToDateLine(name));
        return false;
    }
    if (path.isEmpty())
        path = QFileInfo(name).isRelative() ? m_projectDirectory + QLatin1Char('/') + name : name;
    if (flags & BuildRemoveOutputs)
        removeStepOutputs(element, configuration, StepLibrary, name, path, quiet, builder);
    if (!(flags & BuildNoCommands) && builder)
        runGeneratedCommands(element, configuration, StepLibrary, name, path, inputs, builder, flags);
    return true;
}

// Leaves the work to external commands and makes no up-to-date test, so the build command is not
// skipped for an output that is current. The result is rebuild as it came in: running the command
// does not by itself make the parent rebuild.
bool StandardBuildSystem::prebuiltStep(ProjectElement *element, const QString &configuration,
                                       Builder *builder, BuildFlags flags, bool rebuild)
{
    if (element->type() != ProjectElement::Project || !builder)
        return rebuild;
    builder->clear();
    builder->setWorkingDirectory(ProjectSystem::getProjectDirectory(element));
    const QString clean =
        expandedPropertyValue(element, m_properties[ExternalCleanCommand], configuration);
    // Cleaning depends on BuildRemoveOutputs alone and building on the absence of BuildNoCommands.
    // Both flags together clean without building; BuildRemoveOutputs by itself cleans and then
    // builds.
    if ((flags & BuildRemoveOutputs) && !clean.isEmpty()) {
        builder->beginElement(element, QStringLiteral("Running Clean command ") + element->displayName(),
                              false);
        builder->setCommandLine(splitCommandLine(clean));
        builder->execute();
        builder->endElement(element);
    }
    const QString command =
        expandedPropertyValue(element, m_properties[ExternalBuildCommand], configuration);
    if (!failed && !cancelled && !(flags & BuildNoCommands) && !command.isEmpty()) {
        builder->beginElement(element, QStringLiteral("Running Build command ") + element->displayName(),
                              false);
        builder->setCommandLine(splitCommandLine(command));
        builder->setOutputFiles({stepOutputPath(StepPrebuilt, element, configuration, true)});
        builder->execute();
        builder->endElement(element);
    }
    return rebuild;
}

// Runs the post-stage command once, after the children, and only if one of them reported work or a
// rebuild was forced. Without a command the result is false even then.
bool StandardBuildSystem::stagingProjectStep(ProjectElement *element, const QString &configuration,
                                             Builder *builder, BuildFlags flags, bool rebuild)
{
    const QString post = expandedPropertyValue(element, stagePostBuildCommand, configuration);
    if (post.isEmpty() || !rebuild)
        return false;
    if (!(flags & BuildNoCommands) && builder) {
        builder->beginElement(element, QStringLiteral("Post-stage command "), false);
        builder->clear();
        builder->setWorkingDirectory(
            expandedPropertyValue(element, stagePostBuildCommandWd, configuration));
        builder->setCommandLine(splitCommandLine(post));
        builder->execute();
        builder->endElement(element);
    }
    return true;
}

// Copies one file with the stage command and, when a package and a member name are both set, hands
// the copy on to the package. No command record is kept for this step, so times and options alone
// decide whether it runs.
bool StandardBuildSystem::stagingFileStep(ProjectElement *element, const QString &configuration,
                                          Builder *builder, BuildFlags flags, bool rebuild)
{
    const bool quiet = flags & BuildQuiet;
    const QString name = stepOutputPath(StepStaging, element, configuration, false);
    QString input = element->resolvedPath();
    if (QFileInfo(input).isRelative())
        input = ProjectSystem::getProjectDirectory(element->findProject()) + QLatin1Char('/') + input;
    QString path;
    FileTime time;
    // Looked up ahead of the test below, because the step macros need path whether or not anything
    // has to be copied.
    const bool exists = fileTime(m_projectDirectory, name, path, time, builder, quiet);
    if (path.isEmpty())
        path = QFileInfo(name).isRelative() ? m_projectDirectory + QLatin1Char('/') + name : name;
    MacroMap stepMacros;
    stepMacros.insert(QStringLiteral("StageOutputFilePath"), path);
    stepMacros.insert(QStringLiteral("StageVeskDirRelativeOutputFilePath"),
                      relativeOrAbsolutePath(::expandMacros(QStringLiteral("$(VeskDir)"),
                                                            globalMacros(true)),
                                             path));
    QString package = expandedPropertyValue(element, stagePackageFilepath, configuration);
    // A relative package belongs to the project, not to whatever folder the program runs in.
    if (!package.isEmpty() && QFileInfo(package).isRelative())
        package = m_projectDirectory + QLatin1Char('/') + package;
    const QString member = ::expandMacros(
        expandedPropertyValue(element, stagePackageMemberName, configuration), stepMacros);
    if (exists && !rebuild && isUpToDate(m_projectDirectory, name, time, {input}, builder, quiet)
        && optionsUnchanged(element, configuration, time.dateTime(), StepStaging, builder, quiet)) {
        if (!quiet && builder)
            builder->message(upToDateLine(name) + QLatin1Char('.'));
        // The package is handled even when the copy is current; the last argument is false here
        // and true after a fresh copy.
        if (!package.isEmpty() && !member.isEmpty() && builder)
            stagePackageMember(builder, package, member, path, quiet, false);
        return false;
    }
    if (flags & BuildRemoveOutputs)
        removeOutputFile(path, quiet, builder);
    if (!(flags & BuildNoCommands) && builder) {
        // On failure runOutputCommand has already closed the heading. On success it is still open,
        // so the package work falls under it and endElement below must close it.
        if (!runOutputCommand(element, configuration, builder, QStringLiteral("Copying "), stageCommand,
                              stageCommandWd, stageSetReadonly, stepMacros, path))
            return false;
        if (!package.isEmpty() && !member.isEmpty())
            stagePackageMember(builder, package, member, path, quiet, true);
        builder->endElement(element);
    }
    return true;
}

// Opens the element's heading and runs its user command for the output, then sets the output's
// write permission from the read-only property. False, with the heading closed, when the command
// failed or the build was cancelled; otherwise the heading stays open for the caller.
bool StandardBuildSystem::runOutputCommand(ProjectElement *element, const QString &configuration,
                                           Builder *builder, const QString &heading,
                                           PropertyClass *command, PropertyClass *workingDirectory,
                                           PropertyClass *setReadonly, const MacroMap &stepMacros,
                                           const QString &path)
{
    // Two passes: the element's macros first, then those of this step, such as the output path.
    // Splitting comes last, so that quotes brought in by a macro still count, as combiningStep
    // needs.
    const QStringList commandLine = splitCommandLine(::expandMacros(
        expandedPropertyValue(element, command, configuration), stepMacros));
    builder->beginElement(element, heading + element->displayName(), false);
    builder->clear();
    builder->setWorkingDirectory(expandedPropertyValue(element, workingDirectory, configuration));
    builder->setCommandLine(commandLine);
    builder->setOutputFiles({path});
    builder->execute();
    if (failed || cancelled) {
        builder->endElement(element);
        return false;
    }
    const bool readOnly =
        theProjectSystem->getPropertyValue(element, setReadonly, configuration) == QLatin1String("Yes");
    // Runs for both values, so that switching the property off makes the output writable again.
    builder->setCommandLine({QStringLiteral("chmod"), readOnly ? QStringLiteral("-w") : QStringLiteral("+w"), path});
    builder->execute();
    return true;
}

// Makes one output from the source files below the element with a single command. Its inputs are
// sources, not the outputs of other steps, and as in staging no command record is kept.
bool StandardBuildSystem::combiningStep(ProjectElement *element, const QString &configuration,
                                        Builder *builder, BuildFlags flags, bool rebuild)
{
    const bool quiet = flags & BuildQuiet;
    const QString name = stepOutputPath(StepCombining, element, configuration, false);
    QStringList inputs;
    collectSourceFiles(element->firstChild(), configuration, inputs);
    QString path;
    FileTime time;
    if (fileTime(m_projectDirectory, name, path, time, builder, quiet) && !rebuild
        && isUpToDate(m_projectDirectory, name, time, inputs, builder, quiet)
        && optionsUnchanged(element, configuration, time.dateTime(), StepCombining, builder, quiet)) {
        if (!quiet && builder)
            builder->message(upToDateLine(name));
        return false;
    }
    if (path.isEmpty())
        path = QFileInfo(name).isRelative() ? m_projectDirectory + QLatin1Char('/') + name : name;
    if (flags & BuildRemoveOutputs)
        removeOutputFile(path, quiet, builder);
    if (!(flags & BuildNoCommands) && builder) {
        // Each combined path is quoted so that one with a blank stays one argument.
        QStringList quoted;
        for (const QString &input : inputs)
            quoted << QLatin1Char('"') + input + QLatin1Char('"');
        MacroMap stepMacros;
        stepMacros.insert(QStringLiteral("CombiningOutputFilePath"), path);
        // Inputs a.txt and my b.txt become "a.txt" "my b.txt", which splitCommandLine turns into
        // two arguments without the quotes.
        stepMacros.insert(QStringLiteral("CombiningRelInputPaths"), quoted.join(QLatin1Char(' ')));
        if (!runOutputCommand(element, configuration, builder, QStringLiteral("Combining "), combineCommand,
                              combineCommandWd, combineSetReadonly, stepMacros, path))
            return false;
        builder->endElement(element);
    }
    return true;
}

// Deletes one file and reports the result. A file that was not there is passed over in silence,
// since a byproduct named by stepByproducts need not exist yet.
void StandardBuildSystem::removeOutputFile(const QString &path, bool quiet, Builder *builder)
{
    const bool existed = FileStatusCache::exists(path);
    const bool removed = removeFile(path);
    // Statuses read before the removal no longer hold; a later test could otherwise take the
    // removed file for an existing one.
    FileStatusCache::forgetAll();
    if (quiet || !existed || !builder)
        return;
    QString native = path;
    native.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (removed)
        builder->note(QStringLiteral("Remove ") + native);
    else
        builder->error(QStringLiteral("Cannot remove ") + native);
}

// Removes the byproducts along with the output, so that no command record or side file is left for
// an output that is gone.
void StandardBuildSystem::removeStepOutputs(ProjectElement *element, const QString &configuration,
                                            int kind, const QString &name, const QString &path,
                                            bool quiet, Builder *builder)
{
    removeOutputFile(path, quiet, builder);
    for (const QString &file : stepByproducts(element, configuration, kind, name, path))
        removeOutputFile(file, quiet, builder);
}

// Names the files that belong to a step besides its output: the command record for every kind, and
// for a link also the extra format and the map. Output /p/Out/app.elf with format hex gives
// /p/Out/app.hex. These names must change together with those in checkAdditionalOutputFile and
// checkMapFile.
QStringList StandardBuildSystem::stepByproducts(ProjectElement *element,
                                                const QString &configuration, int kind,
                                                const QString &, const QString &outputPath)
{
    QStringList files{commandRecordPath(element, configuration, outputPath)};
    if (kind != StepExecutable)
        return files;
    // The same names the up-to-date test looks for.
    const QFileInfo info(outputPath);
    // completeBaseName cuts at the last dot only, so app.v2.elf keeps app.v2.
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    const QString format =
        theProjectSystem->getPropertyValue(element, m_properties[LinkerOutputFormat], configuration);
    if (!format.isEmpty() && format != QLatin1String("None"))
        files << stem + QLatin1Char('.') + format;
    if (theProjectSystem->getPropertyValue(element, m_properties[LinkerMapFile], configuration)
        == QLatin1String("Yes"))
        files << stem + QStringLiteral(".map");
    return files;
}

// Splits at blanks outside double quotes. The quotes are dropped and may stand inside an argument:
// cc -I"my inc" a.c gives cc, -Imy inc and a.c. Nothing escapes a quote, tabs do not separate, and
// an unclosed quote runs to the end of the text.
QStringList StandardBuildSystem::splitCommandLine(const QString &text)
{
    QStringList result;
    QString current;
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
        } else if (c == QLatin1Char(' ') && !inQuotes) {
            // Several blanks in a row therefore give no empty arguments, and an empty pair of
            // quotes gives none either.
            if (!current.isEmpty())
                result << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        result << current;
    return result;
}

// Tells linkStep whether the extra file in the chosen format is present. Only its existence
// counts, not its time. Without a format there is nothing to miss, so the result is true.
bool StandardBuildSystem::checkAdditionalOutputFile(ProjectElement *element,
                                                    const QString &configuration,
                                                    const QString &outputPath, Builder *builder,
                                                    bool quiet)
{
    const QString format =
        theProjectSystem->getPropertyValue(element, m_properties[LinkerOutputFormat], configuration);
    if (format == QLatin1String("None") || format.isEmpty())
        return true;
    const QFileInfo info(outputPath);
    const QString file = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QLatin1Char('.') + format;
    if (FileStatusCache::exists(file))
        return true;
    if (!quiet && builder)
        builder->info(file + QStringLiteral(" does not exist."));
    return false;
}

// Makes the same test for the map file, which is expected only when the property is exactly "Yes";
// any other value passes.
bool StandardBuildSystem::checkMapFile(ProjectElement *element, const QString &configuration,
                                       const QString &outputPath, Builder *builder, bool quiet)
{
    if (theProjectSystem->getPropertyValue(element, m_properties[LinkerMapFile], configuration)
        != QLatin1String("Yes"))
        return true;
    const QFileInfo info(outputPath);
    const QString file = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral(".map");
    if (FileStatusCache::exists(file))
        return true;
    if (!quiet && builder)
        builder->info(file + QStringLiteral(" does not exist."));
    return false;
}
