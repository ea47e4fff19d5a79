#include "ide/windows/debug/RegistersWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "foundation/FileUtil.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <utility>

namespace {
// Attribute names of the "RegisterWindow" element, with the field each keeps.
std::pair<const char *, QString RegistersWindow::*> const registerWindowAttributes[] = {
    {"visibleGroups", &RegistersWindow::visibleGroups}, {"openNodes", &RegistersWindow::openNodes},
    {"binaryNodes", &RegistersWindow::binaryNodes},     {"octalNodes", &RegistersWindow::octalNodes},
    {"decimalNodes", &RegistersWindow::decimalNodes},   {"unsignedNodes", &RegistersWindow::unsignedNodes},
    {"asciiNodes", &RegistersWindow::asciiNodes},
};

// The session lists of the radixes, with the radix each gives.
std::pair<int, QString RegistersWindow::*> const radixLists[] = {
    {10, &RegistersWindow::decimalNodes}, {11, &RegistersWindow::unsignedNodes}, {8, &RegistersWindow::octalNodes},
    {2, &RegistersWindow::binaryNodes},   {1, &RegistersWindow::asciiNodes},
};

struct ActionEntry
{
    const char *text;
    const char *tip;
    int radix;   // 0 for the commands
};
const ActionEntry actionEntries[10] = {
    {"&Binary", "Show the selected item as binary.", 2},
    {"&Octal", "Show the selected item as octal.", 8},
    {"&Unsigned", "Show as the selected item as unsigned decimal.", 11},
    {"&Hexadecimal", "Show the selected item as hexadecimal.", 16},
    {"&Decimal", "Show the selected item as decimal.", 10},
    {"&Character", "Show the selected item as a character.", 1},
    {"Force &Read", "Read the register overriding the access property.", 0},
    {"Re&fresh", "Refresh the register group.", 0},
    {"Locate Memor&y", "Locate the memory window to selected register.", 0},
    {"Pr&operties", "Show the properties of the selected register or bit field.", 0},
};

QString radixName(int radix)
{
    switch (radix) {
    case 1: return QStringLiteral("character");
    case 2: return QStringLiteral("binary");
    case 8: return QStringLiteral("octal");
    case 10: return QStringLiteral("decimal");
    case 11: return QStringLiteral("unsigned decimal");
    default: return QStringLiteral("hexadecimal");
    }
}

QStringList sessionList(const QString &list)
{
    return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}
} // namespace

// A row of the tree: a group, a register, or one of its fields (plain, check box, named values)
// or a named value's radio button.
class RegistersWindow::Row : public QTreeWidgetItem
{
public:
    enum Kind { Group, Register, Field, Check, Named, Radio };
    Row(QTreeWidgetItem *parent, Kind kind, const QString &name) : QTreeWidgetItem(parent, {name}), kind(kind) {}
    Row(QTreeWidget *parent, Kind kind, const QString &name) : QTreeWidgetItem(parent, {name}), kind(kind) {}

    bool hasRadix() const { return kind == Register || kind == Field; }
    Row *registerRow() const { return static_cast<Row *>(parent()); }
    QString valueText() const
    {
        if (kind == Register)
            return Radix::format(value, size, 0, isFloat, radix);
        if (kind == Field)
            return Radix::format(value, 0, width, false, radix);
        return QString::number(value);
    }

    Kind kind;
    std::uint32_t number = 0;   // register: number or address; field: bit offset
    std::uint32_t size = 4;     // register: bytes
    std::uint32_t width = 0;    // field: bits
    int access = RegisterAccess::ReadWrite;
    bool processor = false;
    bool isFloat = false;
    int radix = 16;
    std::uint64_t value = 0;
    bool hasValue = false;
    bool unreadable = false;
};

