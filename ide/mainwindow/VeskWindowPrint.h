#pragma once

#include <QString>

#include <functional>

class PrintInterface;
class QPrinter;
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

// Runs the system print dialog for the printer; false when the user cancels. Tests install their
// own runner (null restores the dialog).
using PrintDialogRunner = std::function<bool(QPrinter &printer, QWidget *parent)>;
void setPrintDialogRunner(PrintDialogRunner runner);
bool runPrintDialog(QPrinter &printer, QWidget *parent);

// Sets the printer's page size and orientation from the settings.
void applyPageSettings(QPrinter &printer, const PrintPageSettings &settings);

// Prints every page of the view on the printer (full-page coordinates) inside the margins, telling
// each step through message.
void printPages(PrintInterface *view, QPrinter &printer, const PrintPageSettings &settings,
                const std::function<void(const QString &)> &message);

// The view to print: the first widget from the focus widget up that is printable, else the active
// document window when it is.
PrintInterface *printableWidget(QWidget *widget);
PrintInterface *findPrintTarget(QWidget *focus, QWidget *activeDocument);
