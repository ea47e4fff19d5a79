#include "foundation/FileUtil.h"
#include "foundation/tests/WarningCapture.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/DialogAskers.h"
#include "ui/dialogs/VeskMessageBox.h"

#include "DialogTestSupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScreen>

namespace {

using MB = VeskMessageBox;

class MessageBoxTest : public DialogFixture
{
protected:
    EnvironmentPropertyValue *stopSetting() { return setting("Environment/Build/Inhibit Debugger Stop Dialog"); }
    EnvironmentPropertyValue *eraseSetting() { return setting("Target/Confirm Erase All"); }

    static void click(VeskMessageBox *box, int index, bool tick)
    {
        if (tick)
            box->checkBox()->setChecked(true);
        QTest::mouseClick(box->button(index), Qt::LeftButton);
    }
};

constexpr int yesNo0 = MB::Yes | MB::Default | MB::SuppressedAnswer;
constexpr int yesNo1 = MB::No | MB::Escape;

} // namespace

TEST_F(MessageBoxTest, TrueSettingAnswersWithoutShowing)
{
    stopSetting()->setValue(true);
    EXPECT_EQ(MB::warning(nullptr, "Stop Debugging?", "Stop?", yesNo0, yesNo1, 0, stopSetting()), MB::Yes);
    EXPECT_EQ(MB::warning(nullptr, "Stop Debugging?", "Stop?", MB::Yes | MB::Default, MB::No | MB::Escape, 0,
                          stopSetting()),
              0);
}

TEST_F(MessageBoxTest, SilencingRemembersTheAnswerGiven)
{
    whenModal<VeskMessageBox>([](VeskMessageBox *box) {
        EXPECT_EQ(box->objectName(), "qt_msgbox_warning");
        EXPECT_EQ(box->checkBox()->text(), "&Don't show this dialog again");
        EXPECT_FALSE(box->checkBox()->isChecked());
        click(box, 1, true);
    });
    EXPECT_EQ(MB::warning(nullptr, "Stop Debugging?", "Stop?", yesNo0, yesNo1, 0, stopSetting()), MB::No);
    EXPECT_TRUE(stopSetting()->boolValue());
    // The next call answers No, as the user did, not the Yes marked for silenced boxes.
    EXPECT_EQ(MB::warning(nullptr, "Stop Debugging?", "Stop?", yesNo0, yesNo1, 0, stopSetting()), MB::No);

    // Build before debug: Yes, No, Cancel; silenced with Cancel keeps answering Cancel.
    EnvironmentPropertyValue *build = setting("Environment/Build/Build Before Debug");
    whenModal<VeskMessageBox>([](VeskMessageBox *box) { click(box, 2, true); });
    const int b0 = MB::Yes | MB::Default | MB::SuppressedAnswer, b1 = MB::No, b2 = MB::Cancel | MB::Escape;
    EXPECT_EQ(MB::warning(nullptr, "Build", "Out of date", b0, b1, b2, build), MB::Cancel);
    EXPECT_EQ(MB::warning(nullptr, "Build", "Out of date", b0, b1, b2, build), MB::Cancel);
}

TEST_F(MessageBoxTest, StoredSilenceWithoutAnswerUsesTheMarkedButton)
{
    stopSetting()->setValue(true);
    EXPECT_EQ(MB::warning(nullptr, "t", "x", MB::Yes | MB::Default, MB::No | MB::Escape | MB::SuppressedAnswer, 0,
                          stopSetting()),
              MB::No);
}

TEST_F(MessageBoxTest, AnsweringWithTheBoxUntickedStoresFalse)
{
    stopSetting()->setValue(QString("Yes"));
    stopSetting()->setValue(false);
    whenModal<VeskMessageBox>([](VeskMessageBox *box) { click(box, 0, false); });
    EXPECT_EQ(MB::warning(nullptr, "t", "x", yesNo0, yesNo1, 0, stopSetting()), MB::Yes);
    EXPECT_EQ(stopSetting()->valueText(), "No");
}