RegistersWindow::RegistersWindow(QWidget *parent)
    : DisplayWindow(parent, "$ide_register_window"),
      m_descriptionFile(installDir() + QStringLiteral("/targets/cpu_registers.xml")), m_list(new QTreeWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *toolBar = new QToolBar(QStringLiteral("Registers Toolbar"), this);
    toolBar->setObjectName(QStringLiteral("etm-tool-bar"));
    toolBar->setMovable(false);
    layout->addWidget(toolBar);

    m_groupsMenu = new VeskPopupMenu(this);
    m_groupsButton = new QToolButton(toolBar);
    m_groupsButton->setText(QStringLiteral("Groups"));
    m_groupsButton->setAutoRaise(true);
    m_groupsButton->setMenu(m_groupsMenu);
    m_groupsButton->setPopupMode(QToolButton::InstantPopup);
    m_groupsButton->setToolTip(QStringLiteral("Groups"));
    m_groupsButton->setStatusTip(QStringLiteral("Select the register groups to display"));
    m_groupsButton->setEnabled(false);
    toolBar->addWidget(m_groupsButton);
    toolBar->addSeparator();

    m_radixGroup = new QActionGroup(this);
    m_radixGroup->setExclusive(true);
    for (int i = 0; i < 10; ++i) {
        const ActionEntry &e = actionEntries[i];
        QAction *a = new QAction(QString::fromLatin1(e.text), e.radix ? static_cast<QObject *>(m_radixGroup) : this);
        a->setIconText(QString::fromLatin1(e.text).remove(QLatin1Char('&')));
        a->setStatusTip(QString::fromLatin1(e.tip));
        m_actions[i] = a;
        if (e.radix) {
            a->setCheckable(true);
            const int radix = e.radix;
            connect(a, &QAction::toggled, this, [this, radix](bool on) {
                if (on)
                    showAs(radix);
            });
        }
        toolBar->addAction(a);
        if (i == 3 || i == 5)
            toolBar->addSeparator();
    }
    connect(m_actions[6], &QAction::triggered, this, &RegistersWindow::forceRead);
    connect(m_actions[7], &QAction::triggered, this, &RegistersWindow::refreshSelected);
    connect(m_actions[8], &QAction::triggered, this, &RegistersWindow::locateMemory);

    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_list->header()->setStretchLastSection(true);
    m_list->setRootIsDecorated(true);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    layout->addWidget(m_list);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &RegistersWindow::selectionChanged);
    connect(m_list, &QTreeWidget::itemChanged, this, &RegistersWindow::itemChanged);
    connect(m_list, &QTreeWidget::itemExpanded, this, [this] { m_list->resizeColumnToContents(0); });
    selectionChanged();
}

RegistersWindow::~RegistersWindow() = default;

Frame *RegistersWindow::frame() const
{
    DebugSessionInterface *session = debugSessionInterface();
    return session ? session->stoppedFrame() : nullptr;
}

bool RegistersWindow::readRegister(Frame *frame, std::uint32_t number, std::uint32_t size, bool isRegister,
                                   std::uint64_t &value)
{
    return theDebugger && theDebugger->readRegister(frame, number, int(size), isRegister, value);
}

void RegistersWindow::writeRegister(Frame *frame, std::uint32_t number, std::uint32_t size, std::uint64_t value,
                                    bool isRegister)
{
    if (theDebugger)
        theDebugger->writeRegister(frame, number, int(size), value, isRegister);
}

void RegistersWindow::start(ProjectElement *, const QString &)
{
    m_list->clear();
    m_groupsMenu->clear();
    m_menuGroups.clear();
    m_descriptions.clear();
    if (theDebugger)
        m_descriptions.setRegisterNumber(
            [](const QString &name) { return std::uint32_t(theDebugger->registerNumberOfName(name)); });
    if (!m_descriptions.load(m_descriptionFile) && !m_descriptions.error().isEmpty())
        statusMessage(m_descriptions.error(), true);

    const QStringList visible = sessionList(visibleGroups);
    auto addEntries = [&](const QStringList &names) {
        for (const QString &name : names) {
            const int id = int(m_menuGroups.size());
            m_menuGroups << name;
            QAction *entry = m_groupsMenu->addAction(name);
            entry->setCheckable(true);
            connect(entry, &QAction::triggered, this, [this, id] { activated(id); });
            if (visible.contains(name)) {
                entry->setChecked(true);
                loadGroup(name);
            }
        }
    };
    addEntries(m_descriptions.groupNames());
    if (!m_menuGroups.isEmpty())
        m_groupsMenu->addSeparator();
    addEntries(m_descriptions.memoryMapGroupNames());

    for (const QString &path : sessionList(openNodes))
        if (QTreeWidgetItem *row = rowAt(path))
            row->setExpanded(true);
    m_updating = true;
    for (const auto &[radix, list] : radixLists)
        for (const QString &path : sessionList(this->*list))
            if (auto *row = static_cast<Row *>(rowAt(path)); row && row->hasRadix()) {
                row->radix = radix;
                if (row->kind == Row::Field || row->hasValue)
                    row->setText(1, row->valueText());
            }
    m_updating = false;
    m_groupsButton->setEnabled(true);
}

