// Compile, assemble and preprocess commands of the ARM build system, and the edits of the
// intermediate assembly between the compiler proper and the assembler.
#include "build/ARMBuildSystem.h"

#include "build/AssemblyPostProcess.h"
#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupClass.h"
#include "project/PropertyValueGroupFile.h"
#include "ui/base/PrefixedList.h"

#include <QFileInfo>

namespace {

const char fpuOptionKey[] = "ARM/Build/GenerateFPUOption";
const char floatAbiOptionKey[] = "ARM/Build/GenerateFloatABIOption";

bool is(const QString &text, const char *what) { return text == QLatin1String(what); }

// The core names are given in any case; the option wants them in lower case. Every file asks
// with the same few names.
QString lowerCaseName(const QString &name)
{
    thread_local QString lastName, lastLower;
    if (name != lastName) {
        lastLower = name.toLower();
        lastName = name;
    }
    return lastLower;
}

} // namespace

bool ARMBuildSystem::generateOption(const char *key, int &kept)
{
    if (building() && kept >= 0)
        return kept == 1;
    // The settings' own default for both switches is on.
    const bool on = GCCBuildSystem::environmentSetting(QLatin1String(key), QStringLiteral("Yes"))
        == QLatin1String("Yes");
    if (building())
        kept = on ? 1 : 0;
    return on;
}

void ARMBuildSystem::clearBuildCaches()
{
    GCCBuildSystem::clearBuildCaches();
    m_generateFpuOption = -1;
    m_generateFloatAbiOption = -1;
}

void ARMBuildSystem::addTargetOptions(ProjectElement *element, const QString &configuration,
                                      QStringList &arguments, bool assemblerForm)
{
    const QString core = lowerCaseName(get(element, CoreType, configuration));
    if (core == QLatin1String("none") || m_compatibility15) {
        const QString architecture = get(element, Architecture, configuration);
        if (is(architecture, "ARM4T") || is(architecture, "v4T"))
            arguments << QStringLiteral("-march=armv4t");
        else if (is(architecture, "v5T"))
            arguments << QStringLiteral("-march=armv5t");
        else if (is(architecture, "v5TE"))
            arguments << QStringLiteral("-march=armv5te");
        else if (is(architecture, "v7M"))
            arguments << QStringLiteral("-march=armv7-m");
    } else {
        arguments << QStringLiteral("-mcpu=") + core;
    }
    const QString set = get(element, InstructionSet, configuration);
    if (is(set, "Thumb") || is(set, "THUMB"))
        arguments << QStringLiteral("-mthumb");
    if (yes(element, m_armProperties[Interwork], configuration))
        arguments << QStringLiteral("-mthumb-interwork");
    if (is(get(element, Endian, configuration), "Little"))
        arguments << (assemblerForm ? QStringLiteral("-EL") : QStringLiteral("-mlittle-endian"));
    else
        arguments << (assemblerForm ? QStringLiteral("-EB") : QStringLiteral("-mbig-endian"));
    if (m_compatibility15)
        return;
    if (generateOption(fpuOptionKey, m_generateFpuOption))
        arguments << QStringLiteral("-mfpu=vfp");
    if (generateOption(floatAbiOptionKey, m_generateFloatAbiOption)) {
        const QString abi = get(element, FpAbi, configuration);
        if (is(abi, "Soft"))
            arguments << QStringLiteral("-mfloat-abi=soft");
        else if (is(abi, "SoftFP"))
            arguments << QStringLiteral("-mfloat-abi=softfp");
        else if (is(abi, "Hard"))
            arguments << QStringLiteral("-mfloat-abi=hard");
    }
}

