#include "ide/windows/debug/ExecutionCountWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ui/controls/VeskListView.h"
#include "ui/controls/VeskListViewItem.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// One instruction's count.
class EListViewItem : public VeskListViewItem
{
public:
    EListViewItem(QTreeWidget *list, std::uint32_t address, std::int32_t count, const QString &description)
        : VeskListViewItem(list), count(count), address(address)
    {
        setText(0, QString::number(count));
        setText(1, theDebugger ? theDebugger->addressText(address) : QString());
        setText(2, description);
    }

    bool operator<(const QTreeWidgetItem &other) const override
    {
        const auto &o = static_cast<const EListViewItem &>(other);
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 0 || column == 2)
            return count < o.count;
        return address < o.address;
    }

    std::int32_t count;
    std::uint32_t address;
};

} // namespace

void gotoTracedAddress(std::uint32_t address, bool &refillEnabled)
{
    if (!theDebugger)
        return;
    theDebugger->setCurrentAddress(address);
    refillEnabled = false;
    if (DebugSessionInterface *session = debugSessionInterface())
        session->showNewFrames();
    refillEnabled = true;
}

void setUpTracedList(QWidget *window, VeskListView *list, const QStringList &columns)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->setSorting(0, false);
    layout->addWidget(list);
    window->setFocusProxy(list);
}

bool beginTracedRefill(VeskListView *list, bool refillEnabled)
{
    if (!refillEnabled)
        return false;
    list->clear();
    DebugSessionInterface *session = debugSessionInterface();
    return theDebugger && session && session->isTargetConnected();
}

ExecutionCountWindow::ExecutionCountWindow(QWidget *parent)
    : DisplayWindow(parent, "$ide_execution_count_window"), m_list(new VeskListView(this))
{
    setUpTracedList(this, m_list, {QStringLiteral("Count"), QStringLiteral("Address"), QStringLiteral("Description")});
    m_list->header()->setStretchLastSection(true);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *row) { gotoSource(row); });
}

void ExecutionCountWindow::updateDisplay()
{
    if (!beginTracedRefill(m_list, m_refillEnabled))
        return;
    theDebugger->beginExecutionCounts();
    std::uint32_t address = 0, count = 0, reserved = 0;
    QString description;
    m_list->suspendSorting();
    while (theDebugger->nextExecutionCount(address, count, reserved, description))
        new EListViewItem(m_list, address, std::int32_t(count), description);
    m_list->resumeSorting();
}

void ExecutionCountWindow::reset()
{
    m_list->clear();
    m_refillEnabled = true;
}

void ExecutionCountWindow::gotoSource(QTreeWidgetItem *row)
{
    if (row)
        gotoTracedAddress(static_cast<EListViewItem *>(row)->address, m_refillEnabled);
}