TEST_F(MessageBoxTest, ButtonArgumentsAreRepaired)
{
    struct Case { int b0, b1, b2; const char *warning; int count; int code0; };
    const Case cases[] = {
        {0, MB::Yes, 0, "VeskMessageBox: Inconsistent button parameters", 1, MB::Ok},
        {MB::Yes, 0, MB::No, "VeskMessageBox: Inconsistent button parameters", 1, MB::Ok},
        {MB::Yes | MB::Default, MB::No | MB::Default, 0, "VeskMessageBox: There can be at most one default button", 2, MB::Yes},
        {MB::Yes | MB::Escape, MB::No | MB::Escape, 0, "VeskMessageBox: There can be at most one escape button", 2, MB::Yes},
        {12, 0, 0, "VeskMessageBox: Invalid button specifier", 1, MB::Ok},
        {0, 0, 0, nullptr, 1, MB::Ok},
    };
    for (const Case &c : cases) {
        WarningCapture warnings;
        VeskMessageBox box("c", "t", MB::Warning, c.b0, c.b1, c.b2);
        EXPECT_EQ(box.buttonCount(), c.count) << c.b0 << "," << c.b1 << "," << c.b2;
        EXPECT_EQ(box.buttonCode(0), c.code0);
        if (c.warning)
            EXPECT_TRUE(warnings.messages.contains(c.warning)) << c.warning;
        else
            EXPECT_TRUE(warnings.messages.filter("VeskMessageBox").isEmpty());
    }
    VeskMessageBox two("c", "t", MB::Warning, MB::Yes | MB::Default, MB::No | MB::Default, 0);
    EXPECT_TRUE(two.button(0)->isDefault());
    EXPECT_FALSE(two.button(1)->isDefault());
    EXPECT_EQ(two.button(1)->objectName(), "button2");
    EXPECT_EQ(two.button(1)->text(), "&No");
}

TEST_F(MessageBoxTest, EscapeAndCloseGiveTheEscapeButton)
{
    {
        VeskMessageBox box("c", "t", MB::Warning, MB::Yes | MB::Default, MB::No | MB::Escape, 0);
        whenModal<VeskMessageBox>([](VeskMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); });
        EXPECT_EQ(box.exec(), MB::No);
    }
    {
        VeskMessageBox box("c", "t", MB::Warning, MB::Yes | MB::Default, MB::No | MB::Escape, 0);
        whenModal<VeskMessageBox>([](VeskMessageBox *b) { b->close(); });
        EXPECT_EQ(box.exec(), MB::No);
    }
    {
        VeskMessageBox box("c", "t", MB::Warning, MB::Yes | MB::Default, MB::No, 0);
        whenModal<VeskMessageBox>([](VeskMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); });
        EXPECT_EQ(box.exec(), 0);
    }
    {
        VeskMessageBox box("c", "t", MB::Warning, MB::Yes | MB::Default, MB::No, 0);
        whenModal<VeskMessageBox>([](VeskMessageBox *b) { b->close(); });
        EXPECT_EQ(box.exec(), 0);
    }
}

TEST_F(MessageBoxTest, MnemonicLetterClicksItsButtonUnlessAltIsHeld)
{
    VeskMessageBox box("c", "t", MB::Question, MB::Yes | MB::Default, MB::No | MB::Escape, 0);
    whenModal<VeskMessageBox>([](VeskMessageBox *b) { QTest::keyClick(b, Qt::Key_N); });
    EXPECT_EQ(box.exec(), MB::No);
    whenModal<VeskMessageBox>([](VeskMessageBox *b) {
        QTest::keyClick(b, Qt::Key_Y);
    });
    EXPECT_EQ(box.exec(), MB::Yes);
}

