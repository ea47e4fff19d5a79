/*
 * Shows a target's registers as a tree of groups, registers and bit fields, and lets the user
 * read, change and restyle their values. A session runs from start(), which loads the descriptions
 * and rebuilds the groups menu and tree, to reset(), which turns the tree's state back into text
 * lists and empties it. Between them, menu choices add or remove groups, stops refresh the rows,
 * and the tree reads and writes through the window into the debugger's selected frame. The
 * semicolon-separated lists carry the visible groups, open rows and radixes from one session to
 * the next, and save() and load() keep them in XML.
 */
#include "ide/windows/debug/RegistersWindow.h"

#include "build/StandardBuildSystem.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/MemoryMap.h"
#include "editors/veskedit/VeskCodeEditHost.h"
#include "foundation/FileUtil.h"
#include "foundation/Path.h"
#include "foundation/PropertyValueList.h"
#include "ide/ui/UiHost.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskToolBar.h"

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
    QPixmap *(*picture)();
};
// The position matters as well as the content: m_actions takes the same indexes, so 0 to 5 are the
// radix choices and 6 to 9 the commands. Reordering entries means changing the numbers used in the
// constructor and in selectionChanged().
const ActionEntry actionEntries[10] = {
    {"&Binary", "Show the selected item as binary.", 2, iconRadixBinary},
    {"&Octal", "Show the selected item as octal.", 8, iconRadixOctal},
    {"&Unsigned", "Show as the selected item as unsigned decimal.", 11, iconRadixDecimal},
    {"&Hexadecimal", "Show the selected item as hexadecimal.", 16, iconRadixHex},
    {"&Decimal", "Show the selected item as decimal.", 10, iconSigned},
    {"&Character", "Show the selected item as a character.", 1, iconCharacter},
    {"Force &Read", "Read the register overriding the access property.", 0, iconGoToLine},
    {"Re&fresh", "Refresh the register group.", 0, iconRefresh},
    {"Locate Memor&y", "Locate the memory window to selected register.", 0, iconLocateMemory},
    {"Pr&operties", "Show the properties of the selected register or bit field.", 0, iconEditProperties},
};

// The properties of a register and of a bit field, made once and shared by the four windows.
enum RegisterRowProperty {
    // Each enumerator is an index into registerPropertyClasses(), so the order here must match the
    // order of the entries there; FieldName, for example, is 4 and picks the first "BitField
    // Properties" entry.
    RegisterName, RegisterAddress, RegisterSize, RegisterAccessText, FieldName, FieldOffset, FieldSize
};

const std::vector<std::unique_ptr<PropertyClass>> &registerPropertyClasses()
{
    // A function static is built on the first call and kept until the program ends, so the raw
    // class pointers that showProperties() takes from it stay valid.
    static const std::vector<std::unique_ptr<PropertyClass>> classes = makeTextProperties({
        {"name", "Register Properties", "(Name)", "The name of the register."},
        {"address", "Register Properties", "Address", "The address of the register."},
        {"size", "Register Properties", "Size", "The size of the register."},
        {"access", "Register Properties", "Access", "Access the debugger has to the register."},
        {"name", "BitField Properties", "(Name)", "The name of the bitfield."},
        {"bitoffset", "BitField Properties", "Bit Offset", "The bit offset of the bitfield."},
        {"bitsize", "BitField Properties", "Bit Size", "The number of bits in the bitfield."},
    });
    return classes;
}

// Any number outside the three named cases, not just ReadWrite, reads as "Read/Write".
QString registerAccessText(int access)
{
    switch (access) {
    case RegisterAccess::ReadOnly:
        return QStringLiteral("ReadOnly");
    case RegisterAccess::WriteOnly:
        return QStringLiteral("WriteOnly");
    case RegisterAccess::None:
        return QStringLiteral("None");
    default:
        return QStringLiteral("Read/Write");
    }
}

QStringList sessionList(const QString &list)
{
    // Empty parts are dropped, so "A;;B" gives A and B, and an empty list gives no names rather
    // than one blank name. A name that itself holds a semicolon would be split.
    return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}
} // namespace

