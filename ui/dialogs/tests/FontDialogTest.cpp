#include "foundation/tests/WarningCapture.h"
#include "ui/dialogs/FontDialog.h"

#include "DialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

namespace {

QFont dejaVu(int points)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(points);
    return f;
}

} // namespace

TEST(FontDialogTest, FixedPitchModeOffersOnlyFixedPitchFamilies)
{
    FontDialog all(false);
    FontDialog fixed(true);
    ASSERT_GT(fixed.familyList()->count(), 0);
    EXPECT_LT(fixed.familyList()->count(), all.familyList()->count());
    for (int i = 0; i < fixed.familyList()->count(); ++i)
        EXPECT_TRUE(QFontInfo(QFont(fixed.familyList()->item(i)->text(), -1, -1, false)).fixedPitch())
            << fixed.familyList()->item(i)->text().toStdString();
}

TEST(FontDialogTest, CancelledWithoutInitialFontGivesTheDefault)
{
    bool ok = true;
    whenModal<FontDialog>([](FontDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Select Font");
        EXPECT_EQ(d->acceptButton()->text(), "OK");
        EXPECT_EQ(d->closeButton()->text(), "Cancel");
        EXPECT_EQ(d->styleList()->count(), 0);
        EXPECT_EQ(d->sizeList()->count(), 0);
        EXPECT_FALSE(d->familyField()->text().isEmpty());
        QTest::mouseClick(d->closeButton(), Qt::LeftButton);
    });
    const QFont f = FontDialog::getFont(&ok, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(f, QFont());
}

TEST(FontDialogTest, AcceptedGivesTheSelection)
{
    bool ok = false;
    whenModal<FontDialog>([](FontDialog *d) {
        d->underlineBox()->click();
        saveScreen(d, "font-dialog");
        QTest::mouseClick(d->acceptButton(), Qt::LeftButton);
    });
    const QFont f = FontDialog::getFont(&ok, dejaVu(14));
    EXPECT_TRUE(ok);
    EXPECT_EQ(f.family(), "DejaVu Sans");
    EXPECT_EQ(f.pointSize(), 14);
    EXPECT_FALSE(f.italic());
    EXPECT_EQ(f.weight(), QFont::Normal);
    EXPECT_TRUE(f.underline());
}

TEST(FontDialogTest, SizeFieldTakesOnlyNumbers)
{
    FontDialog dialog(false, nullptr, nullptr, true);
    dialog.setFont(dejaVu(10));
    QSignalSpy highlighted(&dialog, &FontDialog::fontHighlighted);
    dialog.sizeField()->clear();
    highlighted.clear();
    QTest::keyClicks(dialog.sizeField(), "ab");
    EXPECT_EQ(highlighted.count(), 0);
    EXPECT_EQ(dialog.currentSize(), "10");
    EXPECT_EQ(dialog.font().pointSize(), 10);
    dialog.sizeField()->clear();
    QTest::keyClicks(dialog.sizeField(), "14");
    EXPECT_EQ(dialog.currentSize(), "14");
    EXPECT_EQ(dialog.sampleField()->font().pointSize(), 14);
    EXPECT_GE(highlighted.count(), 1);
}

TEST(FontDialogTest, NoCurrentSizeGivesTwelvePoints)
{
    FontDialog dialog(false);
    EXPECT_EQ(dialog.currentSize(), "");
    EXPECT_EQ(dialog.font().pointSize(), 12);
}

TEST(FontDialogTest, PageDownInTheSizeFieldMovesTheList)
{
    FontDialog dialog(false, nullptr, nullptr, true);
    dialog.setFont(dejaVu(10));
    showActive(&dialog);
    dialog.sizeField()->setFocus();
    const int before = dialog.sizeList()->currentRow();
    QTest::keyClick(dialog.sizeField(), Qt::Key_Down);
    EXPECT_EQ(dialog.sizeList()->currentRow(), before + 1);
    QTest::keyClick(dialog.sizeField(), Qt::Key_PageDown);
    EXPECT_GT(dialog.sizeList()->currentRow(), before + 1);
    EXPECT_EQ(dialog.sizeField()->text(), dialog.sizeList()->currentItem()->text());
    EXPECT_TRUE(dialog.sizeField()->hasFocus());

    QTest::keyClick(dialog.familyField(), Qt::Key_Down);
    EXPECT_EQ(dialog.familyField()->text(), dialog.familyList()->currentItem()->text());
}

TEST(FontDialogTest, SizeBetweenListedSizesStaysInTheField)
{
    FontDialog dialog(false, nullptr, nullptr, true);
    dialog.setFont(dejaVu(13));
    ASSERT_TRUE(dialog.sizeList()->currentItem());
    EXPECT_EQ(dialog.sizeList()->currentItem()->text(), "14");
    EXPECT_EQ(dialog.sizeField()->text(), "13");
    EXPECT_EQ(dialog.currentSize(), "13");
    EXPECT_EQ(dialog.font().pointSize(), 13);
    EXPECT_EQ(dialog.familyField()->text(), "DejaVu Sans");
}

TEST(FontDialogTest, UnknownFamilyFallsBack)
{
    FontDialog dialog(false, nullptr, nullptr, true);
    QFont odd(QStringLiteral("No Such Family Anywhere"));
    odd.setPointSize(10);
    dialog.setFont(odd);
    ASSERT_TRUE(dialog.familyList()->currentItem());
    EXPECT_FALSE(dialog.familyList()->currentItem()->text().isEmpty());
    EXPECT_EQ(dialog.familyList()->count(), FontDialog(false).familyList()->count());
}

TEST(FontDialogTest, ParseFontNameSplitsFoundries)
{
    struct Case { const char *name, *foundry, *family; };
    const Case cases[] = {
        {"Adobe-Courier", "adobe", "courier"},
        {"Courier [Adobe]", "adobe", "courier"},
        {"Courier[Adobe]", "adobe", "courier"},
        {"DejaVu Sans", "", "dejavu sans"},
    };
    for (const Case &c : cases) {
        QString foundry = "x", family = "y";
        FontDialog::parseFontName(c.name, foundry, family);
        EXPECT_EQ(foundry, c.foundry) << c.name;
        EXPECT_EQ(family, c.family) << c.name;
    }
    QString foundry = "kept", family = "kept";
    FontDialog::parseFontName("Odd ] name [", foundry, family);
    EXPECT_EQ(foundry, "kept");
}

TEST(FontDialogTest, ModelessApplyEmitsEveryTime)
{
    FontDialog dialog(false);
    EXPECT_EQ(dialog.acceptButton()->text(), "Apply");
    EXPECT_EQ(dialog.closeButton()->text(), "Close");
    dialog.setFont(dejaVu(12));
    dialog.show();
    QSignalSpy selected(&dialog, &FontDialog::fontSelected);
    QTest::mouseClick(dialog.acceptButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.acceptButton(), Qt::LeftButton);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(FontDialogTest, PickingAFamilyWithTheMouseFillsTheLists)
{
    FontDialog dialog(false, nullptr, nullptr, true);
    dialog.resize(500, 360);
    showActive(&dialog);
    dialog.styleField()->setFocus();
    QListWidget *families = dialog.familyList();
    const QList<QListWidgetItem *> found = families->findItems("DejaVu Serif", Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    families->scrollToItem(found.first());
    const QRect r = families->visualItemRect(found.first());
    QTest::mouseClick(families->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(dialog.familyField()->text(), "DejaVu Serif");
    EXPECT_TRUE(dialog.familyField()->hasFocus());
    EXPECT_GT(dialog.styleList()->count(), 0);
    EXPECT_GT(dialog.sizeList()->count(), 0);
}