void ARMBuildSystem::addPreprocessorOptions(ProjectElement *element, const QString &configuration,
                                            const QString &dependencyTarget,
                                            QStringList &arguments)
{
    arguments << QStringLiteral("-nostdinc");
    if (is(value(element, property(CIgnoreIncludes), configuration), "No")) {
        appendSplitWithPrefix(arguments, QStringLiteral("-isystem"),
                              expandedPropertyValue(element, property(CSystemIncludeDirectories),
                                                    configuration));
        appendSplitWithPrefix(arguments, QStringLiteral("-I"),
                              expandedPropertyValue(element, property(CUserIncludeDirectories),
                                                    configuration));
    }
    if (yes(element, property(CUndefineAll), configuration)) {
        arguments << QStringLiteral("-undef");
    } else {
        const QString architecture = get(element, Architecture, configuration);
        if (is(architecture, "ARM4T") || is(architecture, "v4T"))
            arguments << QStringLiteral("-D__ARM_ARCH_4T__");
        else if (is(architecture, "v5T"))
            arguments << QStringLiteral("-D__ARM_ARCH_5T__");
        else if (is(architecture, "v5TE"))
            arguments << QStringLiteral("-D__ARM_ARCH_5TE__");
        else if (is(architecture, "v7M"))
            arguments << QStringLiteral("-D__ARM_ARCH_7M__");
        arguments << QStringLiteral("-D__FERROVANE_ARM");
        if (PropertyValueGroupFile *groups = propertyValueGroupFiles().currentFile()) {
            for (PropertyValueGroupClass *group : groups->groups()) {
                const XMLElement *entry =
                    group->findEntry(theProjectSystem->getPropertyValue(element, group,
                                                                        configuration));
                if (!entry)
                    continue;
                const QString tag = QStringLiteral("cdefine");
                for (const QString &name : groupEntryChildNames(entry, tag)) {
                    QString entryConfiguration = configuration;
                    arguments << QStringLiteral("-D") + name + QLatin1Char('=')
                            + groupEntryChildValue(entry, tag, name, entryConfiguration);
                }
            }
        }
    }
    appendSplitWithPrefix(arguments, QStringLiteral("-D"),
                          expandedPropertyValue(element, property(CPreprocessorDefinitions),
                                                configuration));
    appendSplitWithPrefix(arguments, QStringLiteral("-U"),
                          expandedPropertyValue(element, property(CPreprocessorUndefinitions),
                                                configuration));
    if (!dependencyTarget.isEmpty()) {
        arguments << QStringLiteral("-MD") << dependencyFileBeside(dependencyTarget)
                  << QStringLiteral("-MQ") << dependencyTarget;
        if (yes(element, buildTreatWarningsAsErrors, configuration))
            arguments << QStringLiteral("-Werror");
        arguments << (yes(element, buildQuietly, configuration) ? QStringLiteral("-quiet")
                                                                : QStringLiteral("-v"));
    }
    const QString additional =
        expandedPropertyValue(element, property(CAdditionalOptions), configuration);
    if (!additional.isEmpty())
        arguments << splitList(additional);
}

void ARMBuildSystem::addAssemblerOptions(ProjectElement *element, const QString &configuration,
                                         const QString &input, const QString &output,
                                         QStringList &arguments)
{
    arguments << QStringLiteral("--traditional-format");
    addTargetOptions(element, configuration, arguments, true);
    const QString additional =
        expandedPropertyValue(element, property(AsmAdditionalOptions), configuration);
    if (!additional.isEmpty())
        arguments << splitList(additional);
    arguments << input << QStringLiteral("-o") << output;
}

bool ARMBuildSystem::addCallViaVeneers(const QString &path, Builder *builder)
{
    if (recordingCommandsOnly() || !QFileInfo::exists(path))
        return true;
    QString message;
    if (AssemblyPostProcess::addCallViaVeneers(path, message))
        return true;
    failStep(builder, message);
    return false;
}

bool ARMBuildSystem::renameDefaultSections(ProjectElement *element, const QString &configuration,
                                           const QString &path, Builder *builder)
{
    // A property at its standard name asks for no replacement.
    const auto replacement = [&](StandardProperty which, const char *standard) {
        const QString name = value(element, property(which), configuration);
        return name == QLatin1String(standard) ? QString() : name;
    };
    AssemblyPostProcess::SectionNames names;
    names.code = replacement(DefaultCodeSection, ".text");
    names.data = replacement(DefaultDataSection, ".data");
    names.zeroed = replacement(DefaultZeroedSection, ".bss");
    names.constant = replacement(DefaultConstSection, ".rodata");
    if (!names.any() || recordingCommandsOnly() || !QFileInfo::exists(path))
        return true;
    QString message;
    if (AssemblyPostProcess::renameDefaultSections(path, names, message))
        return true;
    failStep(builder, message);
    return false;
}

