// Shows the splash on the display it is given, changes its text and icons, and, before any event
// loop runs (as at start-up), reads back what the screen shows where the splash is. Prints how many of its pixels the screen
// shows as the splash paints them; writes the screen's picture to the file named by its argument.

#include "ide/app/Splash.h"
#include "ui/base/EmbeddedIcons.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Splash splash(nullptr, *iconSplashPicture(), 0, QStringLiteral("Creating Build Log..."), true);
    splash.message(QStringLiteral("Creating Vesk Window..."));
    // Each change paints only its part: a long text under a short one, and a row that fills and
    // then shifts left, leave what a whole paint draws.
    splash.message(QStringLiteral("Creating Debug I/O Window... and a text that reaches under the row of icons"));
    for (int i = 0; i < Splash::MaxIcons + 3; ++i) {
        QPixmap icon(16, 16);
        icon.fill(QColor::fromHsv((i * 37) % 360, 255, 255));
        splash.addPixmap(icon);
        if (i % 5 == 0)
            splash.message(QStringLiteral("Step %1...").arg(i));
    }
    splash.message(QStringLiteral("Starting Up..."));
    const QRect area = splash.geometry();
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (argc > 1)
        shown.save(QString::fromLocal8Bit(argv[1]));
    long same = 0;
    const long all = long(drawn.width()) * drawn.height();
    if (shown.size() == drawn.size())
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                same += shown.pixel(x, y) == drawn.pixel(x, y);
    std::printf("%ld of %ld\n", same, all);
    return 0;
}
