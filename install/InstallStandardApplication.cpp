#include "install/InstallStandardApplication.h"

#include "install/InstallItems.h"
#include "install/InstallLists.h"
#include "install/InstallRemover.h"
#include "install/SetupWizardEntry.h"
#include "install/engine/InstallFileItems.h"
#include "install/engine/InstallMacros.h"
#include "install/engine/InstallSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QRegularExpression>

#include <cstdio>
#include <functional>

namespace {

QString plainText(const QString &html)
{
    QString text = html;
    text.replace(QRegularExpression(QStringLiteral("<p>|<br>|</p>")), QStringLiteral("\n"));
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.trimmed();
}

void printLine(const QString &text)
{
    std::fprintf(stderr, "setup: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// A walk, then the file-type database once for all associations, also when the walk was ended early.
// The update starts as soon as the walk has left the associations and runs beside the rest of it;
// settle runs after the walk, before the last update.
bool walkAndUpdate(InstallConfigurationList *list, const std::function<bool()> &walk,
                   const std::function<void()> &settle = {})
{
    const QMetaObject::Connection started =
        QObject::connect(list, &InstallConfigurationList::starting, [](InstallConfigurationItem *item) {
            if (!qobject_cast<InstallFileAssociationConfigurationItem *>(item))
                startFileTypeUpdates();
        });
    const auto disconnect = qScopeGuard([&] { QObject::disconnect(started); });
    bool result;
    try {
        result = walk();
    } catch (...) {
        try {
            if (settle)
                settle();
            updateFileTypes();
        } catch (const InstallException &) {
            // The walk's own ending is what is reported.
        }
        throw;
    }
    if (settle)
        settle();
    updateFileTypes();
    return result;
}

} // namespace

int ConsoleInstallHost::askMessage(const QString &title, const QString &text, int buttons, int defaultButton)
{
    printLine(title + QStringLiteral(": ") + plainText(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return InstallHost::askMessage(title, text, buttons, defaultButton);
}

InstallApplication::Mode InstallStandardInstallerApplication::modeFromArguments(const QStringList &arguments)
{
    Mode mode = typical;
    if (!arguments.isEmpty() && QFileInfo(arguments.first()).fileName().contains(QLatin1String("uninstall"),
                                                                                  Qt::CaseInsensitive))
        mode = remove;
    if (arguments.size() > 1) {
        const QString &option = arguments.at(1);
        if (option == QLatin1String("-modify"))
            mode = modify;
        else if (option == QLatin1String("-remove"))
            mode = remove;
        else if (option == QLatin1String("-repair"))
            mode = repair;
    }
    return mode;
}

InstallStandardInstallerApplication::InstallStandardInstallerApplication(
    const QStringList &arguments, InstallStandardInstallerConfigurationList *list, const QString &licence)
    : m_list(list)
    , m_licence(licence)
{
    setConfigurationList(list);
    connect(this, &InstallApplication::modeChanged, list, &InstallConfigurationItem::checkWillInstall);
    setMode(modeFromArguments(arguments));
    // The installed copy, whatever name started the removal; then the remover itself.
    m_removerPaths << QString::fromUtf8(InstalledUninstaller) << QStringLiteral("$(InstallerDir)/brandle");
}

InstallStandardInstallerApplication::~InstallStandardInstallerApplication()
{
    if (m_result != removed)
        return;
    // The folders the installation made above its own are not kept: the remover takes them away
    // with the installation's last files once they are empty.
    QStringList kept;
    const QStringList made = m_list->madeFolders();
    for (const QString &folder : keptFolders()) {
        if (!made.contains(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())))
            kept.append(folder);
    }
    startRemover(m_removerPaths, m_handedOverFiles, kept);
}

void InstallStandardInstallerApplication::locateInstallation()
{
    InstallSettingKeyConfigurationItem *settings = m_list->installerSettings();
    QString folder = settings->readValue(QStringLiteral("DestDir"), QString());
    if (folder.isEmpty())
        folder = chooseInstallationFolder();
    if (folder.isEmpty())
        throw InstallException(expandMacros(QStringLiteral("$(Product) folder not located")));
    // Values read back are the user's texts: any "$(" in them stays as it is.
    setLiteralMacro(QStringLiteral("DestDir"), folder);
    setLiteralMacro(QStringLiteral("SrcDir"), settings->readValue(QStringLiteral("SrcDir"), QString()));
    setLiteralMacro(QStringLiteral("ProgramFolderDir"), settings->readValue(QStringLiteral("ProgramFolderDir"), QString()));
    if (QFileInfo::exists(expandMacros(QString::fromUtf8(InstallStateFile))))
        m_list->loadState(QString::fromUtf8(InstallStateFile));
    showProgress(checking);
    if (!m_list->checkInstalled())
        throw InstallException(QStringLiteral("Cannot check installation configuration"));
}

bool InstallStandardInstallerApplication::runInstall()
{
    showProgress(installing);
    // An installation over an earlier one keeps its record of the folders that one made.
    m_list->setMadeFolders(InstallConfigurationList::madeFoldersInState(QString::fromUtf8(InstallStateFile)));
    // Both keys in one save of the store.
    InstallSettingKeyConfigurationItem *settings = m_list->installerSettings();
    InstallSettingKeyConfigurationItem *uninstall = m_list->uninstallSettings();
    InstallSettingKeyConfigurationItem::writeValues(
        {{settings, QStringLiteral("DestDir"), QStringLiteral("$(DestDir)")},
         {settings, QStringLiteral("SrcDir"), QStringLiteral("$(SrcDir)")},
         {settings, QStringLiteral("ProgramFolderDir"), QStringLiteral("$(ProgramFolderDir)")},
         {uninstall, QStringLiteral("DisplayName"), QStringLiteral("$(Company) $(Product) $(Version)")},
         {uninstall, QStringLiteral("UninstallString"),
          QLatin1Char('"') + QString::fromUtf8(InstalledUninstaller) + QStringLiteral("\" -remove")}});
    // The file types the walk will install go into the desktop's database beside the copy: their packages
    // are written now and the update started; what the walk then does not install is taken back.
    QList<InstallConfigurationItem *> associations;
    m_list->collectItems("InstallFileAssociationConfigurationItem", associations);
    QList<InstallFileAssociationConfigurationItem *> ahead;
    for (InstallConfigurationItem *item : std::as_const(associations)) {
        auto *association = static_cast<InstallFileAssociationConfigurationItem *>(item);
        if (association->willInstall() && association->installed() != fullyInstalled && association->writeTypeAhead())
            ahead.append(association);
    }
    startFileTypeUpdates();
    const auto takeBack = [&ahead] {
        for (InstallFileAssociationConfigurationItem *association : std::as_const(ahead))
            association->takeBackTypeWrittenAhead();
    };
    if (walkAndUpdate(m_list, [this] { return m_list->install(); }, takeBack)) {
        showCompleted(QStringLiteral("$(Product) $(Version) has now been installed."));
        return true;
    }
    showFailed(QStringLiteral("$(Product) $(Version) has not been installed."));
    return false;
}

bool InstallStandardInstallerApplication::runUninstall()
{
    showProgress(removing);
    // What this process runs on (its libraries, and its wizard, whether it shows it or not) stays
    // until it has ended, so that a removal cut short leaves an uninstall that starts: the remover
    // deletes them.
    QStringList own = mappedFilesUnder(expandMacros(QStringLiteral("$(DestDir)")));
    const QString wizard =
        QFileInfo(expandMacros(QStringLiteral("$(InstallerDir)/" SETUP_WIZARD_LIBRARY))).canonicalFilePath();
    if (!wizard.isEmpty() && !own.contains(wizard))
        own.append(wizard);
    setFilesForRemover(own);
    if (walkAndUpdate(m_list, [this] { return m_list->uninstall(); })) {
        m_handedOverFiles = own;
        removeMadeFolders(m_list->madeFolders());
        showCompleted(QStringLiteral("$(Product) $(Version) had now been uninstalled."));
        return true;
    }
    showFailed(QStringLiteral("$(Product) $(Version) has not been uninstalled."));
    return false;
}

InstallStandardInstallerApplication::NextStep
InstallStandardInstallerApplication::nextStep(int page, Mode mode, const PageFacts &facts)
{
    const auto show = [](int id) { return NextStep{NextStep::show, id, 0}; };
    const auto finish = [](int result) { return NextStep{NextStep::finish, 0, result}; };
    if (mode == remove) {
        switch (page) {
        case StartRemoval: return NextStep{NextStep::uninstall, 0, 0};
        case Completed: return finish(removed);
        case Failed: return finish(failed);
        default: return {};
        }
    }
    if (!isInstallMode(mode))
        return {};
    // Each page goes to the next one that has something to show; the fall-throughs skip the others.
    switch (page) {
    case Welcome:
        if (facts.licencePage)
            return show(Licence);
        [[fallthrough]];
    case Licence:
        if (facts.licencePage && !facts.licenceAccepted)
            throw InstallException(QStringLiteral("License agreement not accepted"));
        return show(facts.optionalRows > 0 ? OptionalComponents : Destination);
    case OptionalComponents:
        return show(Destination);
    case Destination:
        return show(ProgramFolder);
    case ProgramFolder:
        if (facts.optionalParts)
            return show(Configuration);
        [[fallthrough]];
    case Configuration:
        if (mode == custom)
            return show(CustomSetup);
        [[fallthrough]];
    case CustomSetup:
        if (facts.associationRows > 0)
            return show(AssociateFiles);
        [[fallthrough]];
    case AssociateFiles:
        if (facts.environmentRows > 0)
            return show(EnvironmentVariables);
        [[fallthrough]];
    case EnvironmentVariables:
        return show(StartInstallation);
    case StartInstallation:
        return NextStep{NextStep::install, 0, 0};
    case Completed:
        return finish(done);
    case Failed:
        return finish(failed);
    default:
        return {};
    }
}

void InstallStandardInstallerApplication::saveState()
{
    QStringList made = m_list->madeFolders();
    for (const QString &folder : foldersMadeByThisRun()) {
        if (!made.contains(folder))
            made.append(folder);
    }
    m_list->setMadeFolders(made);
    m_list->saveState(QString::fromUtf8(InstallStateFile));
}

QString InstallStandardInstallerApplication::cancelledText() const
{
    return mode() == remove ? QStringLiteral("Uninstall has been cancelled by user.")
                            : QStringLiteral("Installation has been cancelled by user.");
}

void InstallStandardInstallerApplication::showProgress(int) {}

void InstallStandardInstallerApplication::showCompleted(const QString &text)
{
    printLine(plainText(expandMacros(text)));
}

void InstallStandardInstallerApplication::showFailed(const QString &text)
{
    printLine(plainText(expandMacros(text)));
}

QString InstallStandardInstallerApplication::chooseInstallationFolder()
{
    return QString();
}

int InstallStandardInstallerApplication::runUnattended()
{
    ConsoleInstallHost host;
    setInstallHost(&host);
    bool ok = false;
    bool running = false;
    try {
        if (!isInstallMode(mode())) {
            locateInstallation();
            setMode(remove);
        }
        try {
            if (mode() == remove) {
                ok = runUninstall();
                m_result = ok ? removed : failed;
            } else {
                running = true;
                ok = runInstall();
                m_result = ok ? done : failed;
            }
        } catch (const InstallException &e) {
            showFailed(e.message());
            m_result = failed;
        } catch (const InstallUserCancelException &) {
            showFailed(cancelledText());
            m_result = failed;
        }
    } catch (const InstallException &e) {
        printLine(QStringLiteral("Installation Error: ") + e.message());
        m_result = failed;
    } catch (const InstallShutdownException &) {
        // Closed during the run: the result stays, so no remover starts.
    }
    if (running)
        saveState();
    setInstallHost(nullptr);
    return ok ? 0 : 1;
}
