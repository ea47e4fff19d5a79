#include "project/ARMProjectSystem.h"

#include "foundation/PropertyClassList.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const kAssembler[] = {"arm_instruction_set", "arm_architecture", "arm_core_type",
                                  "arm_fpu_type", "arm_fp_abi", "arm_endian", "arm_interwork",
                                  "arm_keep_assembly"};
const char *const kCompiler[] = {"arm_long_calls", "arm_module_call_vias",
                                 "build_remove_unused_symbols", "arm_keep_assembly"};
const char *const kArmLinker[] = {
    "arm_library_instruction_set", "arm_library_check_memory_segment_overflow",
    "build_remove_unused_symbols", "arm_use_gcc_libraries", "arm_linker_stack_size",
    "arm_linker_irq_stack_size", "arm_linker_fiq_stack_size", "arm_linker_svc_stack_size",
    "arm_linker_abt_stack_size", "arm_linker_und_stack_size", "arm_linker_heap_size",
    "arm_linker_treat_warnings_as_errors", "arm_linker_no_warn_on_mismatch"};
const char *const kArmTargetScripts[] = {
    "arm_linker_jtag_pad_pre_ir", "arm_linker_jtag_pad_post_ir", "arm_linker_jtag_pad_pre_dr",
    "arm_linker_jtag_pad_post_dr", "target_loader_reset_script", "arm_target_debug_interface_type",
    "arm_target_stop_cpu_using_dbgrq", "arm_target_flash_loader_file_path",
    "arm_target_flash_loader_type", "arm_target_loader_parameter",
    "arm_target_loader_first_program_section", "arm_target_loader_last_program_section",
    "arm_target_loader_reset_after_download", "arm_target_debug_handler_file_path",
    "arm_target_debug_handler_load_address", "arm_simulator_memory_simulation_filename",
    "arm_simulator_memory_simulation_parameter", "arm_simulator_run_target_loader",
    "arm_architecture", "arm_endian", "arm_core_type", "arm_fpu_type", "arm_fp_format"};

} // namespace

ARMProjectSystem::ARMProjectSystem(QObject *parent)
    : GCCProjectSystem(QStringLiteral(".elf"), parent)
{
}

ARMProjectSystem::~ARMProjectSystem() = default;

void ARMProjectSystem::addAssemblerProperties(PropertyClassList &list)
{
    StandardProjectSystem::addAssemblerProperties(list);
    appendKeys(list, kAssembler);
}

void ARMProjectSystem::addCompilerProperties(PropertyClassList &list)
{
    GCCProjectSystem::addCompilerProperties(list);
    addAssemblerProperties(list);
    appendKeys(list, kCompiler);
}

void ARMProjectSystem::addLinkerProperties(PropertyClassList &list)
{
    GCCProjectSystem::addLinkerProperties(list);
    appendKeys(list, kArmLinker);
}

void ARMProjectSystem::addTargetScriptProperties(PropertyClassList &list)
{
    StandardProjectSystem::addTargetScriptProperties(list);
    appendKeys(list, kArmTargetScripts);
}

void ARMProjectSystem::solutionFileRead(ProjectElement *element)
{
    if (element->type() == ProjectElement::Solution) {
        for (ProjectElement *c = element->firstChild(); c; c = c->nextSibling())
            solutionFileRead(c);
        return;
    }
    if (element->type() != ProjectElement::Project
        || getProjectType(element) != QLatin1String("Executable"))
        return;
    ProjectElement *folder = findElementByName(element, QStringLiteral("Startup Code"));
    if (!folder || !folder->firstChild())
        return;
    ProjectElement *definitions = nullptr;
    for (ProjectElement *c = folder->firstChild(); c && !definitions; c = c->nextSibling())
        if (c->type() == ProjectElement::File && getFileType(c) == QLatin1String("Target Definitions"))
            definitions = c;
    if (!definitions)
        return;

    // Read as the solution loads, unasked: a pipe or device there would block the open.
    QFile file(definitions->absoluteFilePath());
    QDomDocument document;
    if (QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly) && document.setContent(&file)
        && document.documentElement().tagName() == QLatin1String("objects")) {
        bool scriptAdded = false;
        for (QDomNode n = document.documentElement().firstChild(); n.isElement();
             n = n.nextSibling()) {
            const QDomElement child = n.toElement();
            if (!scriptAdded && child.hasAttribute(QStringLiteral("targetScriptFilePath"))) {
                ProjectElement *script =
                    addFile(folder, child.attribute(QStringLiteral("targetScriptFilePath")), false);
                setPropertyValue(script, QStringLiteral("file_type"), QStringLiteral("Common"),
                                 QStringLiteral("Reset Script"));
                scriptAdded = true;
            }
            const QString name = child.attribute(QStringLiteral("name"));
            const bool hasReset = child.hasAttribute(QStringLiteral("resetScript"));
            const QString reset = child.attribute(QStringLiteral("resetScript"));
            if (hasReset && child.hasAttribute(QStringLiteral("name"))
                && name.endsWith(QLatin1String("RAM"))) {
                setPropertyValue(element, QStringLiteral("target_reset_script"),
                                 QStringLiteral("RAM"), reset);
            } else if (name.endsWith(QLatin1String("FLASH"))) {
                setPropertyValue(element, QStringLiteral("target_reset_script"),
                                 QStringLiteral("Flash"), reset);
                if (child.hasAttribute(QStringLiteral("loaderPath")))
                    setPropertyValue(element, QStringLiteral("arm_target_flash_loader_file_path"),
                                     QStringLiteral("Flash"),
                                     child.attribute(QStringLiteral("loaderPath")));
                if (child.hasAttribute(QStringLiteral("loaderType")))
                    setPropertyValue(element, QStringLiteral("arm_target_flash_loader_type"),
                                     QStringLiteral("Flash"), QStringLiteral("RAM Loader"));
            }
        }
    }
    folder->removeChild(definitions);
    delete definitions;
}
