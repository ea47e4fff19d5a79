// The main window on a real X display for the desktop tests: made as start-up makes it (menus from
// the configuration, actions connected, a tool window docked at the left and its layout restored),
// shown, its window id printed; then it follows commands read line by line from standard input
// ("full", "normal", "state", "quit"), printing "done" after each ("state" prints the workspace and
// whether the side bars are collapsed first).

#include "foundation/FileUtil.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "ide/ui/GUIBuilder.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"

#include "ui/settings/EnvironmentPropertyValue.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    initInstallDirs(KESTRUN_STAGE_DIR "/bin/kestrun", 1);
    QApplication app(argc, argv);
    ARMKestrunEnvironmentSettings settings;
    installEnvironmentSettings(settings);
    GUIBuilder builder;
    if (!builder.load(QStringLiteral(KESTRUN_STAGE_DIR "/bin/vesk.xml")))
        return 1;
    setGUIBuilder(&builder);
    int status = 0;
    {
        VeskWindow window;
        window.setWindowTitle(QStringLiteral("Full Screen Probe"));
        auto *tool = new QLabel(QStringLiteral("tool"));
        tool->setWindowTitle(QStringLiteral("Tool"));
        QPixmap icon(16, 16);
        icon.fill(Qt::darkGreen);
        tool->setWindowIcon(QIcon(icon));
        window.dockWindow(tool, 0, true, true, true);
        window.loadGUIConfiguration();
        window.createActions();
        settings.value(EnvironmentSetting::MainWindowState)->setValue(QStringLiteral("Normal"));
        window.restoreLayout();
        window.show();
        window.activateWindow();
        app.processEvents();
        std::cout << window.winId() << std::endl;

        QSocketNotifier input(0, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            std::string line;
            if (!std::getline(std::cin, line) || line == "quit") {
                input.setEnabled(false);
                app.quit();
                return;
            }
            if (line == "full")
                window.viewFullScreenToggled(true);
            else if (line == "normal")
                window.viewFullScreenToggled(false);
            else if (line == "state")
                std::cout << "workspace " << window.workspaceMode() << " collapsed " << window.d->isCollapsed() << std::endl;
            app.processEvents();
            std::cout << "done" << std::endl;
        });
        status = app.exec();
    }
    setGUIBuilder(nullptr);
    GUIBuilder::clearRegistry();
    return status;
}
