#pragma once

// The IDE's builds: the command behind each build action, run through the build system with the
// IDE's builder, reported to the installed build log and told to the window that hosts them.

#include "ide/windows/base/BuildManagerInterface.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class Actions;
class DeferredVeskAction;
class Path;
class ProjectElement;
class QWidget;

// What a build needs of the window it runs in.
class BuildHost
{
public:
    virtual ~BuildHost() = default;

    // The parent of the questions a build asks.
    virtual QWidget *window() = 0;
    // While debugging, asks whether to stop the debugger and stops it; false when declined.
    virtual bool queryStopDebugging() = 0;
    // A debug session is running or stopped.
    virtual bool isDebugging() const = 0;
    // The run state building while on, idle again after.
    virtual void setBuilding(bool on) = 0;
    // The project window's active project and its current element; null when none.
    virtual ProjectElement *activeProject() const = 0;
    virtual ProjectElement *selectedElement() const = 0;
    // The configuration of the tool bar's box.
    virtual QString buildConfiguration() const = 0;
    // Saves every modified editor; false when a save failed.
    virtual bool saveAll() = 0;
    // The project window saves the solution file; false when it cannot.
    virtual bool saveSolution() = 0;
    // The project window drops the build marks it shows for the element.
    virtual void clearBuildResults(ProjectElement *element) = 0;
    virtual void showBuildLog() = 0;
    // A build ended with the result line: editors, the executable and the message follow it.
    virtual void buildFinished(int result, const QString &line) = 0;
    // Text after "Build complete" or "Build up to date" for the element built; none by default.
    virtual QString buildResultText(ProjectElement *, const QString &) { return QString(); }
    // After a successful build with "Hide Build Log On Successful Build".
    virtual void hideOutputWindow() = 0;
    // After a failed build with "Find Error After Build": the output window's page moves to its
    // next diagnostic.
    virtual void locateFirstError() = 0;
    // The command lines of an export in a new untitled document.
    virtual void showExportedScript(const QString &script) = 0;
    // The preprocessor's output file opened as text.
    virtual void showPreprocessed(const Path &file) = 0;
    virtual void displayError(const QString &text) = 0;
    // A status message, as the main window's message signal gives it.
    virtual void message(const QString &text) = 0;
    // The build-status pane shows the counts of the last build.
    virtual void setBuildErrorCounts(int errors, int warnings, int notes) = 0;
};

// What a build command builds, and how.
enum class BuildTarget { Solution, ActiveProject, Selection };
enum class BuildWay { Run, Clean, BatchClean, Export };

// The options a command gives the build system. Omitting the build information is the setting's,
// at the time of the build.
struct BuildOptions
{
    bool rebuild;     // the element's group opens with "Rebuilding"
    bool always;      // every step runs, up to date or not
    bool clean;       // cleaned instead of built (with rebuild)
    bool elementOnly; // the elements under it are not built first (Link)
};

// One build command: the build action of that member of the action table and its code for
// build(int).
struct BuildCommand
{
    const char *action;
    DeferredVeskAction *Actions::*member;
    int code;
    BuildTarget target;
    BuildWay way;
    const char *group; // null: no group
    BuildOptions options;
    bool withDependencies;
    bool batch;
};

class BuildManager : public BuildManagerInterface
{
public:
    // The manager installs itself as the windows' build manager while it lives.
    explicit BuildManager(std::unique_ptr<BuildHost> host);
    ~BuildManager() override;

    BuildHost &host() const { return *m_host; }

    // The 28 build commands, in the order of their codes.
    static const std::vector<BuildCommand> &commands();
    // The command of the build action with that member name, or of that code; null when none.
    static const BuildCommand *command(const QString &action);
    static const BuildCommand *commandOfCode(int code);

    // Runs a command after asking to stop a debug session: false when that was declined, for no
    // command and what runBuild answered; true for the others.
    bool run(const BuildCommand *command);
    bool run(const QString &action) { return run(command(action)); }

    bool runBuild(const QString &text, ProjectElement *element, bool batch, bool rebuild, bool always,
                  bool withDependencies, bool notLinkOnly);
    void cleanBuild(ProjectElement *element, bool batch, bool withDependencies);
    void clearAndShowBuildLog();
    void preprocess() override;

    void setBuildErrorCounts(int errors, int warnings, int notes) override;

    // The counts of the last build, as its window shows them.
    struct Counts
    {
        int errors = 0;
        int warnings = 0;
        int notes = 0;
        int total() const { return errors + warnings + notes; }
    };
    const Counts &lastCounts() const { return m_counts; }
    void setLastCounts(const Counts &counts) { m_counts = counts; }
    // Whether the last build of the open solution succeeded and nothing was saved since; false
    // before any build, after a clean and once a file is saved or the solution closed.
    bool lastBuildSucceeded() const { return m_lastBuildSucceeded; }
    void forgetLastBuild() { m_lastBuildSucceeded = false; }

    // The status bar's report of a long operation (a build, a download): its label, made for the
    // first run and gone after the last, and the title, unit and start of the run shown.
    struct Progress
    {
        QPointer<QWidget> label;
        QString title;
        QString unit;
        qint64 startMs = 0;
    };
    Progress &progress() { return m_progress; }

private:
    std::unique_ptr<BuildHost> m_host;
    Counts m_counts;
    bool m_lastBuildSucceeded = false;
    Progress m_progress;
};