void ARMBuildSystem::compileCommands(ProjectElement *element, const QString &configuration,
                                     int kind, const QString &outputName,
                                     const QString &outputPath, const QString &source,
                                     Builder *builder)
{
    const QString heading = QStringLiteral("Compiling ") + element->displayName();
    if (armCodeForThumbOnlyCore(element, configuration)) {
        builder->beginElement(element, heading, false);
        failStep(builder, thumbOnlyMessage());
        return;
    }
    const auto on = [&](const PropertyClass *cls) { return yes(element, cls, configuration); };
    QStringList arguments;
    if (kind == StepCpp) {
        arguments << toolPath(QStringLiteral("cc1plus"));
        if (is(value(element, property(CppEnableExceptions), configuration), "No"))
            arguments << QStringLiteral("-fno-exceptions");
        if (is(value(element, property(CppEnableRtti), configuration), "No"))
            arguments << QStringLiteral("-fno-rtti");
    } else {
        arguments << toolPath(QStringLiteral("cc1"));
    }
    // Diagnostics are read line by line: no wrapping and no caret lines.
    arguments << QStringLiteral("-fmessage-length=0") << QStringLiteral("-fno-diagnostics-show-caret");
    addTargetOptions(element, configuration, arguments, false);
    addPreprocessorOptions(element, configuration, outputName, arguments);
    // The debug information readers read DWARF version 2 only.
    if (on(buildDebugInformation))
        arguments << QStringLiteral("-gdwarf-2") << QStringLiteral("-gstrict-dwarf");
    if (on(property(CEnforceAnsiChecking)))
        arguments << (kind == StepCpp ? QStringLiteral("-std=c++98") : QStringLiteral("-std=c99"));
    const QString level = value(element, optimizationLevel, configuration);
    if (is(level, "Level 1"))
        arguments << QStringLiteral("-O1");
    else if (is(level, "Level 2"))
        arguments << QStringLiteral("-O2");
    else if (is(level, "Level 3"))
        arguments << QStringLiteral("-O3");
    else if (!is(level, "None"))
        arguments << QStringLiteral("-Os");
    if (on(omitFramePointer))
        arguments << QStringLiteral("-fomit-frame-pointer");
    if (on(m_armProperties[LongCalls]))
        arguments << QStringLiteral("-mlong-calls");
    arguments << QStringLiteral("-fno-builtin");
    if (on(property(BuildRemoveUnusedSymbols)))
        arguments << QStringLiteral("-ffunction-sections") << QStringLiteral("-fdata-sections");
    arguments << source;

    const bool keep = on(m_armProperties[KeepAssembly]);
    const QString assembly = keep
        ? QFileInfo(outputPath).absolutePath() + QLatin1Char('/')
            + QFileInfo(outputName).completeBaseName() + QStringLiteral(".asm")
        : temporaryFileName(element, configuration);
    if (assembly.isEmpty()) {
        builder->beginElement(element, heading, false);
        failStep(builder, QStringLiteral("cannot create a temporary file for ") + source);
        return;
    }
    arguments << QStringLiteral("-o") << assembly;

    builder->beginElement(element, heading, false);
    builder->setCommandLine(arguments);
    if (keep)
        builder->setOutputFiles({assembly});
    builder->setIntermediateFiles({assembly});
    builder->execute();
    if (failed || cancelled)
        return;

    if (is(get(element, InstructionSet, configuration), "Thumb") && on(m_armProperties[LongCalls])
        && on(m_armProperties[ModuleCallVias]) && !addCallViaVeneers(assembly, builder))
        return;
    if (!renameDefaultSections(element, configuration, assembly, builder))
        return;

    // A temporary assembly file stays an intermediate of the commands that name it, so a failing
    // assembler removes it and the recorded command lines do not depend on its name.
    const QStringList intermediates = keep ? QStringList() : QStringList{assembly};
    arguments = QStringList{toolPath(QStringLiteral("as"))};
    addAssemblerOptions(element, configuration, assembly, outputPath, arguments);
    builder->setCommandLine(arguments);
    builder->setOutputFiles({outputPath});
    builder->setIntermediateFiles(intermediates);
    builder->execute();
    if (failed || cancelled)
        return;
    if (!keep) {
        builder->setCommandLine({QStringLiteral("rm"), assembly});
        builder->setOutputFiles({});
        builder->setIntermediateFiles(intermediates);
        builder->execute();
        if (failed || cancelled)
            return;
    }
    builder->endElement(element);
}

