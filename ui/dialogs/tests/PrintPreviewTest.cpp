#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/PageSizes.h"
#include "ui/dialogs/PrintPreviewDialog.h"

#include "DialogTestSupport.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>

namespace {

// Paginates lines as the code editor does: lines per page from the printable height and the line
// spacing measured with the context's painter.
class LinesDouble : public PrintInterface
{
public:
    explicit LinesDouble(int lines) : lineCount(lines) {}

    void preparePrinting(const PrintContext &context) override
    {
        calls << "prepare";
        EXPECT_EQ(context.metrics, nullptr);
        EXPECT_TRUE(context.printableArea.isEmpty());
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(12);
        context.painter->setFont(font);
        spacing = QFontMetrics(context.painter->font()).lineSpacing();
    }
    int layoutPages(const PrintContext &context) override
    {
        calls << "layout";
        kept = context;
        linesPerPage = (context.printableArea.bottom() - context.printableArea.top() + 1) / spacing;
        return linesPerPage;
    }
    int pageCount() override { return (lineCount + linesPerPage - 1) / linesPerPage; }
    void printPage(int page) override
    {
        printed << page;
        if (drawText) {
            const int first = page * linesPerPage;
            for (int i = 0; i < linesPerPage && first + i < lineCount; ++i)
                kept.painter->drawText(0, (i + 1) * spacing, QStringLiteral("%1: int value = %1;").arg(first + i + 1));
            return;
        }
        // A filled block over the whole printable area and far beyond it.
        kept.painter->fillRect(QRect(-5000, -5000, 20000, 20000), Qt::red);
    }
    int minimumPrintableHeight() const override { return spacing; }

    bool drawText = false;

    int lineCount;
    int spacing = 0;
    int linesPerPage = 0;
    PrintContext kept;
    QStringList calls;
    QList<int> printed;
};

class PrintPreviewTest : public DialogFixture
{
protected:
    void setMargins(int left, int right, int top, int bottom)
    {
        setting("Environment/Printing/Left Margin")->setValue(left);
        setting("Environment/Printing/Right Margin")->setValue(right);
        setting("Environment/Printing/Top Margin")->setValue(top);
        setting("Environment/Printing/Bottom Margin")->setValue(bottom);
    }
    // Lines that fill exactly n pages of the current settings.
    int linesForPages(int n)
    {
        LinesDouble probe(1);
        PrintPreviewDialog dialog(&probe);
        return probe.linesPerPage * n;
    }
    static QString message(PrintPreviewDialog &d) { return d.statusBar()->currentMessage(); }
    static QList<bool> enabled(PrintPreviewDialog &d)
    {
        return {d.firstButton()->isEnabled(), d.previousButton()->isEnabled(), d.nextButton()->isEnabled(),
                d.lastButton()->isEnabled()};
    }
};

} // namespace

TEST_F(PrintPreviewTest, PageButtonsShowTheEmbeddedPictures)
{
    LinesDouble view(10);
    PrintPreviewDialog dialog(&view);
    const std::pair<QToolButton *, QPixmap *> buttons[] = {
        {dialog.firstButton(), iconFirstPage()},
        {dialog.previousButton(), iconPreviousPage()},
        {dialog.nextButton(), iconNextPage()},
        {dialog.lastButton(), iconLastPage()},
    };
    for (const auto &[button, picture] : buttons)
        EXPECT_EQ(button->icon().pixmap(16, 16).toImage(), picture->toImage()) << button->toolTip().toStdString();
}

TEST_F(PrintPreviewTest, ContextComesFromThePrintingSettings)
{
    setMargins(20, 10, 30, 40);
    LinesDouble view(10);
    PrintPreviewDialog dialog(&view);
    EXPECT_EQ(view.calls, QStringList({"prepare", "layout"}));
    const PrintContext &c = dialog.context();
    EXPECT_EQ(c.marker, 1);
    EXPECT_EQ(c.pageWidth, 210);
    EXPECT_EQ(c.pageHeight, 297);
    EXPECT_EQ(c.marginArea, QRect(20, 30, 180, 227));
    const int dpiX = dialog.previewWidget()->logicalDpiX(), dpiY = dialog.previewWidget()->logicalDpiY();
    EXPECT_EQ(c.printableArea.left(), int(dpiX * 20 * 0.03937007874015748));
    EXPECT_EQ(c.printableArea.height(), int(dpiY * 227 * 0.03937007874015748));
    EXPECT_EQ(view.kept.printableArea, c.printableArea);
    EXPECT_EQ(c.printInterface, &view);
    EXPECT_EQ(dialog.windowTitle(), "Print Preview");

    setting("Environment/Printing/Orientation")->setValue(1);
    setting("Environment/Printing/Page Size")->setValue(2);
    PrintPreviewDialog landscape(&view);
    EXPECT_EQ(landscape.context().pageWidth, 279);
    EXPECT_EQ(landscape.context().pageHeight, 215);
}

