// Link and archive commands of the ARM build system: the run-time library choice, the linker
// script and the conversion of the image.
#include "build/ARMBuildSystem.h"

#include "build/LinkerScriptGenerator.h"
#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

namespace {

const char noStdlibOptionKey[] = "ARM/Build/GenerateNoStdlibOption";

bool named(const QString &text, const char *what) { return text == QLatin1String(what); }

QString integerVariant(const QString &level)
{
    if (named(level, "long") || named(level, "int"))
        return QStringLiteral("long");
    if (named(level, "long long"))
        return QStringLiteral("long_long");
    return QString();
}

} // namespace

QString ARMBuildSystem::printfLibraryVariant(ProjectElement *element, const QString &configuration)
{
    if (yes(element, property(LinkerPrintfFpEnabled), configuration))
        return QStringLiteral("double_long_long");
    QString variant = integerVariant(value(element, property(LinkerPrintfFmtLevel), configuration));
    if (named(value(element, property(LinkerPrintfWidthPrecisionSupported), configuration), "No"))
        variant += QStringLiteral("_nwp");
    return variant;
}

QString ARMBuildSystem::scanfLibraryVariant(ProjectElement *element, const QString &configuration)
{
    QString variant = yes(element, property(LinkerScanfFpEnabled), configuration)
        ? QStringLiteral("double_long_long")
        : integerVariant(value(element, property(LinkerScanfFmtLevel), configuration));
    if (yes(element, property(LinkerScanfCharacterGroupMatchingEnabled), configuration))
        variant += QStringLiteral("_cc");
    return variant;
}

QStringList ARMBuildSystem::standardLibraries(ProjectElement *element, const QString &configuration)
{
    if (!yes(element, property(LinkIncludeStandardLibraries), configuration))
        return {};
    QStringList names;
    const QString debugInterface = get(element, DebugInterfaceType, configuration);
    if (named(debugInterface, "ADIv5"))
        names << QStringLiteral("/libadiv5$(LibExt)");
    else if (debugInterface.startsWith(QLatin1String("XScale")))
        names << QStringLiteral("/libxscale$(LibExt)");
    else
        names << QStringLiteral("/libarmdi$(LibExt)");
    names << QStringLiteral("/libm$(LibExt)") << QStringLiteral("/libc$(LibExt)")
          << QStringLiteral("/libcpp$(LibExt)");
    if (!m_compatibility15) {
        names << QStringLiteral("/libdebugio$(LibExt)");
        const QString io = value(element, property(LinkIOLibraryName), configuration);
        if (named(io, "target"))
            names << QStringLiteral("/libc_targetio_impl$(LibExt)");
        else if (named(io, "debug"))
            names << QStringLiteral("/libc_debugio_impl$(LibExt)");
    }
    const bool gccLibraries = yes(element, m_armProperties[UseGccLibraries], configuration);
    if (gccLibraries
        && (yes(element, property(CppEnableExceptions), configuration)
            || yes(element, property(CppEnableRtti), configuration)))
        names << QStringLiteral("/libgccxceptrtti$(LibExt)");
    if (m_compatibility15)
        names << (gccLibraries ? QStringLiteral("/libgccfp$(LibExt)")
                               : QStringLiteral("/libvexfp$(LibExt)"));
    names << QStringLiteral("/lib_vfprintf_") + printfLibraryVariant(element, configuration)
            + QStringLiteral("$(LibExt)")
          << QStringLiteral("/lib_vfscanf_") + scanfLibraryVariant(element, configuration)
            + QStringLiteral("$(LibExt)");

    const QString directory = value(element, property(LinkStandardLibrariesDirectory), configuration);
    QStringList libraries;
    for (const QString &name : names)
        libraries << expandMacros(element, directory + name, configuration) + QStringLiteral(".a");
    return libraries;
}

bool ARMBuildSystem::librariesInstalled(ProjectElement *element, const QString &configuration,
                                        const QStringList &libraries, Builder *builder)
{
    // Only the little-endian run-time libraries can be made from the tool chain's multilibs.
    if (named(get(element, Endian, configuration), "Little"))
        return true;
    for (const QString &library : libraries) {
        if (FileStatusCache::exists(library))
            continue;
        const QChar open(0x201C), close(0x201D);
        failStep(builder, QStringLiteral("Configuration ") + open + configuration + close
                     + QStringLiteral(" links the big-endian run-time libraries, which are not "
                                      "installed (") + QFileInfo(library).fileName()
                     + QStringLiteral(" is missing): set ") + open + QStringLiteral("Byte Order")
                     + close + QStringLiteral(" to Little, or set ") + open
                     + QStringLiteral("Include Standard Libraries") + close
                     + QStringLiteral(" to No and link libraries of your own."));
        return false;
    }
    return true;
}

