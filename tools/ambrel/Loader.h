#pragma once

#include "foundation/Path.h"
#include "tools/ambrel/ESQObject.h"
#include "tools/ambrel/TextProgressBar.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class LoadFileInterface;
class ProjectElement;
class TargetInterface;

// The loader's target work: owns the chosen target interface and the load files it opened, and
// connects, resets, downloads, verifies and disconnects with the checks and messages of ambrel.
// The target's progress and messages reach the console through its progress bar. It is the script
// object "Loader" too, whose methods fail with the same texts.
class Loader : public ESQObject
{
    Q_OBJECT
    Q_PROPERTY(QString target READ targetName WRITE setTarget)
    Q_PROPERTY(QString loadFile READ loadFileKey WRITE setLoadFile)
    Q_PROPERTY(uint loadAddress READ loadAddress WRITE setLoadAddress)

public:
    explicit Loader(std::FILE *console = stdout);
    ~Loader() override;

    TargetInterface *target() const;
    bool hasTarget() const { return m_target != nullptr; }
    LoadFileInterface *loadFile() const;
    const Path &loadFilePath() const { return m_loadFilePath; }

    void setTarget(const QString &name);
    void setLoadFile(const QString &path);
    void setLoadAddress(uint address);
    uint loadAddress() const { return m_loadAddress; }
    void setFileType(const QString &format) { m_fileType = format; }
    const QString &fileType() const { return m_fileType; }
    void setArguments(const QStringList &arguments) { m_arguments = arguments; }
    const QStringList &arguments() const { return m_arguments; }

    // What connectTarget binds the target to, and what the progress slots show.
    void setProject(ProjectElement *project, const QString &configuration);
    void setQuiet(bool quiet) { m_quiet = quiet; }
    void setVerbose(bool verbose) { m_verbose = verbose; }
    TextProgressBar &progressBar() { return m_progressBar; }

    void connectTarget();
    void disconnectTarget();
    void download();
    // True when the target memory equals the load file.
    bool verify();
    void resetTarget();

    ESObject *defineScriptObject(ESContext *context) override;
    void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    // The registry's list of target interfaces as the unknown-target message shows it.
    static QString targetListText();

    // Property reads.
    QString targetName() const { return QString(""); }
    QString loadFileKey() const { return m_loadFilePath.key(); }

public slots:
    void message(const QString &text);
    void progress(int step, int steps, const char *description, const char *units);

private:
    TargetInterface *connectedTarget() const;

    std::unique_ptr<TargetInterface> m_target;
    LoadFileInterface *m_loadFile = nullptr;
    std::vector<std::unique_ptr<LoadFileInterface>> m_openedFiles;
    Path m_loadFilePath;
    uint m_loadAddress = 0;
    bool m_loadAddressSet = false;
    TextProgressBar m_progressBar;
    QStringList m_arguments;
    QString m_fileType;
    ProjectElement *m_project = nullptr;
    QString m_configuration;
    bool m_quiet = false;
    bool m_verbose = false;
};
