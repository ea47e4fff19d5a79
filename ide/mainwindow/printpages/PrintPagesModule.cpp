// The module that brings the toolkit's print library in: bin/printpages.so, loaded with the first
// print.

#include "ide/mainwindow/PrinterModule.h"

#include <QPrintDialog>
#include <QPrinter>

extern "C" Q_DECL_EXPORT QPagedPaintDevice *kestrunMakePrinter()
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    printer->setFullPage(true);
    return printer;
}

extern "C" Q_DECL_EXPORT bool kestrunRunPrintDialog(QPagedPaintDevice *device, QWidget *parent,
                                                   const PrintDialogRunner *runner)
{
    QPrinter &printer = *static_cast<QPrinter *>(device);
    if (runner && *runner)
        return (*runner)(printer, parent);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
