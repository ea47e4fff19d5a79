// Pictures of the shipped configuration for reviewers: each top menu open below the menu bar,
// every tool bar, the window-layouts menu and context menus filled by name.

#include "UiTestSupport.h"

#include <QPainter>
#include <QTest>

namespace {

// Writes the picture as a PNG under the screens directory, creating the directory when needed. A
// later picture with the same name replaces the earlier one, so each caller builds a distinct
// name.
void saveScreen(const QImage &image, const QString &name)
{
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    image.save(QStringLiteral(KESTRUN_SCREENS_DIR "/") + name + QStringLiteral(".png"));
}

// The menu shown and grabbed on its own (offscreen popups are windows of their own).
QImage grabMenu(QMenu *menu, const QPoint &at = QPoint(0, 0))
{
    // popup() returns at once, unlike exec(), so the events are processed here to let the menu lay
    // out and show before it is grabbed.
    menu->popup(at);
    QApplication::processEvents();
    const QImage image = menu->grab().toImage();
    menu->hide();
    return image;
}

class UiScreensTest : public BuilderFixture
{
protected:
    void SetUp() override
    {
        // The base clears the registry first. Actions and named objects must exist before
        // fillMainWindow, which finds entries such as QuickLinksMenu by name.
        BuilderFixture::SetUp();
        builder = std::make_unique<GUIBuilder>();
        ASSERT_TRUE(builder->load(shippedConfiguration()));
        setGUIBuilder(builder.get());
        main = std::make_unique<StandInMainWindow>();
        makeStandInActions(main.get());
        objects = std::make_unique<StandInObjects>(main.get());
        bars = fillMainWindow(*builder, *main);
        objects->fillDropdowns(*builder, main.get());
        // One line per tool bar, so that each shows whole in the pictures.
        for (int i = 1; i < bars.size(); ++i)
            main->insertToolBarBreak(bars[i]);
        main->resize(1180, 760);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The objects and the window go while the builder is still installed; the base then
        // uninstalls it and empties the registry.
        objects.reset();
        main.reset();
        BuilderFixture::TearDown();
    }
    std::unique_ptr<StandInMainWindow> main;
    std::unique_ptr<StandInObjects> objects;
    QList<VeskToolBar *> bars;
};

} // namespace

TEST_F(UiScreensTest, EachTopMenuOpenBelowTheMenuBar)
{
    QMenuBar *bar = main->menuBar();
    int index = 0;
    for (QAction *top : bar->actions()) {
        ASSERT_TRUE(top->menu());
        const QImage window = main->grab().toImage();
        const QImage menu = grabMenu(top->menu());
        const QRect item = bar->actionGeometry(top);
        const QPoint at = bar->mapTo(main.get(), item.bottomLeft());
        // The picture grows when the menu reaches past the window: a menu 200 wide at x 1100 over
        // a window 1180 wide gives a picture 1300 wide.
        QImage picture(qMax(window.width(), at.x() + menu.width()), qMax(window.height(), at.y() + menu.height()),
                       QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter p(&picture);
        p.drawImage(0, 0, window);
        // actionGeometry() is in the menu bar's coordinates, so the rectangle is moved into the
        // window's before the open item is tinted.
        p.fillRect(item.translated(bar->mapTo(main.get(), QPoint(0, 0))), QColor(0, 0, 128, 60));
        p.drawImage(at, menu);
        p.end();
        const QString name = plainText(top->text()).toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
        // The index keeps the files in menu order; a first menu "&File" becomes ui-menu-0-file.
        saveScreen(picture, QStringLiteral("ui-menu-%1-%2").arg(index++).arg(name));
        EXPECT_GT(menu.height(), 40);
    }
}

TEST_F(UiScreensTest, EveryToolBar)
{
    for (VeskToolBar *bar : bars) {
        bar->show();
        QApplication::processEvents();
        const QImage image = bar->grab().toImage();
        EXPECT_GT(image.width(), 40) << qPrintable(bar->objectName());
        saveScreen(image, QStringLiteral("ui-toolbar-") + bar->objectName());
    }
    saveScreen(main->grab().toImage(), QStringLiteral("ui-main-window"));
}

TEST_F(UiScreensTest, LayoutsMenuAndContextMenusFilledByName)
{
    auto *layouts = qobject_cast<QMenu *>(GUIBuilder::namedObject(QStringLiteral("WindowLayoutsMenu")));
    ASSERT_TRUE(layouts);
    saveScreen(grabMenu(layouts), QStringLiteral("ui-window-layouts-menu"));
    for (const char *name : {"DockTabContextMenu", "WebBrowserContextMenu", "StatusBarMenu", "ViewMenu"}) {
        // The menu is owned by this loop pass, so it has to be grabbed before the pass ends.
        std::unique_ptr<VeskPopupMenu> menu = builder->makeMenu(QString::fromLatin1(name), main.get());
        saveScreen(grabMenu(menu.get()), QStringLiteral("ui-context-") + QString::fromLatin1(name));
    }
}
