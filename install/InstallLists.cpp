#include "install/InstallLists.h"

#include "install/InstallItems.h"
#include "install/engine/InstallFileItems.h"
#include "install/engine/InstallMacros.h"
#include "install/engine/InstallSystem.h"

#include "foundation/ProductIdentity.h"

#include <QDir>
#include <QFileInfo>

const char *const InstallStateFile = "$(InstallerDir)/IConf.xml";
const char *const InstalledUninstaller = "$(InstallerDir)/uninstall";

namespace {

// The installer's own files; the removal leaves them (flag 2), the remover deletes them after the run.
const InstallFileEntry installerFiles[] = {
    {"$(SrcDir)/bin/setup", "$(InstallerDir)/uninstall", 2},
    {"$(SrcDir)/bin/brandle", "$(InstallerDir)/brandle", 2},
    {nullptr, nullptr, 0},
};

struct ArchiveRow
{
    const char *name;
    const char *description;
    const char *folder;
    const char *filter;
};

// The components in install order; the remover stays out of the binaries (the installer's own file).
const ArchiveRow leadingArchives[] = {
    {"Binary Files", "Executable files required to run $(Product)", "bin", "^(?!brandle$)"},
    {"Include Files", "$(Product) include files", "include", ""},
    {"Library Files", "$(Product) library files", "lib", ""},
    {"Help Files", "$(Product) help files", "html", ""},
    {"Target Definition Files", "$(Product) target definition files", "targets", ""},
    {"Package Files", "$(Product) package files", "packages", ""},
    {"Sample Files", "$(Product) sample project and source files", "samples", ""},
    {"Tutorial Files", "$(Product) tutorial files", "tutorial", ""},
    {"Ferrovane Tasking Library Files", "$(Product) Ferrovane Tasking Library include and library files", "zml", ""},
};

struct AssociationRow
{
    const char *name;
    const char *description;
    const char *extension;
    const char *associationName;
    const char *typeText;
};

const AssociationRow associations[] = {
    {".vzp File Association", "Associate files with extension .vzp with $(Product)", ".vzp", "Ferrovane Project File",
     "$(Product) Project File"},
    {".vzq File Association", "Associate files with extension .vzq with $(Product)", ".vzq", "Ferrovane Package File",
     "$(Product) Package File"},
};

void addArchive(InstallConfigurationItem *parent, const char *name, const char *description, const char *folder,
                const char *filter)
{
    const QString path = QString::fromUtf8(folder);
    new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/") + path, QString::fromUtf8(filter),
                                        QStringLiteral("$(DestDir)/") + path, parent, QString::fromUtf8(name),
                                        QString::fromUtf8(description), 0, true, AllPlatforms, 3);
}

} // namespace

InstallStandardInstallerConfigurationList::InstallStandardInstallerConfigurationList()
{
    new InstallFilesConfigurationItem(installerFiles, this, QStringLiteral("Installer"), QString(), 0, false,
                                      AllPlatforms);
    auto *remover = new InstallFileRemovalConfigurationItem(this, QStringLiteral("System File Remover"), QString(), 0,
                                                            false);
    remover->addPath(QString::fromUtf8(InstallStateFile));
    m_installerSettings = new InstallSettingKeyConfigurationItem(QStringLiteral("$(ProductRegKey)/Installer/$(Version)"),
                                                                 this, QStringLiteral("Installer Settings"), QString(),
                                                                 0, false);
    m_installerSettings->addKey(QStringLiteral("DestDir"));
    m_installerSettings->addKey(QStringLiteral("SrcDir"));
    m_installerSettings->addKey(QStringLiteral("ProgramFolderDir"));
    m_uninstallSettings = new InstallSettingKeyConfigurationItem(
        QStringLiteral("Microsoft/Windows/CurrentVersion/Uninstall/$(Company) $(Product) $(Version)"), this,
        QStringLiteral("Uninstall Settings"), QString(), 0, false);
    m_uninstallSettings->addKey(QStringLiteral("DisplayName"));
    m_uninstallSettings->addKey(QStringLiteral("UninstallString"));
    new InstallShortcutConfigurationItem(1, 2, QStringLiteral("$(ProgramFolderDir)/Uninstall $(Product)"),
                                         QString::fromUtf8(InstalledUninstaller), QStringLiteral("$(InstallerDir)"),
                                         QStringLiteral("-remove"), this, QStringLiteral("Uninstall shortcut"),
                                         QString(), 0, false);
}

