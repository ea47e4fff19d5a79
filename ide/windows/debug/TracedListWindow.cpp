/*
 * Sets up a list that fills its window and guards its refilling: goToAddress switches
 * m_refillEnabled off while the other windows follow a click, and beginRefill then refuses before
 * it clears, so the clicked row survives.
 */
#include "ide/windows/debug/TracedListWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ui/controls/VeskListView.h"

#include <QHeaderView>
#include <QVBoxLayout>

TracedListWindow::TracedListWindow(QWidget *parent, const char *name, const QStringList &columns)
    : DisplayWindow(parent, name), m_list(new VeskListView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list->setHeaderLabels(columns);
    m_list->setRootIsDecorated(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->setSorting(0, false);
    layout->addWidget(m_list);
    setFocusProxy(m_list);
}

void TracedListWindow::reset()
{
    m_list->clear();
    m_refillEnabled = true;
}

bool TracedListWindow::beginRefill()
{
    if (!m_refillEnabled)
        return false;
    // Cleared before the connection is tested, so a refill without a connected target leaves an
    // empty list, not stale rows.
    m_list->clear();
    DebugSessionInterface *session = debugSessionInterface();
    return theDebugger && session && session->isTargetConnected();
}

void TracedListWindow::goToAddress(std::uint32_t address)
{
    if (!theDebugger)
        return;
    theDebugger->setCurrentAddress(address);
    // showNewFrames can bring a refill back to this window; the flag has to be off before that
    // call and on again after it.
    m_refillEnabled = false;
    if (DebugSessionInterface *session = debugSessionInterface())
        session->showNewFrames();
    m_refillEnabled = true;
}
