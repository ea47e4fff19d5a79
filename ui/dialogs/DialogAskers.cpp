#include "ui/dialogs/DialogAskers.h"

#include "foundation/FileUtil.h"
#include "ui/controls/TextLogWidget.h"
#include "ui/dialogs/FindDialog.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QApplication>

void installDialogConfirmAsker()
{
    setConfirmAsker([](ConfirmQuestion question, const QString &title, const QString &text) {
        QWidget *parent = QApplication::activeWindow();
        if (question == ConfirmQuestion::CannotCreateFolder) {
            VeskMessageBox::critical(parent, title, text, VeskMessageBox::Ok | VeskMessageBox::Default |
                                                              VeskMessageBox::Escape);
            return false;
        }
        return VeskMessageBox::warning(parent, title, text, VeskMessageBox::Yes | VeskMessageBox::Default,
                                       VeskMessageBox::No | VeskMessageBox::Escape) == VeskMessageBox::Yes;
    });
}

void installFindDialogRunner()
{
    TextLogWidget::setFindDialogRunner([](QWidget *parent, FindInterface *target) {
        FindDialog dialog(target, parent);
        dialog.exec();
    });
}
