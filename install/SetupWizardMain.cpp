// The installer with its wizard, run by setup when a display is there.
#include "install/InstallLists.h"
#include "install/InstallWizardApplication.h"
#include "install/SetupWizardEntry.h"
#include "install/wizard/InstallWizard.h"

#include "foundation/FileUtil.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <type_traits>

namespace {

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

extern "C" Q_DECL_EXPORT int kestrunSetupWizardMain(int argc, char **argv)
{
    static_assert(std::is_same_v<decltype(&kestrunSetupWizardMain), SetupWizardMain>);
    QApplication application(argc, argv);
    InstallSingleInstance single(productInstallerIdentity());
    if (single.handOver())
        return 0;
    initProductInstallerMacros(executablePath());
    KestrunInstallerConfigurationList list;
    qInstallMessageHandler(discardMessages);
    QApplication::setFont(installerFont());
    auto *window = new ClassicInstallWizard(nullptr, QPixmap());
    single.listen([window] {
        window->raise();
        window->activateWindow();
    });
    InstallWizardApplication installer(application.arguments(), window, &list, licenceText());
    const int status = installer.run();
    // As without the wizard: the socket goes before the remover replaces this process.
    single.close();
    return status;
}