TEST_F(PrintPreviewTest, OnePageHasNoNavigation)
{
    LinesDouble view(1);
    PrintPreviewDialog dialog(&view);
    EXPECT_EQ(message(dialog), "Page 1 of 1");
    EXPECT_EQ(enabled(dialog), QList<bool>({false, false, false, false}));
}

TEST_F(PrintPreviewTest, ThreePagesByButtonsKeysAndScrollBar)
{
    LinesDouble view(linesForPages(3));
    PrintPreviewDialog dialog(&view);
    EXPECT_EQ(view.pageCount(), 3);
    EXPECT_EQ(enabled(dialog), QList<bool>({false, false, true, true}));
    QTest::mouseClick(dialog.nextButton(), Qt::LeftButton);
    EXPECT_EQ(message(dialog), "Page 2 of 3");
    EXPECT_EQ(enabled(dialog), QList<bool>({true, true, true, true}));
    showActive(&dialog);
    QTest::keyClick(&dialog, Qt::Key_PageDown);
    EXPECT_EQ(dialog.currentPage(), 2);
    EXPECT_EQ(enabled(dialog), QList<bool>({true, true, false, false}));
    QTest::keyClick(&dialog, Qt::Key_PageDown);
    EXPECT_EQ(dialog.currentPage(), 2);
    QTest::keyClick(&dialog, Qt::Key_Home);
    EXPECT_EQ(dialog.currentPage(), 0);
    QTest::keyClick(&dialog, Qt::Key_PageUp);
    EXPECT_EQ(dialog.currentPage(), 0);
    QTest::keyClick(&dialog, Qt::Key_End);
    EXPECT_EQ(message(dialog), "Page 3 of 3");

    dialog.setPageNumber(99);
    EXPECT_EQ(message(dialog), "Page 3 of 3");
    dialog.setPageNumber(-5);
    EXPECT_EQ(message(dialog), "Page 1 of 3");
    dialog.previewWidget()->scrollBar()->setValue(1);
    EXPECT_EQ(dialog.currentPage(), 1);
    EXPECT_EQ(message(dialog), "Page 2 of 3");

    view.printed.clear();
    grabImage(dialog.previewWidget());
    EXPECT_EQ(view.printed, QList<int>({1}));
}

TEST_F(PrintPreviewTest, WhatThePageDrawsIsClippedToTheSheet)
{
    LinesDouble view(5);
    PrintPreviewDialog dialog(&view);
    dialog.resize(900, 500);
    dialog.show();
    QApplication::processEvents();
    PreviewWidget *preview = dialog.previewWidget();
    const QRect sheet = preview->sheetRect();
    EXPECT_EQ(sheet.height(), preview->height() - 20);
    EXPECT_EQ(sheet.left(), preview->scrollBar()->x() / 2 - sheet.width() / 2);
    const QImage image = grabImage(preview);
    EXPECT_EQ(rgbAt(image, sheet.center().x(), sheet.center().y()), 0xff0000u);
    EXPECT_NE(rgbAt(image, sheet.left() - 3, sheet.center().y()), 0xff0000u);
    EXPECT_NE(rgbAt(image, sheet.center().x(), sheet.bottom() + 3), 0xff0000u);
    saveScreen(&dialog, "print-preview");
}

