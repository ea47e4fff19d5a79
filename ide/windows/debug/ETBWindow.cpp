#include "ide/windows/debug/ETBWindow.h"

#include "debugger/core/DebuggerHost.h"
#include "ide/windows/debug/BitFieldListView.h"
#include "target/jtag/TellwynARMTargetInterface.h"
#include "ui/controls/VeskListView.h"
#include "ui/widgets/VeskToolBar.h"

#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum EtbRegister : std::uint32_t {
    RamDepth = 1,
    Status = 3,
    RamReadPointer = 5,
    RamWritePointer = 6,
    Control = 8,
};

const char *const pipelineStatus[8] = {"IE", "ID", "IN", "WT", "BE", "BD", "TR", "TD"};
const char *const branchReasons[8] = {"PC Sync",  "Trace Enabled", "Trace Restarted after FIFO overflow",
                                      "Exit from Debug State", "PC Sync",  "Reserved",
                                      "Reserved", "Reserved"};

RegisterGroupDescription etbRegisters()
{
    auto reg = [](std::uint32_t number, const char *name, int access,
                  std::initializer_list<std::pair<const char *, std::uint32_t>> bits = {}) {
        RegisterDescription r;
        r.name = QString::fromLatin1(name);
        r.number = number;
        r.size = 4;
        r.access = access;
        for (const auto &[field, bit] : bits)
            r.fields.append({QString::fromLatin1(field), bit, 1, {}});
        return r;
    };
    RegisterGroupDescription group;
    group.name = QStringLiteral("ETB");
    group.registers = {
        reg(0, "Identification", RegisterAccess::ReadOnly),
        reg(1, "RAM Depth", RegisterAccess::ReadOnly),
        reg(2, "RAM Width", RegisterAccess::ReadOnly),
        reg(3, "Status", RegisterAccess::ReadOnly, {{"Full", 0}, {"Triggered", 1}, {"AcqComp", 2}, {"DFEmpty", 3}}),
        reg(5, "RAM Read Pointer", RegisterAccess::ReadWrite),
        reg(6, "RAM Write Pointer", RegisterAccess::ReadWrite),
        reg(7, "RAM Trigger Counter", RegisterAccess::ReadWrite),
        reg(8, "Control", RegisterAccess::ReadWrite, {{"TraceCaptEn", 0}, {"Demux", 1}, {"SoftwareCntl", 2}}),
    };
    return group;
}

} // namespace

ETBWindow::ETBWindow(QWidget *parent)
    : DisplayWindow(parent, "$ide_etb_window"),
      // The buffer's registers, each access through an accessor of its own.
      m_registers(new WordRegisterListView(
          this, &ETBWindow::etbTarget,
          [](TellwynARMTargetInterface &target, std::uint32_t number) {
              return TellwynARMETBInterface(&target).readETBRegister(number);
          },
          [](TellwynARMTargetInterface &target, std::uint32_t number, std::uint32_t value) {
              TellwynARMETBInterface(&target).writeETBRegister(number, value);
          })),
      m_trace(new VeskListView(this))
{
    auto *layout = newPaneLayout(this, 2);
    // Rows stay in the order the trace gives them.
    m_trace->setSorting(-1);
    m_trace->setRootIsDecorated(false);
    m_trace->setHeaderLabels({QStringLiteral("PIPESTAT"), QStringLiteral("TRACEPKT"), QStringLiteral("Address")});
    m_trace->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_registers);
    layout->addWidget(m_trace);
    setFocusProxy(m_registers);
}

BitFieldListView *ETBWindow::registerList() const
{
    return m_registers;
}

TellwynARMTargetInterface *ETBWindow::etbTarget()
{
    DebuggerHost *host = debuggerHost();
    auto *target = host ? qobject_cast<TellwynARMTargetInterface *>(host->currentTargetInterface()) : nullptr;
    return target && target->supportsETB() ? target : nullptr;
}

void ETBWindow::updateDisplay()
{
    if (!etbTarget())
        return;
    m_registers->clear();
    m_registers->addGroups({etbRegisters()});
    m_registers->expandAll();
    m_registers->readAll();
}

void ETBWindow::addContextMenuItems(QMenu *menu)
{
    TellwynARMTargetInterface *target = etbTarget();
    if (!target)
        return;
    std::uint32_t control = 0;
    {
        TellwynARMETBInterface etb(target);
        control = etb.readETBRegister(Control);
    }
    // While capture runs the RAM is not to be read.
    if (control & 1u)
        return;
    menu->addAction(QStringLiteral("4-bit trace"), this, &ETBWindow::get4BitTraceData);
    menu->addAction(QStringLiteral("8-bit trace"), this, &ETBWindow::get8BitTraceData);
    menu->addAction(QStringLiteral("16-bit trace"), this, &ETBWindow::get16BitTraceData);
    menu->addSeparator();
}

