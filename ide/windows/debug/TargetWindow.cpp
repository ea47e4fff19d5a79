#include "ide/windows/debug/TargetWindow.h"

#include "debuginfo/LoadFileFactory.h"
#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "foundation/ProductIdentity.h"
#include "foundation/XMLDocument.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/ui/GUIBuilder.h"
#include "target/ARMTargetInterfaceFactory.h"
#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"
#include "target/jtag/ARMHardwareTargets.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskToolBar.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TargetWindow *targetWindow = nullptr;

namespace {

TargetConnector *theConnector = nullptr;
TargetWindow::TextAsker theTextAsker;
TargetWindow::FileAsker theFileAsker;

// Capability bits the actions follow.
constexpr std::uint32_t CanReset = 0x10;
constexpr std::uint32_t CanErase = 0x100;
constexpr std::uint32_t CanEraseAll = 0x800;

int ask(QWidget *parent, const QString &text, int button0, int button1)
{
    return askWindowQuestion(parent, WindowQuestion::Warning, QString::fromLatin1(productShortName()), text, button0,
                             button1);
}

bool holds(QObject *object, const QObject *target)
{
    for (const QObject *o = target; o; o = o->parent())
        if (o == object)
            return true;
    return false;
}

VeskAction *makeAction(QObject *parent, const char *name, const QString &text, const QString &menuText,
                       const QPixmap *icon, const QKeySequence &keys, const QString &title, const QString &tip)
{
    auto *action = icon ? new VeskAction(text, QIcon(*icon), menuText, keys, parent, name)
                        : new VeskAction(text, menuText, keys, parent, name);
    action->setStatusTip(tip);
    action->setWhatsThis(QStringLiteral("<b>") + title + QStringLiteral("</b><p>") + tip);
    return action;
}

// The memory operation with the target's loader in place; the loader goes again whatever happens.
void withLoader(TargetInterface *target, const std::function<void()> &operation)
{
    try {
        target->loadLoader();
        operation();
    } catch (const HException &) {
        target->unloadLoader();
        throw;
    }
    target->unloadLoader();
}

QKeySequence ctrlT(Qt::Key key)
{
    return QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key_T), QKeyCombination(key));
}

} // namespace

// Whole text only: "0x" hexadecimal, a leading "0" octal, else decimal.
bool parseEraseNumber(const QString &text, std::uint32_t *value)
{
    const QString t = text.trimmed();
    int base = 10;
    QString digits = t;
    if (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))) {
        base = 16;
        digits = t.mid(2);
    } else if (t.size() > 1 && t.startsWith(QLatin1Char('0'))) {
        base = 8;
        digits = t.mid(1);
    }
    if (digits.isEmpty() || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        return false;
    bool ok = false;
    const qulonglong v = digits.toULongLong(&ok, base);
    if (!ok || v > 0xFFFFFFFFull)
        return false;
    *value = std::uint32_t(v);
    return true;
}

void setTargetConnector(TargetConnector *connector)
{
    theConnector = connector;
}

void TargetWindow::setTextAsker(TextAsker asker)
{
    theTextAsker = std::move(asker);
}

bool TargetWindow::askText(QWidget *parent, const QString &caption, const QString &label, QString *text)
{
    if (theTextAsker)
        return theTextAsker(caption, label, text);
    bool ok = false;
    *text = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, QString(), &ok);
    return ok;
}

void TargetWindow::setFileAsker(FileAsker asker)
{
    theFileAsker = std::move(asker);
}

// ---- the tree

TargetPropertyView::TargetPropertyView(QWidget *parent)
    : VeskObjectPropertyView(QStringLiteral("target-window-properties"), &TargetWindow::createObject, "ObjectTreeObject",
                             parent, QStringLiteral("$ide_targets_tree"))
{
}

