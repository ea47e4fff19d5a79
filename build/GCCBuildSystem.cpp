#include "build/GCCBuildSystem.h"

#include "foundation/Macros.h"
#include "foundation/Path.h"
#include "foundation/PropertyClass.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/base/PrefixedList.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const char toolChainKey[] = "Environment/Build/Tool Chain Root Directory";

} // namespace

GCCBuildSystem::GCCBuildSystem(const QStringList &loadFileFormats, const QString &toolPrefix,
                               const QString &toolChainDirectory, bool startGroup)
    : StandardBuildSystem(loadFileFormats),
      m_toolPrefix(toolPrefix),
      m_toolChainDirectory(toolChainDirectory),
      m_startGroup(startGroup)
{
    optimizationLevel = new PropertyClass(
        QStringLiteral("gcc_optimization_level"), PropertyClass::Enumeration,
        QStringList{QStringLiteral("None"), QStringLiteral("Level 1"), QStringLiteral("Level 2"),
                    QStringLiteral("Level 3"), QStringLiteral("Optimize For Size")},
        QStringLiteral("Compiler Options"), QStringLiteral("Optimization Level"),
        QStringLiteral("Specifies the optimization level to use."), QStringLiteral("None"));
    registerProperty(optimizationLevel);
    omitFramePointer = new PropertyClass(
        QStringLiteral("gcc_omit_frame_pointer"), PropertyClass::Boolean,
        QStringLiteral("Compiler Options"), QStringLiteral("Omit Frame Pointer"),
        QStringLiteral("Specifies whether a frame pointer register is omitted if not required."),
        QStringLiteral("No"));
    entryPoint = new PropertyClass(QStringLiteral("gcc_entry_point"), PropertyClass::String,
                                   QStringLiteral("Linker Options"), QStringLiteral("Entry Point"),
                                   QStringLiteral("Specifies the entry point of the program."),
                                   QStringLiteral("0x00000000"));
    registerProperty(entryPoint);

    PropertyClass *format = property(LinkerOutputFormat);
    format->setEnumerates({QStringLiteral("None"), QStringLiteral("bin"), QStringLiteral("srec"),
                           QStringLiteral("hex")});
    format->setDefaultValue(QStringLiteral("None"));

    if (environmentSettings) {
        if (EnvironmentPropertyValue *v = environmentSettings->findValue(QLatin1String(toolChainKey)))
            const_cast<PropertyClass *>(v->propertyClass())->setDefaultValue(toolChainDirectory);
    }
}

GCCBuildSystem::~GCCBuildSystem()
{
    delete optimizationLevel;
    delete omitFramePointer;
    delete entryPoint;
}

QString GCCBuildSystem::environmentSetting(const QString &key, const QString &fallback)
{
    if (environmentSettings) {
        if (EnvironmentPropertyValue *v = environmentSettings->findValue(key))
            return v->valueText();
    }
    return fallback;
}

QString GCCBuildSystem::toolDirectory() const
{
    if (building() && !m_buildToolDirectory.isNull())
        return m_buildToolDirectory;
    const QString folder = environmentSetting(QLatin1String(toolChainKey), m_toolChainDirectory);
    QString expanded = folder.contains(QLatin1String("$(")) ? ::expandMacros(folder, globalMacros(true))
                                                            : folder;
    if (building())
        m_buildToolDirectory = expanded.isNull() ? QStringLiteral("") : expanded;
    return expanded;
}

void GCCBuildSystem::clearBuildCaches()
{
    StandardBuildSystem::clearBuildCaches();
    m_buildToolDirectory = QString();
}

QString GCCBuildSystem::toolPath(const QString &name) const
{
    return toolDirectory() + QLatin1Char('/') + m_toolPrefix + name;
}

QString GCCBuildSystem::value(ProjectElement *element, const PropertyClass *cls,
                              const QString &configuration)
{
    return theProjectSystem->getPropertyValue(element, cls, configuration);
}

