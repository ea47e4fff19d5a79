#include "ui/controls/FolderListViewItem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/TreeDialogListView.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

namespace {

QImage iconImage(const QTreeWidgetItem *item)
{
    return item->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage image(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(TreeDialogListViewTest, PathsWalkOrCreateOneRowPerPart)
{
    TreeDialogListView view;
    view.setHeaderLabels({QStringLiteral("Templates")});
    QTreeWidgetItem *b = view.ensurePath("a//b/");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(0), "b");
    ASSERT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(b->parent(), view.topLevelItem(0));
    EXPECT_EQ(TreeDialogListView::itemPath(b), "a/b");
    EXPECT_EQ(view.ensurePath("a/b"), b);
    EXPECT_EQ(view.ensurePath("a/c")->parent(), view.topLevelItem(0));
    EXPECT_EQ(view.topLevelItem(0)->child(1)->text(0), "c");
    EXPECT_EQ(view.ensurePath("//"), nullptr);

    // Matching is exact, the path of a row is trimmed.
    auto *spaced = new VeskListViewItem(&view, QStringList(" x "));
    QTreeWidgetItem *x = view.ensurePath("x");
    EXPECT_EQ(view.topLevelItemCount(), 3);
    EXPECT_EQ(TreeDialogListView::itemPath(spaced), "x");
    EXPECT_NE(x, spaced);

    // A blank row adds a separator only in front of deeper parts.
    auto *blank = new VeskListViewItem(b, QStringList("  "));
    EXPECT_EQ(TreeDialogListView::itemPath(blank), "a/b");
    auto *blankTop = new VeskListViewItem(&view, QStringList(" "));
    EXPECT_EQ(TreeDialogListView::itemPath(new VeskListViewItem(blankTop, QStringList("d"))), "/d");
}

TEST(TreeDialogListViewTest, IconsFollowSelectionAndOpening)
{
    TreeDialogListView view;
    view.resize(200, 200);
    QTreeWidgetItem *b = view.ensurePath("a/b");
    QTreeWidgetItem *c = view.ensurePath("a/c");
    QTreeWidgetItem *a = view.topLevelItem(0);
    EXPECT_EQ(iconImage(a), image(*iconFolderClosed()));
    EXPECT_EQ(iconImage(b), image(*iconRadioOff()));
    view.ensurePathVisible("a/c");
    EXPECT_TRUE(c->isSelected());
    EXPECT_EQ(view.currentItem(), c);
    EXPECT_EQ(iconImage(c), image(*iconRadioOn()));
    EXPECT_EQ(iconImage(b), image(*iconRadioOff()));
    a->setExpanded(true);
    EXPECT_EQ(iconImage(a), image(*iconFolderOpen()));
    view.show();
    QApplication::processEvents();
    // The folder is drawn in front of the row's text.
    const QImage shot = grabImage(view.viewport());
    const QRect row = view.visualItemRect(a);
    // The front of the open folder, inside its outline.
    const QRgb folderColour = image(*iconFolderOpen()).pixel(8, 12) & 0xffffffu;
    int yellow = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x < row.left() + 24; ++x)
            if (rgbAt(shot, x, y) == folderColour)
                ++yellow;
    EXPECT_GT(yellow, 10);
    saveScreen(&view, "tree-dialog-list-view");
}

TEST(TreeDialogListViewTest, FolderRowShowsItsState)
{
    VeskListView view;
    auto *folder = new FolderListViewItem(&view, "src");
    new VeskListViewItem(folder, QStringList("main.c"));
    EXPECT_EQ(iconImage(folder), image(*iconFolderClosed()));
    folder->setOpen(true);
    EXPECT_EQ(iconImage(folder), image(*iconFolderOpen()));
    view.collapseItem(folder);
    EXPECT_EQ(iconImage(folder), image(*iconFolderClosed()));
    view.expandItem(folder);
    EXPECT_EQ(iconImage(folder), image(*iconFolderOpen()));
}

TEST(TreeDialogListViewTest, ExpandAllOpensEveryFolderAndTellsTheList)
{
    VeskListView view;
    auto *src = new FolderListViewItem(&view, "src");
    auto *lib = new FolderListViewItem(src, "lib");
    new VeskListViewItem(lib, QStringList("util.c"));
    auto *empty = new FolderListViewItem(&view, "empty");
    QList<QTreeWidgetItem *> told;
    QObject::connect(&view, &QTreeWidget::itemExpanded, [&told](QTreeWidgetItem *item) { told << item; });
    view.expandAll();
    EXPECT_TRUE(src->isExpanded() && lib->isExpanded());
    EXPECT_EQ(told, (QList<QTreeWidgetItem *>{src, lib}));
    EXPECT_EQ(iconImage(src), image(*iconFolderOpen()));
    EXPECT_EQ(iconImage(lib), image(*iconFolderOpen()));
    EXPECT_EQ(iconImage(empty), image(*iconFolderClosed()));

    // A tree dialog redraws its folder and radio marks.
    TreeDialogListView tree;
    QTreeWidgetItem *b = tree.ensurePath("a/b");
    tree.expandAll();
    EXPECT_EQ(iconImage(b->parent()), image(*iconFolderOpen()));
}
