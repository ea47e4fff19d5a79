#include "ide/windows/debug/ExecutionCountWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "ui/controls/VeskListView.h"
#include "ui/controls/VeskListViewItem.h"

#include <QHeaderView>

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

ExecutionCountWindow::ExecutionCountWindow(QWidget *parent)
    : TracedListWindow(parent, "$ide_execution_count_window",
                       {QStringLiteral("Count"), QStringLiteral("Address"), QStringLiteral("Description")})
{
    list()->header()->setStretchLastSection(true);
    connect(list(), &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *row) { gotoSource(row); });
}

void ExecutionCountWindow::updateDisplay()
{
    if (!beginRefill())
        return;
    theDebugger->beginExecutionCounts();
    std::uint32_t address = 0, count = 0, reserved = 0;
    QString description;
    list()->suspendSorting();
    while (theDebugger->nextExecutionCount(address, count, reserved, description))
        new EListViewItem(list(), address, std::int32_t(count), description);
    list()->resumeSorting();
}

void ExecutionCountWindow::gotoSource(QTreeWidgetItem *row)
{
    if (row)
        goToAddress(static_cast<EListViewItem *>(row)->address);
}