void RegistersWindow::reset()
{
    if (m_list->topLevelItemCount()) {
        QStringList open;
        QMap<int, QStringList> radixes;
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
            auto *row = static_cast<Row *>(item);
            if (row->isExpanded())
                open << pathOf(row);
            if (row->hasRadix() && row->radix != 16)
                radixes[row->radix] << pathOf(row);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
        };
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            walk(m_list->topLevelItem(i));
        openNodes = open.join(QLatin1Char(';'));
        for (const auto &[radix, list] : radixLists)
            this->*list = radixes.value(radix).join(QLatin1Char(';'));
    }
    m_list->clear();
    m_groupsButton->setEnabled(false);
}

void RegistersWindow::loadGroup(const QString &name)
{
    QList<RegisterGroupDescription> tree;
    m_descriptions.loadGroup(name, tree);
    addRows(tree);
}

void RegistersWindow::addRows(const QList<RegisterGroupDescription> &tree)
{
    m_updating = true;
    for (const RegisterGroupDescription &group : tree) {
        Row *groupRow = nullptr;
        for (int i = 0; i < m_list->topLevelItemCount() && !groupRow; ++i)
            if (m_list->topLevelItem(i)->text(0) == group.name)
                groupRow = static_cast<Row *>(m_list->topLevelItem(i));
        if (!groupRow) {
            groupRow = new Row(m_list, Row::Group, group.name);
            groupRow->setFirstColumnSpanned(true);
        }
        for (const RegisterDescription &r : group.registers) {
            auto *reg = new Row(groupRow, Row::Register, r.name);
            reg->number = r.number;
            reg->size = r.size ? r.size : std::uint32_t(theDebugger ? theDebugger->registerByteSize() : 4);
            reg->access = r.access;
            reg->processor = r.processor;
            reg->isFloat = r.isFloat;
            const bool editable = r.access != RegisterAccess::ReadOnly;
            if (editable)
                reg->setFlags(reg->flags() | Qt::ItemIsEditable);
            for (const RegisterFieldDescription &f : r.fields) {
                const Row::Kind kind = !f.values.isEmpty() ? Row::Named : f.width == 1 ? Row::Check : Row::Field;
                auto *field = new Row(reg, kind, f.name);
                field->number = f.offset;
                field->width = f.width;
                field->access = r.access;
                if (kind == Row::Check)
                    field->setCheckState(0, Qt::Unchecked);
                else if (editable)
                    field->setFlags(field->flags() | Qt::ItemIsEditable);
                for (const auto &[valueName, value] : f.values) {
                    auto *radio = new Row(field, Row::Radio, valueName);
                    radio->value = value;
                    radio->setCheckState(0, Qt::Unchecked);
                }
            }
        }
    }
    m_updating = false;
    m_list->resizeColumnToContents(0);
}

QString RegistersWindow::pathOf(const QTreeWidgetItem *item) const
{
    QStringList parts;
    for (; item; item = item->parent())
        parts.prepend(item->text(0));
    return parts.join(QLatin1Char('/'));
}

QTreeWidgetItem *RegistersWindow::rowAt(const QString &path) const
{
    QTreeWidgetItem *at = m_list->invisibleRootItem();
    for (const QString &part : path.split(QLatin1Char('/'))) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < at->childCount() && !next; ++i)
            if (at->child(i)->text(0) == part)
                next = at->child(i);
        if (!next)
            return nullptr;
        at = next;
    }
    return at == m_list->invisibleRootItem() ? nullptr : at;
}

