#include "editors/memorymap/MemoryMapEdit.h"

#include "editors/veskedit/VeskCodeEditHost.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "target/MemoryMapNodeProperties.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QIcon>
#include <QSet>

namespace {

QPixmap namedIcon(const QString &name)
{
    int count = 0;
    const EmbeddedIcon *icons = embeddedIcons(&count);
    for (int i = 0; i < count; ++i)
        if (name == QLatin1String(icons[i].name))
            return *icons[i].pixmap();
    return QPixmap();
}

QIcon rowIcon(const MemoryMapRow *row)
{
    const QString name = MemoryMapEditModel::iconName(row);
    // An unloaded section shows the placement picture greyed.
    if (name == QLatin1String("iconSectionUnloaded"))
        return QIcon(QIcon(*iconSectionPlacement()).pixmap(16, 16, QIcon::Disabled));
    const QPixmap pixmap = name.isEmpty() ? QPixmap() : namedIcon(name);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

struct OwnAction
{
    const char *name;
    const char *text;
    const char *menuText;
    QPixmap *(*icon)();
    void (MemoryMapEdit::*slot)();
};

const OwnAction ownActions[] = {
    {"NewProcessor", "New &Processor", "New Processor", iconChip, &MemoryMapEdit::newProcessor},
    {"NewMemorySegment", "New &Memory Segment", "New Memory Segment", iconChip, &MemoryMapEdit::newSegment},
    {"NewRegisterGroup", "New Register &Group", "New Register Group", iconMemoryRegisterGroup,
     &MemoryMapEdit::newRegisterGroup},
    {"NewProgramSection", "New Program &Section", "New Program Section", iconSectionPlacement,
     &MemoryMapEdit::newSection},
    {"NewRegister", "New &Register", "New Register", iconMemoryRegister, &MemoryMapEdit::newRegister},
    {"NewBitField", "New &Bit Field", "New Bit Field", iconMemoryBitField, &MemoryMapEdit::newBitField},
    {"MemoryMapMoveUp", "Move &Up", "Move Up", iconMoveUp, &MemoryMapEdit::moveup},
    {"MemoryMapMoveDown", "Move &Down", "Move Down", iconMoveDown, &MemoryMapEdit::movedown},
};

// The main window's actions the menu shows, with the editor's slot each one reaches here when the
// editor stands without a main window.
struct SharedAction
{
    const char *name;
    const char *text;
    void (MemoryMapEdit::*slot)();
};

const SharedAction sharedActions[] = {
    {"EditCut", "Cu&t", &MemoryMapEdit::cut},
    {"EditCopy", "&Copy", &MemoryMapEdit::copy},
    {"EditPaste", "&Paste", &MemoryMapEdit::paste},
    {"EditDelete", "&Delete", &MemoryMapEdit::del},
    {"DebugLocateMemory", "Locate Memory", &MemoryMapEdit::locateMemory},
    {"DebugAddToWatch", "Add To Watch", &MemoryMapEdit::addToWatch},
};

const QString propertySetKey = QStringLiteral("focused-editor-properties");

// The editor that last gave the properties window its rows.
MemoryMapEdit *propertyOwner = nullptr;

PropertyClass *propertyClassOf(const QString &label)
{
    const MemoryMapNodeProperties &p = MemoryMapNodeProperties::instance();
    static const QHash<QString, PropertyClass *MemoryMapNodeProperties::*> classes = {
        {QStringLiteral("Name"), &MemoryMapNodeProperties::name},
        {QStringLiteral("Node Type"), &MemoryMapNodeProperties::nodeType},
        {QStringLiteral("Start Address"), &MemoryMapNodeProperties::address},
        {QStringLiteral("Start Address Symbol"), &MemoryMapNodeProperties::addressSymbol},
        {QStringLiteral("Size"), &MemoryMapNodeProperties::size},
        {QStringLiteral("Size Symbol"), &MemoryMapNodeProperties::sizeSymbol},
        {QStringLiteral("End Address"), &MemoryMapNodeProperties::endAddress},
        {QStringLiteral("Access Type"), &MemoryMapNodeProperties::accessType},
        {QStringLiteral("Alignment"), &MemoryMapNodeProperties::align},
        {QStringLiteral("Section To Run In"), &MemoryMapNodeProperties::runIn},
        {QStringLiteral("Load"), &MemoryMapNodeProperties::load},
        {QStringLiteral("Input Sections"), &MemoryMapNodeProperties::inputSections},
        {QStringLiteral("Bit Length"), &MemoryMapNodeProperties::bitLength},
        {QStringLiteral("Bit Offset"), &MemoryMapNodeProperties::bitOffset},
    };
    const auto member = classes.value(label);
    return member ? p.*member : nullptr;
}

} // namespace

// One property row of the current tree row; a change goes to the element through the editor.
class MemoryMapPropertyValue : public PropertyValue
{
public:
    MemoryMapPropertyValue(MemoryMapEdit *edit, MemoryMapRow *row, const MemoryMapProperty &property)
        : PropertyValue(propertyClassOf(property.label)), m_edit(edit), m_row(row), m_label(property.label),
          m_text(property.value)
    {
        setReadOnly(property.readOnly);
        setAutoDelete(true);
    }
    bool isInherited() const override { return true; }
    void setValueText(const QString &text) override
    {
        m_text = text;
        if (m_edit)
            m_edit->propertyChanged(m_row, m_label, text);
    }
    QString valueText() const override { return m_text; }
    const QString &label() const { return m_label; }

private:
    QPointer<MemoryMapEdit> m_edit;
    MemoryMapRow *m_row;  // checked by the model before use: it may have left the tree
    QString m_label;
    QString m_text;
};

MemoryMapEdit::MemoryMapEdit(QWidget *parent, const char *, Qt::WindowFlags flags, bool showAddresses)
    : VeskListView(parent, QStringLiteral("$ide_memory_map_edit")), m_model(showAddresses)
{
    setWindowFlags(windowFlags() | flags);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    if (showAddresses) {
        setColumnCount(3);
        setHeaderLabels({QString(), QStringLiteral("Address"), QStringLiteral("Size")});
        header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    } else {
        setColumnCount(1);
        setHeaderHidden(true);
    }
    // The model gives the order: siblings from the highest key down.
    setSorting(-1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &MemoryMapEdit::contextMenuRequested);
    connect(this, &QTreeWidget::itemChanged, this, &MemoryMapEdit::itemRenamed);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &MemoryMapEdit::selectionChanged);
    for (const OwnAction &a : ownActions) {
        auto *action = new QAction(QIcon(*a.icon()), QString::fromLatin1(a.text), this);
        action->setObjectName(QString::fromLatin1(a.name));
        action->setIconText(QString::fromLatin1(a.menuText));
        connect(action, &QAction::triggered, this, a.slot);
        m_actions.append(action);
    }
}