TEST_F(PrintPreviewTest, PictureOfLinesOnTheSecondPage)
{
    LinesDouble view(linesForPages(2) - 3);
    view.drawText = true;
    PrintPreviewDialog dialog(&view);
    dialog.resize(520, 640);
    dialog.nextPage();
    dialog.show();
    QApplication::processEvents();
    saveScreen(&dialog, "print-preview-lines");
    EXPECT_EQ(message(dialog), "Page 2 of 2");
    // The lines are drawn in black on the white sheet.
    const QImage shot = grabImage(dialog.previewWidget());
    const QRect sheet = dialog.previewWidget()->sheetRect();
    int dark = 0;
    for (int y = sheet.top() + 2; y < sheet.bottom() - 2; ++y)
        for (int x = sheet.left() + 2; x < sheet.right() - 2; ++x)
            if (qGray(shot.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 50);
}

TEST_F(PrintPreviewTest, LandscapeSheetIsWiderThanTall)
{
    setting("Environment/Printing/Orientation")->setValue(1);
    LinesDouble view(5);
    PrintPreviewDialog dialog(&view);
    dialog.resize(600, 600);
    dialog.show();
    QApplication::processEvents();
    const QRect sheet = dialog.previewWidget()->sheetRect();
    EXPECT_GT(sheet.width(), sheet.height());
}

TEST_F(PrintPreviewTest, SheetHasAnOutlineAndATwoPixelShadow)
{
    LinesDouble view(1);
    view.drawText = true;
    PrintPreviewDialog dialog(&view);
    dialog.resize(600, 600);
    dialog.show();
    QApplication::processEvents();
    PreviewWidget *preview = dialog.previewWidget();
    const QRect sheet = preview->sheetRect();
    const QImage image = grabImage(preview);
    const QRgb background = rgbOf(preview->palette().color(QPalette::Dark));
    const int sw = sheet.width(), sh = sheet.height();
    const int midX = sheet.center().x(), midY = sheet.center().y();
    // From the white area outwards: outline, two shadow lines, then the background.
    const struct
    {
        int offset;
        QRgb rgb;
    } steps[] = {{-4, 0xffffffu}, {-3, 0u}, {-2, 0u}, {-1, 0u}, {0, background}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.offset);
        EXPECT_EQ(rgbAt(image, sheet.left() + sw + s.offset, midY), s.rgb);
        EXPECT_EQ(rgbAt(image, midX, sheet.top() + sh + s.offset), s.rgb);
    }
    EXPECT_EQ(rgbAt(image, sheet.left(), midY), 0u);
    EXPECT_EQ(rgbAt(image, sheet.left() + 1, midY), 0xffffffu);
}

TEST_F(PrintPreviewTest, MarginsThatLeaveNoLineAreClamped)
{
    // 150 + 150 mm of an A4 sheet's 297: no line fits; margins shrink so that one does.
    setMargins(25, 25, 150, 150);
    LinesDouble view(10);
    PrintPreviewDialog dialog(&view);
    EXPECT_GE(view.linesPerPage, 1);
    EXPECT_EQ(view.pageCount(), (10 + view.linesPerPage - 1) / view.linesPerPage);
    EXPECT_GE(dialog.context().printableArea.height(), view.spacing);
    EXPECT_LE(dialog.context().marginArea.bottom(), 297);
    EXPECT_GE(dialog.context().marginArea.height(), 1);
    EXPECT_EQ(message(dialog), QStringLiteral("Page 1 of %1").arg(view.pageCount()));

    // Margins wider than the sheet leave a printable width all the same.
    setMargins(200, 200, 10, 10);
    LinesDouble wide(3);
    PrintPreviewDialog again(&wide);
    EXPECT_GE(again.context().printableArea.width(), 1);
    EXPECT_GE(again.context().marginArea.width(), 1);
}

TEST(PrintAreasTest, ClampKeepsTheMarginsProportions)
{
    PrintContext c;
    c.pageWidth = 210;
    c.pageHeight = 100;
    layoutPrintAreas(c, 10, 10, 60, 60, 254, 254, 100);  // 10 px a millimetre, 10 mm a line
    EXPECT_EQ(c.marginArea.height(), 10);
    EXPECT_EQ(c.marginArea.top(), 45);
    EXPECT_EQ(c.printableArea.height(), 100);
    layoutPrintAreas(c, 10, 10, 20, 30, 254, 254, 100);
    EXPECT_EQ(c.marginArea, QRect(10, 20, 190, 50));
    const auto px = [](int mm) { return int(254 * mm * 0.03937007874015748); };
    EXPECT_EQ(c.printableArea, QRect(px(10), px(20), px(190), px(50)));
}
