// The main window's tool commands and the ways it reports to the user.
#include "ide/mainwindow/VeskWindowTools.h"

#include "editors/codeedit/CodeEdit.h"
#include "editors/diff/DiffDocument.h"
#include "foundation/FileUtil.h"
#include "foundation/ProductIdentity.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/KeyboardMapDialog.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/ProgressLabel.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QMetaObject>
#include <QStringList>

namespace {

WindowAsker &installedAsker()
{
    static WindowAsker asker;
    return asker;
}

int showQuestion(QWidget *parent, const WindowQuestion &q)
{
    switch (q.kind) {
    case WindowQuestion::Confirm:
        return ConfirmDialog::confirm(q.title, q.text, nullptr, parent) ? VeskMessageBox::Yes : VeskMessageBox::No;
    case WindowQuestion::Information:
        return VeskMessageBox::information(parent, q.title, q.text, q.buttons[0], q.buttons[1], q.buttons[2]);
    case WindowQuestion::Critical:
        return VeskMessageBox::critical(parent, q.title, q.text, q.buttons[0], q.buttons[1], q.buttons[2]);
    case WindowQuestion::Warning:
        break;
    }
    return VeskMessageBox::warning(parent, q.title, q.text, q.buttons[0], q.buttons[1], q.buttons[2], q.setting);
}

} // namespace

QString joinIntList(const QList<int> &list)
{
    QStringList parts;
    parts.reserve(list.size());
    for (int n : list)
        parts << QString::number(n);
    return parts.join(QLatin1Char(','));
}

QList<int> splitIntList(const QString &text)
{
    QList<int> list;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        list << part.toInt(); // 0 when it is no number
    return list;
}

void setWindowAsker(WindowAsker asker) { installedAsker() = std::move(asker); }

int showWindowQuestion(QWidget *parent, const WindowQuestion &question)
{
    return showQuestion(parent, question) & VeskMessageBox::ButtonMask;
}

int askWindowQuestion(QWidget *parent, const WindowQuestion &question)
{
    // A silenced question is answered without anyone being asked.
    if (question.kind == WindowQuestion::Warning && question.setting && question.setting->boolValue())
        return showWindowQuestion(parent, question);
    if (const WindowAsker &asker = installedAsker())
        return asker(parent, question) & VeskMessageBox::ButtonMask;
    return showQuestion(parent, question) & VeskMessageBox::ButtonMask;
}

int askWindowQuestion(QWidget *parent, WindowQuestion::Kind kind, const QString &title, const QString &text,
                      int button0, int button1, int button2)
{
    WindowQuestion q;
    q.kind = kind;
    q.title = title;
    q.text = text;
    q.buttons[0] = button0;
    q.buttons[1] = button1;
    q.buttons[2] = button2;
    return askWindowQuestion(parent, q);
}

void VeskWindowServices::showError(const QString &title, const QString &text)
{
    askWindowQuestion(m_window, WindowQuestion::Critical, title, text,
                      VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}

bool VeskWindowServices::confirm(const QString &title, const QString &text)
{
    WindowQuestion q;
    q.kind = WindowQuestion::Confirm;
    q.title = title;
    q.text = text;
    return askWindowQuestion(m_window, q) == VeskMessageBox::Yes;
}

void VeskWindow::showMessage(const QString &text)
{
    if (d->m_statusBar)
        d->m_statusBar->showMessage(text);
}

void VeskWindow::showNote(const QString &text)
{
    if (d->m_statusBar)
        d->m_statusBar->note(text);
}

void VeskWindow::showWarning(const QString &text)
{
    if (d->m_statusBar)
        d->m_statusBar->warning(text);
}

void VeskWindow::showError(const QString &text)
{
    if (d->m_statusBar)
        d->m_statusBar->error(text);
}

void VeskWindow::displayError(const QString &text)
{
    // An error ends any progress run shown on the status bar.
    if (d->m_statusBar) {
        for (ProgressLabel *progress : d->m_statusBar->findChildren<ProgressLabel *>())
            delete progress;
    }
    EnvironmentPropertyValue *mode =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::ErrorDisplayMode) : nullptr;
    const bool onStatusBar = mode && mode->intValue() == 1;
    if (d->m_statusBar && d->m_statusBar->isVisible() && onStatusBar) {
        QString line = text;
        d->m_statusBar->error(line.replace(QStringLiteral("<p>"), QStringLiteral(" ")));
        return;
    }
    askWindowQuestion(this, WindowQuestion::Critical, QString::fromUtf8(productShortName()), text,
                      VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}

QString VeskWindow::openFileName(const QString &hint, const QString &fileName, const QString &caption,
                                 const QString &extension)
{
    Q_UNUSED(extension); // the dialog's filters decide what it lists
    if (!d->m_fileDialog)
        return QString();
    QString start = d->m_fileDialog->initialDirectory();
    if (start.isEmpty())
        start = hint;
    if (start.isEmpty())
        start = installDir();
    return d->m_fileDialog->getOpenFileName(true, false, start, fileName, caption, QString());
}

void VeskWindow::toolDiffClicked()
{
    auto *doc = new DiffDocument(this);
    doc->setAttribute(Qt::WA_DeleteOnClose);
    doc->setWindowTitle(QStringLiteral("File Comparison"));
    doc->setWindowIcon(*iconFileComparison());
    if (d->m_statusBar) {
        connect(doc, &DiffDocument::note, d->m_statusBar, &VeskStatusBar::note);
        connect(doc, &DiffDocument::message, d->m_statusBar, [bar = d->m_statusBar](const QString &text) { bar->showMessage(text); });
    }
    addWindow(doc);
    focusWindow(doc);
}

// The project options come with their window; until then this command does nothing.
void VeskWindow::toolConfigureClicked() {}

void VeskWindow::keyboardMapClicked()
{
    KeyboardMapDialog dialog(this);
    dialog.exec();
}

void VeskWindow::helpAboutClicked()
{
    AboutDialog dialog(this, nullptr, true,
                       Qt::Dialog | Qt::WindowTitleHint | Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);
    dialog.exec();
}
