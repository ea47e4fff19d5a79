// Printing a printable view: page settings, the print dialog and the page loop.

#include "ide/mainwindow/VeskWindowPrint.h"

#include "foundation/FileUtil.h"
#include "ui/dialogs/PageSizes.h"
#include "ui/dialogs/PrintInterface.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QLibrary>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QWidget>

namespace {

PrintDialogRunner &printDialogRunner()
{
    static PrintDialogRunner runner;
    return runner;
}

QString &printerModule()
{
    static QString path;
    return path;
}

struct PrinterEntries
{
    PrinterMaker make = nullptr;
    PrintDialogShower showDialog = nullptr;
};

// Loaded once and kept: the printers it makes run its code. A module not found is looked for
// again by the next print.
const PrinterEntries &printerEntries()
{
    static PrinterEntries entries;
    static std::unique_ptr<QLibrary> loaded;
    if (entries.make)
        return entries;
    const QString path = printerModule().isEmpty() ? installDir() + QStringLiteral("/bin/" KESTRUN_PRINTER_MODULE)
                                                   : printerModule();
    auto library = std::make_unique<QLibrary>(path);
    const auto make = reinterpret_cast<PrinterMaker>(library->resolve(KESTRUN_PRINTER_MAKER_ENTRY));
    const auto showDialog = reinterpret_cast<PrintDialogShower>(library->resolve(KESTRUN_PRINT_DIALOG_ENTRY));
    if (make && showDialog) {
        entries = {make, showDialog};
        loaded = std::move(library);
    } else {
        qWarning("Printing: %s", qUtf8Printable(library->errorString()));
    }
    return entries;
}

int printSetting(EnvironmentSetting setting, int fallback)
{
    EnvironmentPropertyValue *v = environmentSettings ? environmentSettings->value(setting) : nullptr;
    return v ? v->intValue() : fallback;
}

// The printer's sizes in the order of the page-size setting.
constexpr QPageSize::PageSizeId printerPageSizes[pageSizeCount] = {
    QPageSize::A4,     QPageSize::B5,      QPageSize::Letter, QPageSize::Legal,  QPageSize::Executive,
    QPageSize::A0,     QPageSize::A1,      QPageSize::A2,     QPageSize::A3,     QPageSize::A5,
    QPageSize::A6,     QPageSize::A7,      QPageSize::A8,     QPageSize::A9,     QPageSize::B0,
    QPageSize::B1,     QPageSize::B10,     QPageSize::B2,     QPageSize::B3,     QPageSize::B4,
    QPageSize::B6,     QPageSize::B7,      QPageSize::B8,     QPageSize::B9,     QPageSize::C5E,
    QPageSize::Comm10E, QPageSize::DLE,    QPageSize::Folio,  QPageSize::Ledger, QPageSize::Tabloid,
};

} // namespace

PrintPageSettings PrintPageSettings::fromEnvironment()
{
    PrintPageSettings s;
    s.left = printSetting(EnvironmentSetting::PrintingLeftMargin, s.left);
    s.right = printSetting(EnvironmentSetting::PrintingRightMargin, s.right);
    s.top = printSetting(EnvironmentSetting::PrintingTopMargin, s.top);
    s.bottom = printSetting(EnvironmentSetting::PrintingBottomMargin, s.bottom);
    s.orientation = printSetting(EnvironmentSetting::PrintingOrientation, s.orientation);
    s.pageSize = printSetting(EnvironmentSetting::PrintingPageSize, s.pageSize);
    return s;
}

std::unique_ptr<QPagedPaintDevice> makePrinter()
{
    const PrinterEntries &entries = printerEntries();
    return std::unique_ptr<QPagedPaintDevice>(entries.make ? entries.make() : nullptr);
}

void setPrinterModule(const QString &path)
{
    printerModule() = path;
}

void setPrintDialogRunner(PrintDialogRunner runner)
{
    printDialogRunner() = std::move(runner);
}

bool runPrintDialog(QPagedPaintDevice &printer, QWidget *parent)
{
    const PrinterEntries &entries = printerEntries();
    return entries.showDialog && entries.showDialog(&printer, parent, &printDialogRunner());
}

void applyPageSettings(QPagedPaintDevice &printer, const PrintPageSettings &settings)
{
    const int index = settings.pageSize >= 0 && settings.pageSize < pageSizeCount ? settings.pageSize : 0;
    printer.setPageSize(QPageSize(printerPageSizes[index]));
    printer.setPageOrientation(settings.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void printPages(PrintInterface *view, QPagedPaintDevice &printer, const PrintPageSettings &settings,
                const std::function<void(const QString &)> &message)
{
    if (!view)
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        message(QStringLiteral("Printing failed"));
        return;
    }
    const QSize sheet = pageSizeMillimetres(settings.pageSize);
    const bool landscape = settings.orientation == 1;
    PrintContext context;
    context.marker = 1;
    context.pageWidth = landscape ? sheet.height() : sheet.width();
    context.pageHeight = landscape ? sheet.width() : sheet.height();
    context.painter = &painter;
    context.printInterface = view;
    view->preparePrinting(context);
    context.metrics = &printer;
    layoutPrintAreas(context, settings.left, settings.right, settings.top, settings.bottom, printer.logicalDpiX(),
                     printer.logicalDpiY(), view->minimumPrintableHeight());
    view->layoutPages(context);

    message(QStringLiteral("Printing..."));
    for (int i = 0; i < view->pageCount(); ++i) {
        message(QStringLiteral("Printing (page %1)...").arg(i + 1));
        painter.save();
        painter.translate(context.printableArea.topLeft());
        view->printPage(i);
        painter.setPen(Qt::black);
        if (i != view->pageCount() - 1)
            printer.newPage();
        painter.restore();
    }
    painter.end();
    message(QStringLiteral("Printed"));
}

PrintInterface *printableWidget(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *p = dynamic_cast<PrintInterface *>(w))
            return p;
    return nullptr;
}

PrintInterface *findPrintTarget(QWidget *focus, QWidget *activeDocument)
{
    if (PrintInterface *p = printableWidget(focus))
        return p;
    return activeDocument ? dynamic_cast<PrintInterface *>(activeDocument) : nullptr;
}
