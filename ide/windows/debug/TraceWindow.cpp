/*
 * Lists the instructions a tracing debugger recorded and lets the user choose what is traced.
 * updateDisplay reads the entries through beginTrace and nextTraceEntry and numbers them as they
 * come; the descending sort set up by the base class then puts the last one read on top. The
 * choices live in the fields type, wrap and enabled: load and the menu commands set them, and save
 * writes them. load does not touch the debugger, so loaded choices take effect when start hands
 * them over, while a menu command changes field and debugger together.
 */
#include "ide/windows/debug/TraceWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ui/controls/VeskListView.h"
#include "ui/controls/VeskListViewItem.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QDomElement>
#include <QMenu>

namespace {

// One recorded instruction.
class TListViewItem : public VeskListViewItem
{
public:
    TListViewItem(QTreeWidget *list, QTreeWidgetItem *after, std::uint32_t entry, std::int32_t ticks,
                  std::uint32_t address, const QString &description)
        : VeskListViewItem(list, after), entry(entry), ticks(ticks), address(address)
    {
        setText(0, QString::number(entry));
        setText(1, theDebugger ? theDebugger->addressText(address) : QString());
        setText(2, description);
        setText(3, QString::number(ticks));
    }

    // By entry, whatever the column.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // The cast relies on updateDisplay filling the list with rows of this class; a row of
        // another class added to this list would be misread here.
        return entry < static_cast<const TListViewItem &>(other).entry;
    }

    // The sort key, counted from 0 at every refill: a row's place in the current reading, not a
    // lasting id.
    std::uint32_t entry;
    std::int32_t ticks;
    std::uint32_t address;
};

// Menu entry ids, those of the kinds being the kinds' values.
enum Entry { EnabledEntry = 100, WrapEntry = 101, ResetEntry = 102 };

// Ties a trace kind to its menu text. The kind doubles as the menu id, which is why the other ids
// start at 100, above the largest kind, 8.
struct KindEntry
{
    int kind;
    const char *text;
};
constexpr KindEntry kindEntries[] = {
    {TraceWindow::Instructions, "Trace Instructions"},
    {TraceWindow::Jumps, "Trace Jumps"},
    {TraceWindow::Breakpoints, "Trace Breakpoints"},
    {TraceWindow::Cycles, "Trace Cycles"},
};

} // namespace

TraceWindow::TraceWindow(QWidget *parent)
    : TracedListWindow(parent, "$ide_trace_window",
                       {QStringLiteral("Entry"), QStringLiteral("Address"), QStringLiteral("Description"),
                        QStringLiteral("Ticks")})
{
    connect(list(), &QTreeWidget::itemClicked, this, &TraceWindow::gotoSource);
}

int TraceWindow::availableKinds()
{
    // A debugger that traces yields 1, so in the menu 1 & 1 enables "Trace Instructions" while 1 &
    // 2 leaves "Trace Jumps" greyed; without a trace every kind is greyed.
    return theDebugger && theDebugger->hasTrace() ? Instructions : 0;
}

void TraceWindow::updateDisplay()
{
    if (!beginRefill())
        return;
    theDebugger->beginTrace();
    std::uint32_t entry = 0, address = 0, stamp = 0, previous = 0;
    QTreeWidgetItem *last = nullptr;
    QString description;
    VeskListView *rows = list();
    rows->suspendSorting();
    while (theDebugger->nextTraceEntry(address, stamp, description)) {
        // The first row has no predecessor and shows 0. Later rows show the distance to the stamp
        // before: 100 then 130 gives 30. The unsigned subtraction survives a counter that wraps,
        // as 0xFFFFFFF0 then 0x10 gives 32.
        const std::int32_t ticks = previous == 0 ? 0 : std::int32_t(stamp - previous);
        last = new TListViewItem(rows, last, entry, ticks, address, description);
        previous = stamp;
        ++entry;
    }
    rows->resumeSorting();
    if (last) {
        // The last row added has the highest entry number, so it is the one the sort puts on top.
        last->setSelected(true);
        rows->setCurrentItem(last);
    }
}

