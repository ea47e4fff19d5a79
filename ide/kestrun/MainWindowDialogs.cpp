#include "ide/kestrun/MainWindowDialogs.h"

#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/VeskMessageBox.h"

void DialogMainWindowServices::showError(const QString &title, const QString &text)
{
    VeskMessageBox::critical(m_mainWindow, title, text, VeskMessageBox::Ok | VeskMessageBox::Default);
}

bool DialogMainWindowServices::confirm(const QString &title, const QString &text)
{
    return ConfirmDialog::confirm(title, text, nullptr, m_mainWindow);
}
