// The external tools dialog: its form and the switching of its controls.

#include "ide/windows/tools/ToolConfigureDialog.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Selecting an entry from code does not make Qt emit textActivated, which is kept for a user's
// choice, so the helper emits it by hand after setting the text. The target must be one of the
// combo's entries, or the signal would carry a text that the combo does not show.
void choose(ToolConfigureDialog &dialog, const QString &target)
{
    QComboBox *combo = dialog.applyCombo();
    combo->setCurrentText(target);
    emit combo->textActivated(target);
}

// Whether the command, its arguments and its folder can be edited.
bool commandFieldsEnabled(ToolConfigureDialog &dialog)
{
    // True only when all three fields are enabled, so an expected false is already met when one of
    // them is disabled.
    return dialog.commandEdit()->isEnabled() && dialog.argumentsEdit()->isEnabled() &&
           dialog.directoryEdit()->isEnabled();
}

} // namespace

TEST(ToolConfigureDialogTest, TheTargetChoosesTheRowsAndTheRunChoiceTheCommandFields)
{
    ToolConfigureDialog dialog;
    // The dialog has to be shown first, because isVisible() is false for every child of a hidden
    // window.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("External Tools"));
    EXPECT_EQ(dialog.applyCombo()->currentText(), QStringLiteral("File"));
    EXPECT_EQ(dialog.applyCombo()->count(), 3);
    EXPECT_TRUE(dialog.fileFrame()->isVisible());
    EXPECT_FALSE(dialog.projectFrame()->isVisible());
    EXPECT_TRUE(commandFieldsEnabled(dialog));
    EXPECT_EQ(dialog.menuContents()->topLevelItemCount(), 0);
    for (const char *name : {"tabWidget2", "m_generalTab", "m_optionsTab", "m_fileFrame", "m_projectFrame",
                             "m_commandEdit", "m_argumentsEdit", "m_directoryEdit_2", "m_errorLevelCombo",
                             "m_generalRegexEdit", "m_fileRegexEdit", "m_okButton", "m_cancelButton"})
        EXPECT_NE(dialog.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    saveScreen(&dialog, QStringLiteral("external-tools-dialog"));

    choose(dialog, QStringLiteral("Project"));
    EXPECT_FALSE(dialog.fileFrame()->isVisible());
    EXPECT_TRUE(dialog.projectFrame()->isVisible());
    EXPECT_TRUE(dialog.recursiveRadioButton()->isChecked());
    EXPECT_FALSE(dialog.commandRadioButton()->isChecked());
    EXPECT_EQ(dialog.recursiveRadioButton()->text(), QStringLiteral("&Recursively on all matching files in the project"));
    EXPECT_FALSE(commandFieldsEnabled(dialog));
    QCoreApplication::processEvents(); // the layout takes in the rows shown
    saveScreen(&dialog, QStringLiteral("external-tools-dialog-project"));

    // A simulated click goes through press and release, so the button emits its click signals as
    // it does for a user.
    QTest::mouseClick(dialog.commandRadioButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.commandRadioButton()->isChecked());
    EXPECT_TRUE(commandFieldsEnabled(dialog));
    EXPECT_EQ(dialog.focusWidget(), dialog.commandEdit());
    QTest::mouseClick(dialog.recursiveRadioButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.recursiveRadioButton()->isChecked());
    EXPECT_FALSE(commandFieldsEnabled(dialog));

    // Recursive is still checked from the last click, so the command fields stay disabled across
    // the change from Project to Solution.
    choose(dialog, QStringLiteral("Solution"));
    EXPECT_EQ(dialog.recursiveRadioButton()->text(), QStringLiteral("&Recursively on all projects"));
    EXPECT_FALSE(commandFieldsEnabled(dialog));
    // Back on File the fields are enabled again, although the last run choice was the recursive
    // one.
    choose(dialog, QStringLiteral("File"));
    EXPECT_TRUE(dialog.fileFrame()->isVisible());
    EXPECT_FALSE(dialog.projectFrame()->isVisible());
    EXPECT_TRUE(commandFieldsEnabled(dialog));
}

TEST(ToolConfigureDialogTest, OkAndCancelCloseIt)
{
    for (bool ok : {true, false}) {
        ToolConfigureDialog dialog;
        // exec() blocks until the dialog closes, so the click is queued beforehand and the zero
        // timer fires inside the dialog's own event loop. The reference captures stay valid
        // because exec() returns before the loop body ends.
        QTimer::singleShot(0, &dialog, [&] { (ok ? dialog.okButton() : dialog.cancelButton())->click(); });
        EXPECT_EQ(dialog.exec(), ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
}
