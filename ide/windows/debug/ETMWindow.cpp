#include "ide/windows/debug/ETMWindow.h"

#include "debugger/base/ARMETMRegisterModel.h"
#include "debugger/core/DebuggerHost.h"
#include "ide/windows/debug/BitFieldListView.h"
#include "target/TargetInterface.h"
#include "ui/widgets/VeskToolBar.h"

#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct Group
{
    const char *entry; // the combo box's text
    const char *title; // the group row's
};
const Group groups[16] = {
    {"Control and Status", "Control/Status"},
    {"Trigger Event", "Trigger"},
    {"TraceEnable", "Trace Enable"},
    {"FIFOFULL Control", "FIFO Full"},
    {"ViewData", "View Data"},
    {"Address Comparators", "Address Comparators"},
    {"Data Value Comparators", "Data Value Comparators"},
    {"Counters", "Counters"},
    {"Sequencer", "Sequencers"},
    {"External Output Event", "External Output"},
    {"Context ID Comparators", "Context ID"},
    {"Extended External Input Selectors", "Extended External Input"},
    {"EmbeddedICE Control", "EmbeddedICE Control"},
    {"OS Save and Restore", "OS"},
    {"Claim Tag and Lock", "Claim Tag and Lock"},
    {"All Registers", "All"},
};

bool offered(const ARMETMRegisterModel &m, int group)
{
    switch (group) {
    case 3: return m.hasFIFOFULL();
    case 5: return m.addressComparatorPairs() > 0;
    case 6: return m.dataValueComparators() > 0;
    case 7: return m.counters() > 0;
    case 8: return m.hasSequencer();
    case 9: return m.externalOutputs() > 0;
    case 10: return m.contextIDComparators() > 0;
    case 11: return m.extendedExternalInputSelectors() > 0;
    case 12: return m.embeddedICEWatchpoints() > 0;
    case 13: return m.version() > 9;
    case 14: return m.version() > 8;
    default: return true;
    }
}

} // namespace

ETMWindow::ETMWindow(QWidget *parent)
    : DisplayWindow(parent, "$ide_etm_window"),
      // The ETM's registers through the connected target's ETM interface.
      m_list(new WordRegisterListView(
          this, &ETMWindow::etm, [](ARMETMInterface &e, std::uint32_t number) { return e.readETMRegister(number); },
          [](ARMETMInterface &e, std::uint32_t number, std::uint32_t value) { e.writeETMRegister(number, value); })),
      m_groups(new QComboBox)
{
    auto *layout = newPaneLayout(this, 2);
    QToolBar *toolBar = newPaneToolBar(this, QStringLiteral("ETM Toolbar"), QStringLiteral("etm-tool-bar"));
    toolBar->addWidget(new QLabel(QStringLiteral("Register Group:  ")));
    m_groups->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Wide enough for "Extended External Input Selectors".
    m_groups->setMinimumContentsLength(32);
    toolBar->addWidget(m_groups);
    layout->addWidget(toolBar);
    layout->addWidget(m_list);
    connect(m_groups, qOverload<int>(&QComboBox::activated), this, &ETMWindow::activated);
    setFocusProxy(m_list);
}

ETMWindow::~ETMWindow() = default;

BitFieldListView *ETMWindow::list() const
{
    return m_list;
}

ARMETMInterface *ETMWindow::etm()
{
    DebuggerHost *host = debuggerHost();
    return host ? dynamic_cast<ARMETMInterface *>(host->currentTargetInterface()) : nullptr;
}

QList<std::uint32_t> ETMWindow::groupRegisters(int group)
{
    QList<std::uint32_t> r;
    auto range = [&](std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t n = first; n <= last; ++n)
            r << n;
    };
    switch (group) {
    case 0: r = {0, 1, 3, 4, 120, 121, 122, 1006, 1010, 1011}; break;
    case 1: r = {2}; break;
    case 2: r = {6, 7, 8, 9}; break;
    case 3: r = {10, 11}; break;
    case 4: r = {12, 13, 14, 15}; break;
    case 5:
        for (std::uint32_t i = 0; i < 16; ++i)
            r << 16 + i << 32 + i;
        break;
    case 6:
        for (std::uint32_t i = 0; i < 8; ++i)
            r << 48 + 2 * i << 64 + 2 * i;
        break;
    case 7:
        for (std::uint32_t i = 0; i < 4; ++i)
            r << 80 + i << 84 + i << 88 + i << 92 + i;
        break;
    case 8: r = {96, 97, 98, 99, 100, 101, 103}; break;
    case 9: range(104, 107); break;
    case 10: range(108, 111); break;
    case 11: r = {123}; break;
    case 12: r = {124, 125}; break;
    case 13: range(192, 194); break;
    case 14: r = {1000, 1001, 1004, 1005}; break;
    case 15: range(0, 1023); break;
    default: break;
    }
    return r;
}

void ETMWindow::updateDisplay()
{
    ARMETMInterface *e = etm();
    if (!e)
        return;
    if (!m_model || e != m_etm) {
        m_model = std::make_unique<ARMETMRegisterModel>(*e);
        m_etm = e;
    }
    m_model->readConfiguration();
    m_groups->clear();
    for (int g = 0; g < 16; ++g)
        if (offered(*m_model, g))
            m_groups->addItem(QString::fromLatin1(groups[g].entry), g);
    m_groups->setCurrentIndex(0);
    showGroup(0);
}

void ETMWindow::activated(int entry)
{
    if (m_model && entry >= 0)
        showGroup(m_groups->itemData(entry).toInt());
}

void ETMWindow::showGroup(int group)
{
    m_list->clear();
    RegisterGroupDescription description;
    description.name = QString::fromLatin1(groups[group].title);
    for (const std::uint32_t number : groupRegisters(group)) {
        int access = 0;
        std::uint32_t count = 0;
        const ARMETMRegisterModel::Field *fields = nullptr;
        if (!m_model->describeRegister(number, access, count, fields))
            continue;
        RegisterDescription r;
        r.name = ARMETMRegisterModel::registerName(number);
        r.number = number;
        r.size = 4;
        r.access = access;
        for (std::uint32_t i = 0; i < count; ++i) {
            RegisterFieldDescription f;
            f.name = fields[i].name;
            f.offset = fields[i].offset;
            f.width = fields[i].width;
            f.highOffset = fields[i].highOffset;
            f.highWidth = fields[i].highWidth;
            for (std::uint32_t v = 0; v < fields[i].valueCount; ++v)
                f.values.append({QString::fromLatin1(fields[i].values[v].name), fields[i].values[v].value});
            r.fields.append(f);
        }
        description.registers.append(r);
    }
    m_list->addGroups({description});
    if (m_list->topLevelItemCount())
        m_list->topLevelItem(0)->setExpanded(true);
    m_list->readAll();
}
