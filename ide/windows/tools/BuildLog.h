#pragma once

#include "build/BuildWindows.h"
#include "editors/outputlog/OutputLog.h"

// The build log: every line of a build, group headers and results, as the builder reports them.
// The one the IDE makes installs itself as the builder's log.
class BuildLog : public OutputLog, public BuildLogInterface
{
    Q_OBJECT

public:
    explicit BuildLog(QWidget *parent = nullptr, const char *name = nullptr);
    ~BuildLog() override;

    void beginGroup(const QString &text, int flags) override;
    void endGroup(const QString &text) override;
    void addError(const QString &text) override;
    void addNote(const QString &text) override;
    void addMessage(const QString &text, int flags = 0) override;
    void addSuccess(const QString &text) override;
    void processOutput(const QString &line) override;
    void setWorkingDirectory(const QString &folder) override;

    QString workingDirectory() const { return m_folder; }
    int openGroups() const { return m_depth; }

public slots:
    void locateNext() {}
    void locatePrevious() {}

private:
    void appendLine(const QString &text);

    QString m_folder;
    int m_depth = 0;
};
