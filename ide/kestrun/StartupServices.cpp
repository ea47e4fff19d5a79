#include "ide/kestrun/StartupServices.h"

#include "foundation/FileUtil.h"
#include "ide/kestrun/EventLoopGuard.h"
#include "ide/kestrun/StartupMainWindow.h"
#include "ui/controls/TextLogWidget.h"
#include "ui/dialogs/DialogAskers.h"
#include "ui/dialogs/KeyboardMapDialog.h"

#include <QApplication>
#include <QWidget>

StartupServices::StartupServices(KestrunApplication &application, StartupMainWindow &window)
    : m_application(application), m_window(window), m_services(window.widget())
{
    m_application.installEventFilter(m_window.widget());
    m_application.setErrorDisplay([&window](const QString &text) { window.displayError(text); });
    setCurrentTarget(&m_services);
    installDialogConfirmAsker();
    installFindDialogRunner();
    setDesktopHooks({[] { QApplication::beep(); }, [] { return QApplication::wheelScrollLines(); }});
    KeyboardMapDialog::setUntitledTextFileOpener(
        [&window](const QString &pattern, const QString &text) { window.openUntitledText(pattern, text); });
}

StartupServices::~StartupServices()
{
    KeyboardMapDialog::setUntitledTextFileOpener({});
    setDesktopHooks({});
    TextLogWidget::setFindDialogRunner({});
    setConfirmAsker({});
    setCurrentTarget(nullptr);
    m_application.setErrorDisplay({});
    m_application.removeEventFilter(m_window.widget());
}
