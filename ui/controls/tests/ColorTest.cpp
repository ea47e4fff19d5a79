/*
 * Tests the palette, the swatch button and the drop-down colour button on real widgets: pixels are
 * read from grabbed images, clicks go to the open popup and spies count the signals. Two helpers
 * find a swatch by its label and count the checked ones, which shows that the grid and the
 * "Automatic" button act as one exclusive choice. The tests share no objects, so they can run in
 * any order.
 */
#include "ui/controls/ColorGrid.h"
#include "ui/controls/ColorPalette.h"
#include "ui/controls/ColorPushButton.h"
#include "ui/controls/StaticColorToolButton.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QSet>
#include <QSignalSpy>
#include <QTimer>

namespace {

// The label serves as the key, which works because the palette's names are all different; null if
// no swatch bears the name.
StaticColorToolButton *swatchNamed(ColorGrid *grid, const QString &name)
{
    for (StaticColorToolButton *b : grid->buttons())
        if (b->text() == name)
            return b;
    return nullptr;
}

int checkedSwatches(ColorGrid *grid)
{
    int n = 0;
    for (StaticColorToolButton *b : grid->buttons())
        n += b->isChecked() ? 1 : 0;
    return n;
}

// Opens the button's popup and waits until it shows.
void openPopup(ColorPushButton &button)
{
    button.popup()->popup(button.mapToGlobal(QPoint(0, button.height())));
    // A fatal assertion needs a function returning void, and it leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button.popup()));
}

} // namespace

TEST(ColorPaletteTest, NamesColoursByTheirRgbValue)
{
    const QList<QColor> colors = paletteColors();
    // Fatal, because the at() calls below would run out of range in a shorter list.
    ASSERT_EQ(colors.size(), 40);
    EXPECT_EQ(colors.at(0), QColor(0, 0, 0));
    EXPECT_EQ(colors.at(25), QColor(255, 204, 0));
    EXPECT_EQ(colors.at(39), QColor(255, 255, 255));
    // "Grey" and "Gray" are both expected as spelled; swatches are looked up by exact text.
    EXPECT_EQ(paletteColorName(QColor(192, 192, 192)), QStringLiteral("Grey-25%"));
    EXPECT_EQ(paletteColorName(QColor(51, 51, 51)), QStringLiteral("Gray-80%"));
    // A colour outside the palette is named by its three decimal components.
    EXPECT_EQ(paletteColorName(QColor(18, 52, 86)), QStringLiteral("RGB(18,52,86)"));
    // The same RGB value with another alpha shares the name.
    EXPECT_EQ(paletteColorName(QColor(255, 204, 0, 10)), QStringLiteral("Gold"));
    QSet<QString> names;
    for (const QColor &c : colors)
        names.insert(paletteColorName(c));
    // The set drops duplicates, so 40 entries mean that no two colours share a name.
    EXPECT_EQ(names.size(), 40);
}

TEST(StaticColorToolButtonTest, PaintsATwelvePixelSwatchInAnEighteenPixelButton)
{
    StaticColorToolButton button(nullptr, QColor(255, 0, 0));
    button.resize(button.sizeHint());
    EXPECT_EQ(button.sizeHint(), QSize(18, 18));
    const QImage image = grabImage(&button);
    const QRgb dark = rgbOf(button.palette().color(QPalette::Dark));
    // The swatch's edge runs from pixel 3 to pixel 14, twelve in all, which leaves 4 to 13 for the
    // colour. The pixels at 2 and 15 must show neither a shifted nor an enlarged swatch.
    EXPECT_EQ(rgbAt(image, 3, 3), dark);
    EXPECT_EQ(rgbAt(image, 14, 14), dark);
    EXPECT_EQ(rgbAt(image, 4, 4), 0xff0000u);
    EXPECT_EQ(rgbAt(image, 13, 13), 0xff0000u);
    EXPECT_NE(rgbAt(image, 2, 2), 0xff0000u);
    EXPECT_NE(rgbAt(image, 15, 15), 0xff0000u);
    EXPECT_NE(rgbAt(image, 15, 15), dark);

    // An invalid colour is shown as a black and white hatch.
    button.setColor(QColor());
    const QImage hatched = grabImage(&button);
    int black = 0, white = 0;
    for (int y = 4; y <= 13; ++y)
        for (int x = 4; x <= 13; ++x) {
            black += rgbAt(hatched, x, y) == 0 ? 1 : 0;
            white += rgbAt(hatched, x, y) == 0xffffff ? 1 : 0;
        }
    EXPECT_GT(black, 5);
    EXPECT_GT(white, 5);
    // The inner area is 10 × 10 pixels; a sum of 100 rules out blended or leftover colours.
    EXPECT_EQ(black + white, 100);
}