MemoryMapEdit::~MemoryMapEdit()
{
    if (propertyOwner == this) {
        propertyOwner = nullptr;
        if (propertiesWindow)
            propertiesWindow->removePropertySet(propertySetKey);
    }
    // The rows go before the model that owns what they show.
    m_filling = true;
    clear();
}

QAction *MemoryMapEdit::ownAction(const QString &name) const
{
    for (QAction *a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// ---- showing the rows

void MemoryMapEdit::fill(QTreeWidgetItem *parentItem, MemoryMapRow *row)
{
    auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
    m_rowOf.insert(item, row);
    m_itemOf.insert(row, item);
    item->setIcon(0, rowIcon(row));
    for (int c = 0; c < columnCount(); ++c)
        item->setText(c, m_model.columnText(row, c));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!row->isReadOnly())
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    for (MemoryMapRow *c : m_model.childRows(row))
        fill(item, c);
}

void MemoryMapEdit::refresh(MemoryMapRow *select)
{
    QSet<const MemoryMapRow *> open;
    for (auto it = m_itemOf.cbegin(); it != m_itemOf.cend(); ++it)
        if (it.value()->isExpanded())
            open.insert(it.key());
    MemoryMapRow *current = select ? select : currentRow();
    const bool first = m_itemOf.isEmpty();
    m_filling = true;
    clear();
    m_rowOf.clear();
    m_itemOf.clear();
    for (MemoryMapRow *top : m_model.childRows(nullptr))
        fill(nullptr, top);
    for (auto it = m_itemOf.cbegin(); it != m_itemOf.cend(); ++it)
        if (open.contains(it.key()))
            it.value()->setExpanded(true);
    if (first && topLevelItemCount() > 0)
        topLevelItem(0)->setExpanded(true);
    if (QTreeWidgetItem *item = m_itemOf.value(current)) {
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        setCurrentItem(item);
    }
    m_filling = false;
    selectionChanged();
}

void MemoryMapEdit::setCurrentRow(MemoryMapRow *row)
{
    if (QTreeWidgetItem *item = itemOf(row))
        setCurrentItem(item);
}

void MemoryMapEdit::setOpen(MemoryMapRow *row, bool open)
{
    QList<QTreeWidgetItem *> work;
    if (QTreeWidgetItem *item = itemOf(row))
        work.append(item);
    else
        for (int i = 0; i < topLevelItemCount(); ++i)
            work.append(topLevelItem(i));
    while (!work.isEmpty()) {
        QTreeWidgetItem *item = work.takeLast();
        item->setExpanded(open);
        for (int i = 0; i < item->childCount(); ++i)
            work.append(item->child(i));
    }
}

void MemoryMapEdit::done(MemoryMapRow *select)
{
    refresh(select);
    emit finished();
}

// ---- the document

bool MemoryMapEdit::load(const Path &path)
{
    if (m_model.isModified()) {
        EditQuestion q;
        q.name = QStringLiteral("Save");
        q.title = QStringLiteral("Save");
        q.text = QStringLiteral("Do you want to save the changes made to %1?").arg(m_model.path());
        q.buttons = {QStringLiteral("&Yes"), QStringLiteral("&No")};
        q.defaultButton = 0;
        q.escapeButton = 1;
        if (Edit::ask(q) == 0) {
            if (!m_model.path().isEmpty())
                save();
            else
                saveAs();
        }
    }
    const bool ok = m_model.open(path.path());
    if (ok) {
        m_rowOf.clear();
        m_itemOf.clear();
        refresh();
    }
    setCaption(QFileInfo(path.path()).fileName());
    setLastModified(QFileInfo(path.path()).lastModified());
    return ok;
}

void MemoryMapEdit::load()
{
    const QString name =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(), QStringLiteral("*.xml"));
    if (name.isEmpty())
        return;
    if (load(Path(name)))
        setAllOpen();
}