KestrunInstallerConfigurationList::KestrunInstallerConfigurationList()
{
    auto *product = new InstallConfigurationItem(this, QStringLiteral("$(Product) $(Version)"),
                                                 QStringLiteral("$(Product) $(Version) Installation"), 0, true,
                                                 AllPlatforms);
    for (const ArchiveRow &row : leadingArchives)
        addArchive(product, row.name, row.description, row.folder, row.filter);
    new InstallShortcutConfigurationItem(1, 2, QStringLiteral("$(ProgramFolderDir)/$(Product) $(Version)"),
                                         QStringLiteral("$(DestDir)/bin/kestrun"), QStringLiteral("$(DestDir)/bin"),
                                         QString(), product, QStringLiteral("Kestrun Shortcut"),
                                         QStringLiteral("Install shortcut for Kestrun"), 0, false);
    for (const AssociationRow &row : associations) {
        auto *association = new InstallFileAssociationConfigurationItem(
            1, QString::fromUtf8(row.extension), QString::fromUtf8(row.typeText),
            QString::fromUtf8(row.associationName), product, QString::fromUtf8(row.name),
            QString::fromUtf8(row.description), 0, true, AllPlatforms);
        association->addVerb(QStringLiteral("&Open with $(Product) $(Version)"),
                             QStringLiteral("\"$(DestDir)/bin/kestrun\" \"%1\""));
    }
    auto *contents = new InstallFileRemovalConfigurationItem(product, QStringLiteral("File Remover"), QString(), 0,
                                                             false);
    contents->addPath(QStringLiteral("$(DestDir)/html/contents.bin"));
    addArchive(product, "Source Files", "$(Product) source files", "source", "");
    auto *driver = new InstallNTDriverConfigurationItem(
        QStringLiteral("$(DestDir)/bin/wendrikd"), QStringLiteral("Wendrik 1.16"),
        QStringLiteral("Wiggler ARM Debug Interface 1.16"), 2, 1, product,
        QStringLiteral("Wiggler Device Driver for ARM"), QStringLiteral("Install the Wiggler device driver for ARM."), 0,
        true, NTPlatforms);
    driver->setServiceFiles(QStringLiteral("$(DestDir)/lib/wendrik/wendrik.service"),
                            QStringLiteral("$(DestDir)/lib/wendrik/60-wendrik.rules"));
    addArchive(product, "ARM GCC", "Install GCC tools for ARM.", "gcc", "");
}

namespace {

// The installer's own product name: the product as it is installed and registered.
const char *const InstalledProduct = "Ferrovane for ARM";

} // namespace

void initProductInstallerMacros(const QString &program)
{
    const QString source = QDir::cleanPath(QFileInfo(program).absolutePath() + QStringLiteral("/.."));
    initInstallerMacros(QString::fromUtf8(companyName()), QString::fromUtf8(InstalledProduct),
                        QString::fromUtf8(productVersion()), QStringLiteral("$(SrcInstallerDir)"),
                        programFilesFolder() + QStringLiteral("/$(Company)/$(Product) $(Version)"),
                        QStringLiteral("$(Company)/$(Product) $(Version)"), QStringLiteral("$(DestDir)/bin"),
                        QStringLiteral("$(Company)/$(Product)"), program);
    setLiteralMacro(QStringLiteral("SrcDir"), source);
}

QString productInstallerIdentity()
{
    return QString::fromUtf8(companyName()) + QLatin1Char(' ') + QString::fromUtf8(productName()) + QLatin1Char(' ')
           + QString::fromUtf8(productVersion()) + QStringLiteral(" Setup");
}