QString GCCBuildSystem::beginCommands(ProjectElement *element, Builder *builder)
{
    ProjectElement *project = element->findProject();
    const QString folder = project ? ProjectSystem::getProjectDirectory(project) : QString();
    builder->clear();
    builder->setWorkingDirectory(folder);
    return folder;
}

QString GCCBuildSystem::preprocessFile(ProjectElement *, const QString &, Builder *)
{
    return QString();
}

void GCCBuildSystem::addCompilerOptions(ProjectElement *element, const QString &configuration,
                                        const QString &dependencyTarget, QStringList &arguments)
{
    const auto yes = [&](const PropertyClass *cls) {
        return value(element, cls, configuration) == QLatin1String("Yes");
    };
    if (value(element, property(CIgnoreIncludes), configuration) == QLatin1String("No"))
        appendSplitWithPrefix(arguments, QStringLiteral("-I"),
                              expandedPropertyValue(element, property(CUserIncludeDirectories),
                                                    configuration));
    if (yes(property(CUndefineAll)))
        arguments << QStringLiteral("-undef");
    appendSplitWithPrefix(arguments, QStringLiteral("-D"),
                          value(element, property(CPreprocessorDefinitions), configuration));
    appendSplitWithPrefix(arguments, QStringLiteral("-U"),
                          value(element, property(CPreprocessorUndefinitions), configuration));
    arguments << QStringLiteral("-MD") << QStringLiteral("-MQ") << dependencyTarget;
    if (yes(buildTreatWarningsAsErrors))
        arguments << QStringLiteral("-Werror");
    if (value(element, buildQuietly, configuration) != QLatin1String("Yes"))
        arguments << QStringLiteral("-v");
    const QString additional = value(element, property(CAdditionalOptions), configuration);
    if (!additional.isEmpty())
        arguments << splitList(additional);
}

