// setup: installs the product from the installation layout it runs from, and, started as the installed
// `uninstall` or with "-remove", "-modify" or "-repair", finds the installation again and removes it.
// With a display it runs its wizard; without one it goes straight through with the default answers.
#include "install/InstallLists.h"
#include "install/InstallStandardApplication.h"
#include "install/InstallWizardApplication.h"
#include "install/engine/InstallMacros.h"
#include "install/engine/InstallSystem.h"
#include "install/wizard/InstallWizard.h"

#include "foundation/FileUtil.h"
#include "foundation/ProductIdentity.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>

#include <memory>

namespace {

// The installer's own product name: the product as it is installed and registered.
const char *const InstalledProduct = "Ferrovane for ARM";

bool displayReachable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void discardMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtWarningMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "setup: %s\n", qPrintable(message));
}

QString licenceText()
{
    QFile file(QStringLiteral(":/install/licence.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    const bool wizard = displayReachable();
    std::unique_ptr<QCoreApplication> application(wizard ? new QApplication(argc, argv)
                                                         : new QCoreApplication(argc, argv));
    InstallSingleInstance single(QString::fromUtf8(companyName()) + QLatin1Char(' ') + QString::fromUtf8(productName())
                                 + QLatin1Char(' ') + QString::fromUtf8(productVersion()) + QStringLiteral(" Setup"));
    if (single.handOver())
        return 0;

    const QString program = executablePath();
    // The layout this installer runs from: the folder above its own bin/.
    const QString source = QDir::cleanPath(QFileInfo(program).absolutePath() + QStringLiteral("/.."));
    initInstallerMacros(QString::fromUtf8(companyName()), QString::fromUtf8(InstalledProduct),
                        QString::fromUtf8(productVersion()), QStringLiteral("$(SrcInstallerDir)"),
                        programFilesFolder() + QStringLiteral("/$(Company)/$(Product) $(Version)"),
                        QStringLiteral("$(Company)/$(Product) $(Version)"), QStringLiteral("$(DestDir)/bin"),
                        QStringLiteral("$(Company)/$(Product)"), program);
    setLiteralMacro(QStringLiteral("SrcDir"), source);

    KestrunInstallerConfigurationList list;
    int status;
    if (!wizard) {
        single.listen([] {});
        InstallStandardInstallerApplication installer(application->arguments(), &list, QString());
        status = installer.runUnattended();
        // Leaving the scope hands a finished removal to the remover, which replaces this process.
    } else {
        qInstallMessageHandler(discardMessages);
        QFont font = QApplication::font();
        font.setPointSize(9);
        QApplication::setFont(font);
        auto *window = new ClassicInstallWizard(nullptr, QPixmap());
        single.listen([window] {
            window->raise();
            window->activateWindow();
        });
        InstallWizardApplication installer(application->arguments(), window, &list, licenceText());
        status = installer.run();
    }
    return status;
}
