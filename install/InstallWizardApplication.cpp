#include "install/InstallWizardApplication.h"

#include "install/InstallLists.h"
#include "install/engine/InstallMacros.h"
#include "install/wizard/InstallFeaturePages.h"
#include "install/wizard/InstallPages.h"
#include "install/wizard/InstallSelectionPages.h"
#include "install/wizard/InstallWizard.h"

#include <QApplication>
#include <QFileDialog>

namespace {

InstallWizardHost &wizardHost()
{
    static InstallWizardHost host;
    return host;
}

} // namespace

InstallWizardApplication::InstallWizardApplication(const QStringList &arguments, InstallWizard *wizard,
                                                   InstallStandardInstallerConfigurationList *list,
                                                   const QString &licence)
    : InstallStandardInstallerApplication(arguments, list, licence)
    , m_wizard(wizard)
{
    setWizard(wizard);
    setInstallHost(&wizardHost());
    connect(wizard, &InstallWizard::cancelClicked, this,
            qOverload<InstallWizardDialog *>(&InstallWizardApplication::onCancelClicked));
    connect(wizard, &InstallWizard::backClicked, this, &InstallWizardApplication::onBackClicked);
    connect(wizard, &InstallWizard::nextClicked, this, &InstallWizardApplication::onNextClicked);
    connect(wizard, &InstallWizard::helpClicked, this, &InstallWizardApplication::onHelpClicked);
    connect(wizard, &InstallWizard::aboutToShow, this, &InstallWizardApplication::onAboutToShow);

    const auto text = [this](const QString &title, const QString &body, int state, const QString &next) {
        return new InstallTextDialog(this, title, QString(), body, state, next, standardBackText(), standardHelpText(), standardCancelText());
    };
    using S = InstallWizardDialog::State;
    wizard->addDialog(text(QStringLiteral("Welcome"),
                           QStringLiteral("Welcome to the installer for $(Product).<p>The installer will allow you to "
                                          "install, modify, repair or remove $(Product). To continue, click Next."),
                           S::DisableBack, standardNextText()),
                      Welcome);
    wizard->addDialog(new InstallChooseDestinationDialog(this), Destination);
    wizard->addDialog(new InstallProgramFolderDialog(this), ProgramFolder);
    wizard->addDialog(new InstallAssociateFilesDialog(this), AssociateFiles);
    wizard->addDialog(new InstallEnvironmentVariablesDialog(this), EnvironmentVariables);
    wizard->addDialog(new InstallOptionalDialog(this), OptionalComponents);
    wizard->addDialog(new InstallConfigurationDialog(this), Configuration);
    wizard->addDialog(new InstallCustomSetupDialog(this), CustomSetup);
    wizard->addDialog(text(QStringLiteral("Start Installation"),
                           QStringLiteral("To start installation of $(Product), click Install."), 0,
                           QStringLiteral("&Install")),
                      StartInstallation);
    wizard->addDialog(text(QStringLiteral("Start Removal"), QStringLiteral("To start removal of $(Product), click Remove."),
                           S::DisableBack, QStringLiteral("&Remove")),
                      StartRemoval);
    wizard->addDialog(new InstallProgressDialog(this, QStringLiteral("Installing"), QString()), Progress);
    wizard->addDialog(text(QStringLiteral("Installation Complete"), QString(), S::DisableBack | S::DisableCancel,
                           QStringLiteral("&Finish")),
                      Completed);
    wizard->addDialog(text(QStringLiteral("Installation Failed"), QString(), S::DisableBack | S::DisableCancel,
                           QStringLiteral("&Finish")),
                      Failed);
    wizard->addDialog(new InstallHelpDialog(this), Help);
    if (!licence.isEmpty())
        wizard->addDialog(new InstallLicenseAgreementDialog(this, licence), Licence);
}

InstallWizardApplication::~InstallWizardApplication()
{
    setInstallHost(nullptr);
    setWizard(nullptr);
    delete m_wizard;
}

