#pragma once

#include "project/ProjectSystem.h"

class PropertyClassList;

// The project system of the standard build: its project and file types, the type of each file and
// the build properties shown for each kind of element. The build property definitions come from the
// active build system (BuildProperties); keys it does not define are left out of the lists.
class StandardProjectSystem : public ProjectSystem
{
public:
    explicit StandardProjectSystem(QObject *parent = nullptr);
    ~StandardProjectSystem() override;

    static QStringList projectTypeNames();
    static QStringList fileTypeNames();

    PropertyValueList *elementProperties(ProjectElement *element,
                                         const QString &configuration) override;
    QString getFileType(ProjectElement *fileElement) override;

    virtual void addCompilerProperties(PropertyClassList &list);
    virtual void addCppCompilerProperties(PropertyClassList &list);
    virtual void addAssemblerProperties(PropertyClassList &list);
    virtual void addLinkerProperties(PropertyClassList &list);
    virtual void addArchiverProperties(PropertyClassList &list);
    virtual void addProjectTypeProperties(PropertyClassList &list, const QString &projectType);
    virtual void addSolutionProperties(PropertyClassList &list);
    virtual void addTargetScriptProperties(PropertyClassList &list);
    // One more extension (with its ".") besides "asm" and "s" that makes a file "Assembly".
    virtual QString assemblerFileExtension();

protected:
    // Appends the build system's definitions of these keys, each once.
    static void appendKeys(PropertyClassList &list, const char *const *keys, int count);
    template <int N> static void appendKeys(PropertyClassList &list, const char *const (&keys)[N])
    {
        appendKeys(list, keys, N);
    }
    static void appendKey(PropertyClassList &list, const char *key, bool libraryVariant = false);
    void addCompileList(PropertyClassList &list);
};
