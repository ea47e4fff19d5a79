/*
 * A bar of captioned panes, of which one is open at a time, is driven with clicks, shortcuts,
 * wheel events and direct calls. The panes are created with the bar as parent, which is all it
 * takes to add them, and the first one starts open. Each pane has a container whose items scroll
 * by whole entries, with buttons that appear when there is something hidden in their direction.
 * Caption layout is checked by searching grabbed images for dark pixels.
 */
#include "ui/widgets/ShortcutBar.h"

#include "WidgetTestSupport.h"

#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The fixed height makes all entries equally tall, whatever the font.
QLabel *item(QWidget *parent, int i)
{
    auto *label = new QLabel(QStringLiteral("Favourite %1").arg(i), parent);
    label->setFixedHeight(20);
    return label;
}

} // namespace

// A pane opens on a left click or through the Alt shortcut taken from the ampersand in its
// caption; opening it hides the container of the other.
TEST(ShortcutBar, OnePaneOpenAtATime)
{
    QTqShortcutBar bar;
    bar.resize(200, 300);
    auto *first = new QTqShortcutPane(&bar);
    auto *second = new QTqShortcutPane(&bar);
    first->setCaption("&Links");
    second->setCaption("&Refresh");
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(bar.currentPane(), first);
    EXPECT_TRUE(first->container()->isVisible());
    EXPECT_FALSE(second->container()->isVisible());
    // The closed state is not needed for this: the caption strip of the open pane is 20 pixels
    // high too.
    EXPECT_EQ(first->height(), 20);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(bar.currentPane(), second);
    EXPECT_FALSE(first->container()->isVisible());
    QTest::mouseClick(first, Qt::RightButton);
    EXPECT_EQ(bar.currentPane(), second);
    ASSERT_EQ(first->shortcuts().size(), 1);
    EXPECT_EQ(first->shortcuts().first()->key(), QKeySequence("Alt+L"));
    // Emits the shortcut's signal directly, so the handler runs without depending on keyboard
    // focus.
    first->shortcuts().first()->activated();
    EXPECT_EQ(bar.currentPane(), first);
    // Setting a caption adds a shortcut and keeps earlier ones, even for an identical text.
    second->setCaption("&Refresh");
    EXPECT_EQ(second->shortcuts().size(), 2);   // a second item for the same key
    auto *plain = new QTqShortcutPane(&bar);
    plain->setCaption("Plain");
    EXPECT_TRUE(plain->shortcuts().isEmpty());
}

TEST(ShortcutBar, ItemsScrollByWholeItems)
{
    QTqShortcutBar bar;
    auto *pane = new QTqShortcutPane(&bar);
    pane->setCaption("Favourites");
    QTqShortcutActionContainer *c = pane->container();
    bar.resize(200, 150);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    c->scrollDown();   // nothing to scroll
    for (int i = 0; i < 8; ++i)
        c->addItem(item(c, i));
    QApplication::processEvents();
    // Precondition for the rest: eight entries must not fit. The whole bar is 150 pixels high,
    // against 8 * 23 = 184.
    ASSERT_LT(c->height(), 8 * 23);
    EXPECT_TRUE(c->downButton()->isVisible());
    EXPECT_FALSE(c->upButton()->isVisible());
    // A 16-pixel button placed 22 pixels from the right and bottom edges leaves a margin of 6
    // pixels.
    EXPECT_EQ(c->downButton()->geometry(), QRect(c->width() - 22, c->height() - 22, 16, 16));
    c->scrollDown();
    EXPECT_FALSE(c->items().first()->isVisibleTo(c));
    EXPECT_TRUE(c->upButton()->isVisible());
    EXPECT_EQ(c->upButton()->geometry(), QRect(c->width() - 22, 6, 16, 16));
    // After one step the second entry has moved up to the place of the first visible one.
    EXPECT_EQ(c->items().at(1)->y(), 2 * c->margin());
    // An angle delta of 120 is one notch of a common mouse wheel; positive turns scroll up,
    // negative ones down.
    QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(c, &up);
    EXPECT_TRUE(c->items().first()->isVisibleTo(c));
    EXPECT_FALSE(c->upButton()->isVisible());
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(c, &down);
    EXPECT_FALSE(c->items().first()->isVisibleTo(c));
    c->scrollUp();
    // Deleting an item closes the gap.
    QWidget *second = c->items().at(1);
    // Remembered while the list is scrolled fully up, so any decrease comes from the deletion.
    const int y = second->y();
    // The item is deleted directly, without telling the container, which has to notice by itself
    // and go from 8 items to 7.
    delete c->items().first();
    EXPECT_EQ(c->items().size(), 7);
    EXPECT_EQ(c->items().first(), second);
    EXPECT_LT(second->y(), y);
}

// A short caption is centred, while one too long for the 120-pixel bar starts at the left.
TEST(ShortcutBar, LongCaptionsAreElidedAndLeftAligned)
{
    QTqShortcutBar bar;
    auto *pane = new QTqShortcutPane(&bar);
    bar.resize(120, 100);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    pane->setCaption("Hi");
    const QImage centred = grabImage(pane);
    pane->setCaption("A caption far too long for this narrow pane");
    const QImage elided = grabImage(pane);
    // Returns the first column holding a dark pixel that differs from the background. The
    // background is sampled in row 1, and the outer three columns and four rows are skipped so
    // that the border does not count as text.
    auto firstInk = [](const QImage &image) {
        const QRgb bg = image.pixel(image.width() / 2, 1) & 0xffffff;
        for (int x = 3; x < image.width() - 3; ++x)
            for (int y = 4; y < image.height() - 4; ++y)
                if (rgbAt(image, x, y) != bg && qGray(image.pixel(x, y)) < 128)
                    return x;
        return -1;
    };
    EXPECT_GT(firstInk(centred), 30);
    EXPECT_LT(firstInk(elided), 8);
}