void GCCBuildSystem::generateCommands(ProjectElement *element, const QString &configuration,
                                      int kind, const QString &outputName,
                                      const QString &outputPath, const QStringList &inputs,
                                      Builder *builder, bool, bool)
{
    if (kind != StepC && kind != StepCpp && kind != StepAssembly && kind != StepExecutable
        && kind != StepLibrary)
        return;
    const QString folder = beginCommands(element, builder);
    const auto yes = [&](const PropertyClass *cls) {
        return value(element, cls, configuration) == QLatin1String("Yes");
    };
    QStringList arguments;
    if (kind == StepC || kind == StepCpp || kind == StepAssembly) {
        QString source = inputs.value(0);
        if (QFileInfo(source).isRelative())
            source = folder + QLatin1Char('/') + source;
        if (kind == StepCpp) {
            arguments << toolPath(QStringLiteral("g++")) << QStringLiteral("-c");
            if (value(element, property(CppEnableExceptions), configuration) == QLatin1String("No"))
                arguments << QStringLiteral("-fno-exceptions");
            if (value(element, property(CppEnableRtti), configuration) == QLatin1String("No"))
                arguments << QStringLiteral("-fno-rtti");
        } else {
            arguments << toolPath(QStringLiteral("gcc")) << QStringLiteral("-c");
        }
        arguments << QStringLiteral("-fmessage-length=0");
        addCompilerOptions(element, configuration, outputName, arguments);
        if (yes(buildDebugInformation))
            arguments << QStringLiteral("-g");
        if (yes(property(CEnforceAnsiChecking)))
            arguments << QStringLiteral("-std=c99");
        const QString level = value(element, optimizationLevel, configuration);
        if (level == QLatin1String("Level 1"))
            arguments << QStringLiteral("-O1");
        else if (level == QLatin1String("Level 2"))
            arguments << QStringLiteral("-O2");
        else if (level == QLatin1String("Level 3"))
            arguments << QStringLiteral("-O3");
        else if (level != QLatin1String("None"))
            arguments << QStringLiteral("-Os");
        if (yes(omitFramePointer))
            arguments << QStringLiteral("-fomit-frame-pointer");
        arguments << source << QStringLiteral("-o") << outputName;
        builder->beginElement(element, QStringLiteral("Compiling ") + element->displayName(), false);
        builder->setOutputFiles({outputPath});
        builder->setCommandLine(arguments);
        builder->execute();
        builder->endElement(element);
        return;
    }
    const QString outputFileName = QFileInfo(outputPath).fileName();
    if (kind == StepExecutable) {
        arguments << toolPath(QStringLiteral("g++"));
        if (value(element, buildQuietly, configuration) != QLatin1String("Yes"))
            arguments << QStringLiteral("-v");
        if (yes(buildDebugInformation))
            arguments << QStringLiteral("-g");
        if (yes(buildTreatWarningsAsErrors))
            arguments << QStringLiteral("--fatal-warnings");
        const QString options =
            expandedPropertyValue(element, property(LinkerAdditionalOptions), configuration);
        if (!options.isEmpty())
            arguments << splitList(options);
        if (m_startGroup)
            arguments << QStringLiteral("-Wl,--start-group");
        arguments << inputs << QStringLiteral("-o") << outputName;
        builder->beginElement(element, QStringLiteral("Linking ") + outputFileName, false);
        builder->setCommandLine(arguments);
        builder->setOutputFiles({outputPath});
        builder->execute();
        const QString format = value(element, property(LinkerOutputFormat), configuration);
        if (!format.isEmpty() && format != QLatin1String("None") && !failed && !cancelled) {
            const QFileInfo info(outputPath);
            const QString converted = info.completeBaseName() + QLatin1Char('.') + format;
            arguments.clear();
            arguments << toolPath(QStringLiteral("objcopy")) << outputName
                      << info.path() + QLatin1Char('/') + converted;
            if (format == QLatin1String("bin"))
                arguments << QStringLiteral("-Obinary");
            else if (format == QLatin1String("hex"))
                arguments << QStringLiteral("-Oihex");
            else
                arguments << QStringLiteral("-O") + format;
            builder->setCommandLine(arguments);
            builder->setOutputFiles({info.absolutePath() + QLatin1Char('/') + converted});
            builder->execute();
        }
        builder->endElement(element);
        return;
    }
    // Library
    arguments << toolPath(QStringLiteral("ar")) << QStringLiteral("-rcs") << outputName << inputs;
    builder->beginElement(element, QStringLiteral("Archiving ") + outputFileName, false);
    builder->setCommandLine(arguments);
    builder->setOutputFiles({outputPath});
    builder->execute();
    if (!failed && !cancelled) {
        builder->setCommandLine({toolPath(QStringLiteral("ranlib")), outputName});
        builder->execute();
    }
    builder->endElement(element);
}

bool GCCBuildSystem::optionsUnchanged(ProjectElement *element, const QString &configuration,
                                      const QDateTime &outputTime, int kind, Builder *builder,
                                      bool quiet)
{
    if (!StandardBuildSystem::optionsUnchanged(element, configuration, outputTime, kind, builder,
                                               quiet))
        return false;
    QList<const PropertyClass *> tested;
    if (kind == StepC || kind == StepCpp || kind == StepAssembly)
        tested = {optimizationLevel, omitFramePointer};
    else if (kind == StepExecutable)
        tested = {entryPoint};
    for (const PropertyClass *cls : tested) {
        if (!theProjectSystem->isPropertyUnchanged(element, cls, configuration, outputTime, builder,
                                                   quiet))
            return false;
    }
    return true;
}

PropertyClass *GCCBuildSystem::findBuildProperty(const QString &key, bool libraryVariant) const
{
    if (key == omitFramePointer->name())
        return omitFramePointer;
    return StandardBuildSystem::findBuildProperty(key, libraryVariant);
}

QStringList GCCBuildSystem::readDependencies(const QString &projectDirectory, const QString &,
                                             const QString &objectFile)
{
    QByteArray bytes = readBuildFile(dependencyFile(objectFile));
    if (bytes.contains('\r'))
        bytes.replace("\r\n", "\n");
    return parseDependencies(projectDirectory, QString::fromUtf8(bytes), &dependencyNames());
}

