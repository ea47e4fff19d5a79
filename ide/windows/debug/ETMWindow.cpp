#include "ide/windows/debug/ETMWindow.h"

#include "debugger/base/ARMETMInterface.h"
#include "debugger/core/DebuggerHost.h"
#include "target/TargetInterface.h"
#include "ui/controls/VeskListView.h"

#include <QHeaderView>
#include <QVBoxLayout>

ETMWindow::ETMWindow(QWidget *parent) : QWidget(parent), m_list(new VeskListView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list->setSorting(-1);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list);
    setFocusProxy(m_list);
}

ARMETMInterface *ETMWindow::etm()
{
    return dynamic_cast<ARMETMInterface *>(debuggerHost()->currentTargetInterface());
}

void ETMWindow::refresh()
{
    if (!etm())
        return;
    // The register groups that would be read here are not described yet.
}
