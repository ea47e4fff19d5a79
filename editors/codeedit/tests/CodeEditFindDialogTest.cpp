#include "FindTestSupport.h"

#include "ui/dialogs/FindComboBox.h"
#include "ui/settings/widgets/PropertyCheckBox.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

void saveFindDialogScreen(QWidget *w, const QString &name)
{
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    w->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/") + name + QStringLiteral(".png"));
}

// The enabled state of the action buttons: find, replace, expand, replace all, mark all, close.
QList<bool> actionButtonsEnabled(const CodeEditFindDialog &d)
{
    return {d.findButton()->isEnabled(),      d.replaceButton()->isEnabled(), d.expandButton()->isEnabled(),
            d.replaceAllButton()->isEnabled(), d.markAllButton()->isEnabled(), d.closeButton()->isEnabled()};
}

} // namespace

class FindReplaceDialog : public FindFixture
{
};

TEST_F(FindReplaceDialog, TheScopeFollowsTheModeAndAMultiLineSelection)
{
    CodeEdit e;
    e.setText(QStringLiteral("one\ntwo\nthree\nfour"));
    e.setSelection(QCodeBufferPosition(0, 1), QCodeBufferPosition(2, 2));
    e.setCaret(QCodeBufferPosition(2, 2));

    CodeEditFindDialog findFace(&e, CodeEditFindDialog::FindMode, &e, "find-dialog");
    EXPECT_FALSE(findFace.scopeButton(0)->isEnabled());
    EXPECT_TRUE(findFace.scopeButton(1)->isChecked());
    EXPECT_FALSE(findFace.isSelectionScope());
    EXPECT_EQ(findFace.findText()->currentText(), "three");  // the word at the caret

    CodeEditFindDialog replaceFace(&e, CodeEditFindDialog::ReplaceMode, &e, "find-dialog");
    replaceFace.findText()->setEditText(QStringLiteral("o"));
    EXPECT_TRUE(replaceFace.scopeButton(0)->isChecked());
    EXPECT_TRUE(replaceFace.isSelectionScope());
    EXPECT_FALSE(replaceFace.findButton()->isEnabled());
    EXPECT_FALSE(replaceFace.replaceButton()->isEnabled());
    EXPECT_TRUE(replaceFace.replaceAllButton()->isEnabled());
    EXPECT_TRUE(replaceFace.replaceAllButton()->isDefault());
}

TEST_F(FindReplaceDialog, TheFindTextStartsAsTheSelectionOrTheWordAtTheCaret)
{
    CodeEdit e;
    e.setText(QStringLiteral("int value = other;"));
    e.setSelection(QCodeBufferPosition(0, 4), QCodeBufferPosition(0, 9));
    EXPECT_EQ(CodeEditFindDialog(&e, 0, &e).findText()->currentText(), "value");
    e.clearSelection();
    e.setCaret(QCodeBufferPosition(0, 13));
    EXPECT_EQ(CodeEditFindDialog(&e, 0, &e).findText()->currentText(), "other");
    e.setCaret(QCodeBufferPosition(0, 10));
    EXPECT_EQ(CodeEditFindDialog(&e, 0, &e).findText()->currentText(), "=");
}

TEST_F(FindReplaceDialog, ButtonsNeedAFindTextAndReplacingAnEditableDocument)
{
    CodeEdit e;
    e.setText(QStringLiteral("   "));
    CodeEditFindDialog d(&e, CodeEditFindDialog::FindMode, &e);
    EXPECT_EQ(d.findText()->currentText(), "");
    EXPECT_EQ(actionButtonsEnabled(d), QList<bool>({false, false, false, false, false, true}));
    QTest::keyClicks(d.findText()->lineEdit(), "x");
    EXPECT_EQ(actionButtonsEnabled(d), QList<bool>({true, true, true, true, true, true}));

    CodeEdit view;
    view.setText(QStringLiteral("text"));
    view.setReadOnly(Edit::ReadOnlyView, true);
    CodeEditFindDialog r(&view, CodeEditFindDialog::FindMode, &view);
    EXPECT_EQ(r.findText()->currentText(), "text");
    EXPECT_EQ(actionButtonsEnabled(r), QList<bool>({true, false, false, false, true, true}));
}

