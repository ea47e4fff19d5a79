// setup: installs the product from the installation layout it runs from, and, started as the installed
// `uninstall` or with "-remove", "-modify" or "-repair", finds the installation again and removes it.
#include "install/InstallLists.h"
#include "install/InstallStandardApplication.h"
#include "install/engine/InstallMacros.h"
#include "install/engine/InstallSystem.h"

#include "foundation/FileUtil.h"
#include "foundation/ProductIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString program = executablePath();
    // The layout this installer runs from: the folder above its own bin/.
    const QString source = QDir::cleanPath(QFileInfo(program).absolutePath() + QStringLiteral("/.."));
    initInstallerMacros(QString::fromUtf8(companyName()), QStringLiteral("Ferrovane for ARM"),
                        QString::fromUtf8(productVersion()), QStringLiteral("$(SrcInstallerDir)"),
                        programFilesFolder() + QStringLiteral("/$(Company)/$(Product) $(Version)"),
                        QStringLiteral("$(Company)/$(Product) $(Version)"), QStringLiteral("$(DestDir)/bin"),
                        QStringLiteral("$(Company)/$(Product)"), program);
    setLiteralMacro(QStringLiteral("SrcDir"), source);

    KestrunInstallerConfigurationList list;
    int status;
    {
        InstallStandardInstallerApplication installer(application.arguments(), &list, QString());
        status = installer.runUnattended();
        // Leaving the scope hands a finished removal to the remover, which replaces this process.
    }
    return status;
}
