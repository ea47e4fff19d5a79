#include "ide/windows/debug/DisplayWindow.h"

#include "foundation/FileUtil.h"
#include "project/ProjectElement.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/base/EventLog.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QShowEvent>
#include <QTextStream>

DisplayWindow::DisplayWindow(QWidget *parent, const char *name) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    if (DebugSessionInterface *session = debugSessionInterface()) {
        connect(session, &DebugSessionInterface::startingDebugger, this, &DisplayWindow::start);
        connect(session, &DebugSessionInterface::stoppingDebugger, this, &DisplayWindow::reset);
        connect(session, &DebugSessionInterface::invalidateDisplayWindows, this, &DisplayWindow::invalidate);
    }
}

void DisplayWindow::invalidate()
{
    m_upToDate = false;
    if (isVisible()) {
        fill();
        m_upToDate = true;
    }
}

void DisplayWindow::start(ProjectElement *, const QString &)
{
}

void DisplayWindow::reset()
{
}

void DisplayWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window the window system shows again (a restored main window) waits for the next real show.
    if (event->spontaneous())
        return;
    if (!m_upToDate) {
        fill();
        m_upToDate = true;
    }
}

bool DisplayWindow::canSave() const
{
    return false;
}

QStringList DisplayWindow::displayLines() const
{
    return {};
}

void DisplayWindow::addContextMenuItems(QMenu *)
{
}

VeskPopupMenu *DisplayWindow::createContextMenu()
{
    auto *menu = new VeskPopupMenu(this, "display-popup");
    addContextMenuItems(menu);
    menu->addAction(QStringLiteral("&Refresh"), this, &DisplayWindow::refresh);
    if (canSave()) {
        menu->addAction(QStringLiteral("&Save To File"), this, &DisplayWindow::saveToFile);
        menu->addAction(QStringLiteral("&Export To Vesk"), this, &DisplayWindow::exportToVesk);
    }
    return menu;
}

void DisplayWindow::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    VeskPopupMenu *menu = createContextMenu();
    if (!menu)
        return;
    menu->exec(mapToGlobal(event->pos()));
    delete menu;
}

void DisplayWindow::refresh()
{
    fill();
}

void DisplayWindow::fill()
{
    updateDisplay();
    logIdeEvent(QStringLiteral("display ") + objectName());
}

void DisplayWindow::saveToFile()
{
    QFileDialog dialog(nullptr, QStringLiteral("Save Display As"));
    dialog.setObjectName(QStringLiteral("save-display"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The overwrite question is the confirming file's.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = dialog.selectedFiles().first();
    if (name.isEmpty())
        return;
    ConfirmingFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    for (const QString &line : displayLines())
        out << line << "\n";
}

void DisplayWindow::exportToVesk()
{
    const QStringList lines = displayLines();
    if (lines.isEmpty())
        return;
    if (EditorsInterface *editors = editorsInterface())
        editors->newTextDocument(QStringLiteral("File%1.txt"), lines);
}

void DisplayWindow::statusMessage(const QString &text, bool error)
{
    QWidget *top = window();
    VeskStatusBar *bar = top ? top->findChild<VeskStatusBar *>() : nullptr;
    if (!bar)
        return;
    if (error)
        bar->error(text);
    else
        bar->note(text);
}
