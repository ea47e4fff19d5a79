// Tests of the IDE's start-up pieces: offscreen, with the IDE's application object, the settings and
// the instances' socket in temporary folders. Started with KESTRUN_TEST_SEND set, the program is a
// second instance instead: it hands that text to the running one and ends with 0 when it was taken,
// 2 when it was refused and 3 when no instance answered.

#include "foundation/FileUtil.h"
#include "ide/app/VeskApplication.h"

#include <QFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    initInstallDirs(argv[0], 1);
    if (qEnvironmentVariableIsSet("KESTRUN_TEST_SEND")) {
        VeskApplication app(argc, argv);
        if (!app.isRunning())
            return 3;
        const QString message = SingleApplication::messageForArgument(qEnvironmentVariable("KESTRUN_TEST_SEND"));
        switch (app.handOver(message, 5000)) {
        case SingleApplication::Taken:
            return 0;
        case SingleApplication::Refused:
            return 2;
        case SingleApplication::NoAnswer:
            return 3;
        }
    }
    QTemporaryDir config;
    QTemporaryDir runtime;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // Plug-in folders named by the environment must not be searched.
    qputenv("QT_PLUGIN_PATH", "/nonexistent/kestrun-foreign-plugins");
    VeskApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
