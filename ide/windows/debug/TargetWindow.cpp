#include "ide/windows/debug/TargetWindow.h"

#include "target/ARMTargetInterfaceFactory.h"
#include "target/TargetInterface.h"

#include <QTreeWidget>
#include <QVBoxLayout>

TargetWindow *targetWindow = nullptr;

namespace {

// The simulator's capabilities (memory, load, verify, debug, cycle counter); the factory's own
// word is read once the interface exists.
constexpr std::uint32_t simulatorCapabilities = 0x11bf;

} // namespace

TargetWindow::TargetWindow(QWidget *parent) : QWidget(parent), m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("$ide_targets_window"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Target Interface")});
    m_entries.append({QStringLiteral("ARM Simulator"), QByteArrayLiteral("QuellinTargetInterface"),
                      simulatorCapabilities, nullptr});
    m_selected = 0;
    refresh();
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            m_selected = m_list->indexOfTopLevelItem(item);
    });
}

TargetWindow::~TargetWindow()
{
    if (targetWindow == this)
        targetWindow = nullptr;
}

void TargetWindow::load()
{
}

void TargetWindow::save()
{
}

QString TargetWindow::selectedTargetName() const
{
    return m_selected >= 0 && m_selected < m_entries.size() ? m_entries[m_selected].name : QString();
}

TargetInterface *TargetWindow::selectedTarget()
{
    if (m_selected < 0 || m_selected >= m_entries.size())
        return nullptr;
    Entry &entry = m_entries[m_selected];
    if (!entry.target) {
        entry.target = ARMTargetInterfaceFactory::instance().create(entry.className.constData(), this);
        if (entry.target) {
            entry.target->setObjectName(entry.name);
            entry.capabilities = entry.target->capabilities();
        }
    }
    return entry.target;
}

std::uint32_t TargetWindow::selectedCapabilities() const
{
    return m_selected >= 0 && m_selected < m_entries.size() ? m_entries[m_selected].capabilities : 0;
}

bool TargetWindow::selectTarget(const QString &name)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name) {
            m_selected = i;
            refresh();
            return true;
        }
    }
    return false;
}

void TargetWindow::refresh()
{
    m_list->clear();
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        QString text = entry.name;
        if (entry.target && entry.target->isConnected())
            text += QStringLiteral(" (connected)");
        auto *item = new QTreeWidgetItem(m_list, {text});
        if (i == m_selected)
            m_list->setCurrentItem(item);
    }
}