void ARMBuildSystem::assembleCommands(ProjectElement *element, const QString &configuration,
                                      const QString &outputName, const QString &outputPath,
                                      const QString &source, Builder *builder)
{
    const QString heading = QStringLiteral("Assembling ") + element->displayName();
    if (armCodeForThumbOnlyCore(element, configuration)) {
        builder->beginElement(element, heading, false);
        failStep(builder, thumbOnlyMessage());
        return;
    }
    const bool debug = yes(element, buildDebugInformation, configuration);
    QStringList arguments{toolPath(QStringLiteral("cc1")), QStringLiteral("-E")};
    if (!debug)
        arguments << QStringLiteral("-P");
    arguments << QStringLiteral("-fno-diagnostics-show-caret");
    addTargetOptions(element, configuration, arguments, false);
    addPreprocessorOptions(element, configuration, outputName, arguments);
    arguments << QStringLiteral("-lang-asm") << source;
    const QString preprocessed = temporaryFileName(element, configuration);
    if (preprocessed.isEmpty()) {
        builder->beginElement(element, heading, false);
        failStep(builder, QStringLiteral("cannot create a temporary file for ") + source);
        return;
    }
    arguments << QStringLiteral("-o") << preprocessed;

    builder->beginElement(element, heading, false);
    builder->setCommandLine(arguments);
    builder->setIntermediateFiles({preprocessed});
    builder->execute();
    if (failed || cancelled)
        return;
    if (!renameDefaultSections(element, configuration, preprocessed, builder))
        return;

    arguments = QStringList{toolPath(QStringLiteral("as"))};
    addAssemblerOptions(element, configuration, preprocessed, outputPath, arguments);
    if (debug)
        arguments << QStringLiteral("--gdwarf2");
    if (yes(element, buildTreatWarningsAsErrors, configuration))
        arguments << QStringLiteral("--fatal-warnings");
    builder->setCommandLine(arguments);
    builder->setOutputFiles({outputPath});
    builder->setIntermediateFiles({preprocessed});
    builder->execute();
    if (failed || cancelled)
        return;
    builder->setCommandLine({QStringLiteral("rm"), preprocessed});
    builder->setOutputFiles({});
    builder->setIntermediateFiles({preprocessed});
    builder->execute();
    if (failed || cancelled)
        return;
    builder->endElement(element);
}

QString ARMBuildSystem::preprocessFile(ProjectElement *element, const QString &configuration,
                                       Builder *builder)
{
    const QString folder = beginCommands(element, builder);
    const QString file = absolutePath(folder, element->resolvedPath());
    const QString heading = QStringLiteral("Preprocessing ") + element->displayName();
    if (armCodeForThumbOnlyCore(element, configuration)) {
        builder->beginElement(element, heading, false);
        builder->error(thumbOnlyMessage());
        builder->endElement(element);
        return QString();
    }
    QStringList arguments;
    arguments << toolPath(is(theProjectSystem->getFileType(element), "C++") ? QStringLiteral("cc1plus")
                                                                            : QStringLiteral("cc1"))
              << QStringLiteral("-E") << QStringLiteral("-fno-diagnostics-show-caret");
    addTargetOptions(element, configuration, arguments, false);
    addPreprocessorOptions(element, configuration, QString(), arguments);
    arguments << file;
    const QFileInfo info(file);
    const QString output = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral("_PP.") + info.completeSuffix();
    arguments << QStringLiteral("-o") << output;
    builder->beginElement(element, heading, false);
    builder->setCommandLine(arguments);
    builder->setIntermediateFiles({output});
    builder->execute();
    builder->endElement(element);
    return output;
}
