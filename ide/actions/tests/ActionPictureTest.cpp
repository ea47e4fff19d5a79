// An action's picture icon: decoded on the first question asked of it, and then answering as the
// icon of the decoded picture does.

#include "ide/actions/ActionBuild.h"
#include "ui/base/EmbeddedIcons.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

int decodes = 0;

// A 32 by 24 picture (wider than a menu's icon), counting how often it is asked for.
QPixmap *countedPicture()
{
    ++decodes;
    static QPixmap *picture = [] {
        QImage image(32, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(2, 2, 20, 16, QColor(200, 30, 40));
        painter.fillRect(10, 6, 20, 16, QColor(20, 90, 220, 180));
        return new QPixmap(QPixmap::fromImage(image));
    }();
    return picture;
}

TEST(ActionPictureTest, IsDecodedOnceWhenFirstAskedFor)
{
    decodes = 0;
    const QIcon icon = ActionBuild::icon(ActionBuild::Picture{&countedPicture});
    const QIcon copy = icon;
    EXPECT_EQ(decodes, 0) << "making and copying the icon decodes nothing";
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(decodes, 1);
    copy.pixmap(16, 16);
    icon.pixmap(16, 16);
    EXPECT_EQ(decodes, 1);
    EXPECT_TRUE(ActionBuild::icon(ActionBuild::Picture{nullptr}).isNull());
}

TEST(ActionPictureTest, AnswersAsTheIconOfItsPicture)
{
    const QIcon lazy = ActionBuild::icon(ActionBuild::Picture{&countedPicture});
    const QIcon eager = ActionBuild::icon(countedPicture());
    const struct
    {
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;
    } cases[] = {
        {{16, 16}, QIcon::Normal, QIcon::Off},   {{16, 16}, QIcon::Disabled, QIcon::Off},
        {{16, 16}, QIcon::Active, QIcon::On},    {{16, 16}, QIcon::Selected, QIcon::Off},
        {{32, 24}, QIcon::Normal, QIcon::Off},   {{64, 64}, QIcon::Normal, QIcon::Off},
        {{10, 40}, QIcon::Disabled, QIcon::On},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " mode " << c.mode
                                        << " state " << c.state);
        EXPECT_EQ(lazy.actualSize(c.size, c.mode, c.state), eager.actualSize(c.size, c.mode, c.state));
        EXPECT_EQ(lazy.availableSizes(c.mode, c.state), eager.availableSizes(c.mode, c.state));
        EXPECT_EQ(lazy.pixmap(c.size, c.mode, c.state).toImage(), eager.pixmap(c.size, c.mode, c.state).toImage());
        // Painted into a rectangle of that size, as menus and tool buttons draw icons.
        QImage drawn[2];
        for (int i = 0; i < 2; ++i) {
            drawn[i] = QImage(c.size, QImage::Format_ARGB32_Premultiplied);
            drawn[i].fill(Qt::white);
            QPainter painter(&drawn[i]);
            (i ? eager : lazy).paint(&painter, QRect(QPoint(), c.size), Qt::AlignCenter, c.mode, c.state);
        }
        EXPECT_EQ(drawn[0], drawn[1]);
    }
    // A picture of the collection at its own size is handed out as the collection's pixmap itself.
    const QIcon open = ActionBuild::icon(ActionBuild::Picture{&iconOpenFile});
    EXPECT_EQ(open.pixmap(iconOpenFile()->size()).cacheKey(), iconOpenFile()->cacheKey());
}

TEST(ActionPictureTest, TakesFurtherPixmapsAsAnIconDoes)
{
    QIcon lazy = ActionBuild::icon(ActionBuild::Picture{&countedPicture});
    QIcon eager = ActionBuild::icon(countedPicture());
    QPixmap on(8, 8);
    on.fill(Qt::green);
    lazy.addPixmap(on, QIcon::Normal, QIcon::On);
    eager.addPixmap(on, QIcon::Normal, QIcon::On);
    EXPECT_EQ(lazy.availableSizes(QIcon::Normal, QIcon::On), eager.availableSizes(QIcon::Normal, QIcon::On));
    EXPECT_EQ(lazy.pixmap(8, 8, QIcon::Normal, QIcon::On).toImage(), on.toImage());
    EXPECT_EQ(ActionBuild::icon(ActionBuild::Picture{&countedPicture}).pixmap(8, 8, QIcon::Normal, QIcon::On).toImage(),
              eager.pixmap(8, 8, QIcon::Normal, QIcon::Off).toImage())
        << "the pixmap went to the icon it was added to only";
}

} // namespace
