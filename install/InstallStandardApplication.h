#pragma once

#include "install/engine/InstallCore.h"

#include <QStringList>

class InstallStandardInstallerConfigurationList;

// Answers every question with its default and writes the questions and the pages' texts to the
// standard error stream: the run nobody watches.
class ConsoleInstallHost : public InstallHost
{
public:
    int askMessage(const QString &title, const QString &text, int buttons, int defaultButton) override;
};

// The installer's runs without their pages: the mode from the command line, the maintenance start, the
// install and removal runs with the installed-state file, the result and the hand-off to the remover.
// The wizard builds on it; without one the run goes straight through with the default answers.
class InstallStandardInstallerApplication : public InstallApplication
{
    Q_OBJECT
public:
    enum Result { failed = 0, done = 1, removed = 2 };
    enum ProgressKind { installing = 0, removing = 1, checking = 4 };
    // The pages, by the numbers the wizard holds them under.
    enum Page {
        Welcome = 1,
        Destination = 2,
        ProgramFolder = 3,
        AssociateFiles = 4,
        EnvironmentVariables = 5,
        OptionalComponents = 6,
        Configuration = 7,
        CustomSetup = 8,
        StartInstallation = 10,
        StartRemoval = 11,
        Progress = 14,
        Completed = 15,
        Failed = 16,
        Help = 17,
        Licence = 18,
    };

    // What the Next flow needs to know of the pages and the items.
    struct PageFacts
    {
        bool licencePage = false;
        bool licenceAccepted = false;
        int optionalRows = 0;
        int associationRows = 0;
        int environmentRows = 0;
        bool optionalParts = false;
    };
    // What Next on a page does: show another page, run the installation or the removal, or end the
    // installer with a result.
    struct NextStep
    {
        enum Action { nothing, show, install, uninstall, finish } action = nothing;
        int page = 0;   // show
        int result = 0; // finish
        bool operator==(const NextStep &other) const
        {
            return action == other.action && page == other.page && result == other.result;
        }
    };
    // The Next flow; a refused licence throws InstallException.
    static NextStep nextStep(int page, Mode mode, const PageFacts &facts);

    InstallStandardInstallerApplication(const QStringList &arguments, InstallStandardInstallerConfigurationList *list,
                                        const QString &licence);
    // Starts the remover when the removal succeeded.
    ~InstallStandardInstallerApplication() override;

    static Mode modeFromArguments(const QStringList &arguments);

    InstallStandardInstallerConfigurationList *configurationList() const { return m_list; }
    QStringList removerPaths() const { return m_removerPaths; }
    int result() const { return m_result; }
    void setResult(int result) { m_result = result; }
    QString licence() const { return m_licence; }

    // Finds the installation again (recorded settings, state file) and checks what is installed;
    // throws InstallException.
    void locateInstallation();
    bool runInstall();
    bool runUninstall();
    void saveState();

    // The whole run nobody watches; the exit status.
    int runUnattended();

    // Texts of the pages, expanded.
    QString cancelledText() const;

protected:
    virtual void showProgress(int kind);
    virtual void showCompleted(const QString &text);
    virtual void showFailed(const QString &text);
    // The installation folder when the settings do not know it; empty: not located.
    virtual QString chooseInstallationFolder();

private:
    InstallStandardInstallerConfigurationList *m_list;
    QString m_licence;
    QStringList m_removerPaths;
    QStringList m_handedOverFiles;   // what the removal left for the remover, as it is
    int m_result = done;
};
