// Printing from the main window: the print target, the page areas from the settings, the page
// loop with its messages, checked on real PDF output with poppler's tools.

#include "VeskWindowStateTestSupport.h"

#include "ide/mainwindow/VeskWindowPrint.h"
#include "ui/dialogs/QPageSetupDialog.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Records what the print command hands a printable view.
class RecordingView : public QWidget, public PrintInterface
{
public:
    void preparePrinting(const PrintContext &context) override
    {
        prepared = context;
        fontHeight = context.painter->fontMetrics().height();
    }
    int layoutPages(const PrintContext &context) override
    {
        laidOut = context;
        return 1;
    }
    int pageCount() override { return pages; }
    void printPage(int page) override { printed << page; }
    int minimumPrintableHeight() const override { return fontHeight; }

    PrintContext prepared, laidOut;
    int fontHeight = 1;
    int pages = 3;
    QList<int> printed;
};

class VeskWindowPrintTest : public VeskWindowStateFixture
{
protected:
    void SetUp() override
    {
        VeskWindowStateFixture::SetUp();
        setPrinterModule(QStringLiteral(KESTRUN_STAGE_DIR "/bin/" KESTRUN_PRINTER_MODULE));
    }
    void TearDown() override
    {
        setPrintDialogRunner(nullptr);
        VeskWindowStateFixture::TearDown();
    }

    // The print dialog answers OK and sends the job to a PDF file at the given resolution.
    void printToPdf(const QString &file, int dpi = 0)
    {
        setPrintDialogRunner([file, dpi, this](QPrinter &printer, QWidget *parent) {
            EXPECT_EQ(parent, &window());
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            if (dpi)
                printer.setResolution(dpi);
            ++dialogs;
            return true;
        });
    }

    int dialogs = 0;
};

TEST_F(VeskWindowPrintTest, TwoHundredLinesGoToA4PagesInsideTheMargins)
{
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("word%1 = %1;").arg(i);
    CodeEdit *editor = addEditor(QStringLiteral("/w/long.c"), lines.join(QLatin1Char('\n')));
    focus(editor);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    printToPdf(pdf);
    QSignalSpy messages(&window(), &VeskWindow::message);

    window().print();
    ASSERT_EQ(dialogs, 1);
    const int pages = editor->pageCount();
    ASSERT_GT(pages, 1);

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << info.toStdString();

    // The first word sits at the left margin: 25 mm are 70.87 points.
    const QString bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                          QStringLiteral("1"), QStringLiteral("-l"),
                                                          QStringLiteral("1"), pdf, QStringLiteral("-")});
    const QRegularExpressionMatch word =
        QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>")).match(bbox);
    ASSERT_TRUE(word.hasMatch()) << bbox.toStdString();
    EXPECT_EQ(word.captured(3), QStringLiteral("word1"));
    EXPECT_GE(word.captured(1).toDouble(), 70.8);
    EXPECT_GE(word.captured(2).toDouble(), 70.8);

    QStringList expected{QStringLiteral("Printing...")};
    for (int i = 1; i <= pages; ++i)
        expected << QStringLiteral("Printing (page %1)...").arg(i);
    expected << QStringLiteral("Printed");
    QStringList sent;
    for (const QList<QVariant> &m : messages)
        sent << m.at(0).toString();
    EXPECT_EQ(sent, expected);
}