TEST(StaticColorToolButtonTest, ItsTextLabelIsNotPainted)
{
    // The name is the button's label for tool tips and lookups, never ink around the swatch.
    StaticColorToolButton plain(nullptr, QColor(204, 255, 255));
    StaticColorToolButton named(nullptr, QColor(204, 255, 255));
    named.setText(QStringLiteral("Light Turquoise"));
    // Each button takes its own size hint, so the comparison also fails if the label makes the
    // button larger.
    for (StaticColorToolButton *b : {&plain, &named})
        b->resize(b->sizeHint());
    EXPECT_EQ(grabImage(&named), grabImage(&plain));
}

TEST(ColorPushButtonTest, SettingTheSameColourDoesNothing)
{
    ColorPushButton button(nullptr, QColor(255, 0, 0));
    EXPECT_EQ(button.width(), 40);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button.text(), QStringLiteral("Color"));
    // Created after the constructor, so it counts only what setColor emits.
    QSignalSpy changed(&button, &ColorPushButton::colorChanged);
    button.setColor(QColor(255, 0, 0));
    EXPECT_EQ(changed.count(), 0);
    // The swatch was checked during construction and must stay checked although setColor changes
    // nothing.
    EXPECT_EQ(checkedSwatches(button.grid()), 1);
    EXPECT_TRUE(swatchNamed(button.grid(), QStringLiteral("Red"))->isChecked());
}

TEST(ColorPushButtonTest, ChoosingGoldChecksItsSwatchAndClosesThePopup)
{
    ColorPushButton button(nullptr, QColor());
    button.resize(40, 24);
    button.show();
    // An invalid colour corresponds to the "Automatic" choice.
    EXPECT_TRUE(button.automaticButton()->isChecked());
    QSignalSpy changed(&button, &ColorPushButton::colorChanged);
    openPopup(button);
    saveScreen(button.popup(), QStringLiteral("color-popup"));
    StaticColorToolButton *gold = swatchNamed(button.grid(), QStringLiteral("Gold"));
    // Fatal, since the click below needs the swatch.
    ASSERT_NE(gold, nullptr);
    QTest::mouseClick(gold, Qt::LeftButton);
    EXPECT_EQ(button.color(), QColor(255, 204, 0));
    EXPECT_TRUE(gold->isChecked());
    EXPECT_EQ(checkedSwatches(button.grid()), 1);
    EXPECT_FALSE(button.automaticButton()->isChecked());
    EXPECT_FALSE(button.popup()->isVisible());
    // Exactly one signal for one click; fatal because the next line reads its argument.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QColor>(), QColor(255, 204, 0));

    // The swatch shows the colour, the arrow sits right of the separator.
    const QImage image = grabImage(&button);
    EXPECT_EQ(rgbAt(image, 10, 10), rgbOf(QColor(255, 204, 0)));
    // The position is counted from the right edge: 40 - 13 = 27 on a button 40 wide.
    EXPECT_EQ(rgbAt(image, 40 - 13, 8), rgbOf(button.palette().color(QPalette::Dark)));
    saveScreen(&button, QStringLiteral("color-push-button"));
}

TEST(ColorPushButtonTest, AutomaticGivesAnInvalidHatchedColour)
{
    ColorPushButton button(nullptr, QColor(0, 0, 255));
    button.resize(40, 24);
    button.show();
    openPopup(button);
    QSignalSpy changed(&button, &ColorPushButton::colorChanged);
    QTest::mouseClick(button.automaticButton(), Qt::LeftButton);
    EXPECT_FALSE(button.color().isValid());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(checkedSwatches(button.grid()), 0);
    EXPECT_TRUE(button.automaticButton()->isChecked());
    EXPECT_FALSE(button.popup()->isVisible());
    const QImage image = grabImage(&button);
    bool black = false, white = false;
    // Unlike in the swatch test, it is enough that both colours occur in this area; no share is
    // demanded.
    for (int y = 5; y < 18; ++y)
        for (int x = 5; x < 22; ++x) {
            black |= rgbAt(image, x, y) == 0;
            white |= rgbAt(image, x, y) == 0xffffff;
        }
    EXPECT_TRUE(black && white);
    saveScreen(&button, QStringLiteral("color-push-button-automatic"));

    // Clicking "Automatic" again keeps it on.
    openPopup(button);
    QTest::mouseClick(button.automaticButton(), Qt::LeftButton);
    EXPECT_TRUE(button.automaticButton()->isChecked());
    // The spy has been counting since before the first click, so 1 means that the second added no
    // signal.
    EXPECT_EQ(changed.count(), 1);
}

TEST(ColorPushButtonTest, AColourOutsideThePaletteChecksNoSwatch)
{
    // Black is in the palette, so its swatch starts out checked and the change has to clear it.
    ColorPushButton button(nullptr, QColor(0, 0, 0));
    button.setColor(QColor(18, 52, 86));
    EXPECT_EQ(checkedSwatches(button.grid()), 0);
    // The new colour is valid, so having no matching swatch must not turn "Automatic" on.
    EXPECT_FALSE(button.automaticButton()->isChecked());
}
