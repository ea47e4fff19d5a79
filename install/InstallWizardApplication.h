#pragma once

#include "install/InstallSingleInstance.h"
#include "install/InstallStandardApplication.h"

#include <QList>

class InstallWizard;
class InstallWizardDialog;

// The installer with its pages: the page table, the Next flow, Back, Help, Cancel and the runs
// shown on the progress, completion and failure pages. Everything a slot meets is caught in it; a quit
// ends the event loop once the running step has unwound.
class InstallWizardApplication : public InstallStandardInstallerApplication
{
    Q_OBJECT
public:
    enum PageState { ordinaryPage = 0, working = 1, finishedPage = 2 };

    InstallWizardApplication(const QStringList &arguments, InstallWizard *wizard,
                             InstallStandardInstallerConfigurationList *list, const QString &licence);
    ~InstallWizardApplication() override;

    // Shows the first page and runs the event loop until the installer ends; the exit status.
    int run();
    // The first step of run: the welcome page, or for a maintenance start the check and "Start Removal".
    void start();
    int pageState() const;
    virtual int nextDialogId(int id, Mode mode) const;
    QList<InstallWizardDialog *> history() const { return m_history; }
    InstallWizardDialog *page(int id) const;
    // The completion page was reached.
    bool completed() const { return m_completed; }

public slots:
    void quit() override;
    void onHelpClicked(InstallWizardDialog *page);
    void onBackClicked(InstallWizardDialog *page);
    void onNextClicked(InstallWizardDialog *page);
    void onCancelClicked(InstallWizardDialog *page);
    void onCancelClicked();
    void onAboutToShow(InstallWizardDialog *page);

protected:
    void showProgress(int kind) override;
    void showCompleted(const QString &text) override;
    void showFailed(const QString &text) override;
    QString chooseInstallationFolder() override;

private:
    void next(int id, bool &run);
    void showPage(int id);
    void endLoop();
    void reportError(const QString &text);

    InstallWizard *m_wizard;
    QList<InstallWizardDialog *> m_history;
    bool m_loopRunning = false;
    bool m_busy = false; // inside a step; a quit ends the loop when the step has unwound
    bool m_ended = false;
    bool m_completed = false;
};
