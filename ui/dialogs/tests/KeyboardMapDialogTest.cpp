#include "ui/dialogs/KeyboardMapDialog.h"
#include "ui/widgets/VeskAction.h"

#include "DialogTestSupport.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class KeyboardMapDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *open = new QAction("Open", &main);
        open->setObjectName("FileOpen");
        open->setShortcut(QKeySequence("Ctrl+O"));
        open->setStatusTip("Opens a file & shows it");
        auto *silent = new QAction("x", &main);
        silent->setObjectName("unnamed");
        auto *described = new QAction("y", &main);
        described->setStatusTip("Has a <description>");
        auto *plain = new QAction("Plain", &main);
        plain->setObjectName("Plain");
        plain->setStatusTip("No keys");
        new VeskAction("Next", "&Next", QKeySequence("Ctrl+Tab"), QKeySequence("F6"), &main, "WindowNext");
    }
    static QStringList row(QTreeWidgetItem *item)
    {
        return {item->text(0), item->text(1), item->text(2)};
    }
    QWidget main;
};

} // namespace

TEST_F(KeyboardMapDialogTest, ListsActionsWithTheirKeys)
{
    KeyboardMapDialog dialog(&main);
    EXPECT_EQ(dialog.windowTitle(), "Keyboard Map");
    EXPECT_EQ(dialog.size(), QSize(700, 450));
    QTreeWidget *list = dialog.listView();
    ASSERT_EQ(list->topLevelItemCount(), 5);
    EXPECT_EQ(row(list->topLevelItem(0)), QStringList({"  FileOpen", "Ctrl+O", "Opens a file & shows it"}));
    EXPECT_EQ(row(list->topLevelItem(1)), QStringList({"  Plain", "", "No keys"}));
    EXPECT_EQ(row(list->topLevelItem(2)), QStringList({"  WindowNext", "F6", ""}));
    EXPECT_EQ(row(list->topLevelItem(3)), QStringList({"  WindowNext", "Ctrl+Tab", ""}));
    EXPECT_EQ(row(list->topLevelItem(4)), QStringList({"  unnamed", "", "Has a <description>"}));
    dialog.show();
    saveScreen(&dialog, "keyboard-map-dialog");
}

TEST_F(KeyboardMapDialogTest, ReportRowsAlternateAndAreEscaped)
{
    KeyboardMapDialog dialog(&main);
    const QString report = dialog.reportText();
    EXPECT_TRUE(report.startsWith("<body>\n  <table>\n    <tr bgcolor=\"#cccccc\">\n      <th>Name</th>\n"));
    EXPECT_TRUE(report.endsWith("    </tr>\n  </table>\n</body>\n"));
    EXPECT_TRUE(report.contains("    <tr>\n      <td>FileOpen</td>\n      <td>Ctrl+O</td>\n"
                                "      <td>Opens a file &amp; shows it</td>\n    </tr>\n"));
    EXPECT_TRUE(report.contains("    <tr bgcolor=\"#e8e8e8\">\n      <td>Plain</td>\n      <td></td>\n"));
    EXPECT_TRUE(report.contains("<td>Has a &lt;description&gt;</td>"));
    EXPECT_EQ(report.count("bgcolor=\"#e8e8e8\""), 2);
}

TEST_F(KeyboardMapDialogTest, ReportFollowsTheShownOrderAndOpensAnEditor)
{
    QString pattern, text;
    KeyboardMapDialog::setUntitledTextFileOpener([&](const QString &p, const QString &t) {
        pattern = p;
        text = t;
    });
    KeyboardMapDialog dialog(&main);
    dialog.listView()->sortByColumn(1, Qt::DescendingOrder);
    whenModal<KeyboardMapDialog>([](KeyboardMapDialog *d) {
        QTest::mouseClick(d->findChild<QPushButton *>("report-button"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    KeyboardMapDialog::setUntitledTextFileOpener(nullptr);
    EXPECT_EQ(pattern, "File%1.htm");
    const int f6 = text.indexOf("<td>F6</td>");
    const int ctrlO = text.indexOf("<td>Ctrl+O</td>");
    ASSERT_GE(f6, 0);
    EXPECT_LT(f6, ctrlO);
}

TEST_F(KeyboardMapDialogTest, CloseHasControlReturn)
{
    KeyboardMapDialog dialog(&main);
    auto *close = dialog.findChild<QPushButton *>("close-button");
    EXPECT_TRUE(close->isDefault());
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
}
