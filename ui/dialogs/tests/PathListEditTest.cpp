#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/QPathListEdit.h"

#include "DialogTestSupport.h"

#include <QClipboard>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace {

enum { Delete, MoveTop, MoveUp, MoveDown, MoveBottom };

class PathListEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit.setPaths({"p1", "p2", "p3"});
        QApplication::clipboard()->setText("on the clipboard");
    }
    void cursorTo(int paragraph)
    {
        QTextCursor c(edit.textEdit()->document()->findBlockByNumber(paragraph));
        edit.textEdit()->setTextCursor(c);
    }
    void press(int button) { QTest::mouseClick(edit.button(button), Qt::LeftButton); }
    QString text() const { return edit.textEdit()->toPlainText(); }
    QString selected() const { return edit.textEdit()->textCursor().selectedText(); }
    int cursorParagraph() const { return edit.textEdit()->textCursor().blockNumber(); }

    QPathListEdit edit;
};

} // namespace

TEST_F(PathListEditTest, PathsRoundTripAndDropEmptyLines)
{
    EXPECT_EQ(edit.paths(), QStringList({"p1", "p2", "p3"}));
    EXPECT_EQ(text(), "p1\np2\np3");
    edit.textEdit()->setPlainText("a\n\n b\n\n");
    EXPECT_EQ(edit.paths(), QStringList({"a", " b"}));
    edit.setLabel("&Global Search Path");
    EXPECT_EQ(edit.label()->buddy(), edit.textEdit());
    EXPECT_EQ(edit.button(MoveUp)->toolTip(), "Move Up");
    EXPECT_EQ(edit.button(Delete)->toolTip(), "Delete");
}

TEST_F(PathListEditTest, MovesOnTheFirstLineChangeNothing)
{
    cursorTo(0);
    press(MoveUp);
    press(MoveTop);
    EXPECT_EQ(edit.paths(), QStringList({"p1", "p2", "p3"}));
}

TEST_F(PathListEditTest, MoveUpSelectsTheMovedLine)
{
    cursorTo(2);
    press(MoveUp);
    EXPECT_EQ(text(), "p1\np3\np2\n");
    EXPECT_EQ(selected(), QString("p3") + QChar::ParagraphSeparator);
    EXPECT_EQ(cursorParagraph(), 1);
    EXPECT_EQ(edit.textEdit()->textCursor().position(), 3);
}

TEST_F(PathListEditTest, MoveDownAndToTopAndToBottom)
{
    cursorTo(0);
    press(MoveDown);
    EXPECT_EQ(text(), "p2\np1\np3\n");
    EXPECT_EQ(cursorParagraph(), 1);

    edit.setPaths({"p1", "p2", "p3"});
    cursorTo(2);
    press(MoveTop);
    EXPECT_EQ(text(), "p3\np1\np2\n");
    EXPECT_EQ(cursorParagraph(), 0);

    edit.setPaths({"p1", "p2", "p3"});
    cursorTo(0);
    press(MoveBottom);
    EXPECT_EQ(text(), "p2\np3\np1\n");
    EXPECT_EQ(cursorParagraph(), 3);
}

TEST_F(PathListEditTest, MoveDownOnTheLastPathOnlyEndsTheText)
{
    cursorTo(2);
    press(MoveDown);
    EXPECT_EQ(text(), "p1\np2\np3\n");
    press(MoveBottom);
    EXPECT_EQ(edit.paths(), QStringList({"p1", "p2", "p3"}));
}

TEST_F(PathListEditTest, DeleteRemovesTheWholeLastPath)
{
    cursorTo(2);
    press(Delete);
    EXPECT_EQ(edit.paths(), QStringList({"p1", "p2"}));
    cursorTo(0);
    press(Delete);
    EXPECT_EQ(edit.paths(), QStringList({"p2"}));
}

TEST_F(PathListEditTest, TheFinalEmptyLineIsNotMoved)
{
    edit.textEdit()->setPlainText("p1\np2\n");
    cursorTo(2);
    press(MoveUp);
    press(MoveTop);
    EXPECT_EQ(text(), "p1\np2\n");
}

TEST_F(PathListEditTest, MovesLeaveTheClipboardAlone)
{
    cursorTo(1);
    press(MoveUp);
    press(MoveDown);
    press(MoveTop);
    press(MoveBottom);
    press(Delete);
    EXPECT_EQ(QApplication::clipboard()->text(), "on the clipboard");
    edit.resize(300, 160);
    edit.show();
    saveScreen(&edit, "path-list-edit");
}

TEST(PathListEditPictures, ButtonsShowTheEmbeddedPictures)
{
    QPathListEdit edit;
    const std::pair<const char *, QPixmap *> buttons[] = {
        {"Delete", iconDelete()},   {"Move to Top", iconMoveTop()},       {"Move Up", iconMoveUp()},
        {"Move Down", iconMoveDown()}, {"Move to Bottom", iconMoveBottom()},
    };
    const QList<QToolButton *> shown = edit.findChildren<QToolButton *>();
    for (const auto &[tip, picture] : buttons) {
        const auto it = std::find_if(shown.begin(), shown.end(),
                                     [&](QToolButton *b) { return b->toolTip() == QLatin1String(tip); });
        ASSERT_NE(it, shown.end()) << tip;
        EXPECT_EQ((*it)->icon().pixmap(16, 16).toImage(), picture->toImage()) << tip;
    }
}
