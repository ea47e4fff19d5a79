#include "foundation/ProductIdentity.h"
#include "ui/dialogs/AboutDialog.h"

#include "DialogTestSupport.h"

#include <QPushButton>

TEST(AboutDialogTest, ReleaseLineNamesReleaseAndBuild)
{
    const QString line = AboutLabel::releaseLine();
    const QString start = QStringLiteral("Release ") + productVersion() + " Build " +
                          QString::number(productBuildNumber()) + " (";
    EXPECT_TRUE(line.startsWith(start)) << line.toStdString();
    EXPECT_TRUE(QRegularExpression("\\(\\w{3} \\d{1,2} \\d{4} \\d\\d:\\d\\d:\\d\\d\\)$").match(line).hasMatch())
        << line.toStdString();
}

TEST(AboutDialogTest, NameCaptionAndDefaultButton)
{
    AboutDialog unnamed;
    EXPECT_EQ(unnamed.objectName(), "about-dialog");
    EXPECT_EQ(unnamed.windowTitle(), QStringLiteral("About ") + productName());
    AboutDialog named(nullptr, "mine");
    EXPECT_EQ(named.objectName(), "mine");

    auto *ok = unnamed.findChild<QPushButton *>("window-ok-button");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    whenModal<AboutDialog>([](AboutDialog *d) { QTest::keyClick(d, Qt::Key_Return); });
    EXPECT_EQ(unnamed.exec(), QDialog::Accepted);
}

TEST(AboutDialogTest, ReleaseLineIsPrintedInWhiteOverThePicture)
{
    AboutDialog dialog;
    dialog.show();
    QApplication::processEvents();
    AboutLabel *label = dialog.aboutLabel();
    const QImage image = grabImage(label);
    const QFontMetrics fm(label->font());
    // Near-white text pixels on the release line's row, near the left edge, over the darker picture.
    const int baseline = label->height() - 2 * fm.lineSpacing() + fm.ascent() - 5;
    int white = 0;
    for (int y = baseline - fm.ascent(); y <= baseline; ++y)
        for (int x = 5; x < 120 && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 220)
                ++white;
    EXPECT_GT(white, 5);
    saveScreen(&dialog, "about-dialog");
}