bool TargetPropertyView::deleteObject(QObject *object)
{
    TargetInterface *connected = theConnector ? theConnector->connectedTargetInterface() : nullptr;
    if (connected && holds(object, connected)) {
        if (connected->isConnected())
            throw HException("Cannot delete a target interface while connected");
        // The main window must not keep pointing at a deleted target.
        theConnector->connectTargetInterface(nullptr);
    }
    return VeskObjectPropertyView::deleteObject(object);
}

void TargetPropertyView::addContextMenuItems(QMenu *menu, QObject *object)
{
    emit contextMenuWanted(menu, object);
    VeskObjectPropertyView::addContextMenuItems(menu, object);
}

// ---- the window

QObject *TargetWindow::createObject(const char *className, QObject *parent)
{
    if (!qstrcmp(className, "ObjectTreeFolder"))
        return new ObjectTreeFolder(parent);
    return ARMTargetInterfaceFactory::instance().create(className, parent);
}

QString TargetWindow::userTargetsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + QString::fromUtf8(companyName()) + QLatin1Char('/') + QString::fromUtf8(productName())
        + QStringLiteral("/targets.xml");
}

QString TargetWindow::installedTargetsFile()
{
    return installDir() + QStringLiteral("/targets/targets.xml");
}

QString TargetWindow::defaultTargetsFile()
{
    return installDir() + QStringLiteral("/targets/defaultTargets.xml");
}

