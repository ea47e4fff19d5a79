#include "ide/windows/debug/ETBWindow.h"

#include "debugger/core/DebuggerHost.h"
#include "target/jtag/TellwynARMTargetInterface.h"
#include "ui/controls/VeskListView.h"

#include <QHeaderView>
#include <QVBoxLayout>

ETBWindow::ETBWindow(QWidget *parent)
    : QWidget(parent), m_registers(new VeskListView(this)), m_trace(new VeskListView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_registers->setSorting(-1);
    m_registers->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_registers->header()->setStretchLastSection(true);
    // Rows stay in the order the trace gives them.
    m_trace->setSorting(-1);
    m_trace->setRootIsDecorated(false);
    m_trace->setHeaderLabels({QStringLiteral("PIPESTAT"), QStringLiteral("TRACEPKT"), QStringLiteral("Address")});
    layout->addWidget(m_registers);
    layout->addWidget(m_trace);
    setFocusProxy(m_registers);
}

TellwynARMTargetInterface *ETBWindow::etbTarget()
{
    return qobject_cast<TellwynARMTargetInterface *>(debuggerHost()->currentTargetInterface());
}

void ETBWindow::refresh()
{
    if (!etbTarget())
        return;
    // The buffer's registers and trace words that would be read here are not described yet.
}
