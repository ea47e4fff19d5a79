#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/PageSizes.h"
#include "ui/dialogs/QPageSetupDialog.h"

#include "DialogTestSupport.h"

#include <QComboBox>
#include <QPageSize>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The table's rows with the toolkit's page size ids of the same names.
const QPageSize::PageSizeId toolkitIds[pageSizeCount] = {
    QPageSize::A4, QPageSize::B5, QPageSize::Letter, QPageSize::Legal, QPageSize::Executive,
    QPageSize::A0, QPageSize::A1, QPageSize::A2, QPageSize::A3, QPageSize::A5, QPageSize::A6, QPageSize::A7,
    QPageSize::A8, QPageSize::A9, QPageSize::B0, QPageSize::B1, QPageSize::B10, QPageSize::B2, QPageSize::B3,
    QPageSize::B4, QPageSize::B6, QPageSize::B7, QPageSize::B8, QPageSize::B9, QPageSize::C5E,
    QPageSize::Comm10E, QPageSize::DLE, QPageSize::Folio, QPageSize::Ledger, QPageSize::Tabloid,
};

} // namespace

TEST(PageSizeTableTest, AgreesWithTheToolkitsPageSizes)
{
    for (int i = 0; i < pageSizeCount; ++i) {
        const QPageSize toolkit(toolkitIds[i]);
        QSize points = toolkit.sizePoints();
        QSizeF mm = toolkit.size(QPageSize::Millimeter);
        const PageSizeRow &row = pageSizeTable[i];
        // Envelope C5 is 163 mm wide here and 162 mm in the toolkit.
        EXPECT_NEAR(row.widthPoints, points.width(), i == 24 ? 3 : 1) << row.name;
        EXPECT_NEAR(row.heightPoints, points.height(), 1) << row.name;
        // The table truncates fractions of a millimetre.
        EXPECT_NEAR(row.widthMm, mm.width(), 1.0) << row.name;
        EXPECT_NEAR(row.heightMm, mm.height(), 1.0) << row.name;
    }
    EXPECT_EQ(paperSizeName(1), "B5 (JIS)");
    EXPECT_EQ(paperSizeName(16), "B10");
    EXPECT_EQ(paperSizeName(30), "Custom");
    EXPECT_EQ(paperSizeName(31), "Unknown");
    EXPECT_EQ(paperSizeName(-1), "Unknown");
    EXPECT_EQ(paperSourceName(9), "Large format");
    EXPECT_EQ(paperSourceName(13), "Unknown");
    EXPECT_EQ(millimetresToPoints(25), 71);
    EXPECT_GT(pageSizeTable[28].widthPoints, pageSizeTable[28].heightPoints);
    EXPECT_LT(pageSizeTable[29].widthPoints, pageSizeTable[29].heightPoints);
}