TargetWindow::TargetWindow(QWidget *parent)
    : QWidget(parent), m_tree(new TargetPropertyView(this)), m_toolBar(new QToolBar(QStringLiteral("Target Toolbar"), this)),
      m_targetMenu(new QMenu(QStringLiteral("T&arget"), this))
{
    registerARMHardwareTargetInterfaces();
    setObjectName(QStringLiteral("$ide_targets_window"));
    setWindowTitle(QStringLiteral("Targets"));
    m_targetMenu->setObjectName(QStringLiteral("TargetMenu"));

    QObject *owner = parent ? static_cast<QObject *>(parent) : this;
    // The window's commands: member, action name, texts, icon, key after Ctrl+T, what's-this title,
    // status tip, slot (Properties goes to the tree), enabled at the start.
    struct Command
    {
        VeskAction *TargetWindow::*action;
        const char *name;
        const char *text;
        const char *menuText;
        QPixmap *(*icon)();
        Qt::Key key;
        const char *title;
        const char *tip;
        void (TargetWindow::*slot)();
        bool enabled;
    };
    static const Command commands[] = {
        {&TargetWindow::m_properties, "TargetProperties", "Properties", "&Properties", iconProperties, Qt::Key(0),
         "Properties", "Displays the properties of the selected target interface.", nullptr, true},
        {&TargetWindow::m_connectSelected, "TargetConnectSelected", "Connect", "&Connect%1", iconTargetConnect,
         Qt::Key_C, "Connect", "Connects to the selected target interface.",
         &TargetWindow::connectSelectedTargetInterface, true},
        {&TargetWindow::m_disconnectSelected, "TargetDisconnectSelected", "Disconnect", "&Disconnect%1",
         iconTargetDisconnect, Qt::Key(0), "Disconnect", "Disconnects from the selected target interface.",
         &TargetWindow::disconnectSelectedTargetInterface, true},
        {&TargetWindow::m_disconnectConnected, "TargetDisconnectConnected", "Disconnect", "&Disconnect%1",
         iconTargetDisconnect, Qt::Key_D, "Disconnect", "Disconnects the connected target interface.",
         &TargetWindow::disconnectConnectedTargetInterface, false},
        {&TargetWindow::m_reconnectSelected, "TargetReconnectSelected", "Reconnect", "R&econnect%1",
         iconTargetReconnect, Qt::Key(0), "Reconnect", "Reconnects to the selected target interface.",
         &TargetWindow::reconnectSelectedTargetInterface, false},
        {&TargetWindow::m_reconnectConnected, "TargetReconnectConnected", "Reconnect", "R&econnect%1",
         iconTargetReconnect, Qt::Key_E, "Reconnect", "Reconnects to the connected target interface.",
         &TargetWindow::reconnectConnectedTargetInterface, false},
        {&TargetWindow::m_resetSelected, "TargetResetSelected", "Reset", "&Reset%1", iconTargetReset, Qt::Key(0),
         "Reset", "Resets the selected target interface.", &TargetWindow::resetSelectedTargetInterface, false},
        {&TargetWindow::m_resetConnected, "TargetResetConnected", "Reset", "&Reset%1", iconTargetReset, Qt::Key_S,
         "Reset", "Resets the connected target interface.", &TargetWindow::resetConnectedTargetInterface, false},
        {&TargetWindow::m_eraseAll, "EraseAllConnected", "Erase All", "&Erase All", nullptr, Qt::Key(0), "Erase All",
         "Erase all non-volatile memory through the connected target interface.",
         &TargetWindow::eraseAllConnectedTargetInterface, false},
        {&TargetWindow::m_eraseRange, "EraseMemoryRangeConnected", "Erase Range", "E&rase Range...", nullptr,
         Qt::Key(0), "Erase Memory Range", "Erase range of non-volatile memory through the connected target interface.",
         &TargetWindow::eraseRangeConnectedTargetInterface, false},
    };
    for (const Command &c : commands) {
        VeskAction *action = makeAction(owner, c.name, QString::fromLatin1(c.text), QString::fromLatin1(c.menuText),
                                        c.icon ? c.icon() : nullptr, c.key ? ctrlT(c.key) : QKeySequence(),
                                        QString::fromLatin1(c.title), QString::fromLatin1(c.tip));
        this->*c.action = action;
        if (!c.enabled)
            action->setEnabled(false);
        if (c.slot)
            connect(action, &QAction::triggered, this, c.slot);
    }
    connect(m_properties, &QAction::triggered, m_tree, &VeskObjectPropertyView::properties);

    auto *layout = newPaneLayout(this, 2);
    m_toolBar->setObjectName(QStringLiteral("target-toolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->addAction(m_connectSelected);
    m_toolBar->addAction(m_disconnectConnected);
    m_toolBar->addAction(m_reconnectConnected);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_resetConnected);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_properties);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_tree, 100);

    m_tree->header()->hide();
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(false);
    setFocusProxy(m_tree);
    m_toolBar->setFocusProxy(m_tree);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TargetWindow::targetSelectionChanged);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &TargetWindow::connectSelectedTargetInterface);
    connect(m_tree, &TargetPropertyView::contextMenuWanted, this, &TargetWindow::addContextMenuItems);
    connect(m_targetMenu, &QMenu::aboutToShow, this, &TargetWindow::targetMenuAboutToShow);
    // A change is stored once the edit that made it is done, not only at exit: a session that
    // ends abnormally keeps the targets added in it.
    connect(m_tree, &ObjectTree::modified, this, [this] {
        if (m_savePending)
            return;
        m_savePending = true;
        QTimer::singleShot(0, this, [this] {
            m_savePending = false;
            save();
        });
    });

    // Until a list is loaded the simulator serves.
    if (QObject *sim = createObject("QuellinTargetInterface", nullptr)) {
        sim->setObjectName(QStringLiteral("ARM Simulator"));
        m_tree->insertObject(sim);
        m_tree->setModified(false);
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    }
    targetSelectionChanged();
}

TargetWindow::~TargetWindow()
{
    if (targetWindow == this)
        targetWindow = nullptr;
    // The tree's objects go with the window; the main window must not keep pointing at one.
    TargetInterface *connected = connectedTarget();
    if (connected && m_tree->itemOf(connected))
        theConnector->connectTargetInterface(nullptr);
}

TargetInterface *TargetWindow::connectedTarget() const
{
    return theConnector ? theConnector->connectedTargetInterface() : nullptr;
}

