// The stand-in main window with the whole action table, shown on an X server for the desktop key
// tests: every action that fires appends its entry (object name, "name on" / "name off" for
// toggles) as a line to the file named by the first argument. It prints "focused" once its window
// has the keyboard focus.
#include "StandInWindow.h"

#include "foundation/FileUtil.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"

#include <QApplication>
#include <QFile>
#include <QWindow>

#include <iostream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 1;
    const QString output = QString::fromLocal8Bit(argv[1]);
    initInstallDirs(argv[0], 1);
    ARMKestrunEnvironmentSettings settings;
    environmentSettings = &settings;
    kestrunEnvironmentSettings = &settings;
    settings.defineProperties();

    StandInHost host;
    setWindowHost(&host);
    int result = 0;
    {
        StandInWindow window(&host);
        QFile file(output);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        window.onFire = [&file](const QString &entry) {
            file.write(entry.toUtf8() + '\n');
            file.flush();
        };
        // Says "focused" once the window is the focus window, for the test to start its keys.
        QObject::connect(&app, &QGuiApplication::focusWindowChanged, &window, [&window](QWindow *focus) {
            if (focus && focus == window.windowHandle())
                std::cout << "focused" << std::endl;
        });
        window.show();
        window.activateWindow();
        window.documentFocus->setFocus();
        result = app.exec();
    }
    setWindowHost(nullptr);
    environmentSettings = nullptr;
    kestrunEnvironmentSettings = nullptr;
    return result;
}
