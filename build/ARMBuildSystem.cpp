#include "build/ARMBuildSystem.h"

#include "foundation/PropertyClass.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"

#include <QDateTime>

namespace {

struct ARMPropertyDefinition
{
    const char *key;
    int type;
    const char *group;
    const char *display;
    const char *defaultValue;
    const char *entries;
    const char *units;
    const char *special;
    bool registered;
    const char *help;
};

constexpr ARMPropertyDefinition armDefinitions[] = {
#define ARM_PROPERTY(id, key, type, group, display, def, entries, units, special, registered, help) \
    {key, PropertyClass::type, group, display, def, entries, units, special, registered, help},
#include "build/ARMBuildProperties.def"
#undef ARM_PROPERTY
};

PropertyClass *createDefinition(const ARMPropertyDefinition &d)
{
    const QString key = QLatin1String(d.key);
    const QString group = QLatin1String(d.group);
    const QString display = QLatin1String(d.display);
    const QString help = QString::fromUtf8(d.help);
    PropertyClass *cls;
    if (d.type == PropertyClass::Enumeration)
        cls = new PropertyClass(key, d.type, QString::fromLatin1(d.entries).split(QLatin1Char(';')),
                                group, display, help, QLatin1String(d.defaultValue));
    else if (d.type == PropertyClass::IntegerRange)
        cls = new PropertyClass(key, d.type, 0, QByteArray(d.entries).toInt(), group, display, help,
                                QByteArray(d.defaultValue).toInt());
    else
        cls = new PropertyClass(key, d.type, group, display, help, QLatin1String(d.defaultValue));
    if (*d.units)
        cls->setUnits(QLatin1String(d.units));
    if (*d.special)
        cls->setSpecialValueText(QLatin1String(d.special));
    return cls;
}

const char keepSymbolsDefault[] = "_vectors";
const char entryPointDefault[] = "reset_handler";

} // namespace

ARMBuildSystem::ARMBuildSystem(const QStringList &loadFileFormats)
    : GCCBuildSystem(loadFileFormats, QString(), QStringLiteral("$(VeskDir)/gcc/bin"), true)
{
    static_assert(std::size(armDefinitions) == ARMPropertyCount);
    for (int i = 0; i < ARMPropertyCount; ++i) {
        m_armProperties[i] = createDefinition(armDefinitions[i]);
        if (armDefinitions[i].registered)
            registerProperty(m_armProperties[i]);
    }
    property(PropertyGroupsFilePath)->setDefaultValue(QStringLiteral("None"));
    setCompatibility15(false);
}

ARMBuildSystem::~ARMBuildSystem()
{
    for (PropertyClass *cls : m_armProperties)
        delete cls;
}

PropertyClass *ARMBuildSystem::findBuildProperty(const QString &key, bool libraryVariant) const
{
    for (ARMProperty member : {KeepAssembly, ModuleCallVias}) {
        if (key == m_armProperties[member]->name())
            return m_armProperties[member];
    }
    return GCCBuildSystem::findBuildProperty(key, libraryVariant);
}

void ARMBuildSystem::setCompatibility15(bool on)
{
    m_compatibility15 = on;
    property(LinkerKeepSymbols)->setDefaultValue(on ? QString() : QLatin1String(keepSymbolsDefault));
    entryPoint->setDefaultValue(on ? QStringLiteral("0") : QLatin1String(entryPointDefault));
}

LayeredMacros ARMBuildSystem::makeBuildMacros(ProjectElement *element, const QString &configuration)
{
    LayeredMacros map = BuildSystem::makeBuildMacros(element, configuration);
    if (!element || element->type() != ProjectElement::Project)
        return map;
    const auto get = [&](PropertyClass *cls) { return value(element, cls, configuration); };
    const auto is = [](const QString &text, const char *what) { return text == QLatin1String(what); };

    QString ext = QStringLiteral("_");
    const QString architecture = get(m_armProperties[Architecture]);
    if (is(architecture, "ARM4T") || is(architecture, "v4T") || is(architecture, "v5T"))
        ext += is(get(m_armProperties[Interwork]), "Yes") ? QStringLiteral("v4t") : QStringLiteral("v4");
    else if (is(architecture, "v5TE"))
        ext += QStringLiteral("v5te");
    else if (is(architecture, "v7M"))
        ext += QStringLiteral("v7m");
    if (is(get(m_armProperties[FpAbi]), "SoftFP"))
        ext += QStringLiteral("_vfp");
    const bool executable = theProjectSystem->getProjectType(element) == QLatin1String("Executable");
    const QString instructionSet =
        get(m_armProperties[executable ? LibraryInstructionSet : InstructionSet]);
    const bool arm = is(instructionSet, "ARM");
    ext += arm ? QStringLiteral("_a") : QStringLiteral("_t");
    if (m_compatibility15 && arm)
        ext += is(get(m_armProperties[Interwork]), "Yes") ? QStringLiteral("_i") : QStringLiteral("_ni");
    ext += is(get(m_armProperties[Endian]), "Little") ? QStringLiteral("_le") : QStringLiteral("_be");
    if (is(get(property(LinkUseMultiThreadedLibraries)), "Yes"))
        ext += QStringLiteral("_mt");
    map.insert(QStringLiteral("LibExt"), ext);

    const QString loader = get(m_armProperties[LoaderType]);
    QString loaderType;
    if (is(loader, "Comms Channel Loader") || is(loader, "Fast Comms Channel Loader"))
        loaderType = QStringLiteral("dcc");
    else if (is(loader, "RAM Loader"))
        loaderType = QStringLiteral("ram");
    else if (is(loader, "DORRAT RPC Loader"))
        loaderType = QStringLiteral("rpc");
    map.insert(QStringLiteral("LoaderType"), loaderType);
    return map;
}