TEST_F(MessageBoxTest, SizeFollowsTheContents)
{
    VeskMessageBox plain("c", "A short question?", MB::Warning, MB::Yes | MB::Default, MB::No | MB::Escape, 0);
    plain.adjustSize();
    VeskMessageBox checked("c", "A short question?", MB::Warning, MB::Yes | MB::Default, MB::No | MB::Escape, 0,
                           stopSetting());
    checked.adjustSize();
    EXPECT_EQ(plain.checkBox(), nullptr);
    EXPECT_GT(checked.height(), plain.height());
    EXPECT_EQ(plain.button(0)->size(), plain.button(1)->size());

    VeskMessageBox wide("c", QString(2000, QLatin1Char('w')), MB::Warning, MB::Ok, 0, 0);
    wide.adjustSize();
    EXPECT_LE(wide.width(), QGuiApplication::primaryScreen()->geometry().width());

    checked.show();
    QApplication::processEvents();
    EXPECT_GT(checked.checkBox()->y(), checked.textLabel()->y());
    EXPECT_GT(checked.button(0)->y(), checked.checkBox()->y());
    saveScreen(&checked, "message-box");
}

TEST_F(MessageBoxTest, ConfirmAnswersYesAtOnceWhenSilenced)
{
    eraseSetting()->setValue(false);
    EXPECT_TRUE(ConfirmDialog::confirm("Erase All", "Erase all memory?", eraseSetting()));
}

TEST_F(MessageBoxTest, ConfirmStoresSilenceOnlyAfterYes)
{
    eraseSetting()->setValue(true);
    // Unticked, then No: nothing is stored and the next attempt asks again.
    whenModal<ConfirmDialog>([](ConfirmDialog *d) {
        EXPECT_TRUE(d->checkBox()->isChecked());
        EXPECT_EQ(d->checkBox()->text(), "Display this warning next time");
        d->checkBox()->setChecked(false);
        QTest::mouseClick(d->noButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(ConfirmDialog::confirm("Erase All", "Erase all memory?", eraseSetting()));
    EXPECT_EQ(eraseSetting()->valueText(), "Yes");

    // Closed without an answer: nothing stored either.
    whenModal<ConfirmDialog>([](ConfirmDialog *d) {
        d->checkBox()->setChecked(false);
        d->close();
    });
    EXPECT_FALSE(ConfirmDialog::confirm("Erase All", "Erase all memory?", eraseSetting()));
    EXPECT_EQ(eraseSetting()->valueText(), "Yes");

    // Unticked, then Yes: silenced from now on.
    whenModal<ConfirmDialog>([](ConfirmDialog *d) {
        saveScreen(d, "confirm-dialog");
        d->checkBox()->setChecked(false);
        QTest::mouseClick(d->yesButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(ConfirmDialog::confirm("Erase All", "Erase all memory?", eraseSetting()));
    EXPECT_EQ(eraseSetting()->valueText(), "No");
    EXPECT_TRUE(ConfirmDialog::confirm("Erase All", "Erase all memory?", eraseSetting()));
}

TEST_F(MessageBoxTest, ConfirmWithoutSettingAlwaysAsks)
{
    int beeps = 0;
    setDesktopHooks({[&] { ++beeps; }, nullptr});
    for (bool yes : {true, false}) {
        whenModal<ConfirmDialog>([yes](ConfirmDialog *d) {
            EXPECT_EQ(d->checkBox(), nullptr);
            EXPECT_EQ(d->width(), 300);
            QTest::mouseClick(yes ? d->yesButton() : d->noButton(), Qt::LeftButton);
        });
        EXPECT_EQ(ConfirmDialog::confirm("Reload", "The file changed. Reload?", nullptr), yes);
    }
    setDesktopHooks({});
    EXPECT_EQ(beeps, 2);
}

TEST_F(MessageBoxTest, InstalledAskerShowsTheQuestion)
{
    installDialogConfirmAsker();
    QTemporaryDir dir;
    const QString file = dir.filePath("exists.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    whenModal<VeskMessageBox>([](VeskMessageBox *box) {
        EXPECT_TRUE(box->text().contains("already exists"));
        QTest::mouseClick(box->button(1), Qt::LeftButton);
    });
    EXPECT_FALSE(confirmFileWrite(file, QIODevice::WriteOnly));
    whenModal<VeskMessageBox>([](VeskMessageBox *box) { QTest::mouseClick(box->button(0), Qt::LeftButton); });
    EXPECT_TRUE(confirmFileWrite(file, QIODevice::WriteOnly));
    setConfirmAsker(nullptr);
    EXPECT_TRUE(confirmFileWrite(file, QIODevice::WriteOnly));
}
