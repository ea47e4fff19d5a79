// setup: installs the product from the installation layout it runs from, and, started as the installed
// `uninstall` or with "-remove", "-modify" or "-repair", finds the installation again and removes it.
// With a display it runs its wizard, a library beside it loaded only then; without one it goes straight
// through with the default answers and never loads the widgets.
#include "install/InstallLists.h"
#include "install/InstallSingleInstance.h"
#include "install/InstallStandardApplication.h"
#include "install/SetupWizardEntry.h"

#include "foundation/FileUtil.h"
#include "tools/common/HelpWords.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <cstdio>

namespace {

bool displayReachable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    const QString program = executablePath();
    if (argc == 2 && isHelpWord(argv[1])) {
        std::fprintf(stderr, "Usage: setup [-modify | -remove | -repair]\n"
                             "  (none)    install the product from the layout setup runs from\n"
                             "  -modify   check the installation, then remove it\n"
                             "  -repair   check the installation, then remove it\n"
                             "  -remove   remove the installation (as the installed uninstall does)\n");
        return 0;
    }
    if (displayReachable()) {
        QLibrary wizard(QFileInfo(program).absolutePath() + QStringLiteral("/" SETUP_WIZARD_LIBRARY));
        auto run = reinterpret_cast<SetupWizardMain>(wizard.resolve(SETUP_WIZARD_ENTRY));
        if (!run) {
            std::fprintf(stderr, "setup: cannot load the installer's wizard: %s\n", qPrintable(wizard.errorString()));
            return 1;
        }
        return run(argc, argv);
    }

    QCoreApplication application(argc, argv);
    // Without the wizard nobody would see an ignored typo: refuse what is not a mode option.
    const QStringList arguments = application.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        static const QStringList modes = {QStringLiteral("-modify"), QStringLiteral("-remove"),
                                          QStringLiteral("-repair")};
        if (i > 1 || !modes.contains(arguments.at(i))) {
            std::fprintf(stderr, "setup: unknown option '%s' (use -modify, -remove or -repair)\n",
                         qPrintable(arguments.at(i)));
            return 1;
        }
    }
    InstallSingleInstance single(productInstallerIdentity());
    if (single.handOver())
        return 0;
    initProductInstallerMacros(program);
    KestrunInstallerConfigurationList list;
    single.listen([] {});
    // Leaving the scope hands a finished removal to the remover, which replaces this process.
    InstallStandardInstallerApplication installer(application.arguments(), &list, QString());
    const int status = installer.runUnattended();
    // The hand-off to the remover replaces this process: nothing of it may stay in the runtime folder.
    single.close();
    return status;
}
