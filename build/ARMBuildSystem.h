#pragma once

#include "build/GCCBuildSystem.h"

#include <array>

struct LinkerScriptOptions;

// The build system the programs create: the GNU tool chain for ARM in the installation's gcc/bin
// folder, with the ARM compiler, linker and target property definitions. It runs the compiler
// proper and the assembler itself, edits the assembly in between, and links with ld and its own
// generated linker script.
class ARMBuildSystem : public GCCBuildSystem
{
public:
    enum ARMProperty : int {
#define ARM_PROPERTY(id, key, type, group, display, def, entries, units, special, registered, help) id,
#include "build/ARMBuildProperties.def"
#undef ARM_PROPERTY
        ARMPropertyCount
    };

    explicit ARMBuildSystem(const QStringList &loadFileFormats);
    ~ARMBuildSystem() override;

    PropertyClass *armProperty(ARMProperty which) const { return m_armProperties[which]; }

    // Also finds arm_keep_assembly and arm_module_call_vias, which are not registered by name.
    PropertyClass *findBuildProperty(const QString &key, bool libraryVariant = false) const override;
    // Adds LibExt (the run-time library suffix) and LoaderType for projects.
    LayeredMacros makeBuildMacros(ProjectElement *element, const QString &configuration) override;
    // Runs the preprocessor alone over a file and gives the path of its output (main.c gives
    // main_PP.c beside it).
    QString preprocessFile(ProjectElement *element, const QString &configuration,
                           Builder *builder) override;
    void generateCommands(ProjectElement *element, const QString &configuration, int kind,
                          const QString &outputName, const QString &outputPath,
                          const QStringList &inputs, Builder *builder, bool quiet,
                          bool removeOutputs) override;
    bool optionsUnchanged(ProjectElement *element, const QString &configuration,
                          const QDateTime &outputTime, int kind, Builder *builder,
                          bool quiet) override;
    // Adds the kept assembly of a compile and the generated linker script of a link.
    QStringList stepByproducts(ProjectElement *element, const QString &configuration, int kind,
                               const QString &outputName, const QString &outputPath) override;

    // The release 1.5 command-line compatibility mode; switches the keep-symbols and entry-point
    // defaults with it.
    void setCompatibility15(bool on);
    bool compatibility15() const { return m_compatibility15; }

    // Command-line pieces shared by the compile, assemble and preprocess commands.
    void addTargetOptions(ProjectElement *element, const QString &configuration,
                          QStringList &arguments, bool assemblerForm);
    // An empty dependency target leaves out the dependency, warning and verbosity options.
    void addPreprocessorOptions(ProjectElement *element, const QString &configuration,
                                const QString &dependencyTarget, QStringList &arguments);
    void addAssemblerOptions(ProjectElement *element, const QString &configuration,
                             const QString &input, const QString &output, QStringList &arguments);

    // Names of the printf and scanf library variants the link step chooses.
    QString printfLibraryVariant(ProjectElement *element, const QString &configuration);
    QString scanfLibraryVariant(ProjectElement *element, const QString &configuration);
    // The run-time libraries of an executable, in link order; empty when the standard libraries
    // are not linked.
    QStringList standardLibraries(ProjectElement *element, const QString &configuration);

    // Post-processing of an intermediate assembly file. Both report through the builder and fail
    // the build when the file cannot be read or written; a file that is not there (the builder
    // only records or exports the commands) is left alone.
    bool addCallViaVeneers(const QString &path, Builder *builder);
    bool renameDefaultSections(ProjectElement *element, const QString &configuration,
                               const QString &path, Builder *builder);

    // The text of the clear error for a Cortex-M3 set to the ARM instruction set.
    static QString thumbOnlyMessage();

private:
    QString get(ProjectElement *element, ARMProperty which, const QString &configuration);
    bool yes(ProjectElement *element, const PropertyClass *cls, const QString &configuration);
    // True when the effective target is a Cortex-M3 and code is asked for in the ARM set.
    bool armCodeForThumbOnlyCore(ProjectElement *element, const QString &configuration);
    // Reports a failure of the step: to the builder, and into the failed flag unless the commands
    // are only being recorded.
    void failStep(Builder *builder, const QString &message);
    // The switches of the settings for the FPU and float ABI options, read once per build.
    bool generateOption(const char *key, int &kept);
    void clearBuildCaches() override;
    int m_generateFpuOption = -1;
    int m_generateFloatAbiOption = -1;

    void compileCommands(ProjectElement *element, const QString &configuration, int kind,
                         const QString &outputName, const QString &outputPath,
                         const QString &source, Builder *builder);
    void assembleCommands(ProjectElement *element, const QString &configuration,
                          const QString &outputName, const QString &outputPath,
                          const QString &source, Builder *builder);
    void linkCommands(ProjectElement *element, const QString &configuration,
                      const QString &outputName, const QString &outputPath,
                      const QStringList &inputs, Builder *builder, bool removeOutputs);
    void archiveCommands(ProjectElement *element, const QString &outputName,
                         const QString &outputPath, const QStringList &inputs, Builder *builder);
    // Finds, reuses or writes the linker script of an executable. False when the link cannot go
    // on (already reported); generated tells whether the script is ours (an output of the step).
    // False, with the configuration and the remedy reported, when a big-endian link names a
    // run-time library that does not exist.
    bool librariesInstalled(ProjectElement *element, const QString &configuration,
                            const QStringList &libraries, Builder *builder);
    // Where the link of an executable writes the linker script it generates.
    QString generatedScriptPath(ProjectElement *element, const QString &configuration,
                                const QString &outputName);
    bool chooseLinkerScript(ProjectElement *element, const QString &configuration,
                            const QString &outputName, bool removeOutputs, Builder *builder,
                            QString &script, bool &generated);

    std::array<PropertyClass *, ARMPropertyCount> m_armProperties{};
    bool m_compatibility15 = false;
};
