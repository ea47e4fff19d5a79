#include "ui/base/EmbeddedIcons.h"

#include "foundation/tests/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

namespace {

bool fullyTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

TEST(EmbeddedIconsTest, EveryPictureDecodesAtItsSize)
{
    int count = 0;
    const EmbeddedIcon *icons = embeddedIcons(&count);
    ASSERT_EQ(count, 428);
    QSet<QByteArray> names;
    int transparent = 0;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(icons[i].name);
        EXPECT_FALSE(names.contains(icons[i].name));
        names.insert(icons[i].name);
        const QPixmap *pixmap = icons[i].pixmap();
        ASSERT_NE(pixmap, nullptr);
        ASSERT_FALSE(pixmap->isNull());
        EXPECT_EQ(pixmap->size(), icons[i].size);
        // The embedded bytes are PNG, 8 bits per channel.
        QFile file(QStringLiteral(":/kestrun/icons/%1.png").arg(QLatin1String(icons[i].name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
        if (fullyTransparent(pixmap->toImage()))
            ++transparent;
    }
    // Only the two blank marks show nothing.
    EXPECT_EQ(transparent, 2);
}

TEST(EmbeddedIconsTest, PicturesOfEachSizeGroup)
{
    const struct
    {
        QPixmap *(*icon)();
        QSize size;
    } cases[] = {
        {iconAddToFavorites, {16, 16}}, {iconWindows, {16, 16}},     {iconBreakpoint, {13, 13}},
        {iconLogWarning, {16, 10}},     {iconChipLarge, {32, 32}},   {iconCppFileLarge, {26, 32}},
        {iconDockClose, {8, 7}},        {iconDockExpandActive, {7, 8}}, {iconSplashPicture, {590, 309}},
        {iconTipBulb, {23, 40}},        {iconCyanMarker, {20, 20}},  {iconPrinter, {20, 16}},
        {iconEnvelope, {17, 15}},       {iconPaper, {17, 15}},       {iconDevice, {16, 17}},
        {iconHelpHeader, {14, 14}},     {iconCurrentLineArrow, {10, 11}}, {iconLinkOverlay, {7, 7}},
        {iconTreeClosedArrow, {6, 9}},  {iconTreeOpenArrow, {6, 9}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.icon()->size(), c.size);
}

TEST(EmbeddedIconsTest, BlankMarksAreTransparentAndKeepTheirSizes)
{
    EXPECT_EQ(iconBlankMark()->size(), QSize(13, 13));
    EXPECT_TRUE(fullyTransparent(iconBlankMark()->toImage()));
    EXPECT_EQ(iconBlankLogMark()->size(), QSize(16, 10));
    EXPECT_TRUE(fullyTransparent(iconBlankLogMark()->toImage()));
    EXPECT_FALSE(fullyTransparent(iconBreakpoint()->toImage()));
}

TEST(EmbeddedIconsTest, EachPictureIsDecodedOnceAndShared)
{
    QPixmap *first = iconStepInto();
    EXPECT_EQ(iconStepInto(), first);
    const qint64 key = first->cacheKey();
    EXPECT_EQ(iconStepInto()->cacheKey(), key);
    EXPECT_NE(iconStepOver(), first);
}

TEST(EmbeddedIconsTest, AReleasedPictureIsDecodedAgainIntoTheSameObject)
{
    QPixmap *splash = iconSplashPicture();
    const QImage before = splash->toImage();
    const QPixmap shownCopy = *splash;
    releaseEmbeddedPixmap(splash);
    EXPECT_TRUE(splash->isNull());
    // A copy made before the release keeps its picture.
    EXPECT_EQ(shownCopy.toImage(), before);
    // The next call hands out the same object with the picture back; others are untouched.
    EXPECT_EQ(iconSplashPicture(), splash);
    ASSERT_FALSE(splash->isNull());
    EXPECT_EQ(splash->size(), QSize(590, 309));
    EXPECT_EQ(splash->toImage(), before);
    EXPECT_FALSE(iconStepInto()->isNull());
}

// A sheet of the whole collection, at twice the size, for looking at.
TEST(EmbeddedIconsTest, SheetOfAllPictures)
{
    int count = 0;
    const EmbeddedIcon *icons = embeddedIcons(&count);
    constexpr int columns = 12, cellWidth = 120, cellHeight = 84;
    QImage sheet(columns * cellWidth, (count + columns - 2) / columns * cellHeight + 320, QImage::Format_ARGB32);
    sheet.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter p(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    p.setFont(font);
    int cell = 0;
    for (int i = 0; i < count; ++i) {
        const QPixmap &pixmap = *icons[i].pixmap();
        if (pixmap.width() > 100) {
            p.drawPixmap(10, sheet.height() - 315, pixmap);
            continue;
        }
        const QRect r((cell % columns) * cellWidth, (cell / columns) * cellHeight, cellWidth, cellHeight);
        p.drawPixmap(QRect(r.center().x() - pixmap.width(), r.top() + 6, pixmap.width() * 2, pixmap.height() * 2),
                     pixmap);
        p.drawText(r.adjusted(2, 0, -2, -4), Qt::AlignHCenter | Qt::AlignBottom, QString::fromLatin1(icons[i].name + 4));
        ++cell;
    }
    p.end();
    ASSERT_TRUE(QDir().mkpath(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(sheet.save(QStringLiteral(KESTRUN_SCREENS_DIR "/embedded-icons.png")));
}