void ETBWindow::readTraceRAM()
{
    TellwynARMTargetInterface *target = etbTarget();
    if (!target)
        return;
    TellwynARMETBInterface etb(target);
    const std::uint32_t depth = std::min(etb.readETBRegister(RamDepth), MaximumDepth);
    const std::uint32_t writePointer = etb.readETBRegister(RamWritePointer);
    std::uint32_t count = 0;
    if (etb.readETBRegister(Status) & 1u) {
        // Wrapped: the oldest word is at the write pointer.
        etb.writeETBRegister(RamReadPointer, writePointer);
        count = depth;
    } else {
        etb.writeETBRegister(RamReadPointer, 0);
        count = writePointer == 0 ? 0 : std::min(writePointer - 1, depth);
    }
    m_words.assign(count, 0);
    for (std::uint32_t at = 0; at < count; at += 32)
        etb.readETBData(std::min<std::uint32_t>(32, count - at), m_words.data() + at);
}

void ETBWindow::startDecoding()
{
    readTraceRAM();
    m_runCount = 0;
    m_byteIndex = 0;
    m_address = 0;
    m_extra = 0;
    m_trace->clear();
    m_lastRow = nullptr;
}

void ETBWindow::flushRun()
{
    if (m_runCount == 0)
        return;
    auto *row = m_lastRow ? new QTreeWidgetItem(m_trace, m_lastRow) : new QTreeWidgetItem(m_trace);
    row->setText(0, QLatin1String(pipelineStatus[m_runStatus & 7]) + QLatin1Char('#') + QString::number(m_runCount));
    row->setText(1, QString::number(m_runPacket, 16));
    m_lastRow = row;
    m_runCount = 0;
}

void ETBWindow::addToRun(std::uint32_t status, std::uint32_t packet)
{
    if (m_runCount != 0 && m_runStatus == status && m_runPacket == packet) {
        ++m_runCount;
        return;
    }
    flushRun();
    m_runStatus = status;
    m_runPacket = packet;
    m_runCount = 1;
}

void ETBWindow::decodeSample(bool flag, std::uint32_t packet, std::uint32_t status)
{
    if (!flag && m_byteIndex == 0) {
        addToRun(status, packet);
        return;
    }
    const int i = m_byteIndex;
    if (i >= 4) {
        m_address = (m_address & 0x0FFFFFFFu) | ((packet & 0xFu) << 28);
    } else {
        if (i == 1)
            m_extra = status & 3u;
        else if (i == 2)
            m_extra = (status & 3u) << 2;
        const std::uint32_t mask = 0x7Fu << (7 * i);
        m_address = (m_address & ~mask) | ((packet & 0x7Fu) << (7 * i));
    }
    addToRun(status, packet);
    if (packet & 0x80u) {
        if (i == 2) {
            flushRun();
            if (m_lastRow)
                m_lastRow->setText(2, QString::number(m_extra, 16));
        }
        ++m_byteIndex;
        return;
    }
    flushRun();
    if (m_lastRow)
        m_lastRow->setText(2, QString::number(m_address, 16) + QLatin1Char(' ') +
                                  QLatin1String(branchReasons[(packet >> 4) & 7u]));
    m_byteIndex = 0;
}

void ETBWindow::get4BitTraceData()
{
    startDecoding();
    std::size_t word = 0;
    int byte = 0;
    auto next = [&](std::uint32_t &out) {
        if (word >= m_words.size())
            return false;
        out = (m_words[word] >> (8 * byte)) & 0xFFu;
        if (++byte == 3) {
            byte = 0;
            ++word;
        }
        return true;
    };
    std::uint32_t b1 = 0, b2 = 0;
    bool synchronised = false;
    while (!synchronised && next(b1))
        synchronised = (b1 & 0x80u) != 0;
    if (synchronised)
        for (;;) {
            if (!next(b2))
                break;
            decodeSample((b1 & 0x80u) != 0, ((b2 >> 3) & 0xFu) * 16 + ((b1 >> 3) & 0xFu), b1 & 7u);
            if (!next(b1))
                break;
        }
    flushRun();
}

void ETBWindow::get8BitTraceData()
{
    startDecoding();
    bool synchronised = false;
    for (const std::uint32_t w : m_words) {
        const bool flag1 = (w >> 11) & 1u, flag2 = (w >> 23) & 1u;
        bool first = true;
        if (!synchronised) {
            if (flag1)
                synchronised = true;
            else if (flag2) {
                synchronised = true;
                first = false;
            } else {
                continue;
            }
        }
        if (first)
            decodeSample(flag1, (w >> 3) & 0xFFu, w & 7u);
        decodeSample(flag2, (w >> 15) & 0xFFu, (w >> 12) & 7u);
    }
    flushRun();
}

void ETBWindow::get16BitTraceData()
{
    startDecoding();
    bool synchronised = false;
    for (const std::uint32_t w : m_words) {
        synchronised = synchronised || ((w >> 19) & 1u);
        if (!synchronised)
            continue;
        decodeSample((w >> 19) & 1u, (w >> 3) & 0xFFu, w & 7u);
        decodeSample(false, (w >> 11) & 0xFFu, w & 7u);
    }
    flushRun();
}
