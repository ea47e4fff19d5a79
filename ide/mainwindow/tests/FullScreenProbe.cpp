// The main window on a real X display for the desktop tests: made as start-up makes it, shown, its
// window id printed; then it follows commands read line by line from standard input ("full",
// "normal", "quit"), printing "done" after each.

#include "foundation/FileUtil.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"

#include <QApplication>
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
        window.resize(640, 480);
        window.show();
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
            app.processEvents();
            std::cout << "done" << std::endl;
        });
        status = app.exec();
    }
    setGUIBuilder(nullptr);
    GUIBuilder::clearRegistry();
    return status;
}
