#include "ide/windows/debug/ICEWindow.h"

#include "debugger/core/DebuggerHost.h"
#include "foundation/HException.h"
#include "ide/windows/debug/RegisterDescriptions.h"
#include "target/jtag/ARMDIDebugInterface.h"
#include "target/jtag/ARMHardwareTargetInterface.h"
#include "ui/controls/VeskListView.h"
#include "ui/controls/VeskListViewItem.h"
#include "ui/widgets/VeskToolBar.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <optional>

namespace {

// The registers listed, in list order; 2 to 7 (vector catch and the comms channel) and 14, 15 are not.
// Several names end in a blank, which is part of the text.
struct ICERegisterRow
{
    unsigned number;
    const char *address;
    const char *function;
};

constexpr ICERegisterRow iceRegisterRows[] = {
    {0, "0b00000", "Debug Control"},
    {1, "0b00001", "Debug Status "},
    {8, "0b01000", "Watchpoint 0 Address Value "},
    {9, "0b01001", "Watchpoint 0 Address Mask "},
    {10, "0b01010", "Watchpoint 0 Data Value "},
    {11, "0b01011", "Watchpoint 0 Data Mask "},
    {12, "0b01100", "Watchpoint 0 Control Value "},
    {13, "0b01101", "Watchpoint 0 Control Mask "},
    {16, "0b10000", "Watchpoint 1 Address Value "},
    {17, "0b10001", "Watchpoint 1 Address Mask "},
    {18, "0b10010", "Watchpoint 1 Data Value "},
    {19, "0b10011", "Watchpoint 1 Data Mask "},
    {20, "0b10100", "Watchpoint 1 Control Value "},
    {21, "0b10101", "Watchpoint 1 Control Mask "},
};

constexpr int ValueColumn = 2;

// A typed value in the forms the value column shows and takes: "0x" and hexadecimal digits, "0b" and
// binary digits, a leading "0" and octal digits, or decimal digits with an optional "-"; none for
// any other text or one that does not fit in 32 bits.
std::optional<std::uint32_t> typedValue(const QString &typed)
{
    const QString text = typed.trimmed();
    int radix = 10;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        radix = 16;
    else if (text.startsWith(QLatin1String("0b"), Qt::CaseInsensitive))
        radix = 2;
    else if (text.size() > 1 && text.startsWith(QLatin1Char('0')))
        radix = 8;
    const std::optional<std::uint64_t> value = Radix::parse(text, 4, 0, false, radix);
    if (!value)
        return std::nullopt;
    return std::uint32_t(*value);
}

// One register row; its "Value" is edited in place.
class ICEWindowListViewItem : public VeskListViewItem
{
public:
    ICEWindowListViewItem(QTreeWidget *list, QTreeWidgetItem *after, const ICERegisterRow &row)
        : VeskListViewItem(list, after,
                           {QString::fromLatin1(row.address), QString::fromLatin1(row.function), QString()}),
          number(row.number)
    {
        setFlags(flags() | Qt::ItemIsEditable);
        setFixedPitch(true);
    }

    const unsigned number;
};

} // namespace

ICEWindow::ICEWindow(QWidget *parent) : DisplayWindow(parent, ""), m_list(new VeskListView(this))
{
    auto *layout = newPaneLayout(this, 2);
    m_list->setSorting(-1);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Address"), QStringLiteral("Function"), QStringLiteral("Value")});
    // Fixed-pitch rows are drawn a point above the list's font: rows at 8 points, the header in the
    // window's own font.
    QFont rows = font();
    rows.setPointSizeF(7);
    m_list->setFont(rows);
    m_list->header()->setFont(font());
    // Only "Value" is edited, however the row is activated.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_list);
    setFocusProxy(m_list);

    QTreeWidgetItem *last = nullptr;
    for (const ICERegisterRow &row : iceRegisterRows)
        last = new ICEWindowListViewItem(m_list, last, row);
    for (int column = 0; column < 3; ++column)
        m_list->resizeColumnToContents(column);

    connect(m_list, &QTreeWidget::itemActivated, m_list,
            [this](QTreeWidgetItem *row) { m_list->editItem(row, ValueColumn); });
    connect(m_list, &QTreeWidget::itemChanged, this, &ICEWindow::onItemChanged);
}

ARMDIDebugInterface *ICEWindow::debugPort()
{
    auto *target = qobject_cast<ARMHardwareTargetInterface *>(debuggerHost()->currentTargetInterface());
    return target ? dynamic_cast<ARMDIDebugInterface *>(target->debugInterface()) : nullptr;
}

int ICEWindow::registerNumber(const QTreeWidgetItem *row)
{
    const auto *item = dynamic_cast<const ICEWindowListViewItem *>(row);
    return item ? int(item->number) : -1;
}

void ICEWindow::updateDisplay()
{
    ARMDIDebugInterface *port = debugPort();
    if (!port)
        return;
    try {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = m_list->topLevelItem(i);
            if (const int number = registerNumber(row); number >= 0)
                showValue(row, port->readICERegister(unsigned(number)));
        }
    } catch (const HException &) {
        // The port has gone; the rows read so far show their new values, the others their last.
    }
}

void ICEWindow::onItemChanged(QTreeWidgetItem *row, int column)
{
    const int number = registerNumber(row);
    ARMDIDebugInterface *port = column == ValueColumn && number >= 0 ? debugPort() : nullptr;
    if (!port)
        return;
    const std::optional<std::uint32_t> value = typedValue(row->text(ValueColumn));
    if (!value) {
        // Nothing is written: a slip of the keyboard must not reach a debug register.
        statusMessage(QStringLiteral("\"%1\" is no number for %2")
                          .arg(row->text(ValueColumn).trimmed(), row->text(1).trimmed()),
                      true);
        const QSignalBlocker blocker(m_list);
        row->setText(ValueColumn, row->data(ValueColumn, Qt::UserRole).toString());
        return;
    }
    try {
        port->writeICERegister(unsigned(number), *value);
        // What the register holds after the write.
        showValue(row, port->readICERegister(unsigned(number)));
    } catch (const HException &) {
        // The typed text stays.
    }
}

void ICEWindow::showValue(QTreeWidgetItem *row, std::uint32_t value)
{
    const QSignalBlocker blocker(m_list);
    const QString text = QString::asprintf("0x%08X", unsigned(value));
    row->setText(ValueColumn, text);
    // What a refused edit gives back.
    row->setData(ValueColumn, Qt::UserRole, text);
}