// The areas for a sheet and margins at 600 dots per inch, the paper turned for landscape.
TEST_F(VeskWindowPrintTest, PrintableAreaFollowsPaperOrientationAndMargins)
{
    auto *view = new RecordingView;
    view->setFocusPolicy(Qt::StrongFocus);
    documents->addTab(view);
    documents->showPage(view);
    focus(view);
    QTemporaryDir dir;

    struct Case
    {
        const char *what;
        QString pageSize, orientation;
        int left, right, top, bottom;
        int pageWidth, pageHeight;
        QRect marginArea, printableArea;
    };
    const QList<Case> cases = {
        {"A4 portrait, 25 mm", QStringLiteral("A4"), QStringLiteral("Portrait"), 25, 25, 25, 25, 210, 297,
         QRect(25, 25, 160, 247), QRect(590, 590, 3779, 5834)},
        {"A4 landscape", QStringLiteral("A4"), QStringLiteral("Landscape"), 25, 25, 25, 25, 297, 210,
         QRect(25, 25, 247, 160), QRect(590, 590, 5834, 3779)},
        {"Letter, uneven margins", QStringLiteral("Letter"), QStringLiteral("Portrait"), 10, 20, 30, 40, 215, 279,
         QRect(10, 30, 185, 209), QRect(236, 708, 4370, 4937)},
    };
    for (const Case &c : cases) {
        setSetting(EnvironmentSetting::PrintingPageSize, c.pageSize);
        setSetting(EnvironmentSetting::PrintingOrientation, c.orientation);
        setSetting(EnvironmentSetting::PrintingLeftMargin, QString::number(c.left));
        setSetting(EnvironmentSetting::PrintingRightMargin, QString::number(c.right));
        setSetting(EnvironmentSetting::PrintingTopMargin, QString::number(c.top));
        setSetting(EnvironmentSetting::PrintingBottomMargin, QString::number(c.bottom));
        printToPdf(dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".pdf")), 600);
        view->printed.clear();
        window().print();
        EXPECT_EQ(view->prepared.marker, 1) << c.what;
        EXPECT_EQ(view->prepared.pageWidth, c.pageWidth) << c.what;
        EXPECT_EQ(view->prepared.pageHeight, c.pageHeight) << c.what;
        EXPECT_EQ(view->prepared.printInterface, view) << c.what;
        EXPECT_EQ(view->laidOut.marginArea, c.marginArea) << c.what;
        EXPECT_EQ(view->laidOut.printableArea, c.printableArea) << c.what;
        EXPECT_EQ(view->printed, (QList<int>{0, 1, 2})) << c.what;
    }
}

// Without a printable widget above the focus, tab modes print nothing from a tool window; the
// multiple-window workspace prints its active window.
TEST_F(VeskWindowPrintTest, TargetIsTheFocusChainOrTheWorkspacesActiveWindow)
{
    StateTestWindow &w = stateWindow();
    auto *view = new RecordingView;
    documents->addTab(view);
    documents->showPage(view);
    auto *tool = addToolWindow(0, QStringLiteral("Project Explorer"));
    tool->setFocusPolicy(Qt::StrongFocus);
    focus(tool);
    QTemporaryDir dir;
    printToPdf(dir.filePath(QStringLiteral("none.pdf")));
    w.print();
    EXPECT_EQ(dialogs, 0);

    QMdiArea mdi;
    auto *inWorkspace = new RecordingView;
    mdi.addSubWindow(inWorkspace)->show();
    mdi.show();
    mdi.setActiveSubWindow(mdi.subWindowList().first());
    w.setDocumentArea(&mdi);
    w.activateWindow();
    focus(tool);
    w.print();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(inWorkspace->printed, (QList<int>{0, 1, 2}));
    EXPECT_TRUE(view->printed.isEmpty());

    // A cancelled dialog prints nothing.
    setPrintDialogRunner([](QPrinter &, QWidget *) { return false; });
    inWorkspace->printed.clear();
    w.print();
    EXPECT_TRUE(inWorkspace->printed.isEmpty());
    w.setDocumentArea(nullptr);
}

TEST_F(VeskWindowPrintTest, PageSetupShowsAndStoresThePrintingSettings)
{
    setSetting(EnvironmentSetting::PrintingLeftMargin, QStringLiteral("11"));
    setSetting(EnvironmentSetting::PrintingPageSize, QStringLiteral("Letter"));
    setSetting(EnvironmentSetting::PrintingOrientation, QStringLiteral("Landscape"));
    bool seen = false;
    // The command lets pending events run before the dialog's own loop: answer once it is modal.
    auto answer = [&](bool accept) {
        auto *poll = new QTimer(&window());
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll, accept] {
            auto *dialog = qobject_cast<QPageSetupDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->deleteLater();
            poll->stop();
            seen = true;
            EXPECT_EQ(dialog->leftMargin(), 11);
            EXPECT_EQ(dialog->pageSize(), 2);
            EXPECT_EQ(dialog->orientation(), QPageLayout::Landscape);
            dialog->setTopMargin(33);
            dialog->setOrientation(QPageLayout::Portrait);
            accept ? dialog->accept() : dialog->reject();
        });
        poll->start(5);
    };
    EnvironmentPropertyValue *top = settings().value(EnvironmentSetting::PrintingTopMargin);
    answer(false);
    window().pageSetup();
    ASSERT_TRUE(seen);
    EXPECT_EQ(top->intValue(), 25);

    answer(true);
    window().pageSetup();
    EXPECT_EQ(top->intValue(), 33);
    EXPECT_EQ(settings().value(EnvironmentSetting::PrintingOrientation)->intValue(), 0);
    EXPECT_EQ(settings().value(EnvironmentSetting::PrintingLeftMargin)->intValue(), 11);
    EXPECT_EQ(settings().value(EnvironmentSetting::PrintingPageSize)->intValue(), 2);
}

} // namespace
