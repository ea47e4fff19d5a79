#pragma once

#include "build/BuildSystem.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <array>
#include <string>

// Step kinds: how an element is built.
enum StepKind : int {
    StepNone = 0,
    StepExcluded = 1,
    StepC = 2,
    StepCpp = 3,
    StepForth = 5,
    StepBasic = 6,
    StepAssembly = 7,
    StepPrebuilt = 8,
    StepExecutable = 10,
    StepLibrary = 11,
    StepStaging = 12,
    StepCombining = 13,
};

// The build system of the standard project and file kinds: their properties, the step kind of each
// element, the element queries and the build step of an element. Command lines come from the
// derived systems (generateCommands).
class StandardBuildSystem : public BuildSystem
{
public:
    enum StandardProperty : int {
#define STD_PROPERTY(id, key, type, group, display, def, help) id,
#include "build/StandardBuildProperties.def"
#undef STD_PROPERTY
        StandardPropertyCount
    };

    explicit StandardBuildSystem(const QStringList &loadFileFormats);
    ~StandardBuildSystem() override;

    PropertyClass *property(StandardProperty which) const { return m_properties[which]; }

    QString findIncludeFile(const QString &fileName, ProjectElement *element,
                            const QString &configuration) override;
    QString outputFile(ProjectElement *element, const QString &configuration, bool absolute) override;
    void inputFiles(ProjectElement *element, const QString &configuration, QStringList &list) override;
    bool isExecutableProject(ProjectElement *project, const QString &configuration) override;
    bool canCompile(ProjectElement *element, const QString &configuration) override;
    bool compilesInBuild(ProjectElement *element, const QString &configuration) override;
    bool buildElement(ProjectElement *element, const QString &configuration, Builder *builder,
                      BuildFlags flags) override;

    // Emits the commands of one compile, link or archive step to the builder.
    virtual void generateCommands(ProjectElement *element, const QString &configuration, int kind,
                                  const QString &outputName, const QString &outputPath,
                                  const QStringList &inputs, Builder *builder, bool quiet,
                                  bool removeOutputs) = 0;
    // True while no property the step depends on changed after the output was made.
    virtual bool optionsUnchanged(ProjectElement *element, const QString &configuration,
                                  const QDateTime &outputTime, int kind, Builder *builder,
                                  bool quiet);
    virtual QStringList readDependencies(const QString &projectDirectory, const QString &sourceFile,
                                         const QString &objectFile) = 0;
    // The files a compile, link or archive step writes beside its output (saved command lines,
    // dependency file, map file, converted image, generated linker script): removing the outputs
    // removes these too.
    virtual QStringList stepByproducts(ProjectElement *element, const QString &configuration,
                                       int kind, const QString &outputName,
                                       const QString &outputPath);

    int stepKindOf(ProjectElement *element, const QString &configuration);
    QString stepOutputPath(int kind, ProjectElement *element, const QString &configuration,
                           bool absolute);
    void collectOutputFiles(ProjectElement *first, const QString &configuration, QStringList &list,
                            bool absolute);
    void collectSourceFiles(ProjectElement *first, const QString &configuration, QStringList &list);
    ProjectElement *findFileOfType(ProjectElement *element, const QString &configuration,
                                   const QString &fileType);
    bool getMemoryMapFile(ProjectElement *element, const QString &configuration, QString &out);
    bool getSectionPlacementFile(ProjectElement *element, const QString &configuration,
                                 QString &out);
    bool getLinkerScriptFile(ProjectElement *element, const QString &configuration, QString &out);
    static QString searchIncludePath(const QString &projectDirectory, const QString &fileDirectory,
                                     const QString &fileName, const QStringList &directories);

    // The build step walk.
    bool buildStep(ProjectElement *element, const QString &configuration, Builder *builder,
                   BuildFlags flags);
    static void removeOutputFile(const QString &path, bool quiet, Builder *builder);
    // The step's output and its byproducts.
    void removeStepOutputs(ProjectElement *element, const QString &configuration, int kind,
                           const QString &name, const QString &path, bool quiet, Builder *builder);
    // Splits at blanks outside double quotes; the quotes are dropped.
    static QStringList splitCommandLine(const QString &text);
    bool checkAdditionalOutputFile(ProjectElement *element, const QString &configuration,
                                   const QString &outputPath, Builder *builder, bool quiet);
    bool checkMapFile(ProjectElement *element, const QString &configuration,
                      const QString &outputPath, Builder *builder, bool quiet);