// The tree, reading and writing through the window's register access in the selected frame.
class RegistersWindow::View : public BitFieldListView
{
public:
    View(RegistersWindow *window) : BitFieldListView(window), m_window(window) {}
    bool readRegister(std::uint32_t number, std::uint32_t size, bool isRegister, std::uint64_t &value) override
    {
        // The frame is asked for on each access instead of being kept, so a read always uses the
        // frame of the current stop.
        return m_window->readRegister(m_window->frame(), number, size, isRegister, value);
    }
    void writeRegister(std::uint32_t number, std::uint32_t size, std::uint64_t value, bool isRegister) override
    {
        m_window->writeRegister(m_window->frame(), number, size, value, isRegister);
    }

private:
    // Not owned; the window creates this view as its own child, so it outlives the view.
    RegistersWindow *m_window;
};

RegistersWindow::RegistersWindow(QWidget *parent)
    : DisplayWindow(parent, "$ide_register_window"),
      m_descriptionFile(installDir() + QStringLiteral("/targets/cpu_registers.xml")), m_list(new View(this))
{
    auto *layout = newPaneLayout(this, 2);
    QToolBar *toolBar = newPaneToolBar(this, QStringLiteral("Registers Toolbar"), QStringLiteral("etm-tool-bar"));
    layout->addWidget(toolBar);

    m_groupsMenu = new VeskPopupMenu(this);
    m_groupsButton = new QToolButton(toolBar);
    m_groupsButton->setText(QStringLiteral("Groups"));
    m_groupsButton->setIcon(QIcon(*iconProperties()));
    m_groupsButton->setAutoRaise(true);
    m_groupsButton->setMenu(m_groupsMenu);
    m_groupsButton->setPopupMode(QToolButton::InstantPopup);
    m_groupsButton->setToolTip(QStringLiteral("Groups"));
    m_groupsButton->setStatusTip(QStringLiteral("Select the register groups to display"));
    // Stays disabled until start() has filled the menu; reset() disables it again.
    m_groupsButton->setEnabled(false);
    toolBar->addWidget(m_groupsButton);
    toolBar->addSeparator();

    m_radixGroup = new QActionGroup(this);
    m_radixGroup->setExclusive(true);
    for (int i = 0; i < 10; ++i) {
        const ActionEntry &e = actionEntries[i];
        // An action whose parent is an action group joins that group by itself, which is what
        // makes the radix choices exclusive. The commands get the window as parent and stay out of
        // the group.
        QAction *a = new QAction(QString::fromLatin1(e.text), e.radix ? static_cast<QObject *>(m_radixGroup) : this);
        a->setIconText(QString::fromLatin1(e.text).remove(QLatin1Char('&')));
        a->setIcon(QIcon(*e.picture()));
        a->setStatusTip(QString::fromLatin1(e.tip));
        m_actions[i] = a;
        if (e.radix) {
            a->setCheckable(true);
            const int radix = e.radix;
            // In an exclusive group, going from octal to binary sends two signals, off for octal
            // and on for binary. Only the second one changes the row.
            connect(a, &QAction::toggled, this, [this, radix](bool on) {
                if (on)
                    showAs(radix);
            });
        }
        toolBar->addAction(a);
        // The toolbar is split after Hexadecimal (3) and after Character (5), which sets the six
        // radixes apart from the commands.
        if (i == 3 || i == 5)
            toolBar->addSeparator();
    }
    connect(m_actions[6], &QAction::triggered, this, &RegistersWindow::forceRead);
    connect(m_actions[7], &QAction::triggered, this, &RegistersWindow::refreshSelected);
    connect(m_actions[8], &QAction::triggered, this, &RegistersWindow::locateMemory);
    connect(m_actions[9], &QAction::triggered, this, &RegistersWindow::properties);
    m_contextMenu = new VeskPopupMenu(this);
    // The menu shares the toolbar's actions but orders them as Binary, Octal, Decimal,
    // Hexadecimal, Unsigned, Character. Since they are the same objects, their enabled and checked
    // states agree in both places.
    for (const int i : {0, 1, 4, 3, 2, 5})
        m_contextMenu->addAction(m_actions[i]);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(m_actions[6]);
    m_contextMenu->addAction(m_actions[7]);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(m_actions[8]);
    m_contextMenu->addAction(m_actions[9]);
    // The result is not needed here; the call only builds the shared property classes ahead of
    // their first use.
    registerPropertyClasses();

    layout->addWidget(m_list);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &RegistersWindow::onRightButtonPressed);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &RegistersWindow::selectionChanged);
    connect(m_list, &BitFieldListView::refused, this, [this](const QString &text) { statusMessage(text, true); });
    // Nothing is selected yet, so this puts the actions into their state for no row.
    selectionChanged();
}

