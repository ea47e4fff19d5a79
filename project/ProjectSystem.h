#pragma once

#include "foundation/Path.h"
#include "project/ProjectElement.h"
#include "project/SolutionErrors.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <array>
#include <memory>

class Builder;
class PropertyClass;
class PropertyValueList;
class XMLDocument;
class XMLElement;

// Owner of the loaded solution tree and the authority on the effective value of a property of an
// element in a configuration. One instance per program; derived systems add project and file types.
class ProjectSystem : public QObject
{
    Q_OBJECT

public:
    // The node property definitions, in the order they are made.
    enum NodeProperty {
        DateCreated,
        DateModified,
        FullPath,
        RelativePath,
        DisplayName,
        FileNameProp,
        FileTypeProp,
        FileCodec,
        Filter,
        Platform,
        ProjectDirectory,
        FullProjectDirectory,
        ProjectType,
        ProjectDependencies,
        SolutionFileName,
        MacrosProp,
        BatchBuildConfigurations,
        InheritedConfigurations,
        NodePropertyCount
    };

    // The configuration every other one inherits from.
    static inline const QString commonConfiguration = QStringLiteral("Common");

    // Flags of getConfigurationNames.
    enum ConfigurationFlags { IncludeCommon = 1, IncludeHidden = 2, IncludeVisible = 4 };

    ProjectSystem(const QStringList &fileTypes, const QStringList &projectTypes,
                  QObject *parent = nullptr);
    ~ProjectSystem() override;

    PropertyClass *nodeProperty(NodeProperty which) const { return m_properties[which]; }
    // The node property definition of that key, or null.
    PropertyClass *findNodeProperty(const QString &name) const;

    // Virtual operations of derived systems
    virtual ProjectElement *newSolution(const QString &name, const QString &directory);
    virtual ProjectElement *newProject(ProjectElement *solution, const QString &name,
                                       const QString &directory, const QString &type);
    virtual PropertyValueList *elementProperties(ProjectElement *element,
                                                 const QString &configuration) = 0;
    virtual QString projectDirectoryOf(ProjectElement *element);
    virtual QString getFileType(ProjectElement *fileElement) = 0;
    virtual QString objectFileExtension() = 0;
    virtual QString libraryFileExtension() = 0;
    virtual QString executableFileExtension() = 0;
    virtual void solutionFileRead(ProjectElement *solution);

    // Lookup
    QString getPropertyValue(ProjectElement *element, const PropertyClass *cls,
                             const QString &configuration,
                             QList<PropertyInheritanceItem> *trace = nullptr) const;
    QString getLocalPropertyValue(ProjectElement *element, const PropertyClass *cls,
                                  const QString &configuration) const;
    QString findDefiningConfiguration(ProjectElement *element, const PropertyClass *cls,
                                      const QString &configuration) const;
    QString getProjectDirectoryProperty(ProjectElement *element) const;
    QString getProjectType(ProjectElement *element) const;
    QString getFileCodec(ProjectElement *element) const;
    // The absolute project directory; needs no instance, so file elements resolve without one.
    static QString getProjectDirectory(ProjectElement *project);

    void setPropertyValue(ProjectElement *element, const QString &name,
                          const QString &configuration, const QString &value, bool generated = false);
    void setPropertyValue(ProjectElement *element, const PropertyClass *cls,
                          const QString &configuration, const QString &value, bool generated = false);
    void removePropertyValue(ProjectElement *element, const QString &name,
                             const QString &configuration);
    void removePropertyValue(ProjectElement *element, const PropertyClass *cls,
                             const QString &configuration);

    // Configurations
    QStringList getConfigurationNames(ProjectElement *element, int flags) const;
    QStringList inheritedConfigurations(ProjectElement *element, const QString &configuration) const;
    void setInheritedConfigurations(ProjectElement *element, const QString &configuration,
                                    const QStringList &list);
    QStringList getBatchBuildConfigurations(ProjectElement *element,
                                            const QString &configuration) const;
    void setBatchBuildConfigurations(ProjectElement *element, const QString &configuration,
                                     const QStringList &list);

    // Change test
    bool isUnchangedSince(ProjectElement *element, const PropertyClass *cls,
                          const QString &configuration, const QDateTime &since) const;
    bool isPropertyUnchanged(ProjectElement *element, const PropertyClass *cls,
                             const QString &configuration, const QDateTime &since, Builder *builder,
                             bool quiet) const;

    // Property lists
    PropertyValueList *getElementProperties(ProjectElement *element, const QString &configuration);
    PropertyValueList *getFileInformationProperties(const Path &path);
    QString platformName(ProjectElement *element) const;

    // Creating
    ProjectElement *newFolder(ProjectElement *parent, const QString &name, const QString &filter,
                              bool generated);
    ProjectElement *newConfiguration(ProjectElement *parent, const QString &name, bool generated);
    ProjectElement *addFile(ProjectElement *parent, const QString &path, bool generated);

    // Removing, renaming, copying
    void removeElement(ProjectElement *element, bool destroy);
    void renameElement(ProjectElement *element, const QString &name);
    void removeConfiguration(ProjectElement *element, const QString &name);
    ProjectElement *copyElement(ProjectElement *element);

    // Edits of the whole tree
    void beginEdit();
    void commitEdit();
    void cancelEdit();

