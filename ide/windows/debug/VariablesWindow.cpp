/*
 * Shows the variables the debugger reports for one frame. updateDisplay() hands the current frame
 * to the view's reevaluate(), and each view passes refillFrom() a callback that asks the debugger
 * for globals or locals, with the view itself receiving the answers. reset() just empties the
 * view.
 */
#include "ide/windows/debug/VariablesWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"
#include "ui/widgets/VeskToolBar.h"

#include <QToolBar>
#include <QVBoxLayout>

void GlobalsVariableView::reevaluate(Frame *frame)
{
    refillFrom(frame, [&](SymbolicDebuggerInterface *debugger) { debugger->globals(frame, this); });
}

void LocalsVariableView::reevaluate(Frame *frame)
{
    // The registers are requested inside the same callback as the locals, so both belong to one
    // refill. Without a session only the locals are requested.
    refillFrom(frame, [&](SymbolicDebuggerInterface *debugger) {
        debugger->locals(frame, this);
        DebugSessionInterface *session = debugSessionInterface();
        if (session && session->showsMachineInstructions())
            debugger->registerGroup(frame, QString(), this);
    });
}

VariablesWindow::VariablesWindow(QWidget *parent, const char *name, VariableView *view)
    : DisplayWindow(parent, name), m_view(view)
{
    auto *layout = newPaneLayout(this, 2);
    m_view->setParent(this);
    m_toolBar = m_view->newRadixToolBar(this);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_view->sortByNameAction());
    m_toolBar->addAction(m_view->sortByAddressAction());
    layout->addWidget(m_toolBar, 0);
    layout->addWidget(m_view, 100);
    setFocusProxy(m_view);
}

QString VariablesWindow::valueOf(const QString &name) const
{
    // The first row with exactly this name wins. A row not evaluated has no value to format, so
    // its displayed text is returned instead.
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        if (auto *row = dynamic_cast<VariableViewItem *>(m_view->topLevelItem(i));
            row && row->text(VariableViewItem::NameColumn) == name)
            return row->state() == VariableViewItem::NotEvaluated ? row->text(VariableViewItem::ValueColumn)
                                                                  : VariableView::formatValue(row->value(), 10);
    return QString();
}

void VariablesWindow::updateDisplay()
{
    m_view->reevaluate(VariableView::currentFrame());
}

void VariablesWindow::reset()
{
    m_view->clear();
}