RegistersWindow::~RegistersWindow() = default;

Frame *RegistersWindow::frame() const
{
    // Null when there is no session, or when the session has no stopped frame; the refreshing
    // methods take that as a sign to leave the rows alone.
    DebugSessionInterface *session = debugSessionInterface();
    return session ? session->stoppedFrame() : nullptr;
}

bool RegistersWindow::readRegister(Frame *frame, std::uint32_t number, std::uint32_t size, bool isRegister,
                                   std::uint64_t &value)
{
    // Without a debugger this is false and the value is left untouched.
    return theDebugger && theDebugger->readRegister(frame, number, int(size), isRegister, value);
}

void RegistersWindow::writeRegister(Frame *frame, std::uint32_t number, std::uint32_t size, std::uint64_t value,
                                    bool isRegister)
{
    if (theDebugger)
        theDebugger->writeRegister(frame, number, int(size), value, isRegister);
}

QString RegistersWindow::memoryMapFile(ProjectElement *project, const QString &configuration) const
{
    // A dynamic_cast of a null pointer is null, so this one test covers both no build system and
    // one of another kind.
    auto *system = dynamic_cast<StandardBuildSystem *>(theBuildSystem);
    QString path;
    // An empty path means the project has no memory map to offer; start() then skips the map
    // without a message.
    if (!project || configuration.isEmpty() || !system || !system->getMemoryMapFile(project, configuration, path))
        return QString();
    return path;
}

// Begins a session for a project and configuration. The order counts: old rows and descriptions go
// first, the descriptions are loaded before the menu is filled from them, and the groups are
// loaded before open rows and radixes are restored, because those are found by their path in the
// tree.
void RegistersWindow::start(ProjectElement *project, const QString &configuration)
{
    m_list->clear();
    m_groupsMenu->clear();
    m_menuGroups.clear();
    m_descriptions.clear();
    if (theDebugger)
        m_descriptions.setRegisterNumber(
            [](const QString &name) { return std::uint32_t(theDebugger->registerNumberOfName(name)); });
    // A missing description file is accepted silently, since it leaves no error text; only a
    // damaged one is reported.
    if (!m_descriptions.load(m_descriptionFile) && !m_descriptions.error().isEmpty())
        statusMessage(m_descriptions.error(), true);
    // The old map is let go only after m_descriptions was cleared, because the descriptions hold
    // pointers to the map's elements. The new map is kept in the member for the same reason.
    m_memoryMap.reset();
    if (const QString map = memoryMapFile(project, configuration); !map.isEmpty()) {
        m_memoryMap = cachedMemoryMap(Path(map));
        if (m_memoryMap && m_memoryMap->root())
            m_descriptions.setMemoryMap(m_memoryMap->root());
        else
            statusMessage(QStringLiteral("cannot load memory map file: ") + map, true);
    }

    const QStringList visible = sessionList(visibleGroups);
    auto addEntries = [&](const QStringList &names) {
        for (const QString &name : names) {
            // The entry's id is its position in m_menuGroups, taken before the name is appended,
            // so activated() can find the name again by index. Both calls of this lambda share the
            // one numbering, and separators take no id.
            const int id = int(m_menuGroups.size());
            m_menuGroups << name;
            QAction *entry = m_groupsMenu->addAction(name);
            entry->setCheckable(true);
            // triggered comes from the user's choice and not from setChecked(), so checking
            // entries here or in activated() does not start another activation.
            connect(entry, &QAction::triggered, this, [this, id] { activated(id); });
            if (visible.contains(name)) {
                entry->setChecked(true);
                loadGroup(name);
            }
        }
    };
    addEntries(m_descriptions.groupNames());
    if (!m_menuGroups.isEmpty() && !m_descriptions.memoryMapGroupNames().isEmpty())
        m_groupsMenu->addSeparator();
    addEntries(m_descriptions.memoryMapGroupNames());

    for (const QString &path : sessionList(openNodes))
        if (QTreeWidgetItem *row = rowAt(path))
            row->setExpanded(true);
    // A row named in none of these lists keeps the radix it was created with.
    for (const auto &[radix, list] : radixLists)
        for (const QString &path : sessionList(this->*list))
            m_list->setRowRadix(static_cast<Row *>(rowAt(path)), radix);
    m_groupsButton->setEnabled(true);
}

