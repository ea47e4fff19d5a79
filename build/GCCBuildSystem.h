#pragma once

#include "build/StandardBuildSystem.h"

// Build system of a GNU tool chain driven through its compiler driver: compile, link and archive
// commands, the compiler's dependency files and the GCC options' part of the change test.
class GCCBuildSystem : public StandardBuildSystem
{
public:
    GCCBuildSystem(const QStringList &loadFileFormats, const QString &toolPrefix,
                   const QString &toolChainDirectory, bool startGroup);
    ~GCCBuildSystem() override;

    PropertyClass *optimizationLevel = nullptr;
    PropertyClass *omitFramePointer = nullptr;
    PropertyClass *entryPoint = nullptr;

    QString preprocessFile(ProjectElement *element, const QString &configuration,
                           Builder *builder) override;
    void generateCommands(ProjectElement *element, const QString &configuration, int kind,
                          const QString &outputName, const QString &outputPath,
                          const QStringList &inputs, Builder *builder, bool quiet,
                          bool removeOutputs) override;
    bool optionsUnchanged(ProjectElement *element, const QString &configuration,
                          const QDateTime &outputTime, int kind, Builder *builder,
                          bool quiet) override;
    // Also finds gcc_omit_frame_pointer, which is not registered by name.
    PropertyClass *findBuildProperty(const QString &key, bool libraryVariant = false) const override;
    QStringList readDependencies(const QString &projectDirectory, const QString &sourceFile,
                                 const QString &objectFile) override;
    // Adds the compiler's dependency file.
    QStringList stepByproducts(ProjectElement *element, const QString &configuration, int kind,
                               const QString &outputName, const QString &outputPath) override;
    // The dependency file the compiler writes for an object file.
    static QString dependencyFile(const QString &objectFile);
    // The same beside the object as its name gives the folder ("." without one), as the compiler
    // is told to write it.
    static QString dependencyFileBeside(const QString &object);

    // Parses the text of a make-style dependency file. With names, each name comes from that set,
    // added to it when new.
    static QStringList parseDependencies(const QString &projectDirectory, const QString &text,
                                         QSet<QString> *names = nullptr);

    // The include, define, dependency and warning options shared by the compile commands.
    void addCompilerOptions(ProjectElement *element, const QString &configuration,
                            const QString &dependencyTarget, QStringList &arguments);
    // The tool folder: "Environment/Build/Tool Chain Root Directory" expanded with the global macros.
    QString toolDirectory() const;
    // Folder, prefix and name of a tool.
    QString toolPath(const QString &name) const;
    const QString &toolPrefix() const { return m_toolPrefix; }
    bool startGroup() const { return m_startGroup; }

    // The text of an environment setting, or fallback when the settings are not set up.
    static QString environmentSetting(const QString &key, const QString &fallback = QString());

protected:
    // Working directory of the element's project, given to the builder after clear().
    QString beginCommands(ProjectElement *element, Builder *builder);
    QString value(ProjectElement *element, const PropertyClass *cls, const QString &configuration);
    void clearBuildCaches() override;

private:
    // The tool folder, worked out once per build.
    mutable QString m_buildToolDirectory;
    QString m_toolPrefix;
    QString m_toolChainDirectory;
    bool m_startGroup;
};
