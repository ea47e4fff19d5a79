#include "ide/windows/debug/VariablesWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "foundation/HException.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"

#include <QToolBar>
#include <QVBoxLayout>

void GlobalsVariableView::reevaluate(Frame *frame)
{
    markAllForRemoval();
    setContext(EvaluationContext{frame, QString(), 0});
    setCurrentParent(nullptr);
    if (frame && theDebugger) {
        try {
            theDebugger->globals(frame, this);
        } catch (const ParserException &) {
            // What was reported before the failure stays.
        }
    }
    removeMarked();
    viewport()->update();
}

void LocalsVariableView::reevaluate(Frame *frame)
{
    markAllForRemoval();
    setContext(EvaluationContext{frame, QString(), 0});
    setCurrentParent(nullptr);
    if (frame && theDebugger) {
        try {
            theDebugger->locals(frame, this);
            DebugSessionInterface *session = debugSessionInterface();
            if (session && session->showsMachineInstructions())
                theDebugger->registerGroup(frame, QString(), this);
        } catch (const ParserException &) {
        }
    }
    removeMarked();
    viewport()->update();
}

VariablesWindow::VariablesWindow(QWidget *parent, const char *name, VariableView *view)
    : DisplayWindow(parent, name), m_view(view)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_view->setParent(this);
    m_toolBar = new QToolBar(QStringLiteral("Watch Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("watch-tool-bar"));
    m_toolBar->setMovable(false);
    m_toolBar->setStyleSheet(QStringLiteral("QToolBar { border: 0px }"));
    m_toolBar->addAction(m_view->binaryAction());
    m_toolBar->addAction(m_view->octalAction());
    m_toolBar->addAction(m_view->unsignedAction());
    m_toolBar->addAction(m_view->hexadecimalAction());
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_view->decimalAction());
    m_toolBar->addAction(m_view->characterAction());
    m_toolBar->addSeparator();
    addNamedActions(m_toolBar, {"DebugLocateMemory"});
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_view->sortByNameAction());
    m_toolBar->addAction(m_view->sortByAddressAction());
    layout->addWidget(m_toolBar, 0);
    layout->addWidget(m_view, 100);
    setFocusProxy(m_view);
}

QString VariablesWindow::valueOf(const QString &name) const
{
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
