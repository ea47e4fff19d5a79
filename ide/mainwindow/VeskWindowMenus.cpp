// Menus the main window fills as they open: the undo and redo drop-downs, the output logs, the tool
// bars, and the menu of the tool-bar area.

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/mainwindow/UndoDropdown.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/base/Pane.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QCursor>
#include <QToolBar>
#include <QWidgetAction>

QUndoWidget *VeskWindow::Private::undoDropdown() const
{
    return m_undoDropdown;
}

QUndoWidget *VeskWindow::Private::redoDropdown() const
{
    return m_redoDropdown;
}

void VeskWindow::Private::fillHistoryMenu(VeskPopupMenu *menu, bool undo)
{
    CodeEdit *edit = currentCodeEdit();
    if (!edit)
        return;
    menu->clear();
    auto *dropdown = new QUndoWidget(menu, undo ? QStringLiteral("Undo") : QStringLiteral("Redo"));
    (undo ? m_undoDropdown : m_redoDropdown) = dropdown;
    for (const CodeEditTransaction *step : undo ? edit->undoList() : edit->redoList())
        dropdown->list()->addItem(CodeEdit::transactionName(step));
    auto *item = new QWidgetAction(menu);
    item->setDefaultWidget(dropdown);
    menu->addAction(item);
    connect(dropdown->list(), &QMyListBox::selected, q, undo ? &VeskWindow::undoMultiple : &VeskWindow::redoMultiple);
}

void VeskWindow::undoMenuAboutToShow()
{
    d->fillHistoryMenu(d->m_undoMenu, true);
}

void VeskWindow::redoMenuAboutToShow()
{
    d->fillHistoryMenu(d->m_redoMenu, false);
}

void VeskWindow::undoMultiple(int steps)
{
    for (int i = 0; i <= steps; ++i)
        if (CodeEdit *edit = d->currentCodeEdit())
            edit->undo();
}

void VeskWindow::redoMultiple(int steps)
{
    for (int i = 0; i <= steps; ++i)
        if (CodeEdit *edit = d->currentCodeEdit())
            edit->redo();
}

void VeskWindow::logMenuAboutToShow()
{
    OutputPane *output = outputPane();
    const QStringList names = output ? output->logNames() : QStringList();
    d->m_logMenu->clear();
    for (int i = 0; i < names.size(); ++i) {
        QAction *item = d->m_logMenu->addAction(names[i]);
        item->setData(i);
        item->setCheckable(true);
        item->setChecked(output->isCurrentLog(names[i]));
        connect(item, &QAction::triggered, this, [this, i] { logWindowSelected(i); });
    }
}

void VeskWindow::logWindowSelected(int id)
{
    for (QAction *item : d->m_logMenu->actions())
        if (item->data().toInt() == id && !item->isSeparator()) {
            if (OutputPane *output = outputPane())
                output->showLog(item->text());
            showWindow(outputWindow(), true);
            return;
        }
}

void VeskWindow::toolbarMenuAboutToShow()
{
    d->m_toolbarMenu->clear();
    addToolBarItems(d->m_toolbarMenu);
    d->m_toolbarMenu->addSeparator();
    connect(d->m_toolbarMenu->addAction(QStringLiteral("Customi&ze...")), &QAction::triggered, this, &VeskWindow::customize);
}

void VeskWindow::addToolBarItems(QMenu *menu)
{
    for (QToolBar *bar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        if (bar->windowTitle().isEmpty())
            continue;
        QAction *item = menu->addAction(bar->windowTitle());
        item->setCheckable(true);
        item->setChecked(bar->isVisible());
        connect(item, &QAction::triggered, bar, [bar] { bar->setVisible(!bar->isVisible()); });
    }
}

bool VeskWindow::showDockMenu(const QPoint &globalPos)
{
    if (!d->m_dockMenu) {
        d->m_dockMenu = new VeskPopupMenu(this);
        if (GUIBuilder *builder = guiBuilder())
            builder->populate(d->m_dockMenu, QStringLiteral("ViewMenu"));
        d->m_dockMenu->clearAccelerators();
    }
    d->m_dockMenu->popup(globalPos);
    return true;
}

QMenu *VeskWindow::createPopupMenu()
{
    // The toolkit would make and delete a menu of its own each time; the window keeps one.
    showDockMenu(QCursor::pos());
    return nullptr;
}
