// The start-up window: size and place, the icon row, the time-out, and a picture of it.

#include "editors/codeedit/tests/XvfbServer.h"
#include "foundation/tests/QtPrinters.h"
#include "ide/app/Splash.h"
#include "ui/base/EmbeddedIcons.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>
#include "tools/testsupport/MissingTool.h"

#include <memory>

namespace {

QPixmap solidIcon(QRgb color)
{
    QPixmap icon(16, 16);
    icon.fill(QColor(color));
    return icon;
}

QRgb iconColor(int i) { return QColor::fromHsv((i * 37) % 360, 255, 255).rgb(); }

TEST(SplashTest, IsTheFramedPictureCentredOnTheScreen)
{
    Splash splash(nullptr, *iconSplashPicture(), 0, QString(), false);
    EXPECT_EQ(splash.objectName(), "splash");
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.hasTimer());
    EXPECT_EQ(splash.size(), QSize(592, 311));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::Tool));
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(splash.pos(), QPoint((area.left() + area.right()) / 2 - 592 / 2,
                                   (area.top() + area.bottom()) / 2 - 311 / 2));
}

TEST(SplashTest, KeepsTheSeventeenNewestIconsAlignedRight)
{
    Splash splash(nullptr, *iconSplashPicture(), 0, QStringLiteral("Creating Build Log..."), true);
    EXPECT_TRUE(splash.isVisible());
    for (int i = 0; i < 17; ++i)
        splash.addPixmap(solidIcon(iconColor(i)));
    ASSERT_EQ(splash.icons().size(), 17);
    splash.addPixmap(solidIcon(iconColor(17)));
    ASSERT_EQ(splash.icons().size(), 17);
    EXPECT_EQ(splash.icons().first().toImage().pixel(0, 0), iconColor(1)); // the first one went
    for (int i = 18; i < 26; ++i)
        splash.addPixmap(solidIcon(iconColor(i)));
    splash.message(QStringLiteral("Creating Main Window..."));
    EXPECT_EQ(splash.messageText(), "Creating Main Window...");

    const QImage image = splash.grab().toImage();
    const int w = image.width(), h = image.height();
    // Icons 9 to 25 from left to right, the newest 19 pixels from the right edge.
    for (int k = 0; k < 17; ++k) {
        const QPoint inside(w - 19 * (17 - k) + 8, h - 22 + 8);
        EXPECT_EQ(image.pixel(inside), iconColor(9 + k)) << k;
    }
    EXPECT_EQ(image.pixelColor(w - 19 * 18 + 8, h - 22 + 8), QColor(Qt::black)); // no 18th
    // The band is black with light grey text; above it the picture.
    const QFontMetrics metrics(splash.font());
    const int bandTop = h - 2 * metrics.lineSpacing() - 4;
    int grey = 0;
    for (int y = bandTop; y < h - 1; ++y)
        for (int x = 1; x < w - 19 * 17 - 1; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != QColor(Qt::black)) {
                EXPECT_EQ(c.red(), c.green()) << x << "," << y;
            }
            grey += c.red() > 110;
        }
    EXPECT_GT(grey, 20);
    EXPECT_EQ(image.pixelColor(w - 3, h - 3), QColor(Qt::black));
    EXPECT_EQ(image.pixel(10, 10), iconSplashPicture()->toImage().pixel(9, 9));

    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(KESTRUN_SCREENS_DIR "/splash.png")));
}

TEST(SplashTest, EmptyMessageStillDrawsTheNoticeLine)
{
    Splash splash(nullptr, *iconSplashPicture(), 0, QString(), true);
    const QImage image = splash.grab().toImage();
    const QFontMetrics metrics(splash.font());
    const int h = image.height();
    int noticeGrey = 0, messageGrey = 0;
    for (int x = 1; x < image.width() - 1; ++x) {
        for (int y = h - 2 * metrics.lineSpacing() - 3; y < h - metrics.lineSpacing() - 2; ++y)
            noticeGrey += image.pixelColor(x, y) != QColor(Qt::black);
        for (int y = h - metrics.lineSpacing() - 1; y < h - 1; ++y)
            messageGrey += image.pixelColor(x, y) != QColor(Qt::black);
    }
    EXPECT_GT(noticeGrey, 20);
    EXPECT_EQ(messageGrey, 0);
}

TEST(SplashTest, TimeOutHidesAndClosingKeepsTheWindow)
{
    auto splash = std::make_unique<Splash>(nullptr, *iconSplashPicture(), 30, QString(), true);
    EXPECT_TRUE(splash->hasTimer());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash->isVisible(); }, 2000));

    QPointer<Splash> guarded(splash.get());
    splash->show();
    EXPECT_TRUE(splash->close() || !splash->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guarded.isNull());
    EXPECT_FALSE(splash->isVisible());
    splash->message(QStringLiteral("still usable"));
}

// Counts the paints the splash receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST(SplashTest, PaintsEveryChangeAndNothingForAnUnchangedText)
{
    Splash splash(nullptr, *iconSplashPicture(), 0, QString(), true);
    PaintCounter counter(&splash);
    splash.message(QStringLiteral("Creating Build Log..."));
    EXPECT_EQ(counter.paints, 1);
    splash.message(QStringLiteral("Creating Build Log..."));
    EXPECT_EQ(counter.paints, 1) << "the same text again changes nothing on the screen";
    splash.addPixmap(solidIcon(iconColor(0)));
    EXPECT_EQ(counter.paints, 2);
    splash.message(QStringLiteral("Creating Vesk Window..."));
    EXPECT_EQ(counter.paints, 3);
}

// On an X server the splash is on the screen, as it paints itself, before start-up runs any event
// loop: the window system shows a window only some time after it is asked to.
TEST(SplashTest, IsOnTheScreenBeforeAnyEventLoopRuns)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        KESTRUN_MISSING_TOOL() << "Xvfb is not installed";
    XvfbServer x;
    ASSERT_FALSE(x.display.isEmpty()) << "Xvfb did not start";
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    const QList<QByteArray> counts =
        x.run(QStringLiteral(KESTRUN_SPLASH_PROBE), {QStringLiteral(KESTRUN_SCREENS_DIR "/splash-on-screen.png")})
            .trimmed()
            .split(' ');
    ASSERT_EQ(counts.size(), 3);
    EXPECT_EQ(counts[2].toLong(), 592 * 311);
    EXPECT_EQ(counts[0].toLong(), counts[2].toLong()) << "pixels of the splash on the screen";
}

} // namespace
