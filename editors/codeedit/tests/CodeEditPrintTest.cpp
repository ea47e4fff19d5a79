#include "CodeEditTestSupport.h"

#include "TestParser.h"
#include "ui/dialogs/PrintPreviewDialog.h"

#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

// Records the lines and start states the printer hands to the parser.
class RecordingParser : public TestParser
{
public:
    QStringList lines;
    QList<int> states;
    using CodeEditParser::parseLine;
    char16_t *parseLine(const char16_t *in, qsizetype length, char16_t *out) override
    {
        lines << QString::fromUtf16(in, length);
        states << m_state;
        return TestParser::parseLine(in, length, out);
    }
};

PrintContext contextFor(QPainter *painter, int top, int bottom)
{
    PrintContext c;
    c.painter = painter;
    c.printableArea = QRect(QPoint(0, top), QPoint(500, bottom));
    return c;
}

// Prints the editor to a PDF file as the main window's Print command does.
int printToPdf(CodeEdit *e, const QString &file)
{
    QPdfWriter writer(file);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    PrintContext context;
    context.painter = &painter;
    context.pageWidth = 210;
    context.pageHeight = 297;
    e->preparePrinting(context);
    context.metrics = &writer;
    layoutPrintAreas(context, 20, 20, 20, 20, 300, 300, e->minimumPrintableHeight());
    e->layoutPages(context);
    const int pages = e->pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page)
            writer.newPage();
        painter.save();
        painter.translate(context.printableArea.topLeft());
        e->printPage(page);
        painter.restore();
    }
    return pages;
}

} // namespace

TEST(CodeEditPrint, PagesRowsAndExpandedTabs)
{
    RecordingParser parser;
    CodeEdit e;
    e.setParser(&parser);
    QStringList lines;
    for (int i = 0; i < 130; ++i)
        lines << QStringLiteral("line %1").arg(i);
    lines[0] = QStringLiteral("\tx");
    lines[1] = QStringLiteral("/* open");
    e.setLines(lines);
    e.options.tabSize = 4;
    QImage sheet(600, 2000, QImage::Format_RGB32);
    QPainter painter(&sheet);
    e.preparePrinting(contextFor(&painter, 0, 0));
    const int spacing = e.minimumPrintableHeight();
    EXPECT_EQ(e.layoutPages(contextFor(&painter, 10, 10 + 60 * spacing - 1)), 60);
    EXPECT_EQ(e.pageCount(), 3);
    e.buffer().updateStates();
    parser.lines.clear();
    e.printPage(2);
    EXPECT_EQ(parser.lines.size(), 10);  // 10 lines, 50 empty rows
    parser.lines.clear();
    e.viewWhitespace();
    e.printPage(0);
    EXPECT_EQ(parser.lines[0], QString(QChar(0x00BB)) + QStringLiteral("   x"));
    // A line inside the comment starts from its stored state.
    EXPECT_EQ(parser.states[2], 1);

    e.setLines({});
    e.buffer().clear();
    EXPECT_EQ(e.pageCount(), 0);
    EXPECT_EQ(e.layoutPages(contextFor(&painter, 0, spacing / 2)), 0);
    e.setLines(lines);
    EXPECT_EQ(e.pageCount(), 0);
}

TEST(CodeEditPrint, PdfPagesAndTextMatchTheFile)
{
    QTemporaryDir dir;
    TestParser parser;
    CodeEdit e;
    e.setParser(&parser);
    e.options.tabSize = 4;
    QStringList lines;
    for (int i = 0; i < 250; ++i)
        lines << (i % 7 == 0 ? QStringLiteral("\tindented %1;").arg(i) : QStringLiteral("int value%1 = %1; /* c */").arg(i));
    e.setLines(lines);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const int pages = printToPdf(&e, pdf);
    ASSERT_GT(pages, 1);
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1).toInt(), pages);

    QStringList text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}))
                           .split(QLatin1Char('\n'));
    QStringList printed;
    for (QString l : text) {
        l.remove(QChar(0x0c));
        if (!l.trimmed().isEmpty())
            printed << l.trimmed();
    }
    QStringList expected;
    for (const QString &l : lines)
        expected << QString(l).replace(QLatin1Char('\t'), QStringLiteral("    ")).trimmed();
    EXPECT_EQ(printed, expected);

    // The preview counts the same pages.
    PrintPreviewDialog preview(&e);
    preview.show();
    preview.lastPage();
    EXPECT_GT(preview.currentPage(), 0);
    preview.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/codeedit-print-preview.png"));
}