TEST_F(FindReplaceDialog, TheTwoFacesAndTheirCaptions)
{
    ShownEditor shown;
    shown.edit->setText(QStringLiteral("int counter = 0;\ncounter += step;"));
    shown.edit->setCaret(QCodeBufferPosition(0, 6));
    setFindOptions(QStringLiteral("older"), QStringLiteral("step"), false, true, false, false);

    CodeEditFindDialog d(shown.edit, CodeEditFindDialog::FindMode, shown.edit, "find-dialog");
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.windowTitle(), "Find");
    EXPECT_FALSE(d.isExpanded());
    EXPECT_TRUE(d.expandButton()->isVisible());
    EXPECT_EQ(d.expandButton()->text(), "&Replace  >>");
    EXPECT_FALSE(d.replaceText()->isVisible());
    EXPECT_FALSE(d.replaceButton()->isVisible());
    EXPECT_TRUE(d.findButton()->isDefault());
    EXPECT_EQ(d.findText()->currentText(), "counter");
    EXPECT_EQ(d.findText()->history(), QStringList({"older"}));
    const QList<PropertyCheckBox *> checks = d.findChildren<PropertyCheckBox *>();
    ASSERT_EQ(checks.size(), 4);
    EXPECT_EQ(checks[1]->text(), "Match &case");
    EXPECT_TRUE(checks[1]->isChecked());
    saveFindDialogScreen(&d, QStringLiteral("codeedit-find-dialog-find"));

    d.expandButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(d.windowTitle(), "Replace");
    EXPECT_TRUE(d.isExpanded());
    EXPECT_FALSE(d.expandButton()->isVisible());
    EXPECT_TRUE(d.replaceText()->isVisible());
    EXPECT_TRUE(d.replaceLabel()->isVisible());
    EXPECT_EQ(d.replaceLabel()->buddy(), d.replaceText());
    EXPECT_TRUE(d.replaceAllButton()->isVisible());
    EXPECT_EQ(d.replaceText()->currentText(), "step");
    saveFindDialogScreen(&d, QStringLiteral("codeedit-find-dialog-replace"));

    d.contractReplace();
    EXPECT_EQ(d.windowTitle(), "Find");
    EXPECT_FALSE(d.replaceText()->isVisible());
}

TEST_F(FindReplaceDialog, ButtonsStoreTheTextsAndSignalTheEditor)
{
    CodeEdit e;
    e.setText(QStringLiteral("a"));
    CodeEditFindDialog d(&e, CodeEditFindDialog::ReplaceMode, &e);
    QSignalSpy finds(&d, qOverload<>(&CodeEditFindDialog::find));
    QSignalSpy replaces(&d, &CodeEditFindDialog::replace);
    QSignalSpy replaceAlls(&d, &CodeEditFindDialog::replaceAll);
    QSignalSpy marks(&d, &CodeEditFindDialog::markAll);

    d.findText()->setEditText(QStringLiteral("marked"));
    d.replaceText()->setEditText(QStringLiteral("by"));
    d.markAllButton()->click();
    EXPECT_EQ(marks.size(), 1);
    EXPECT_EQ(setting("Text Editor/Find/History")->stringListValue(false), QStringList({"marked"}));
    EXPECT_EQ(setting("Text Editor/Replace/History")->stringListValue(true), QStringList({"by"}));

    d.findText()->setEditText(QStringLiteral("next"));
    d.findButton()->click();
    d.replaceButton()->click();
    d.replaceText()->setEditText(QString());
    d.replaceAllButton()->click();
    EXPECT_EQ(finds.size(), 1);
    EXPECT_EQ(replaces.size(), 1);
    EXPECT_EQ(replaceAlls.size(), 1);
    EXPECT_EQ(setting("Text Editor/Find/History")->stringListValue(false), QStringList({"next", "marked"}));
    EXPECT_EQ(setting("Text Editor/Replace/History")->stringListValue(true).value(0), QString());

    // The check boxes are the settings the editor reads.
    QList<PropertyCheckBox *> checks = d.findChildren<PropertyCheckBox *>();
    ASSERT_EQ(checks.size(), 4);
    checks[2]->click();
    EXPECT_TRUE(setting("Text Editor/Find/Use RegExp")->boolValue());
}