QString GCCBuildSystem::dependencyFile(const QString &objectFile)
{
    // The object's folder, made absolute and clean. A build asks with absolute clean paths, which
    // need no file system engine.
    if (isCleanAbsolutePath(objectFile))
        return dependencyFileBeside(objectFile);
    const QFileInfo object(objectFile);
    return object.absolutePath() + QLatin1Char('/')
        + object.fileName().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".d");
}

QString GCCBuildSystem::dependencyFileBeside(const QString &object)
{
    const QStringView name = pathFileName(object);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    QString path = pathFolder(object);
    path += QLatin1Char('/');
    path += dot < 0 ? name : name.left(dot);
    path += QLatin1String(".d");
    return path;
}

QStringList GCCBuildSystem::stepByproducts(ProjectElement *element, const QString &configuration,
                                           int kind, const QString &outputName,
                                           const QString &outputPath)
{
    QStringList files =
        StandardBuildSystem::stepByproducts(element, configuration, kind, outputName, outputPath);
    if (kind >= StepC && kind <= StepAssembly)
        files << dependencyFile(outputPath);
    return files;
}

QStringList GCCBuildSystem::parseDependencies(const QString &projectDirectory, const QString &text,
                                              QSet<QString> *names)
{
    QStringList result;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return result;
    const QString prefix = projectDirectory + QLatin1Char('/');
    // Names mostly stand one to a continued line, " \\\n name", two spaces each: the lists are kept
    // for the whole session, so the estimate must not be far above the count.
    result.reserve(std::count(text.cbegin(), text.cend(), QLatin1Char(' ')) / 2 + 1);
    const QChar *d = text.constData();
    const qsizetype n = text.size();
    // A name that is one run of the text is kept as a view of it; name holds it only once escapes
    // or continuations join pieces.
    QString name;
    qsizetype runStart = -1;
    qsizetype runLength = 0;
    const auto materialize = [&]() {
        if (runStart >= 0)
            name.append(d + runStart, runLength);
        runStart = -1;
    };
    // The joined name is made in a buffer of its own, which a known name leaves unused.
    QString joined;
    const auto finish = [&]() {
        const QStringView held = runStart >= 0 ? QStringView(d + runStart, runLength) : QStringView(name);
        if (!held.isEmpty()) {
            joined.resize(0);
            if (!held.startsWith(QLatin1Char('/')))
                joined += prefix;
            joined += held;
            if (!names) {
                result << QString(joined.constData(), joined.size());
            } else {
                const auto known = names->constFind(joined);
                if (known != names->constEnd()) {
                    result << *known;
                } else {
                    const QString copy(joined.constData(), joined.size());
                    names->insert(copy);
                    result << copy;
                }
            }
        }
        runStart = -1;
        if (!name.isEmpty())
            name.resize(0);
    };
    const auto special = [](QChar c) {
        return c == QLatin1Char('\\') || c == QLatin1Char('\n') || c == QLatin1Char(' ')
            || c == QLatin1Char('$');
    };
    qsizetype i = colon + 1;
    while (i < n) {
        // Ordinary characters go over as a run.
        qsizetype j = i;
        while (j < n && !special(d[j]))
            ++j;
        if (j > i) {
            if (runStart < 0 && name.isEmpty()) {
                runStart = i;
                runLength = j - i;
            } else {
                materialize();
                name.append(d + i, j - i);
            }
        }
        if (j >= n)
            break;
        const QChar c = d[j];
        const QChar next = j + 1 < n ? d[j + 1] : QChar();
        i = j + 1;
        if (c == QLatin1Char('\\') && next == QLatin1Char(' ')) {
            materialize();
            name += QLatin1Char(' ');
            ++i;
        } else if (c == QLatin1Char('\\') && next == QLatin1Char('\n')) {
            ++i;
        } else if ((c == QLatin1Char('\\') && next == QLatin1Char('#'))
                   || (c == QLatin1Char('$') && next == QLatin1Char('$'))) {
            // The compiler writes "#" as "\#" and "$" as "$$".
            materialize();
            name += next;
            ++i;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('$')) {
            materialize();
            name += c;
        } else if (c == QLatin1Char(' ')) {
            finish();
        }
        // A line feed on its own is skipped without ending the name.
    }
    finish();
    return result;
}
