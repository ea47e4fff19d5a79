// The scripting tests run as the IDE's widgets do (its style, icons and a fixed font) on the
// offscreen platform, with a settings folder of their own.
#include "ui/widgets/VeskIconFactory.h"
#include "ui/widgets/VeskStyle.h"

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    static VeskIconFactory factory;
    VeskIconFactory::installDefaultFactory(&factory);
    QApplication::setStyle(new VeskStyle);
    QApplication::setPalette(QApplication::style()->standardPalette());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
