#pragma once

#include "foundation/Path.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class XMLElement;
class ProjectElement;

// One step of a property lookup trace: where a value was found.
struct PropertyInheritanceItem
{
    QString value;
    QString configuration;            // empty for the class default
    ProjectElement *element = nullptr; // null for the class default
};

// A node of a loaded solution: solution, configuration, project, folder or file. Owns its children.
class ProjectElement
{
public:
    enum Type { Solution = 0, Configuration = 1, Project = 2, Folder = 3, File = 4 };

    explicit ProjectElement(const QString &typeName);
    ProjectElement(const ProjectElement &other);
    ProjectElement &operator=(const ProjectElement &) = delete;
    ~ProjectElement();

    // The type number of a type name; -1 for a name that is none of the five.
    static int typeFromName(const QString &name);

    int type() const { return m_type; }
    QString typeName() const;

    ProjectElement *parent() const { return m_parent; }
    ProjectElement *nextSibling() const { return m_next; }
    ProjectElement *firstChild() const { return m_firstChild; }
    QList<ProjectElement *> children() const;

    void appendChild(ProjectElement *child);
    void removeChild(ProjectElement *child);
    // Links a configuration child made while an edit is open on this node: the child belongs to the
    // edit and disappears again when the edit is cancelled.
    void appendEditChild(ProjectElement *child);

    ProjectElement *configurationElement(const QString &name) const;
    const QMap<QString, ProjectElement *> &configurationMap() const { return m_configurations; }

    ProjectElement *findProject();
    ProjectElement *findSolution();
    const ProjectElement *findProject() const;
    const ProjectElement *findSolution() const;

    QString displayName();

    // Properties
    bool hasProperty(const QString &name) const;
    QString getProperty(const QString &name) const;
    void setProperty(const QString &name, const QString &value, bool generated = false);
    void removeProperty(const QString &name);
    void setName(const QString &name, bool generated = false);
    QString fileNameProperty() const;
    const QMap<QString, QString> &properties() const { return m_properties; }

    bool isEditing() const { return m_editing; }
    void beginEdit();
    void commitEdit();
    void cancelEdit();

    // Files
    void resolveFileInfo();
    void setFileInfo(const QFileInfo &info);
    void setResolvedPath(const QString &absolutePath);
    void setFileName(const QString &path, bool generated = false);
    void setFileNameRaw(const QString &path, bool generated = false);
    bool isResolved() const { return m_resolved; }
    const Path &path() { resolveFileInfo(); return m_path; }

    QString resolvedPath();
    QString filePath();
    QString absoluteFilePath();
    QString fileName();
    QDateTime createdTime();
    QDateTime lastModified();
    QString dirPath(bool absolute);
    QString baseName(bool complete);

    // Change tracking
    bool isModified(bool includeSolutions) const;
    void setModified(bool modified) { m_modified = modified; }
    void clearModified(bool includeSolutions, bool clearTimes);
    void clearChangeTimes();
    // False when no element holds a change time: nothing has changed since the model was read.
    static bool anyChangeTimes() { return s_changeTimeRecords != 0; }
    bool changeTime(const QString &name, QDateTime *time = nullptr) const;
    bool changedInConfiguration(const QString &configuration, const QString &property,
                                const QDateTime &since, bool *newer);

    bool lookupInConfiguration(const QString &configuration, const QString &property,
                               QString &accumulator, QList<PropertyInheritanceItem> *trace) const;
    void rebuildInheritanceCache();
    const QMap<QString, QStringList> &inheritanceCache() const { return m_inheritance; }

    void copyAttributes(const XMLElement *element);
    void writeAttributes(XMLElement *element) const;

    // Counts every change of any element's properties, edit state, children or configurations (and
    // every element made or destroyed), so that lookups can keep results while it stays the same.
    static quint64 modelGeneration() { return s_generation; }

    QString fileType() const { return m_fileType; }
    void setFileType(const QString &type) { m_fileType = type; }

    bool isImported() const { return m_imported; }
    void setImported(bool imported) { m_imported = imported; }
    bool isGenerated() const { return m_generated; }
    void setGenerated(bool generated) { m_generated = generated; }
    bool generatedMark(const QString &name) const { return m_generatedMarks.value(name, false); }

    QMap<QString, ProjectElement *> &projectMap() { return m_projectMap; }
    const QDateTime &fileTime() const { return m_fileTime; }
    void setFileTime(const QDateTime &time) { m_fileTime = time; }

private:
    // Sets the resolved path and the forms derived from it.
    void setPaths(const QString &path);
    static void touchModel() { ++s_generation; }
    static inline quint64 s_generation = 0;
    static inline quint64 s_changeTimeRecords = 0; // change-time entries of all elements
    void noteChangeTime(const QString &name);

    void setPropertyDirect(const QString &name, const QString &value, bool generated);
    void storeFileName(const QString &text, bool generated);
    void dropEditChildren();

    ProjectElement *m_parent = nullptr;
    ProjectElement *m_next = nullptr;
    ProjectElement *m_firstChild = nullptr;
    // Appending is constant time: big projects have thousands of files in one list.
    ProjectElement *m_lastChild = nullptr;
    QMap<QString, ProjectElement *> m_configurations;
    int m_type = -1;
    QMap<QString, QString> m_properties;
    bool m_modified = false;
    QMap<QString, QDateTime> m_changeTimes;
    QMap<QString, QString> m_pendingAdditions;
    QMap<QString, QString> m_pendingRemovals;
    bool m_editing = false;
    bool m_resolved = false;
    Path m_path;
    // The resolved path as built (absolute) and its cleaned form; the file system is asked only
    // for times, through a QFileInfo made then, so that thousands of files cost no file infos.
    QString m_filePath;
    QString m_absoluteFilePath;
    QString m_projectDirectory;
    QString m_relativePath;
    QString m_fileType;
    bool m_imported = false;
    QMap<QString, ProjectElement *> m_projectMap;
    QMap<QString, QStringList> m_inheritance;
    QDateTime m_fileTime;
    bool m_generated = false;
    QMap<QString, bool> m_generatedMarks;
    bool m_createdInEdit = false;
};