void TraceWindow::start(ProjectElement *, const QString &)
{
    start();
}

void TraceWindow::start()
{
    if (!theDebugger || !theDebugger->hasTrace())
        return;
    theDebugger->setTraceEnabled(enabled);
    theDebugger->setTraceType(type);
    theDebugger->setTraceWrap(wrap);
}

void TraceWindow::addContextMenuItems(QMenu *menu)
{
    const bool traces = theDebugger && theDebugger->hasTrace();
    const int kinds = availableKinds();
    auto add = [&](const QString &text, int id, bool on, bool checked) {
        // The lambda runs on triggered, which setChecked does not emit, so setting the check marks
        // below does not call activated.
        QAction *action = menu->addAction(text, this, [this, id] { activated(id); });
        action->setCheckable(id != ResetEntry);
        action->setChecked(checked);
        action->setEnabled(on);
        return action;
    };
    add(QStringLiteral("Enabled"), EnabledEntry, traces, traces && theDebugger->traceEnabled());
    add(QStringLiteral("Wrap on full"), WrapEntry, traces, traces && theDebugger->traceWrap());
    menu->addSeparator();
    const int current = theDebugger ? theDebugger->traceType() : 0;
    for (const KindEntry &k : kindEntries)
        add(QString::fromLatin1(k.text), k.kind, (kinds & k.kind) != 0, k.kind == current);
    menu->addSeparator();
    add(QStringLiteral("Reset"), ResetEntry, true, false);
    menu->addSeparator();
}

void TraceWindow::activated(int id)
{
    if (!theDebugger)
        return;
    switch (id) {
    case Instructions:
    case Jumps:
    case Breakpoints:
    case Cycles:
        // The kind's value is passed on unchanged, and kept in the field so that save and the next
        // start use the same one.
        theDebugger->setTraceType(id);
        type = id;
        break;
    case WrapEntry:
        // The new value is the opposite of what the debugger reports, not of the stored field, so
        // the click flips the state the menu's check mark showed even if the two had drifted
        // apart.
        wrap = !theDebugger->traceWrap();
        theDebugger->setTraceWrap(wrap);
        break;
    case EnabledEntry:
        enabled = !theDebugger->traceEnabled();
        theDebugger->setTraceEnabled(enabled);
        break;
    case ResetEntry:
        resetTrace();
        break;
    default:
        break;
    }
}

void TraceWindow::resetTrace()
{
    if (theDebugger)
        theDebugger->resetTrace();
    // Reads the trace again so that rows from before the reset do not stay on display.
    updateDisplay();
}

void TraceWindow::gotoSource(QTreeWidgetItem *row)
{
    if (row)
        goToAddress(static_cast<TListViewItem *>(row)->address);
}

void TraceWindow::save(QDomDocument &document, QDomElement &element)
{
    QDomElement e = document.createElement(QStringLiteral("Trace"));
    e.setAttribute(QStringLiteral("enabled"), enabled ? QStringLiteral("Yes") : QStringLiteral("No"));
    e.setAttribute(QStringLiteral("wrap"), wrap ? QStringLiteral("Yes") : QStringLiteral("No"));
    e.setAttribute(QStringLiteral("type"), type);
    element.appendChild(e);
}

void TraceWindow::load(QDomDocument &, QDomElement &element)
{
    const QDomElement e = element.firstChildElement(QStringLiteral("Trace"));
    if (e.isNull())
        return;
    // An absent attribute leaves the current choice alone; a present one counts as on for exactly
    // "Yes" and as off for other text.
    if (e.hasAttribute(QStringLiteral("enabled")))
        enabled = e.attribute(QStringLiteral("enabled")) == QLatin1String("Yes");
    if (e.hasAttribute(QStringLiteral("wrap")))
        wrap = e.attribute(QStringLiteral("wrap")) == QLatin1String("Yes");
    if (e.hasAttribute(QStringLiteral("type")))
        type = e.attribute(QStringLiteral("type")).toInt();
}
