// Tests of the widgets run with the IDE's style installed, on the offscreen platform, with a fixed font.

#include "ui/widgets/VeskIconFactory.h"
#include "ui/widgets/VeskStyle.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
