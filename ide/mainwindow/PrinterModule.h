#pragma once

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// The printer and the system print dialog come from a module beside the programs
// (bin/printpages.so), loaded with the first print: the toolkit's print library stays out of the
// program until then.

// Runs the print dialog for the printer; false when the user cancels.
using PrintDialogRunner = std::function<bool(QPrinter &printer, QWidget *parent)>;

// The module's entries: a new high-resolution printer printing on the full page, and the dialog
// for a printer it made (through the runner where one is given).
using PrinterMaker = QPagedPaintDevice *(*)();
using PrintDialogShower = bool (*)(QPagedPaintDevice *printer, QWidget *parent, const PrintDialogRunner *runner);
#define KESTRUN_PRINTER_MAKER_ENTRY "kestrunMakePrinter"
#define KESTRUN_PRINT_DIALOG_ENTRY "kestrunRunPrintDialog"
#define KESTRUN_PRINTER_MODULE "printpages.so"
