#include "foundation/SearchText.h"
#include "ui/dialogs/FindComboBox.h"
#include "ui/controls/TextLogWidget.h"
#include "ui/dialogs/DialogAskers.h"
#include "ui/dialogs/FindDialog.h"
#include "ui/controls/FindInterface.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/widgets/PropertyCheckBox.h"
#include "ui/widgets/VeskPopupMenu.h"

#include "DialogTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// A text searched from a position, as the text log does.
class TextTarget : public FindInterface
{
public:
    bool find(const QRegularExpression &re, bool backwards, bool wholeWords) override
    {
        lastBackwards = backwards;
        QString matched;
        const int start = backwards ? position - 1 : position;
        const int at = findText(re, text, start, !backwards, wholeWords, matched);
        if (at < 0)
            return false;
        found = matched;
        position = backwards ? at : at + int(matched.size());
        return true;
    }
    QString text = QStringLiteral("abc a.c Abc");
    int position = 0;
    QString found;
    bool lastBackwards = false;
};

class FindDialogTest : public DialogFixture
{
protected:
    TextTarget target;
};

} // namespace

TEST_F(FindDialogTest, FindNextFollowsTheText)
{
    FindDialog dialog(&target, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Find");
    EXPECT_FALSE(dialog.findNextButton()->isEnabled());
    QTest::keyClicks(dialog.findBox()->lineEdit(), "a");
    EXPECT_TRUE(dialog.findNextButton()->isEnabled());
    QTest::keyClick(dialog.findBox()->lineEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(dialog.findNextButton()->isEnabled());
    EXPECT_EQ(dialog.option(0)->text(), "Match &case");
    EXPECT_EQ(dialog.option(3)->text(), "Search &up");
    dialog.show();
    saveScreen(&dialog, "find-dialog");
}

TEST_F(FindDialogTest, RegularExpressionModeDecidesWhatADotMeans)
{
    FindDialog dialog(&target, nullptr);
    dialog.findBox()->setEditText("a.c");
    dialog.findClicked();
    EXPECT_EQ(target.found, "a.c");
    EXPECT_EQ(target.position, 7);

    target.position = 0;
    dialog.option(2)->click();
    EXPECT_TRUE(setting("Text Editor/Find/Use RegExp")->boolValue());
    dialog.findClicked();
    EXPECT_EQ(target.found, "abc");
    EXPECT_EQ(dialog.findBox()->history(), QStringList({"a.c"}));
}

TEST_F(FindDialogTest, SearchUpIsTheSharedSetting)
{
    FindDialog dialog(&target, nullptr);
    dialog.option(3)->click();
    EXPECT_TRUE(setting("Text Editor/Find/Search Up")->boolValue());
    // A change made by the editor shows here as well.
    setting("Text Editor/Find/Match Case")->setValue(true);
    EXPECT_TRUE(dialog.option(0)->isChecked());
    target.position = int(target.text.size());
    dialog.findBox()->setEditText("abc");
    dialog.findClicked();
    EXPECT_TRUE(target.lastBackwards);
    EXPECT_EQ(target.position, 0);  // "Abc" does not match with case
}

TEST_F(FindDialogTest, FailedSearchSaysSoAndKeepsTheHistory)
{
    FindDialog dialog(&target, nullptr);
    dialog.findBox()->setEditText("abc");
    dialog.findClicked();
    ASSERT_EQ(dialog.findBox()->history(), QStringList({"abc"}));
    dialog.findBox()->setEditText("zzz");
    QString shown;
    whenModal<VeskMessageBox>([&](VeskMessageBox *box) {
        shown = box->windowTitle() + "|" + box->text();
        EXPECT_EQ(box->buttonCount(), 1);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    dialog.findClicked();
    EXPECT_EQ(shown, "Find|Cannot find the string \"zzz\"");
    EXPECT_EQ(dialog.findBox()->history(), QStringList({"abc"}));

    target.position = 0;
    dialog.findBox()->setEditText("a.c");
    dialog.findClicked();
    EXPECT_EQ(dialog.findBox()->history(), QStringList({"a.c", "abc"}));
    dialog.findBox()->setEditText("abc");
    target.position = 0;
    dialog.findClicked();
    EXPECT_EQ(dialog.findBox()->history(), QStringList({"abc", "a.c"}));
}

TEST_F(FindDialogTest, FindAndReplaceBoxesKeepTheirHistorySettings)
{
    setting("Text Editor/Replace/History")->setValue(QStringList({"old"}));
    FindStringComboBox find(nullptr);
    ReplaceStringComboBox replace(nullptr);
    EXPECT_EQ(replace.currentText(), "old");
    find.setEditText("needle");
    find.rememberCurrentText();
    EXPECT_EQ(setting("Text Editor/Find/History")->stringListValue(), QStringList({"needle"}));
    find.setEditText(QString());
    find.rememberCurrentText();
    EXPECT_EQ(setting("Text Editor/Find/History")->stringListValue(), QStringList({"needle"}));

    // An empty replacement is a replacement: it goes to the front of its history.
    replace.setEditText(QString());
    replace.rememberCurrentText();
    EXPECT_EQ(replace.history(), QStringList({"", "old"}));
    EXPECT_EQ(replace.currentText(), "");
    replace.setEditText("new");
    replace.rememberCurrentText();
    EXPECT_EQ(setting("Text Editor/Replace/History")->stringListValue(), QStringList({"new", "old"}));

    // The editor reads what the boxes stored.
    QString findText, replaceText;
    bool wholeWord, matchCase, regExp, searchUp;
    environmentSettings->getFindOptions(findText, replaceText, wholeWord, matchCase, regExp, searchUp);
    EXPECT_EQ(findText, "needle");
    EXPECT_EQ(replaceText, "new");

    // A second box over the same setting, as in the next dialog, starts from it.
    FindStringComboBox again(nullptr);
    EXPECT_EQ(again.history(), QStringList({"needle"}));
}

TEST_F(FindDialogTest, CancelClosesTheDialog)
{
    FindDialog dialog(&target, nullptr);
    whenModal<FindDialog>([](FindDialog *d) {
        auto *cancel = d->findChildren<QPushButton *>().last();
        EXPECT_EQ(cancel->text(), "&Cancel");
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    dialog.exec();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FindDialogTest, TheTextLogsFindCommandOpensTheDialogOverTheLog)
{
    installFindDialogRunner();
    TextLogWidget log;
    log.appendLines({QStringLiteral("first line"), QStringLiteral("second match")});
    log.show();
    bool shown = false;
    whenModal<FindDialog>([&](FindDialog *dialog) {
        shown = true;
        EXPECT_EQ(dialog->parentWidget(), &log);
        dialog->reject();
    });
    log.find();
    EXPECT_TRUE(shown);
    TextLogWidget::setFindDialogRunner(nullptr);
}

TEST_F(FindDialogTest, FindBoxBuildingBlocksGoInAtTheCursor)
{
    FindStringComboBox box;
    EXPECT_FALSE(box.shortcutButton()->isEnabled());
    setting("Text Editor/Find/Use RegExp")->setValue(true);
    EXPECT_TRUE(box.shortcutButton()->isEnabled());
    std::unique_ptr<VeskPopupMenu> menu(box.shortcutMenu());
    QStringList separatorsAfter;
    const QList<QAction *> actions = menu->actions();
    for (int i = 1; i < actions.size(); ++i)
        if (actions[i]->isSeparator())
            separatorsAfter << actions[i - 1]->text();
    EXPECT_EQ(separatorsAfter, (QStringList{"Non-whitespace Character", "Negative Lookahead", "At Most n Matches"}));

    const int atLeast = int(std::find_if(box.shortcuts().begin(), box.shortcuts().end(),
                                         [](const FindComboBoxShortcut &s) { return s.menuText == "At Least n Matches"; })
                            - box.shortcuts().begin());
    box.shortcutSelected(atLeast);
    QTest::keyClicks(box.lineEdit(), "3");
    EXPECT_EQ(box.currentText(), "{3,}");
    box.setCurrentText("abcd");
    box.lineEdit()->setSelection(1, 2);
    box.shortcutSelected(9);
    EXPECT_EQ(box.currentText(), "a[^]d");
    EXPECT_EQ(box.lineEdit()->cursorPosition(), 3);

    // Remembering: an empty find text changes nothing, an empty replacement is kept; ten at most.
    box.setCurrentText(QString());
    box.rememberCurrentText();
    EXPECT_TRUE(setting("Text Editor/Find/History")->stringListValue().isEmpty());
    ReplaceStringComboBox replace;
    replace.rememberCurrentText();
    EXPECT_EQ(setting("Text Editor/Replace/History")->stringListValue(true), QStringList{QString()});
    for (int i = 0; i < 11; ++i) {
        box.setCurrentText(QString::number(i));
        box.rememberCurrentText();
    }
    box.setCurrentText("5");
    box.rememberCurrentText();
    const QStringList history = setting("Text Editor/Find/History")->stringListValue();
    EXPECT_EQ(history.size(), 10);
    EXPECT_EQ(history.first(), "5");
    EXPECT_FALSE(history.contains("0"));
    EXPECT_EQ(replace.shortcuts().size(), 10);
    EXPECT_EQ(replace.shortcuts().at(3).text, "\\3");
}