    // Finding
    bool containsFile(ProjectElement *element, const Path &path);
    ProjectElement *findElementByFile(ProjectElement *start, const Path &path);
    ProjectElement *findFileByRelativePath(ProjectElement *start, const QString &text);
    ProjectElement *findElementByName(ProjectElement *start, const QString &name);
    ProjectElement *findFolderChild(ProjectElement *parent, const QString &name);
    ProjectElement *findConfigurationChild(ProjectElement *parent, const QString &name);
    ProjectElement *findFileChild(ProjectElement *parent, const QString &text);
    ProjectElement *findProjectByName(ProjectElement *element, const QString &name) const;
    QString projectNameOf(ProjectElement *project) const;
    const QMap<QString, ProjectElement *> &projectsByName(ProjectElement *element) const;
    QList<ProjectElement *> getFiles(ProjectElement *element) const;

    // Indexes
    void reindex();
    void indexTree(QMap<QString, ProjectElement *> &map, const QString &prefix,
                   ProjectElement *parent);
    const QStringList &projectNames() const { return m_projectNames; }
    const QStringList &solutionNames() const { return m_solutionNames; }
    const QMap<QString, ProjectElement *> &solutionMap() const { return m_solutionMap; }

    // Dependencies and build order. A cycle in the dependencies (possible in a hand-edited file) is
    // broken where it closes; its description goes to cycle when one is given.
    QList<ProjectElement *> getProjectDependencies(ProjectElement *project,
                                                   const QString &configuration) const;
    QList<ProjectElement *> getBuildOrder(ProjectElement *element, const QString &configuration,
                                          QString *cycle = nullptr) const;
    QList<ProjectElement *> getAllDependencies(ProjectElement *project,
                                               const QString &configuration) const;

    // Places
    QString solutionDirectory() const;
    QString solutionFilePath() const;
    bool hasSolution() const { return m_root != nullptr; }
    ProjectElement *root() const { return m_root.get(); }

    // Solution file
    void openSolution(const QString &path, ProjectFileNotFoundErrorHandler *handler = nullptr);
    ProjectElement *readSolution(const QString &baseDirectory, const QString &path,
                                 ProjectFileNotFoundErrorHandler *handler);
    ProjectElement *readElement(const QString &baseDirectory, const XMLElement *element,
                                ProjectFileNotFoundErrorHandler *handler);
    ProjectElement *linkSolution(ProjectElement *parent, const QString &path,
                                 ProjectFileNotFoundErrorHandler *handler = nullptr);
    void closeSolution();
    // Takes a solution made by newSolution as the loaded one, in place of any other.
    void setNewSolution(ProjectElement *solution);
    bool writeSolution(ProjectElement *solution);
    XMLElement *writeElement(XMLDocument &document, ProjectElement *element);
    bool saveSolutionAs(ProjectElement *solution, const QString &path);
    void saveSolution(ProjectFileSaveErrorHandler *handler = nullptr);
    bool isSolutionModified() const;
    bool isSolutionChangedOnDisk() const;
    void rememberFileTimes();

    // Problems found in the last opened solution that do not stop it from loading: cyclic
    // dependencies and configurations that inherit themselves.
    const QStringList &solutionWarnings() const { return m_warnings; }

    // The DOCTYPE name of solution files.
    static QString solutionDoctypeName();

signals:
    void solutionLoaded();
    void fileSaved(const Path &path);

protected:
    // The system takes the tree; a different tree held before is destroyed.
    void setRoot(ProjectElement *root)
    {
        if (root != m_root.get())
            m_root.reset(root);
    }

private:
    void forgetSolution();
    ProjectElement *configurationForSet(ProjectElement *element, const QString &configuration,
                                        bool generated);
    QStringList inheritedFor(ProjectElement *element, const QString &configuration) const;
    // The uncached lookup from an element with configurations upwards; a null text when not found.
    QString walkPropertyValue(ProjectElement *start, const QString &name, bool list,
                              const QString &configuration, QList<PropertyInheritanceItem> *trace) const;
    void fillDirectoryFolder(ProjectElement *folder);
    void clearTreeModified();
    void collectWarnings();

    // Values found from an element with configurations upwards, valid while the model's generation
    // stays the same; the elements below it without configurations add nothing.
    struct LookupKey
    {
        const ProjectElement *start;
        QString property;
        QString configuration;
        bool list;
        bool operator==(const LookupKey &o) const
        {
            return start == o.start && list == o.list && property == o.property && configuration == o.configuration;
        }
    };
    friend size_t qHash(const LookupKey &k, size_t seed) noexcept
    {
        return qHashMulti(seed, k.start, k.property, k.configuration, k.list);
    }
    mutable QHash<LookupKey, QString> m_lookups;
    mutable quint64 m_lookupGeneration = ~quint64(0);
    // The latest answers by element and definition, looked at before the table: a build asks the
    // same few definitions for every file, and this spares hashing their names.
    struct RecentLookup
    {
        const ProjectElement *start = nullptr;
        const PropertyClass *cls = nullptr;
        QString property;
        QString configuration;
        bool list = false;
        QString value;
    };
    mutable std::array<RecentLookup, 256> m_recentLookups;

    std::array<PropertyClass *, NodePropertyCount> m_properties{};
    std::unique_ptr<ProjectElement> m_root;
    QStringList m_projectNames;
    QStringList m_solutionNames;
    QMap<QString, ProjectElement *> m_solutionMap;
    QStringList m_loadingList;
    QList<ProjectElement *> m_pendingTemplates;
    QList<ProjectElement *> m_pendingDirectoryFolders;
    QStringList m_warnings;
    QString m_currentFile;   // the file readElement is reading, for its errors
    int m_readNesting = 0;
};

// The program's one project system; set by the first one constructed.
extern ProjectSystem *theProjectSystem;