void RegistersWindow::showRow(Row *row, std::uint64_t value)
{
    m_updating = true;
    const QColor colour = row->hasValue && row->value != value               ? QColor(Qt::red)
                          : row->access == RegisterAccess::ReadOnly ? QColor(Qt::gray)
                                                                             : QColor(Qt::black);
    row->setForeground(1, colour);
    row->value = value;
    row->hasValue = true;
    row->setText(1, row->valueText());
    if (row->kind == Row::Check)
        row->setCheckState(0, value ? Qt::Checked : Qt::Unchecked);
    if (row->kind == Row::Named)
        for (int i = 0; i < row->childCount(); ++i) {
            auto *radio = static_cast<Row *>(row->child(i));
            radio->setCheckState(0, radio->value == value ? Qt::Checked : Qt::Unchecked);
        }
    if (row->kind == Row::Register)
        for (int i = 0; i < row->childCount(); ++i) {
            auto *field = static_cast<Row *>(row->child(i));
            m_updating = false;
            showRow(field, fieldValue(value, field->number, field->width));
        }
    m_updating = false;
}

bool RegistersWindow::readRow(Row *row, bool force)
{
    if (!force && (row->access == RegisterAccess::WriteOnly || row->access == RegisterAccess::None))
        return true;
    std::uint64_t value = 0;
    if (!readRegister(frame(), row->number, row->size, row->processor, value)) {
        row->unreadable = true;
        return false;
    }
    showRow(row, value);
    return true;
}

void RegistersWindow::writeRow(Row *reg, std::uint64_t value)
{
    if (reg->access != RegisterAccess::ReadOnly)
        writeRegister(frame(), reg->number, reg->size, value, reg->processor);
    if (reg->access == RegisterAccess::WriteOnly || reg->access == RegisterAccess::None) {
        m_updating = true;
        reg->value = value;
        reg->hasValue = true;
        reg->setText(1, reg->valueText());
        m_updating = false;
    } else {
        readRow(reg, false);
    }
}

void RegistersWindow::updateDisplay()
{
    // With no frame (running, or between stops) the tree stays as it was.
    if (!frame())
        return;
    refresh();
}

void RegistersWindow::refresh()
{
    if (!frame())
        return;
    QList<QTreeWidgetItem *> gone;
    for (int g = 0; g < m_list->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = m_list->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            auto *reg = static_cast<Row *>(group->child(i));
            readRow(reg, false);
            if (reg->unreadable)
                gone << reg;
        }
    }
    qDeleteAll(gone);
}

void RegistersWindow::itemChanged(QTreeWidgetItem *item, int column)
{
    if (m_updating)
        return;
    auto *row = static_cast<Row *>(item);
    if (row->kind == Row::Group)
        return;
    auto restore = [&] {
        m_updating = true;
        if (row->kind == Row::Check)
            row->setCheckState(0, row->value ? Qt::Checked : Qt::Unchecked);
        else if (row->kind == Row::Radio)
            row->setCheckState(0, row->value == static_cast<Row *>(row->parent())->value ? Qt::Checked : Qt::Unchecked);
        else
            row->setText(1, row->hasValue || row->kind == Row::Field ? row->valueText() : QString());
        m_updating = false;
    };
    if (row->kind == Row::Check) {
        const bool on = row->checkState(0) == Qt::Checked;
        Row *reg = row->registerRow();
        writeRow(reg, composeField(reg->value, row->number, 1, on ? 1 : 0));
        if (reg->access == RegisterAccess::ReadOnly || !reg->hasValue)
            restore();
        return;
    }
    if (row->kind == Row::Radio) {
        auto *field = static_cast<Row *>(row->parent());
        if (row->checkState(0) != Qt::Checked) {
            restore();
            return;
        }
        Row *reg = field->registerRow();
        writeRow(reg, composeField(reg->value, field->number, field->width, row->value));
        return;
    }
    if (column != 1)
        return;
    const QString typed = row->text(1);
    const int radix = row->hasRadix() ? row->radix : 10;
    const std::optional<std::uint64_t> value =
        Radix::parse(typed, row->kind == Row::Register ? row->size : 0, row->kind == Row::Register ? 0 : row->width,
                     row->kind == Row::Register && row->isFloat, radix);
    if (!value) {
        statusMessage(QStringLiteral("\"%1\" is no %2 value of %3").arg(typed, radixName(radix), row->text(0)), true);
        restore();
        return;
    }
    if (row->kind == Row::Register) {
        writeRow(row, *value);
        return;
    }
    Row *reg = row->registerRow();
    writeRow(reg, composeField(reg->value, row->number, row->width, *value));
    if (reg->access == RegisterAccess::WriteOnly || reg->access == RegisterAccess::None)
        showRow(row, *value);
}