QString ARMBuildSystem::get(ProjectElement *element, ARMProperty which, const QString &configuration)
{
    return value(element, m_armProperties[which], configuration);
}

bool ARMBuildSystem::yes(ProjectElement *element, const PropertyClass *cls,
                         const QString &configuration)
{
    return value(element, cls, configuration) == QLatin1String("Yes");
}

QString ARMBuildSystem::thumbOnlyMessage()
{
    return QStringLiteral("The Cortex-M3 runs Thumb code only: set the instruction set to Thumb.");
}

bool ARMBuildSystem::armCodeForThumbOnlyCore(ProjectElement *element, const QString &configuration)
{
    const QString set = get(element, InstructionSet, configuration);
    if (set == QLatin1String("Thumb") || set == QLatin1String("THUMB"))
        return false;
    // The same choice of core or architecture that the target options make.
    const QString core = get(element, CoreType, configuration);
    if (core.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0 || m_compatibility15)
        return get(element, Architecture, configuration) == QLatin1String("v7M");
    return core.compare(QLatin1String("cortex-m3"), Qt::CaseInsensitive) == 0;
}

void ARMBuildSystem::failStep(Builder *builder, const QString &message)
{
    if (recordingCommandsOnly())
        return;
    if (builder)
        builder->error(message);
    failed = true;
}

void ARMBuildSystem::generateCommands(ProjectElement *element, const QString &configuration,
                                      int kind, const QString &outputName,
                                      const QString &outputPath, const QStringList &inputs,
                                      Builder *builder, bool, bool removeOutputs)
{
    if (kind != StepC && kind != StepCpp && kind != StepAssembly && kind != StepExecutable
        && kind != StepLibrary)
        return;
    const QString folder = beginCommands(element, builder);
    if (kind == StepExecutable) {
        linkCommands(element, configuration, outputName, outputPath, inputs, builder,
                     removeOutputs);
        return;
    }
    if (kind == StepLibrary) {
        archiveCommands(element, outputName, outputPath, inputs, builder);
        return;
    }
    const QString source = absolutePath(folder, inputs.value(0));
    if (kind == StepAssembly)
        assembleCommands(element, configuration, outputName, outputPath, source, builder);
    else
        compileCommands(element, configuration, kind, outputName, outputPath, source, builder);
}

bool ARMBuildSystem::optionsUnchanged(ProjectElement *element, const QString &configuration,
                                      const QDateTime &outputTime, int kind, Builder *builder,
                                      bool quiet)
{
    if (!GCCBuildSystem::optionsUnchanged(element, configuration, outputTime, kind, builder, quiet))
        return false;
    const auto &a = m_armProperties;
    QList<const PropertyClass *> tested;
    if (kind == StepC || kind == StepCpp || kind == StepAssembly) {
        tested = {a[InstructionSet], a[Architecture], a[CoreType], a[FpuType], a[FpAbi],
                  a[Endian], a[LongCalls], a[Interwork], a[KeepAssembly], a[ModuleCallVias],
                  property(BuildRemoveUnusedSymbols)};
    } else if (kind == StepExecutable) {
        tested = {a[LibraryInstructionSet], a[CheckSegmentOverflow],
                  property(BuildRemoveUnusedSymbols), a[UseGccLibraries], a[StackSize],
                  a[IrqStackSize], a[FiqStackSize], a[SvcStackSize], a[AbtStackSize],
                  a[UndStackSize], a[HeapSize], a[LinkerWarningsAsErrors]};
    }
    for (const PropertyClass *cls : tested) {
        if (!theProjectSystem->isPropertyUnchanged(element, cls, configuration, outputTime, builder,
                                                   quiet))
            return false;
    }
    return true;
}