// Ends a session by writing the tree's state into the session lists before the rows are destroyed.
void RegistersWindow::reset()
{
    // An empty tree has nothing to record; skipping it keeps lists that were loaded or saved
    // earlier from being overwritten with nothing.
    if (m_list->topLevelItemCount()) {
        QStringList open;
        QMap<int, QStringList> radixes;
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
            auto *row = static_cast<Row *>(item);
            if (row->isExpanded())
                open << m_list->pathOf(row);
            // Hexadecimal has no list of its own, so rows in radix 16 are not recorded.
            if (row->hasRadix() && row->radix != 16)
                radixes[row->radix] << m_list->pathOf(row);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
        };
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            walk(m_list->topLevelItem(i));
        openNodes = open.join(QLatin1Char(';'));
        // Every radix list is replaced, and one without rows becomes empty. With rows P and Q in
        // radix 2, binaryNodes becomes "P;Q" and the next start() gives both radix 2 again.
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
    // Without a debugger to ask, the register size passed on is 4 bytes.
    m_list->addGroups(tree, std::uint32_t(theDebugger ? theDebugger->registerByteSize() : 4));
}

QTreeWidget *RegistersWindow::list() const
{
    return m_list;
}

QTreeWidgetItem *RegistersWindow::rowAt(const QString &path) const
{
    return m_list->rowAt(path);
}

void RegistersWindow::updateDisplay()
{
    // With no frame (running, or between stops) the tree stays as it was.
    if (!frame())
        return;
    refresh();
}

// Reads all registers of all groups again and removes those that cannot be read. A removed
// register returns only when its group is loaded again.
void RegistersWindow::refresh()
{
    if (!frame())
        return;
    // Rows are collected first and deleted after the loops, because deleting a tree item takes it
    // out of its parent and would shift the indexes still being walked.
    QList<QTreeWidgetItem *> gone;
    for (int g = 0; g < m_list->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = m_list->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            auto *reg = static_cast<Row *>(group->child(i));
            m_list->readRow(reg, false);
            if (reg->unreadable)
                gone << reg;
        }
    }
    qDeleteAll(gone);
}

// Shows or hides the group of a menu entry. What decides is whether visibleGroups holds the name,
// not the entry's check mark, which the click has already flipped; the mark is then set to agree
// with the list.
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
                // Deleting a tree item also takes it out of the tree along with its registers and
                // fields. The indexes are stale afterwards, so the loop must stop here.
                delete m_list->topLevelItem(i);
                break;
            }
        visible.removeAll(name);
        if (entry)
            entry->setChecked(false);
    }
    visibleGroups = visible.join(QLatin1Char(';'));
    // Fills in the values of a group just added; while nothing is stopped, the group stays without
    // a read until the next stop.
    refresh();
}

void RegistersWindow::selectionChanged()
{
    Row *row = m_list->selectedRow();
    const bool radix = row && row->hasRadix();
    for (int i = 0; i < 6; ++i) {
        m_actions[i]->setEnabled(radix);
        // Only the action's state follows the row; its slot changes nothing then.
        if (radix && actionEntries[i].radix == row->radix) {
            // setChecked() runs the toggled slot before it returns, so the flag needs to be set
            // only around this call. For a row in radix 8, action 1 becomes checked and showAs()
            // returns without touching the row.
            m_selecting = true;
            m_actions[i]->setChecked(true);
            m_selecting = false;
        }
    }
    const bool reg = row && row->kind == Row::Register;
    m_actions[6]->setEnabled(reg);
    m_actions[7]->setEnabled(row && row->kind == Row::Group);
    // Only a memory-mapped register has an address to go to; for a processor register, number is
    // the debugger's register number.
    m_actions[8]->setEnabled(reg && !row->processor);
    m_actions[9]->setEnabled(!row || row->kind != Row::Group);
    showProperties(row);
}

