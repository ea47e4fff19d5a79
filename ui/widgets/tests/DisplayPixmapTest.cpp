#include "ui/base/DisplayPixmap.h"

#include "WidgetTestSupport.h"

TEST(DisplayPixmap, ColourNames)
{
    EXPECT_FALSE(colorFromName("Automatic").isValid());
    EXPECT_EQ(colorName(colorFromName("Automatic")), "Automatic");
    EXPECT_EQ(colorName(QColor(255, 0, 0)), "#ff0000");
    EXPECT_EQ(colorFromName("red"), QColor(255, 0, 0));
    // Only the exact word stands for automatic; the lower-case form is the toolkit's answer.
    EXPECT_EQ(colorFromName("automatic").isValid(), QColor::isValidColorName(QStringLiteral("automatic")));
}

TEST(DisplayPixmap, ElideTextFitsTheWidth)
{
    const QFontMetrics fm(QApplication::font());
    EXPECT_TRUE(elideText("anything", fm, 0).isNull());
    EXPECT_EQ(elideText("short", fm, 500), "short");
    const QString text = "a rather long caption of a window";
    for (int width : {30, 60, 100, 150}) {
        const QString s = elideText(text, fm, width);
        EXPECT_TRUE(s.endsWith("...")) << width << " " << s.toStdString();
        EXPECT_LE(fm.horizontalAdvance(s), width) << width;
        // One more character would not have fitted.
        const QString longer = text.left(s.length() - 3 + 1) + "...";
        EXPECT_GT(fm.horizontalAdvance(longer), width) << width;
    }
    const QString tiny = elideText(text, fm, 3);
    EXPECT_LE(tiny.length(), 2);
    EXPECT_GE(tiny.length(), 1);
}

TEST(DisplayPixmap, ElideTextKeepsTheLongestPrefixThatFitsAtEveryWidth)
{
    const QFontMetrics fm(QApplication::font());
    const QString dots = "...";
    for (const QString &text : {QString("a rather long caption of a window"), QString("Downloading Hello.elf"),
                               QString("WWWiiiWWWiii ... mmm.lll")}) {
        for (int width = 1; width <= fm.horizontalAdvance(text) + 2; ++width) {
            // Shorten one character at a time, then drop what still does not fit.
            QString expected = text;
            if (fm.horizontalAdvance(text) > width) {
                while (expected.length() > 1 && fm.horizontalAdvance(expected + dots) > width)
                    expected.chop(1);
                expected += dots;
                while (expected.length() > 2 && fm.horizontalAdvance(expected) > width)
                    expected.chop(1);
            }
            EXPECT_EQ(elideText(text, fm, width), expected) << text.toStdString() << " at " << width;
        }
    }
}

TEST(DisplayPixmap, OverlayKeepsOnlyOpaquePixels)
{
    QImage base(16, 16, QImage::Format_ARGB32);
    base.fill(qRgba(0, 0, 255, 255));
    base.setPixel(15, 0, qRgba(0, 0, 255, 128));
    QImage badge(8, 8, QImage::Format_ARGB32);
    badge.fill(qRgba(255, 0, 0, 255));
    badge.setPixel(7, 0, qRgba(255, 0, 0, 100));
    const QImage out = overlayPixmap(QPixmap::fromImage(badge), QPixmap::fromImage(base),
                                     Qt::AlignLeft | Qt::AlignBottom)
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(out.size(), QSize(16, 16));
    EXPECT_EQ(out.pixel(0, 8), qRgba(255, 0, 0, 255));
    EXPECT_EQ(out.pixel(7, 15), qRgba(255, 0, 0, 255));
    EXPECT_EQ(out.pixel(7, 8), qRgba(0, 0, 255, 255));   // half-transparent badge pixel leaves the base
    EXPECT_EQ(out.pixel(8, 8), qRgba(0, 0, 255, 255));
    EXPECT_EQ(out.pixel(0, 7), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(out.pixel(15, 0)), 0);               // half-transparent base pixel dropped
    const QImage right = overlayPixmap(QPixmap::fromImage(badge), QPixmap::fromImage(base),
                                       Qt::AlignRight | Qt::AlignTop)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(right.pixel(8, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(right.pixel(7, 0), qRgba(0, 0, 255, 255));
}