void RegistersWindow::activated(int id)
{
    if (id < 0 || id >= m_menuGroups.size())
        return;
    const QString name = m_menuGroups[id];
    QAction *entry = nullptr;
    for (QAction *a : m_groupsMenu->actions())
        if (!a->isSeparator() && a->text() == name)
            entry = a;
    QStringList visible = sessionList(visibleGroups);
    if (!visible.contains(name)) {
        loadGroup(name);
        if (QTreeWidgetItem *group = rowAt(name))
            group->setExpanded(true);
        visible << name;
        if (entry)
            entry->setChecked(true);
    } else {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (m_list->topLevelItem(i)->text(0) == name) {
                delete m_list->topLevelItem(i);
                break;
            }
        visible.removeAll(name);
        if (entry)
            entry->setChecked(false);
    }
    visibleGroups = visible.join(QLatin1Char(';'));
    refresh();
}

void RegistersWindow::selectionChanged()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    auto *row = selected.isEmpty() ? nullptr : static_cast<Row *>(selected.first());
    const bool radix = row && row->hasRadix();
    for (int i = 0; i < 6; ++i) {
        m_actions[i]->setEnabled(radix);
        // Only the action's state follows the row; its slot changes nothing then.
        if (radix && actionEntries[i].radix == row->radix) {
            m_selecting = true;
            m_actions[i]->setChecked(true);
            m_selecting = false;
        }
    }
    const bool reg = row && row->kind == Row::Register;
    m_actions[6]->setEnabled(reg);
    m_actions[7]->setEnabled(row && row->kind == Row::Group);
    m_actions[8]->setEnabled(reg && !row->processor);
    m_actions[9]->setEnabled(!row || row->kind != Row::Group);
}

void RegistersWindow::showAs(int radix)
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    auto *row = selected.isEmpty() ? nullptr : static_cast<Row *>(selected.first());
    if (m_selecting || !row || !row->hasRadix())
        return;
    row->radix = radix;
    if (row->hasValue || row->kind == Row::Field) {
        m_updating = true;
        row->setText(1, row->valueText());
        m_updating = false;
    }
}

void RegistersWindow::forceRead()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    auto *row = selected.isEmpty() ? nullptr : static_cast<Row *>(selected.first());
    if (row && row->kind == Row::Register && frame())
        readRow(row, true);
}

void RegistersWindow::refreshSelected()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    auto *row = selected.isEmpty() ? nullptr : static_cast<Row *>(selected.first());
    if (!row || row->kind != Row::Group) {
        refresh();
        return;
    }
    if (!frame())
        return;
    for (int i = 0; i < row->childCount(); ++i)
        readRow(static_cast<Row *>(row->child(i)), false);
}

void RegistersWindow::locateMemory()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    auto *row = selected.isEmpty() ? nullptr : static_cast<Row *>(selected.first());
    if (row && row->kind == Row::Register && !row->processor && currentMemoryWindow)
        currentMemoryWindow->showMemory(row->number, row->size);
}

void RegistersWindow::addContextMenuItems(QMenu *menu)
{
    for (const int i : {0, 1, 4, 3, 2, 5})
        menu->addAction(m_actions[i]);
    menu->addSeparator();
    menu->addAction(m_actions[6]);
    menu->addSeparator();
    menu->addAction(m_actions[8]);
    menu->addAction(m_actions[9]);
    menu->addSeparator();
}

void RegistersWindow::statusMessage(const QString &text, bool error)
{
    QWidget *top = window();
    VeskStatusBar *bar = top ? top->findChild<VeskStatusBar *>() : nullptr;
    if (!bar)
        return;
    if (error)
        bar->error(text);
    else
        bar->note(text);
}

void RegistersWindow::save(QDomDocument &document, QDomElement &element)
{
    QDomElement e = document.createElement(QStringLiteral("RegisterWindow"));
    for (const auto &[name, field] : registerWindowAttributes)
        e.setAttribute(QString::fromLatin1(name), this->*field);
    element.appendChild(e);
}

void RegistersWindow::load(QDomDocument &, QDomElement &element)
{
    const QDomElement e = element.firstChildElement(QStringLiteral("RegisterWindow"));
    for (const auto &[name, field] : registerWindowAttributes)
        this->*field = e.attribute(QString::fromLatin1(name));
}