TargetInterface *TargetWindow::selectedTarget() const
{
    return qobject_cast<TargetInterface *>(m_tree->currentObject());
}

QString TargetWindow::selectedTargetName() const
{
    TargetInterface *target = selectedTarget();
    return target ? target->objectName() : QString();
}

std::uint32_t TargetWindow::selectedCapabilities() const
{
    TargetInterface *target = selectedTarget();
    return target ? target->capabilities() : 0;
}

bool TargetWindow::selectTarget(const QString &name)
{
    QTreeWidgetItemIterator it(m_tree);
    for (; *it; ++it) {
        if (auto *target = qobject_cast<TargetInterface *>(m_tree->objectOf(*it)); target && target->objectName() == name) {
            m_tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

// ---- files

void TargetWindow::load()
{
    m_setAside.clear();
    const QString user = userTargetsFile();
    if (!QFileInfo::exists(user)) {
        loadFallback();
        return;
    }
    try {
        load(user);
    } catch (const HException &) {
        // Kept for the user to mend; the installed list serves meanwhile.
        QString aside = user + QStringLiteral(".unreadable");
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = user + QStringLiteral(".unreadable-%1").arg(n);
        if (QFile::rename(user, aside))
            m_setAside = aside;
        try {
            loadFallback();
        } catch (const HException &) {
        }
        throw;
    }
}

void TargetWindow::loadFallback()
{
    for (const QString &file : {installedTargetsFile(), defaultTargetsFile()}) {
        if (QFileInfo::exists(file)) {
            load(file);
            return;
        }
    }
}

void TargetWindow::load(const QString &path)
{
    disconnectTarget();
    if (TargetInterface *connected = connectedTarget(); connected && connected->isConnected())
        return;
    m_tree->clear();
    m_tree->load(path, QString::fromLatin1(documentType()));
    m_tree->setModified(false);
    if (QTreeWidgetItem *first = m_tree->topLevelItem(0)) {
        first->setExpanded(true);
        m_tree->setCurrentItem(first);
    }
    targetSelectionChanged();
}

void TargetWindow::save(bool onlyIfModified)
{
    const QString file = userTargetsFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    save(file, onlyIfModified);
}

bool TargetWindow::save(const QString &path, bool onlyIfModified)
{
    if (onlyIfModified && !m_tree->isModified())
        return true;
    for (;;) {
        const char *type = readDoctypeName(QFile::encodeName(path).constData());
        if (type && qstrcmp(type, documentType())) {
            const QString text = QStringLiteral("This operation will overwrite an .xml file of type ")
                + QString::fromUtf8(type)
                + QStringLiteral(" with a target definition file.<p>Are you sure you want to continue?");
            if (ask(this, text, VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape, VeskMessageBox::Yes)
                != VeskMessageBox::Yes)
                return false;
        }
        try {
            m_tree->save(path, QString::fromLatin1(documentType()));
            m_tree->setModified(false);
            return true;
        } catch (const HException &e) {
            if (askWindowQuestion(this, WindowQuestion::Warning, QStringLiteral("Cannot write target definition file"),
                                  QString::fromStdString(e.message()) + QLatin1Char('.'),
                                  VeskMessageBox::Retry | VeskMessageBox::Default,
                                  VeskMessageBox::Ignore | VeskMessageBox::Escape)
                != VeskMessageBox::Retry)
                return false;
        }
    }
}

void TargetWindow::restoreDefaultTargets()
{
    if (ask(this, QStringLiteral("Are you sure you want to overwrite the existing targets with the default set of targets?"),
            VeskMessageBox::Yes | VeskMessageBox::Default, VeskMessageBox::No | VeskMessageBox::Escape)
        != VeskMessageBox::Yes)
        return;
    runReporting([this] {
        m_tree->setCurrentItem(nullptr);
        load(defaultTargetsFile());
        save(false);
    });
}

// ---- state

void TargetWindow::refresh()
{
    m_tree->refresh();
    targetSelectionChanged();
}

void TargetWindow::ensureTargetInterfaceVisible(TargetInterface *target)
{
    if (target)
        m_tree->ensureObjectVisible(target);
}

void TargetWindow::targetSelectionChanged()
{
    TargetInterface *selected = selectedTarget();
    TargetInterface *connected = connectedTarget();
    const bool selectedOn = selected && selected->isConnected();
    const bool connectedOn = connected && connected->isConnected();
    const std::uint32_t selectedCaps = selected ? selected->capabilities() : 0;
    const std::uint32_t connectedCaps = connected ? connected->capabilities() : 0;
    const QString name = connectedOn ? connected->objectName() : QString();
    m_connectSelected->setEnabled(selected && !selectedOn);
    m_disconnectSelected->setEnabled(selectedOn);
    m_disconnectConnected->setEnabled(connectedOn);
    m_disconnectConnected->setMenuTextArgument(name);
    m_reconnectSelected->setEnabled(selectedOn);
    m_reconnectConnected->setEnabled(connectedOn);
    m_reconnectConnected->setMenuTextArgument(name);
    m_resetSelected->setEnabled(selectedOn && (selectedCaps & CanReset));
    m_resetConnected->setEnabled(connectedOn && (connectedCaps & CanReset));
    m_resetConnected->setMenuTextArgument(name);
    m_eraseAll->setEnabled(selectedOn && (selectedCaps & (CanErase | CanEraseAll)));
    m_eraseRange->setEnabled(selectedOn && (selectedCaps & CanErase));
}

// ---- commands

void TargetWindow::runReporting(const std::function<void()> &command)
{
    try {
        command();
    } catch (const HException &e) {
        askWindowQuestion(this, WindowQuestion::Critical, QString::fromLatin1(productShortName()),
                          QString::fromStdString(e.message()),
                          VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
    }
    targetSelectionChanged();
}

void TargetWindow::connectTarget(TargetInterface *target)
{
    if (target && theConnector)
        theConnector->connectTargetInterface(target);
    m_tree->refresh();
    targetSelectionChanged();
}

void TargetWindow::disconnectTarget()
{
    if (theConnector && connectedTarget())
        theConnector->connectTargetInterface(nullptr);
    m_tree->refresh();
    targetSelectionChanged();
}

void TargetWindow::connectSelectedTargetInterface()
{
    connectTarget(selectedTarget());
}

void TargetWindow::reconnectSelectedTargetInterface()
{
    connectTarget(selectedTarget());
}

void TargetWindow::reconnectConnectedTargetInterface()
{
    connectTarget(connectedTarget());
}

void TargetWindow::connectTargetInterfaceByIndex(int index)
{
    if (index >= 0 && index < m_menuTargets.size())
        connectTarget(m_menuTargets[index]);
}

void TargetWindow::disconnectSelectedTargetInterface()
{
    TargetInterface *selected = selectedTarget();
    if (selected && selected->isConnected())
        disconnectTarget();
}

void TargetWindow::disconnectConnectedTargetInterface()
{
    disconnectTarget();
}

void TargetWindow::resetTargetInterface(TargetInterface *target)
{
    if (target && target->isConnected())
        runReporting([target] { target->reset(false, false); });
}

void TargetWindow::resetSelectedTargetInterface()
{
    resetTargetInterface(connectedTarget());
}

void TargetWindow::resetConnectedTargetInterface()
{
    resetTargetInterface(connectedTarget());
}

void TargetWindow::eraseAllConnectedTargetInterface()
{
    TargetInterface *target = connectedTarget();
    if (!target || !target->isConnected())
        return;
    if (ask(this, QStringLiteral("Are you sure you want to erase all non-volatile memory?"),
            VeskMessageBox::Yes | VeskMessageBox::Default, VeskMessageBox::No | VeskMessageBox::Escape)
        == VeskMessageBox::Yes) {
        runReporting([target] { withLoader(target, [target] { target->memoryInterface()->eraseAll(); }); });
    }
    if (theConnector)
        theConnector->targetMemoryChanged();
}

void TargetWindow::eraseRangeConnectedTargetInterface()
{
    TargetInterface *target = connectedTarget();
    if (!target || !target->isConnected())
        return;
    QString startText;
    if (!askText(this, QStringLiteral("Specify Range Start Address"), QStringLiteral("Enter start address:"), &startText))
        return;
    QString lengthText;
    if (!askText(this, QStringLiteral("Specify Range Length"), QStringLiteral("Enter length of range in bytes:"),
                 &lengthText))
        return;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    for (const auto &[text, value] : {std::pair{startText, &start}, std::pair{lengthText, &length}}) {
        if (!parseEraseNumber(text, value)) {
            runReporting([&text] { throw HException(("\"" + text + "\" is not a number").toStdString()); });
            return;
        }
    }
    runReporting([target, start, length] {
        std::uint32_t erasedStart = 0;
        std::uint32_t erasedCount = 0;
        withLoader(target, [&] { target->memoryInterface()->eraseBytes(start, length, &erasedStart, &erasedCount); });
    });
    if (theConnector)
        theConnector->targetMemoryChanged();
}

void TargetWindow::runOnLoadFile(int format, const char *verb,
                                 const std::function<void(TargetInterface *, const QString &, const char *)> &command)
{
    TargetInterface *target = connectedTarget();
    const std::vector<LoadFileFormat> &formats = ElfDwarfLoadFileFactory::instance().formats;
    if (!target || !target->isConnected() || format < 0 || format >= int(formats.size()))
        return;
    const LoadFileFormat &chosen = formats[size_t(format)];
    const QString name = QString::fromStdString(chosen.description);
    const QString caption = QStringLiteral("Select ") + name + QStringLiteral(" file to ") + QLatin1String(verb);
    const QString filter =
        name + QStringLiteral(" (") + QString::fromStdString(chosen.pattern) + QStringLiteral(");;All Files (*)");
    const QString file =
        theFileAsker ? theFileAsker(caption, filter) : QFileDialog::getOpenFileName(this, caption, QString(), filter);
    if (!file.isEmpty())
        runReporting([&] { command(target, file, chosen.name.c_str()); });
}

void TargetWindow::downloadLoadFile(int format)
{
    runOnLoadFile(format, "download", [](TargetInterface *target, const QString &file, const char *name) {
        target->reset(true, true);
        theConnector->downloadLoadFile(target, file, name);
        target->go();
    });
}

void TargetWindow::verifyLoadFile(int format)
{
    runOnLoadFile(format, "verify", [](TargetInterface *target, const QString &file, const char *name) {
        theConnector->verifyLoadFile(target, file, name);
    });
}

void TargetWindow::newTarget(int index)
{
    const std::vector<TargetInterfaceFactory::Entry> &entries = ARMTargetInterfaceFactory::instance().entries();
    if (index < 0 || index >= int(entries.size()))
        return;
    QObject *object = createObject(entries[size_t(index)].className, nullptr);
    if (object && !m_tree->insertObjectAtCurrent(object))
        delete object;
}

void TargetWindow::newFolder()
{
    auto *folder = new ObjectTreeFolder(nullptr, QStringLiteral("New Folder"));
    if (!m_tree->insertObjectAtCurrent(folder))
        delete folder;
}

// ---- menus

void TargetWindow::addMenuEntries(QMenu *menu, QObject *holder, int &index, bool topLevel)
{
    const QList<QObject *> objects = holder ? holder->children() : m_tree->topLevelObjects();
    for (QObject *object : objects) {
        if (auto *target = qobject_cast<TargetInterface *>(object)) {
            const int id = index++;
            QAction *entry;
            if (topLevel && id < 9) {
                entry = menu->addAction(QStringLiteral("&%1 Connect %2").arg(id + 1).arg(target->objectName()));
                entry->setShortcut(ctrlT(Qt::Key(Qt::Key_1 + id)));
            } else {
                entry = menu->addAction(QStringLiteral("Connect %1").arg(target->objectName()));
            }
            entry->setCheckable(true);
            entry->setChecked(target->isConnected());
            m_menuTargets.append(target);
            connect(entry, &QAction::triggered, this, [this, id] { connectTargetInterfaceByIndex(id); });
        } else if (qobject_cast<ObjectTreeFolder *>(object)) {
            QMenu *sub = menu->addMenu(object->objectName());
            addMenuEntries(sub, object, index, false);
        }
    }
}

void TargetWindow::targetMenuAboutToShow()
{
    targetSelectionChanged();
    m_targetMenu->clear();
    m_menuTargets.clear();
    int index = 0;
    addMenuEntries(m_targetMenu, nullptr, index, true);
    if (index > 0)
        m_targetMenu->addSeparator();
    m_targetMenu->addAction(m_disconnectConnected);
    m_targetMenu->addAction(m_reconnectConnected);
    m_targetMenu->addSeparator();
    m_targetMenu->addAction(m_resetConnected);
    m_targetMenu->addSeparator();
    // The action table's commands, where start-up made them.
    for (const char *name : {"TargetShowLog", "ShowTargetsWindow"})
        if (auto *show = qobject_cast<QAction *>(GUIBuilder::namedObject(QString::fromLatin1(name))))
            m_targetMenu->addAction(show);
}

void TargetWindow::addContextMenuItems(QMenu *menu, QObject *object)
{
    if (auto *target = qobject_cast<TargetInterface *>(object)) {
        targetSelectionChanged();
        menu->addAction(m_connectSelected);
        menu->addAction(m_disconnectSelected);
        menu->addAction(m_reconnectSelected);
        menu->addSeparator();
        menu->addAction(m_resetSelected);
        menu->addSeparator();
        menu->addAction(m_eraseAll);
        menu->addAction(m_eraseRange);
        const std::vector<LoadFileFormat> &formats = ElfDwarfLoadFileFactory::instance().formats;
        if (!formats.empty()) {
            menu->addSeparator();
            QMenu *download = menu->addMenu(QStringLiteral("&Download File"));
            QMenu *verify = menu->addMenu(QStringLiteral("&Verify File"));
            download->menuAction()->setEnabled(target->isConnected());
            verify->menuAction()->setEnabled(target->isConnected());
            for (int i = 0; i < int(formats.size()); ++i) {
                const QString name = QString::fromStdString(formats[size_t(i)].description);
                connect(download->addAction(QStringLiteral("Download ") + name + QStringLiteral(" File")),
                        &QAction::triggered, this, [this, i] { downloadLoadFile(i); });
                connect(verify->addAction(QStringLiteral("Verify ") + name + QStringLiteral(" File")),
                        &QAction::triggered, this, [this, i] { verifyLoadFile(i); });
            }
        }
    }
    if (!menu->isEmpty())
        menu->addSeparator();
    const std::vector<TargetInterfaceFactory::Entry> &entries = ARMTargetInterfaceFactory::instance().entries();
    if (!entries.empty()) {
        QMenu *kinds = menu->addMenu(QStringLiteral("&New Target Interface"));
        for (int i = 0; i < int(entries.size()); ++i)
            connect(kinds->addAction(QString::fromLatin1(entries[size_t(i)].displayName)), &QAction::triggered, this,
                    [this, i] { newTarget(i); });
    }
    connect(menu->addAction(QStringLiteral("New &Folder")), &QAction::triggered, this, &TargetWindow::newFolder);
    if (QFileInfo::exists(defaultTargetsFile())) {
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("Re&store Default Targets")), &QAction::triggered, this,
                &TargetWindow::restoreDefaultTargets);
    }
}