TEST(PageSetupDialogTest, StartsWithA4PortraitAndFifteenMillimetres)
{
    QPageSetupDialog dialog;
    EXPECT_EQ(dialog.objectName(), "QPageSetupDialog");
    EXPECT_EQ(dialog.windowTitle(), "Page Setup");
    EXPECT_EQ(dialog.pageSize(), 0);
    EXPECT_EQ(dialog.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(dialog.leftMargin(), 15);
    EXPECT_EQ(dialog.bottomMargin(), 15);
    auto *sizes = dialog.findChild<QComboBox *>("paperSizeCombo");
    ASSERT_EQ(sizes->count(), 30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(sizes->itemText(i), paperSizeName(i));
        EXPECT_EQ(sizes->itemIcon(i).pixmap(17, 15).toImage(),
                  (i >= 24 && i <= 26 ? iconEnvelope() : iconPaper())->toImage()) << i;
    }
    auto *sources = dialog.findChild<QComboBox *>("paperSourceCombo");
    ASSERT_EQ(sources->count(), 11);
    EXPECT_EQ(sources->itemText(0), "Lower");
    EXPECT_EQ(sources->itemText(10), "Cassette");
}

TEST(PageSetupDialogTest, SettersClampAndAccessorsReadBack)
{
    QPageSetupDialog dialog;
    dialog.setLeftMargin(300);
    dialog.setRightMargin(20);
    dialog.setTopMargin(0);
    dialog.setBottomMargin(30);
    dialog.setOrientation(QPageLayout::Landscape);
    dialog.setPageSize(28);
    EXPECT_EQ(dialog.leftMargin(), 250);
    EXPECT_EQ(dialog.rightMargin(), 20);
    EXPECT_EQ(dialog.topMargin(), 1);
    EXPECT_EQ(dialog.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(dialog.findChild<QComboBox *>("paperSizeCombo")->currentText(), "Ledger");
    EXPECT_EQ(dialog.pageSize(), 28);
    dialog.setPageSize(30);
    EXPECT_EQ(dialog.pageSize(), 0);

    // The source list changes nothing the caller reads.
    dialog.findChild<QComboBox *>("paperSourceCombo")->setCurrentIndex(5);
    EXPECT_EQ(dialog.pageSize(), 0);
    EXPECT_EQ(dialog.orientation(), QPageLayout::Landscape);
}

TEST(PageSetupDialogTest, ChoosingWithMouseAndKeysUpdatesThePreview)
{
    QPageSetupDialog dialog;
    dialog.show();
    auto *sizes = dialog.findChild<QComboBox *>("paperSizeCombo");
    sizes->setFocus();
    QTest::keyClick(sizes, Qt::Key_Down);
    EXPECT_EQ(dialog.pageSize(), 1);
    EXPECT_EQ(dialog.preview()->pageSize(), 1);
    QTest::mouseClick(dialog.findChild<QRadioButton *>("landscapeRadioButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.preview()->orientation(), QPageLayout::Landscape);
    auto *left = dialog.findChild<QSpinBox *>("margin-left-spin");
    left->setFocus();
    QTest::keyClick(left, Qt::Key_Up);
    EXPECT_EQ(dialog.preview()->leftMargin(), 16);
    whenModal<QPageSetupDialog>([](QPageSetupDialog *d) {
        QTest::mouseClick(d->findChild<QPushButton *>("OkButton"), Qt::LeftButton);
    });
    dialog.hide();
    dialog.setModal(true);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(PageSetupDialogTest, PreviewSheetFollowsTheSizeAndOrientation)
{
    QPagePreviewWidget preview;
    preview.resize(150, 200);
    EXPECT_EQ(preview.sheetRect(), QRect((150 - 180 * 595 / 842) / 2, 10, 180 * 595 / 842, 180));
    preview.setOrientation(QPageLayout::Landscape);
    EXPECT_EQ(preview.sheetRect(), QRect(10, (200 - 130 * 595 / 842) / 2, 130, 130 * 595 / 842));
    preview.setOrientation(QPageLayout::Portrait);
    preview.setPageSize(28);
    EXPECT_GT(preview.sheetRect().width(), preview.sheetRect().height());

    preview.setPageSize(0);
    EXPECT_FALSE(preview.marginRect().isNull());
    preview.setLeftMargin(110);
    preview.setRightMargin(110);
    EXPECT_TRUE(preview.marginRect().isNull());

    // The shadow and the sheet are drawn still, but no dotted frame.
    const QImage image = grabImage(&preview);
    const QRect sheet = preview.sheetRect();
    EXPECT_EQ(rgbAt(image, sheet.center().x(), sheet.center().y()), rgbOf(preview.palette().base().color()));
    EXPECT_EQ(rgbAt(image, sheet.right() + 3, sheet.center().y()), rgbOf(preview.palette().dark().color()));
}

TEST(PageSetupDialogTest, PreviewOutlinesCoverExactlyTheirRectangles)
{
    QPagePreviewWidget preview;
    preview.resize(150, 200);
    preview.setLeftMargin(30);
    preview.setRightMargin(30);
    const QRect sheet = preview.sheetRect();
    const QRect margins = preview.marginRect();
    ASSERT_FALSE(margins.isNull());
    const QImage image = grabImage(&preview);
    const int midY = sheet.center().y();
    // The sheet's outline ends at its right edge; the shadow shows just beyond it.
    EXPECT_EQ(rgbAt(image, sheet.right(), midY), 0u);
    EXPECT_EQ(rgbAt(image, sheet.right() + 1, midY), rgbOf(preview.palette().dark().color()));
    EXPECT_EQ(rgbAt(image, sheet.center().x(), sheet.bottom() + 1), rgbOf(preview.palette().dark().color()));
    // The dotted frame lies on the margin rectangle's last column, not one further.
    auto blackIn = [&](int x) {
        int n = 0;
        for (int y = margins.top(); y <= margins.bottom(); ++y)
            n += rgbAt(image, x, y) == 0u;
        return n;
    };
    EXPECT_GT(blackIn(margins.right()), 0);
    EXPECT_EQ(blackIn(margins.right() + 1), 0);
}

TEST(PageSetupDialogTest, Picture)
{
    QPageSetupDialog dialog;
    dialog.setLeftMargin(25);
    dialog.resize(0, 0);
    dialog.show();
    QApplication::processEvents();
    saveScreen(&dialog, "page-setup-dialog");
}