bool MemoryMapEdit::saveTo(const QString &path)
{
    if (!m_model.saveTo(path)) {
        EditQuestion q;
        q.name = QStringLiteral("Save Warning");
        q.title = QStringLiteral("Error");
        q.text = QStringLiteral("Cannot save %1: %2").arg(path, m_model.errorText());
        q.buttons = {QStringLiteral("OK")};
        Edit::ask(q);
        return false;
    }
    setLastModified(QFileInfo(path).lastModified());
    // Rows removed before the save are gone for good.
    refresh();
    emit saved(this);
    emit finished();
    return true;
}

bool MemoryMapEdit::save()
{
    if (m_model.path().isEmpty())
        return saveAs();
    return saveTo(m_model.path());
}

bool MemoryMapEdit::saveAs()
{
    for (;;) {
        EditSaveRequest request;
        request.start = m_model.path();
        request.caption = QStringLiteral("Save As");
        request.filter = QStringLiteral("*.xml");
        request.objectName = QStringLiteral("saver");
        request.parent = this;
        QString name = Edit::askSaveName(request);
        if (name.isEmpty())
            return false;
        if (!name.contains(QLatin1Char('.')))
            name += QStringLiteral(".xml");
        const QFileInfo info(name);
        if (info.exists() && !info.isWritable()) {
            EditQuestion q;
            q.name = QStringLiteral("WARNING");
            q.title = QStringLiteral("WARNING");
            q.text = QStringLiteral("File Exists \nand is read only");
            q.buttons = {QStringLiteral("OK")};
            Edit::ask(q);
            continue;
        }
        if (info.exists()) {
            EditQuestion q;
            q.name = QStringLiteral("WARNING");
            q.title = QStringLiteral("WARNING");
            q.text = QStringLiteral("File Exists Overwrite?");
            q.buttons = {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")};
            q.escapeButton = 2;
            const int answer = Edit::ask(q);
            if (answer == 1)
                continue;
            if (answer != 0)
                return false;
        }
        if (!saveTo(name))
            return false;
        setCaption(QFileInfo(name).fileName());
        emit renamed(this);
        return true;
    }
}

void MemoryMapEdit::saveAndClose()
{
    if (save())
        close(true);
}

bool MemoryMapEdit::close(bool alsoDelete)
{
    if (maybeSave() < 0)
        return false;
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    return VeskListView::close();
}

// ---- commands

void MemoryMapEdit::changed()
{
    m_model.setModified();
    emit finished();
}

void MemoryMapEdit::undo()
{
    MemoryMapRow *select = nullptr;
    if (m_model.undo(&select))
        done(select);
}

void MemoryMapEdit::redo()
{
    MemoryMapRow *select = nullptr;
    if (m_model.redo(&select))
        done(select);
}

void MemoryMapEdit::cut()
{
    MemoryMapRow *select = nullptr;
    if (m_model.cut(currentRow(), &select))
        done(select);
}

void MemoryMapEdit::copy()
{
    m_model.copy(currentRow());
}

void MemoryMapEdit::paste()
{
    MemoryMapRow *current = currentRow();
    if (!m_model.isLive(current) || current->isReadOnly() || !MemoryMapEditModel::clipboard())
        return;
    MemoryMapRow *added = m_model.paste(current);
    if (QTreeWidgetItem *item = itemOf(current))
        item->setExpanded(true);
    done(added ? added : current);
}

void MemoryMapEdit::del()
{
    MemoryMapRow *select = nullptr;
    if (m_model.del(currentRow(), &select))
        done(select);
}

void MemoryMapEdit::moveup()
{
    MemoryMapRow *row = currentRow();
    if (m_model.move(row, true))
        done(row);
}

void MemoryMapEdit::movedown()
{
    MemoryMapRow *row = currentRow();
    if (m_model.move(row, false))
        done(row);
}

void MemoryMapEdit::newElement(int kind)
{
    MemoryMapRow *under = m_model.contextRow();
    if (MemoryMapRow *row = m_model.newElement(under, kind)) {
        if (QTreeWidgetItem *item = itemOf(under))
            item->setExpanded(true);
        done(row);
    }
}

void MemoryMapEdit::newProcessor() { newElement(MemoryMapElement::Processor); }
void MemoryMapEdit::newSegment() { newElement(MemoryMapElement::MemorySegment); }
void MemoryMapEdit::newSection() { newElement(MemoryMapElement::ProgramSection); }
void MemoryMapEdit::newRegister() { newElement(MemoryMapElement::Register); }
void MemoryMapEdit::newRegisterGroup() { newElement(MemoryMapElement::RegisterGroup); }
void MemoryMapEdit::newBitField() { newElement(MemoryMapElement::BitField); }

void MemoryMapEdit::setAllOpen()
{
    setOpen(m_model.contextRow(), true);
}

void MemoryMapEdit::setAllClosed()
{
    setOpen(m_model.contextRow(), false);
}

void MemoryMapEdit::selectionChanged()
{
    MemoryMapRow *row = currentRow();
    if (m_filling || !row || !propertiesWindow)
        return;
    auto *list = new PropertyValueList(true);
    for (const MemoryMapProperty &p : m_model.properties(row))
        list->append(new MemoryMapPropertyValue(this, row, p));
    propertyOwner = this;
    propertiesWindow->setPropertySet(*iconMemoryRegister(), propertySetKey, nullptr,
                                     m_model.columnText(row, 0) + QStringLiteral(" Properties"), list, true);
}

void MemoryMapEdit::propertyChanged(MemoryMapRow *row, const QString &label, const QString &text)
{
    if (!m_model.setProperty(row, label, text))
        return;
    // The properties window is still in the value's call: the rows are built again afterwards.
    QMetaObject::invokeMethod(
        this, [this, row] { done(m_model.isLive(row) ? row : nullptr); }, Qt::QueuedConnection);
}

void MemoryMapEdit::properties()
{
    if (!propertiesWindow)
        return;
    selectionChanged();
    propertiesWindow->showPropertySet(propertySetKey);
    if (QWidget *w = propertiesWindow->propertiesWidget())
        veskCodeEditHost()->focusWindow(w);
}

void MemoryMapEdit::addToWatch()
{
    MemoryMapRow *row = m_model.contextRow();
    if (!row)
        return;
    veskCodeEditHost()->addNamedWatch(m_model.columnText(row, 0), row->element->watchExpression());
}

void MemoryMapEdit::locateMemory()
{
    MemoryMapRow *row = m_model.contextRow();
    if (!row)
        return;
    veskCodeEditHost()->locateMemory(QStringLiteral("0x") + QString::number(row->element->address(), 16),
                                     QString::number(row->element->size()));
}

void MemoryMapEdit::itemRenamed(QTreeWidgetItem *item, int column)
{
    if (m_filling)
        return;
    MemoryMapRow *row = rowOf(item);
    const QString text = item->text(column);
    if (text == m_model.columnText(row, column))
        return;
    if (m_model.rename(row, column, text)) {
        // Refreshed once the view has finished with the edited item.
        QMetaObject::invokeMethod(
            this, [this, row] { done(row); }, Qt::QueuedConnection);
    } else {
        m_filling = true;
        item->setText(column, m_model.columnText(row, column));
        m_filling = false;
    }
}

// ---- context menu

void MemoryMapEdit::contextMenuRequested(const QPoint &point)
{
    MemoryMapRow *row = rowOf(itemAt(point));
    if (!row)
        return;
    m_model.setContextRow(row);
    delete m_lastMenu;
    auto *menu = new VeskPopupMenu(this);
    m_lastMenu = menu;
    QWidget *top = window();
    for (const QString &entry : m_model.contextMenu(row)) {
        if (entry == QLatin1String("separator")) {
            menu->insertSeparator();
        } else if (QAction *own = ownAction(entry)) {
            menu->addAction(own);
        } else if (entry == QLatin1String("E&xpand all")) {
            menu->addAction(entry, this, &MemoryMapEdit::setAllOpen);
        } else if (entry == QLatin1String("Co&llapse all")) {
            menu->addAction(entry, this, &MemoryMapEdit::setAllClosed);
        } else if (entry == QLatin1String("Add To &Watch Window")) {
            menu->addAction(entry, this, &MemoryMapEdit::addToWatch);
        } else if (entry == QLatin1String("Pr&operties")) {
            menu->addAction(entry, this, &MemoryMapEdit::properties);
        } else {
            QAction *shared = top && top != this ? top->findChild<QAction *>(entry) : nullptr;
            if (shared) {
                menu->addAction(shared);
                continue;
            }
            for (const SharedAction &s : sharedActions)
                if (entry == QLatin1String(s.name)) {
                    QAction *a = menu->addAction(QString::fromLatin1(s.text), this, s.slot);
                    a->setObjectName(entry);
                }
        }
    }
    menu->clearAccelerators();
    menuRunner()(menu, viewport()->mapToGlobal(point));
}

MemoryMapEdit::MenuRunner &MemoryMapEdit::menuRunner()
{
    static MenuRunner runner = [](QMenu *menu, const QPoint &at) { menu->exec(at); };
    return runner;
}

void MemoryMapEdit::setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

void MemoryMapEdit::focusInEvent(QFocusEvent *event)
{
    ++m_focusDepth;
    VeskListView::focusInEvent(event);
    if (m_focusDepth == 1)
        emit editorFocused();
    --m_focusDepth;
}
