// The PDF viewer's pages come from the module beside the programs: the PDF library is not in the
// process until a viewer is made, a viewer without the module stays empty, and one with it shows
// the document's pages.

#include "ide/windows/tools/PDFViewer.h"
#include "ide/windows/tools/PdfPages.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool pdfLibraryLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Pdf.so");
}

// A document of the given number of pages.
QString writePdf(const QTemporaryDir &dir, int pages)
{
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Page %1").arg(i + 1));
    }
    return path;
}

} // namespace

TEST(PdfPagesTest, PagesComeFromTheModuleWhenAViewerIsFirstMade)
{
    QTemporaryDir dir;
    const QString pdf = writePdf(dir, 3);
    EXPECT_FALSE(pdfLibraryLoaded());

    // No module where it is looked for: an empty viewer, as for a file that does not load.
    PDFViewer::setPagesModule(dir.filePath(QStringLiteral("missing/" KESTRUN_PDF_PAGES_MODULE)));
    {
        PDFViewer empty;
        empty.openFile(pdf);
        EXPECT_EQ(empty.pageCount(), 0);
        empty.setCurrentPage(2);
        EXPECT_EQ(empty.currentPage(), 0);
        EXPECT_EQ(empty.fileName(), pdf);
    }
    EXPECT_FALSE(pdfLibraryLoaded());

    // The next viewer looks for the module again.
    PDFViewer::setPagesModule(QStringLiteral(KESTRUN_STAGE_DIR "/bin/" KESTRUN_PDF_PAGES_MODULE));
    PDFViewer viewer;
    EXPECT_TRUE(pdfLibraryLoaded());
    viewer.openFile(pdf);
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.currentPage(), 1);
    viewer.setCurrentPage(3);
    EXPECT_EQ(viewer.currentPage(), 3);
    // A page outside the document is not shown.
    viewer.setCurrentPage(4);
    viewer.setCurrentPage(0);
    EXPECT_EQ(viewer.currentPage(), 3);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("pages.pdf"));
}
