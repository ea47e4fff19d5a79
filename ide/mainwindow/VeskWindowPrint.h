#pragma once

#include "ide/mainwindow/PrinterModule.h"

#include <QString>

#include <functional>
#include <memory>

class PrintInterface;
class QPagedPaintDevice;
class QWidget;

// The page settings of "Environment/Printing/...": margins in millimetres, orientation 0 portrait
// or 1 landscape, page size by index of the page-size table.
struct PrintPageSettings
{
    int left = 25, right = 25, top = 25, bottom = 25;
    int orientation = 0;
    int pageSize = 0;

    static PrintPageSettings fromEnvironment();
};

// A new high-resolution printer printing on the full page, from the print module; null (with a
// warning) when the module cannot be loaded. Tests name the module's file (empty: the installed one).
std::unique_ptr<QPagedPaintDevice> makePrinter();
void setPrinterModule(const QString &path);

// Runs the system print dialog for a printer made by makePrinter(); false when the user cancels.
// Tests install their own runner (null restores the dialog).
void setPrintDialogRunner(PrintDialogRunner runner);
bool runPrintDialog(QPagedPaintDevice &printer, QWidget *parent);

// Sets the printer's page size and orientation from the settings.
void applyPageSettings(QPagedPaintDevice &printer, const PrintPageSettings &settings);

// Prints every page of the view on the printer (full-page coordinates) inside the margins, telling
// each step through message.
void printPages(PrintInterface *view, QPagedPaintDevice &printer, const PrintPageSettings &settings,
                const std::function<void(const QString &)> &message);

// The view to print: the first widget from the focus widget up that is printable, else the active
// document window when it is.
PrintInterface *printableWidget(QWidget *widget);
PrintInterface *findPrintTarget(QWidget *focus, QWidget *activeDocument);