QString ARMBuildSystem::generatedScriptPath(ProjectElement *element, const QString &configuration,
                                           const QString &outputName)
{
    ProjectElement *project = element->findProject();
    return (project ? ProjectSystem::getProjectDirectory(project) : QString()) + QLatin1Char('/')
        + expandedPropertyValue(element, buildIntermediateDirectory, configuration)
        + QLatin1Char('/') + QFileInfo(outputName).completeBaseName() + QStringLiteral(".ld");
}

QStringList ARMBuildSystem::stepByproducts(ProjectElement *element, const QString &configuration,
                                           int kind, const QString &outputName,
                                           const QString &outputPath)
{
    QStringList files =
        GCCBuildSystem::stepByproducts(element, configuration, kind, outputName, outputPath);
    QString script;
    if (kind == StepExecutable && !getLinkerScriptFile(element, configuration, script))
        files << generatedScriptPath(element, configuration, outputName);
    if ((kind == StepC || kind == StepCpp) && yes(element, m_armProperties[KeepAssembly], configuration))
        files << QFileInfo(outputPath).absolutePath() + QLatin1Char('/')
                + QFileInfo(outputName).completeBaseName() + QStringLiteral(".asm");
    return files;
}

bool ARMBuildSystem::chooseLinkerScript(ProjectElement *element, const QString &configuration,
                                        const QString &outputName, bool removeOutputs,
                                        Builder *builder, QString &script, bool &generated)
{
    generated = false;
    if (getLinkerScriptFile(element, configuration, script))
        return true;

    // The lookups leave the path of a file that was named but is not there.
    QString memoryMap;
    const bool haveMap = getMemoryMapFile(element, configuration, memoryMap);
    if (!haveMap && memoryMap.isEmpty()) {
        failStep(builder, QStringLiteral("no linker script or memory map file specified"));
        return false;
    }
    if (!QFileInfo::exists(memoryMap)) {
        failStep(builder, QStringLiteral("memory map file does not exist: ") + memoryMap);
        return false;
    }
    QString placement;
    const bool havePlacement = getSectionPlacementFile(element, configuration, placement);
    if ((havePlacement || !placement.isEmpty()) && !QFileInfo::exists(placement)) {
        failStep(builder, QStringLiteral("section placement file does not exist: ") + placement);
        return false;
    }

    script = generatedScriptPath(element, configuration, outputName);
    generated = true;
    if (recordingCommandsOnly())
        return true;

    LinkerScriptOptions options;
    options.memoryMapFile = memoryMap;
    options.scriptFile = script;
    options.sectionPlacementFile = placement;
    options.checkOverflow = yes(element, m_armProperties[CheckSegmentOverflow], configuration);
    options.stackSize = get(element, StackSize, configuration);
    options.irqStackSize = get(element, IrqStackSize, configuration);
    options.fiqStackSize = get(element, FiqStackSize, configuration);
    options.svcStackSize = get(element, SvcStackSize, configuration);
    options.abtStackSize = get(element, AbtStackSize, configuration);
    options.undStackSize = get(element, UndStackSize, configuration);
    options.heapSize = get(element, HeapSize, configuration);

    bool reuse = !removeOutputs && LinkerScriptGenerator::isScriptCurrent(options);
    if (reuse) {
        // Choosing another placement file older than the script changes the script too.
        const QDateTime since =
            QDateTime::fromSecsSinceEpoch(fileModificationTime(script), QTimeZone::utc());
        const auto &a = m_armProperties;
        const PropertyClass *tested[] = {
            property(LinkerMemoryMapFile), a[StackSize], a[IrqStackSize], a[FiqStackSize],
            a[SvcStackSize], a[AbtStackSize], a[UndStackSize], a[CheckSegmentOverflow],
            a[HeapSize], property(LinkerSectionPlacementFile)};
        for (const PropertyClass *cls : tested) {
            if (!theProjectSystem->isPropertyUnchanged(element, cls, configuration, since, nullptr,
                                                       true)) {
                reuse = false;
                break;
            }
        }
    }
    if (reuse)
        return true;
    makeFileDirectory(script);
    const bool written = LinkerScriptGenerator::generate(options, builder);
    FileStatusCache::forgetAll();
    if (!written) {
        // The generator has told the builder why.
        failed = true;
        return false;
    }
    return true;
}

