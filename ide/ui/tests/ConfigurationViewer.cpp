// Shows a stand-in main window filled from a configuration file until it is closed, so that the
// desktop's accessibility tree of its menus and tool bars can be read.
// Usage: ideui_configuration_viewer <vesk.xml>

#include "UiTestSupport.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "ideui_configuration_viewer: no configuration file\n");
        return 1;
    }
    GUIBuilder builder;
    if (!builder.load(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "ideui_configuration_viewer: %s\n", cantFindConfigurationMessage);
        return 1;
    }
    setGUIBuilder(&builder);
    StandInMainWindow main;
    makeStandInActions(&main);
    StandInObjects objects(&main);
    fillMainWindow(builder, main);
    objects.fillDropdowns(builder, &main);
    main.show();
    QTimer::singleShot(120000, &app, &QApplication::quit);
    const int result = app.exec();
    setGUIBuilder(nullptr);
    GUIBuilder::clearRegistry();
    return result;
}