void RegistersWindow::showProperties(Row *row)
{
    if (!row || !propertiesWindow)
        return;
    const auto &classes = registerPropertyClasses();
    auto *list = new PropertyValueList(true);
    const auto add = [&](RegisterRowProperty which, const QString &text) {
        appendTextProperty(*list, classes[size_t(which)].get(), text);
    };
    // For a field, check box or named value, both the field's and its register's properties are
    // listed; for a register, only its own; for a group, none.
    Row *reg = row->kind == Row::Register ? row : nullptr;
    if (row->kind == Row::Field || row->kind == Row::Check || row->kind == Row::Named) {
        add(FieldName, row->text(0));
        // In these rows number holds the bit offset, while in a register row it is the address or
        // register number.
        add(FieldOffset, QString::number(row->number));
        add(FieldSize, QString::number(row->width));
        Row *parent = row->registerRow();
        reg = parent && parent->kind == Row::Register ? parent : nullptr;
    }
    if (reg) {
        add(RegisterName, reg->text(0));
        if (!reg->processor)
            add(RegisterAddress, QStringLiteral("0x") + QString::number(reg->number, 16));
        add(RegisterSize, QString::number(reg->size));
        add(RegisterAccessText, registerAccessText(reg->access));
    }
    if (list->isEmpty()) {
        // The list is handed on only when it has something to show, so an empty one is freed here
        // and the properties shown before stay.
        delete list;
        return;
    }
    propertiesWindow->setPropertySet(*iconRegisters1(), propertySetKey(), nullptr,
                                     QStringLiteral("Register Properties"), list, true);
}

void RegistersWindow::properties()
{
    bringPropertySetForward(propertySetKey());
}

void RegistersWindow::showAs(int radix)
{
    Row *row = m_list->selectedRow();
    // True while selectionChanged() is only making the checked action match the row, which must
    // not count as the user's choice.
    if (!m_selecting)
        m_list->setRowRadix(row, radix);
}

void RegistersWindow::forceRead()
{
    Row *row = m_list->selectedRow();
    // Reading needs a stopped frame, so outside a stop this does nothing.
    if (row && row->kind == Row::Register && frame())
        m_list->readRow(row, true);
}

void RegistersWindow::refreshSelected()
{
    Row *row = m_list->selectedRow();
    if (!row || row->kind != Row::Group) {
        // With no group selected, the whole tree is refreshed instead.
        refresh();
        return;
    }
    if (!frame())
        return;
    // Unlike refresh(), this keeps the rows of registers that turn out unreadable.
    for (int i = 0; i < row->childCount(); ++i)
        m_list->readRow(static_cast<Row *>(row->child(i)), false);
}

void RegistersWindow::locateMemory()
{
    Row *row = m_list->selectedRow();
    MemoryWindow *memory = uiHost()->currentMemoryWindow();
    if (!row || row->kind != Row::Register || row->processor || !memory)
        return;
    // For a memory-mapped register, number is its address, so the memory window is sent straight
    // there with the register's size.
    memory->showMemory(row->number, row->size);
    veskCodeEditHost()->focusWindow(memory);
}

void RegistersWindow::onRightButtonPressed(const QPoint &position)
{
    // Only a row has the menu; its entries stay as the last selection change left them.
    if (!m_list->itemAt(position))
        return;
    m_contextMenu->clearAccelerators();
    m_contextMenu->exec(m_list->viewport()->mapToGlobal(position));
}

// Writes the lists as they stand. The visible groups follow each menu choice, but open rows and
// radixes are taken from the tree only in reset(), so changes made since then are not in the
// output.
void RegistersWindow::save(QDomDocument &document, QDomElement &element)
{
    QDomElement e = document.createElement(QStringLiteral("RegisterWindow"));
    for (const auto &[name, field] : registerWindowAttributes)
        e.setAttribute(QString::fromLatin1(name), this->*field);
    element.appendChild(e);
}

void RegistersWindow::load(QDomDocument &, QDomElement &element)
{
    // When the element or one of its attributes is absent, the field concerned becomes empty
    // instead of keeping its old text. The tree is not touched; start() applies the lists.
    const QDomElement e = element.firstChildElement(QStringLiteral("RegisterWindow"));
    for (const auto &[name, field] : registerWindowAttributes)
        this->*field = e.attribute(QString::fromLatin1(name));
}
