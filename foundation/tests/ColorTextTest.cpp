#include "foundation/ColorText.h"

#include <gtest/gtest.h>

TEST(ColorText, InvalidColourIsAutomatic)
{
    EXPECT_EQ(colorToString(QColor()), "Automatic");
    EXPECT_FALSE(colorFromString("Automatic").isValid());
}

TEST(ColorText, ValidColourIsHashAndSixHexDigits)
{
    EXPECT_EQ(colorToString(QColor(255, 0, 16)), "#ff0010");
    EXPECT_EQ(colorToString(QColor(0, 0, 0, 10)), "#000000");
}

TEST(ColorText, ParsesNamesAndHashForms)
{
    struct Case { const char *text; bool valid; QRgb rgb; };
    const Case cases[] = {
        {"#ff0010", true, qRgb(255, 0, 16)},
        {"#f00", true, qRgb(255, 0, 0)},
        {"red", true, qRgb(255, 0, 0)},
        {"navy", true, qRgb(0, 0, 128)},
        {"no such colour", false, 0},
        {"automatic", false, 0},   // only the exact text is special; the parser refuses this one too
        {"", false, 0},
        {"#12345", false, 0},
    };
    for (const Case &c : cases) {
        const QColor color = colorFromString(QString::fromLatin1(c.text));
        EXPECT_EQ(color.isValid(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(color.rgb(), c.rgb) << c.text;
        }
    }
}

TEST(ColorText, RoundTripKeepsColour)
{
    const QColor color(12, 34, 56);
    EXPECT_EQ(colorFromString(colorToString(color)), color);
}