InstallWizardDialog *InstallWizardApplication::page(int id) const
{
    return m_wizard->dialog(id);
}

int InstallWizardApplication::nextDialogId(int id, Mode) const
{
    return id;
}

void InstallWizardApplication::reportError(const QString &text)
{
    askMessage(QStringLiteral("Installation Error"), text + QStringLiteral(".<p>Click OK to terminate installation"),
               InstallButton::Ok, InstallButton::Ok);
}

int InstallWizardApplication::run()
{
    m_wizard->setFocus();
    m_busy = true;
    try {
        start();
    } catch (const InstallException &e) {
        setResult(failed);
        m_busy = false;
        reportError(e.message());
        return 1;
    } catch (const InstallShutdownException &) {
        m_busy = false;
        return 1;
    } catch (const InstallUserCancelException &) {
        m_busy = false;
        return 1;
    }
    m_busy = false;
    if (!m_ended && !shutdownRequested()) {
        m_loopRunning = true;
        QApplication::exec();
        m_loopRunning = false;
    }
    return result() == failed || !completed() ? 1 : 0;
}

void InstallWizardApplication::start()
{
    if (isInstallMode(mode())) {
        showPage(Welcome);
        return;
    }
    locateInstallation();
    setMode(remove);
    showPage(StartRemoval);
}

int InstallWizardApplication::pageState() const
{
    const int id = m_wizard->dialogId(m_wizard->currentDialog());
    if (id == Progress)
        return working;
    if (id == Completed || id == Failed)
        return finishedPage;
    return ordinaryPage;
}

void InstallWizardApplication::endLoop()
{
    m_ended = true;
    if (m_loopRunning)
        QCoreApplication::exit(0);
}

void InstallWizardApplication::quit()
{
    InstallApplication::quit();
    // Inside a step the walk stops at its next check and unwinds; the loop ends after it.
    if (!m_busy)
        endLoop();
}

void InstallWizardApplication::showPage(int id)
{
    if (InstallWizardDialog *shown = page(id))
        m_wizard->showDialog(shown);
}

void InstallWizardApplication::onAboutToShow(InstallWizardDialog *shown)
{
    m_history.append(shown);
}

void InstallWizardApplication::onBackClicked(InstallWizardDialog *)
{
    if (m_busy || m_history.size() < 2)
        return;
    m_history.removeLast();
    InstallWizardDialog *previous = m_history.takeLast();
    try {
        m_wizard->showDialog(previous);
    } catch (const InstallException &) {
        // A page of the history is never null.
    }
}

void InstallWizardApplication::onHelpClicked(InstallWizardDialog *)
{
    if (m_busy)
        return;
    showPage(Help);
}

void InstallWizardApplication::onCancelClicked()
{
    onCancelClicked(m_wizard->currentDialog());
}

void InstallWizardApplication::onCancelClicked(InstallWizardDialog *)
{
    QString title;
    QString sentence;
    switch (mode()) {
    case modify:
        title = QStringLiteral("The installation modify is not complete");
        sentence = QStringLiteral("Setup has not modified $(Product).");
        break;
    case repair:
        title = QStringLiteral("The installation repair is not complete");
        sentence = QStringLiteral("Setup has not repaired $(Product).");
        break;
    case remove:
        title = QStringLiteral("The installation removal is not complete");
        sentence = QStringLiteral("Setup has not removed $(Product).");
        break;
    default:
        title = QStringLiteral("The installation is not complete");
        sentence = QStringLiteral("Setup has not installed $(Product).");
        break;
    }
    const int state = pageState();
    if (state == finishedPage) {
        quit();
        return;
    }
    const QString question =
        state == working ? sentence
                               + QStringLiteral("<p>If you terminate the installation now, $(Product) may not work "
                                                "properly.<p>Are you sure you want to terminate the installation?<p>"
                                                "Click Yes to terminate installation or No to continue.")
                         : sentence
                               + QStringLiteral("<p>Are you sure you want to terminate the installation?<p>Click Yes "
                                                "to terminate or No to continue.");
    if (askMessage(title, question, InstallButton::Yes | InstallButton::No, InstallButton::Yes) == InstallButton::Yes)
        quit();
}