    // True while generateCommands is asked only for the command lines it would give (to compare
    // them with those that made an output): it should then write no files of its own.
    bool recordingCommandsOnly() const { return m_recordingOnly; }

    const QString &projectDirectory() const { return m_projectDirectory; }

    // Forgets the dependency lists kept from the builds before, so that the next build reads
    // every dependency file it needs, as the first build of a session does.
    void forgetDependencies() { m_dependencyCache.clear(); }

protected:
    void clearBuildCaches() override;

    // One copy of each dependency name for all the lists read, since most objects share their
    // headers; readDependencies keeps its names in it.
    QSet<QString> &dependencyNames() { return m_dependencyNames; }

private:
    bool compileStep(ProjectElement *element, const QString &configuration, Builder *builder,
                     BuildFlags flags, int kind, bool rebuild);
    bool linkStep(ProjectElement *element, const QString &configuration, Builder *builder,
                  BuildFlags flags, bool rebuild);
    bool archiveStep(ProjectElement *element, const QString &configuration, Builder *builder,
                     BuildFlags flags, bool rebuild);
    bool prebuiltStep(ProjectElement *element, const QString &configuration, Builder *builder,
                      BuildFlags flags, bool rebuild);
    bool stagingProjectStep(ProjectElement *element, const QString &configuration,
                            Builder *builder, BuildFlags flags, bool rebuild);
    bool stagingFileStep(ProjectElement *element, const QString &configuration, Builder *builder,
                         BuildFlags flags, bool rebuild);
    bool combiningStep(ProjectElement *element, const QString &configuration, Builder *builder,
                       BuildFlags flags, bool rebuild);
    bool runOutputCommand(ProjectElement *element, const QString &configuration, Builder *builder,
                          const QString &heading, PropertyClass *command, PropertyClass *workingDirectory,
                          PropertyClass *setReadonly, const MacroMap &stepMacros, const QString &path);
    void userCommand(ProjectElement *element, const QString &configuration, Builder *builder,
                     StandardProperty command, StandardProperty workingDirectory,
                     const QString &heading);
    // Runs generateCommands through a recorder and keeps the command lines that made the output.
    void runGeneratedCommands(ProjectElement *element, const QString &configuration, int kind,
                              const QString &name, const QString &path, const QStringList &inputs,
                              Builder *builder, BuildFlags flags);
    // The command lines would be the same as those that made the output.
    bool commandsUnchanged(ProjectElement *element, const QString &configuration, int kind,
                           const QString &name, const QString &path, const QStringList &inputs,
                           Builder *builder, bool quiet);
    QString commandRecordPath(ProjectElement *element, const QString &configuration,
                              const QString &outputPath);
    bool lookupFile(ProjectElement *element, const QString &configuration, const QString &fileType,
                    PropertyClass *property, bool keyForm, QString &out);

    int makeStepKind(ProjectElement *element, const QString &configuration);
    QString makeStepOutputPath(int kind, ProjectElement *element, const QString &configuration,
                               bool absolute);

    // During a build each element's step kind and output names are worked out once: the compile
    // step and the archive or link step that collects the objects ask for the same ones.
    struct StepKey
    {
        ProjectElement *element;
        int kind;
        bool absolute;
        QString configuration;
        bool operator==(const StepKey &o) const
        {
            return element == o.element && kind == o.kind && absolute == o.absolute
                && configuration == o.configuration;
        }
        friend size_t qHash(const StepKey &k, size_t seed) noexcept
        {
            return qHashMulti(seed, k.element, k.kind, k.absolute, k.configuration);
        }
    };
    QHash<StepKey, QString> m_stepOutputs;
    QHash<StepKey, int> m_stepKinds;

    std::array<PropertyClass *, StandardPropertyCount> m_properties{};
    // The dependency list of each object found up to date, with the object's time then: an object
    // made again since (by another program too) is judged by its new dependency file.
    struct KeptDependencies
    {
        FileTime object;
        QStringList files;
    };
    QHash<QString, KeptDependencies> m_dependencyCache;
    QStringList keptDependencies(const QString &object, FileTime time) const;
    QSet<QString> m_dependencyNames;
    // The command lines of the step being tested and those recorded; kept so that their buffers
    // are reused.
    std::u16string m_commandText;
    QByteArray m_recordBytes;
    QString m_projectDirectory;
};

extern StandardBuildSystem *theStandardBuildSystem;
