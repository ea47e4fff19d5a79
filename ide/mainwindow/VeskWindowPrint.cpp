// The page setup, print preview and print commands of the main window.

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "ide/mainwindow/VeskWindowPrint.h"
#include "ui/dialogs/PrintPreviewDialog.h"
#include "ui/dialogs/QPageSetupDialog.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPagedPaintDevice>

#include <memory>

QWidget *VeskWindow::Private::printDocumentWindow() const
{
    if (auto *mdi = qobject_cast<QMdiArea *>(m_documentArea)) {
        QMdiSubWindow *sub = mdi->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    // Tab modes: only a document tab group above the focus counts.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        auto *group = qobject_cast<VeskTabGroup *>(w);
        if (group && group->isDocumentGroup())
            return group->currentPage();
    }
    return nullptr;
}

void VeskWindow::pageSetup()
{
    const struct
    {
        EnvironmentSetting setting;
        void (QPageSetupDialog::*set)(int);
        int (QPageSetupDialog::*get)() const;
    } margins[] = {
        {EnvironmentSetting::PrintingLeftMargin, &QPageSetupDialog::setLeftMargin, &QPageSetupDialog::leftMargin},
        {EnvironmentSetting::PrintingRightMargin, &QPageSetupDialog::setRightMargin, &QPageSetupDialog::rightMargin},
        {EnvironmentSetting::PrintingTopMargin, &QPageSetupDialog::setTopMargin, &QPageSetupDialog::topMargin},
        {EnvironmentSetting::PrintingBottomMargin, &QPageSetupDialog::setBottomMargin, &QPageSetupDialog::bottomMargin},
    };
    auto value = [](EnvironmentSetting s) { return environmentSettings ? environmentSettings->value(s) : nullptr; };
    const PrintPageSettings current = PrintPageSettings::fromEnvironment();
    const int presets[] = {current.left, current.right, current.top, current.bottom};

    auto dialog = std::make_unique<QPageSetupDialog>(this);
    for (int i = 0; i < 4; ++i)
        (dialog.get()->*margins[i].set)(presets[i]);
    dialog->setOrientation(current.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    dialog->setPageSize(current.pageSize);
    dialog->resize(dialog->minimumSize());
    QApplication::processEvents();
    if (dialog->exec() != QDialog::Accepted)
        return;
    for (const auto &m : margins)
        if (EnvironmentPropertyValue *v = value(m.setting))
            v->setValue((dialog.get()->*m.get)());
    if (EnvironmentPropertyValue *v = value(EnvironmentSetting::PrintingOrientation))
        v->setValue(dialog->orientation() == QPageLayout::Landscape ? 1 : 0);
    if (EnvironmentPropertyValue *v = value(EnvironmentSetting::PrintingPageSize))
        v->setValue(dialog->pageSize());
}

void VeskWindow::printPreview()
{
    PrintInterface *target = findPrintTarget(QApplication::focusWidget(), d->printDocumentWindow());
    if (!target)
        return;
    PrintPreviewDialog dialog(target, this, nullptr, true);
    dialog.exec();
}

void VeskWindow::print()
{
    PrintInterface *target = findPrintTarget(QApplication::focusWidget(), d->printDocumentWindow());
    if (!target)
        return;
    const PrintPageSettings settings = PrintPageSettings::fromEnvironment();
    const std::unique_ptr<QPagedPaintDevice> printer = makePrinter();
    if (!printer) {
        emit message(QStringLiteral("Printing failed"));
        return;
    }
    applyPageSettings(*printer, settings);
    if (!runPrintDialog(*printer, this))
        return;
    printPages(target, *printer, settings, [this](const QString &text) { emit message(text); });
}