void ARMBuildSystem::linkCommands(ProjectElement *element, const QString &configuration,
                                  const QString &outputName, const QString &outputPath,
                                  const QStringList &inputs, Builder *builder, bool removeOutputs)
{
    const auto on = [&](const PropertyClass *cls) { return yes(element, cls, configuration); };
    QStringList arguments{toolPath(QStringLiteral("ld")), QStringLiteral("-X")};
    if (environmentSetting(QLatin1String(noStdlibOptionKey), QStringLiteral("Yes"))
        == QLatin1String("Yes"))
        arguments << QStringLiteral("-nostdlib");
    arguments << QStringLiteral("-e") + value(element, entryPoint, configuration)
              << QStringLiteral("--omagic");
    const QStringList libraries = standardLibraries(element, configuration);
    if (!recordingCommandsOnly() && !librariesInstalled(element, configuration, libraries, builder))
        return;
    const QStringList group = inputs + libraries;
    if (!on(buildQuietly))
        arguments << QStringLiteral("-v");
    if (on(buildTreatWarningsAsErrors) || on(m_armProperties[LinkerWarningsAsErrors]))
        arguments << QStringLiteral("--fatal-warnings");
    if (on(m_armProperties[NoWarnOnMismatch]))
        arguments << QStringLiteral("--no-warn-mismatch");
    const QString options =
        expandedPropertyValue(element, property(LinkerAdditionalOptions), configuration);
    if (!options.isEmpty())
        arguments << splitList(options);
    arguments << (named(get(element, Endian, configuration), "Little") ? QStringLiteral("-EL")
                                                                    : QStringLiteral("-EB"));
    if (on(property(BuildRemoveUnusedSymbols)))
        arguments << QStringLiteral("--gc-sections");

    QString script;
    bool generated = false;
    if (!chooseLinkerScript(element, configuration, outputName, removeOutputs, builder, script,
                            generated))
        return;
    arguments << QStringLiteral("-T") + script;

    const QFileInfo name(outputName);
    const bool mapFile = on(property(LinkerMapFile));
    if (mapFile)
        arguments << QStringLiteral("-Map")
                  << name.path() + QLatin1Char('/') + name.completeBaseName() + QStringLiteral(".map");
    const auto entries = [&](StandardProperty which) {
        return value(element, property(which), configuration)
            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    };
    for (const QString &definition : entries(LinkSymbolDefinitions))
        arguments << QStringLiteral("--defsym") << definition;
    for (const QString &symbol : entries(LinkerKeepSymbols))
        arguments << QStringLiteral("-u") + symbol;
    arguments << QStringLiteral("-o") << outputName;
    // The linker needs the group closed before it ends.
    arguments << QStringLiteral("--start-group") << group << QStringLiteral("--end-group");

    const QFileInfo path(outputPath);
    builder->beginElement(element, QStringLiteral("Linking ") + path.fileName(), false);
    builder->setCommandLine(arguments);
    builder->setOutputFiles({outputPath});
    builder->execute();
    if (failed || cancelled)
        return;
    if (mapFile)
        builder->setOutputFiles({path.absolutePath() + QLatin1Char('/') + name.completeBaseName()
                                 + QStringLiteral(".map")});
    if (generated)
        builder->setOutputFiles({script});
    const QString format = value(element, property(LinkerOutputFormat), configuration);
    if (!format.isEmpty() && !named(format, "None")) {
        const QString converted = path.completeBaseName() + QLatin1Char('.') + format;
        arguments = QStringList{toolPath(QStringLiteral("objcopy")), outputName,
                                path.path() + QLatin1Char('/') + converted};
        if (named(format, "bin"))
            arguments << QStringLiteral("-Obinary");
        else if (named(format, "hex"))
            arguments << QStringLiteral("-Oihex");
        else
            arguments << QStringLiteral("-O") + format;
        builder->setCommandLine(arguments);
        builder->setOutputFiles({path.absolutePath() + QLatin1Char('/') + converted});
        builder->execute();
        if (failed || cancelled)
            return;
    }
    builder->endElement(element);
}

void ARMBuildSystem::archiveCommands(ProjectElement *element, const QString &outputName,
                                     const QString &outputPath, const QStringList &inputs,
                                     Builder *builder)
{
    // ar adds to an existing archive: members of removed sources would stay in it.
    if (!recordingCommandsOnly())
        removeFile(outputPath);
    QStringList arguments{toolPath(QStringLiteral("ar")), QStringLiteral("-rcs"), outputName};
    arguments << inputs;
    builder->beginElement(element, QStringLiteral("Archiving ") + QFileInfo(outputPath).fileName(),
                          false);
    builder->setCommandLine(arguments);
    builder->setOutputFiles({outputPath});
    builder->execute();
    if (failed || cancelled)
        return;
    builder->endElement(element);
}
