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
    int m_result = done;
};