void InstallWizardApplication::onNextClicked(InstallWizardDialog *shown)
{
    if (m_busy || !shown)
        return;
    const int id = nextDialogId(m_wizard->dialogId(shown), mode());
    bool running = false;
    m_busy = true;
    bool shutdown = false;
    try {
        try {
            next(id, running);
        } catch (const InstallException &e) {
            showFailed(e.message());
        } catch (const InstallUserCancelException &) {
            showFailed(cancelledText());
        }
    } catch (const InstallShutdownException &) {
        shutdown = true;
    } catch (const InstallException &) {
        // The failure page itself is missing: nothing more to show.
    }
    if (running) {
        try {
            saveState();
        } catch (...) {
            // The record is written as far as it can be; the run's own ending is what the user sees.
        }
    }
    m_busy = false;
    if (shutdown || shutdownRequested())
        endLoop();
}

void InstallWizardApplication::next(int id, bool &running)
{
    const auto rows = [this](int page) {
        auto *list = qobject_cast<InstallCheckBoxDialog *>(this->page(page));
        return list ? list->count() : 0;
    };
    PageFacts facts;
    auto *licence = qobject_cast<InstallLicenseAgreementDialog *>(page(Licence));
    facts.licencePage = licence != nullptr;
    facts.licenceAccepted = licence && licence->accepted();
    facts.optionalRows = rows(OptionalComponents);
    facts.associationRows = rows(AssociateFiles);
    facts.environmentRows = rows(EnvironmentVariables);
    facts.optionalParts = configurationList()->hasOptionalParts();
    const NextStep step = nextStep(id, mode(), facts);
    switch (step.action) {
    case NextStep::show:
        showPage(step.page);
        break;
    case NextStep::install:
        running = true;
        runInstall();
        break;
    case NextStep::uninstall:
        runUninstall();
        break;
    case NextStep::finish:
        setResult(step.result);
        quit();
        break;
    case NextStep::nothing:
        break;
    }
}

void InstallWizardApplication::showProgress(int kind)
{
    auto *progress = qobject_cast<InstallProgressDialog *>(page(Progress));
    if (!progress)
        return;
    progress->setMode(kind);
    progress->show();
    m_wizard->showDialog(progress);
    QCoreApplication::processEvents();
}

void InstallWizardApplication::showCompleted(const QString &text)
{
    InstallStandardInstallerApplication::showCompleted(text);
    m_completed = true;
    auto *shown = qobject_cast<InstallTextDialog *>(page(Completed));
    if (!shown)
        return;
    shown->setTitle(mode() == remove ? QStringLiteral("Uninstall Complete") : QStringLiteral("Installation Complete"),
                    QString());
    shown->setText(expandMacros(text) + QStringLiteral("<p>Click Finish to terminate the installer."));
    m_wizard->showDialog(shown);
}

void InstallWizardApplication::showFailed(const QString &text)
{
    InstallStandardInstallerApplication::showFailed(text);
    auto *shown = qobject_cast<InstallTextDialog *>(page(Failed));
    if (!shown)
        return;
    shown->setTitle(mode() == remove ? QStringLiteral("Uninstall Failed") : QStringLiteral("Installation Failed"),
                    QString());
    shown->setText(expandMacros(text) + QStringLiteral("<p>Click Finish to terminate the installer."));
    m_wizard->showDialog(shown);
}

QString InstallWizardApplication::chooseInstallationFolder()
{
    return QFileDialog::getExistingDirectory(nullptr,
                                             expandMacros(QStringLiteral("Please locate $(Product) folder.")) +
                                                 QLatin1Char('\n'),
                                             expandMacros(QStringLiteral("$(DestDir)")));
}
