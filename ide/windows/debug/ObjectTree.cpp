#include "ide/windows/debug/ObjectTree.h"

#include "foundation/HException.h"
#include "foundation/ProductIdentity.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSet>
#include <QTimer>

QPixmap ObjectTree::namedPixmap(const QString &name)
{
    static const struct
    {
        const char *name;
        QPixmap *(*icon)();
    } named[] = {
        {"chip", iconChip},
        {"target-connected", iconTargetConnected},
        {"usb", iconUSBDisconnected},
        {"usb-connected", iconUSBConnected},
        {"parallel", iconWigglerDisconnected},
        {"parallel-connected", iconWigglerConnected},
        {"folder-open", iconFolderOpen},
        {"folder", iconFolderClosed},
    };
    for (const auto &n : named)
        if (name == QLatin1String(n.name))
            return *n.icon();
    return QPixmap();
}

namespace {

constexpr const char *dragDocumentType = "Object_Drag_Store";

} // namespace

ObjectTreeFolder::ObjectTreeFolder(QObject *parent, const QString &name)
    : ObjectTreeObject(parent, name.isEmpty() ? QStringLiteral("Folder") : name)
{
}

QString ObjectTreeFolder::pixmap() const
{
    return QStringLiteral("folder");
}

ObjectTree::ObjectTree(ObjectFactory factory, const char *classFilter, QWidget *parent, const QString &name)
    : QTreeWidget(parent), m_factory(std::move(factory)), m_classFilter(classFilter ? classFilter : "")
{
    setObjectName(name);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSortingEnabled(false);
    setRootIsDecorated(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_rebuilding)
            emit selected(objectOf(item));
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        QObject *object = objectOf(item);
        if (m_rebuilding || column != 0 || !object || object->objectName() == item->text(0))
            return;
        object->setObjectName(item->text(0));
        setModified(true);
        emit propertyValueChanged(object, QStringLiteral("name"));
    });
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    // Drops land on folder rows only, never between rows.
    invisibleRootItem()->setFlags(invisibleRootItem()->flags() & ~Qt::ItemIsDropEnabled);
    auto folderIcon = [this](QTreeWidgetItem *item) { refreshItem(item, false); };
    connect(this, &QTreeWidget::itemExpanded, this, folderIcon);
    connect(this, &QTreeWidget::itemCollapsed, this, folderIcon);
}

ObjectTree::~ObjectTree()
{
    m_rebuilding = true;
    if (m_ownObjects) {
        for (const QPointer<QObject> &root : std::as_const(m_roots))
            delete root.data();
    }
}

QObject *ObjectTree::objectOf(const QTreeWidgetItem *item) const
{
    return item ? m_rowObjects.value(item).data() : nullptr;
}

QObject *ObjectTree::currentObject() const
{
    return objectOf(currentItem());
}

QTreeWidgetItem *ObjectTree::itemOf(const QObject *object) const
{
    if (!object)
        return nullptr;
    for (auto it = m_rowObjects.constBegin(); it != m_rowObjects.constEnd(); ++it)
        if (it.value().data() == object)
            return const_cast<QTreeWidgetItem *>(it.key());
    return nullptr;
}

QList<QObject *> ObjectTree::topLevelObjects() const
{
    QList<QObject *> objects;
    for (const QPointer<QObject> &root : m_roots)
        if (root)
            objects.append(root.data());
    return objects;
}

bool ObjectTree::canContain(QObject *, QObject *parent) const
{
    return !parent || parent->inherits("ObjectTreeFolder");
}

bool ObjectTree::insertObject(QObject *object, QTreeWidgetItem *at)
{
    if (!object)
        return false;
    for (QTreeWidgetItem *row = at; row; row = row->parent()) {
        QObject *holder = objectOf(row);
        if (holder && canContain(object, holder)) {
            object->setParent(holder);
            setModified(true);
            rebuild();
            if (QTreeWidgetItem *item = itemOf(object)) {
                if (item->parent())
                    item->parent()->setExpanded(true);
                scrollToItem(item);
            }
            return true;
        }
    }
    if (!canContain(object, nullptr))
        return false;
    object->setParent(nullptr);
    addRoot(object);
    setModified(true);
    rebuild();
    return true;
}

void ObjectTree::addRoot(QObject *object)
{
    m_roots.append(object);
    connect(object, &QObject::destroyed, this, &ObjectTree::scheduleRebuild);
}

QString ObjectTree::objectPath(const QObject *object) const
{
    QString path;
    for (; object; object = object->parent())
        path.prepend(QLatin1Char('/') + object->objectName());
    return path;
}

QObject *ObjectTree::findObject(const QString &path) const
{
    if (!path.startsWith(QLatin1Char('/')))
        return nullptr;
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));
    QObject *found = nullptr;
    for (const QPointer<QObject> &root : m_roots) {
        if (root && root->objectName() == parts.first()) {
            found = root;
            break;
        }
    }
    for (int i = 1; found && i < parts.size(); ++i) {
        QObject *next = nullptr;
        for (QObject *child : found->children()) {
            if (child->objectName() == parts[i]) {
                next = child;
                break;
            }
        }
        found = next;
    }
    return found;
}

bool ObjectTree::deleteObject(QObject *object)
{
    delete object;
    setModified(true);
    rebuild();
    return true;
}

bool ObjectTree::canCut() const
{
    return currentObject() && m_ownObjects && !m_readOnly;
}

bool ObjectTree::canCopy() const
{
    return currentObject() != nullptr;
}

bool ObjectTree::canPaste() const
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && !data->data(QString::fromLatin1(dragFormat())).isEmpty();
}

bool ObjectTree::canDelete() const
{
    return canCut();
}

QString ObjectTree::dragText(QObject *object, const char *classFilter)
{
    QString text;
    saveObjectsToString(text, QString::fromLatin1(dragDocumentType), {object},
                        classFilter && *classFilter ? classFilter : nullptr);
    return text;
}

QStringList ObjectTree::mimeTypes() const
{
    return {QString::fromLatin1(dragFormat())};
}

QMimeData *ObjectTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    QObject *object = items.isEmpty() ? nullptr : objectOf(items.first());
    if (!object)
        return nullptr;
    const QString text = dragText(object, m_classFilter.constData());
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(dragFormat()), text.toUtf8());
    data->setText(text);
    return data;
}

bool ObjectTree::dropMimeData(QTreeWidgetItem *parent, int, const QMimeData *data, Qt::DropAction)
{
    const QString format = QString::fromLatin1(dragFormat());
    if (!parent || !data || !data->hasFormat(format))
        return true;
    return dropText(parent, QString::fromUtf8(data->data(format)));
}

Qt::DropActions ObjectTree::supportedDropActions() const
{
    return Qt::CopyAction;
}

void ObjectTree::copy()
{
    if (QTreeWidgetItem *item = currentItem())
        if (QMimeData *data = mimeData({item}))
            QApplication::clipboard()->setMimeData(data);
}

void ObjectTree::cut()
{
    QObject *object = currentObject();
    if (!object || !canCut())
        return;
    copy();
    try {
        deleteObject(object);
    } catch (const HException &e) {
        reportFailure(QString::fromStdString(e.message()));
    }
}

void ObjectTree::paste()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    const QByteArray bytes = data->data(QString::fromLatin1(dragFormat()));
    if (!bytes.isEmpty())
        dropText(currentItem(), QString::fromUtf8(bytes));
}

bool ObjectTree::dropText(QTreeWidgetItem *item, const QString &text)
{
    // The row's own object dropped onto itself.
    if (QObject *object = objectOf(item); object && text == dragText(object, m_classFilter.constData()))
        return false;
    QList<QObject *> objects;
    try {
        loadObjectsFromString(text, QString::fromLatin1(dragDocumentType), m_factory, nullptr, objects);
    } catch (const HException &) {
        return true;
    }
    for (QObject *object : std::as_const(objects))
        if (!insertObject(object, item))
            delete object;
    return true;
}

void ObjectTree::rename()
{
    QTreeWidgetItem *item = currentItem();
    if (!item)
        return;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    editItem(item, 0);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

void ObjectTree::del()
{
    QObject *object = currentObject();
    if (!object || !canDelete())
        return;
    if (askWindowQuestion(this, WindowQuestion::Warning, QString::fromLatin1(productShortName()),
                          QStringLiteral("Are you sure you want to delete ") + object->objectName() + QLatin1Char('?'),
                          VeskMessageBox::Yes | VeskMessageBox::Default, VeskMessageBox::No | VeskMessageBox::Escape)
        != VeskMessageBox::Yes)
        return;
    try {
        deleteObject(object);
    } catch (const HException &e) {
        reportFailure(QString::fromStdString(e.message()));
    }
}

void ObjectTree::reportFailure(const QString &text)
{
    askWindowQuestion(this, WindowQuestion::Warning, QString::fromLatin1(productShortName()), text,
                      VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}

void ObjectTree::clear()
{
    const QList<QPointer<QObject>> roots = m_roots;
    m_roots.clear();
    m_rebuilding = true;
    m_rowObjects.clear();
    QTreeWidget::clear();
    m_rebuilding = false;
    if (m_ownObjects)
        for (const QPointer<QObject> &root : roots)
            delete root.data();
    emit selected(nullptr);
}

void ObjectTree::load(const QString &fileName, const QString &docType)
{
    QList<QObject *> objects;
    loadObjectsFromFile(fileName, docType, m_factory, nullptr, objects);
    setModified(true);
    for (QObject *object : std::as_const(objects))
        addRoot(object);
    rebuild();
}

void ObjectTree::save(const QString &fileName, const QString &docType)
{
    saveObjectsToFile(fileName, docType, topLevelObjects(), m_classFilter.isEmpty() ? nullptr : m_classFilter.constData());
}

void ObjectTree::ensureObjectVisible(QObject *object)
{
    if (QTreeWidgetItem *item = itemOf(object))
        scrollToItem(item);
}

void ObjectTree::refresh()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        refreshItem(topLevelItem(i), true);
}

void ObjectTree::refreshItem(QTreeWidgetItem *item, bool recursive)
{
    QObject *object = objectOf(item);
    if (!object)
        return;
    const bool rebuilding = m_rebuilding;
    m_rebuilding = true;
    if (auto *node = qobject_cast<ObjectTreeObject *>(object)) {
        QString icon = node->pixmap();
        if (icon == QLatin1String("folder") && item->isExpanded())
            icon = QStringLiteral("folder-open");
        const QPixmap picture = namedPixmap(icon);
        if (!picture.isNull())
            item->setIcon(0, picture);
        QFont font = item->font(0);
        font.setBold(node->isActive());
        item->setFont(0, font);
    }
    item->setText(0, object->objectName());
    item->setText(1, QString::fromLatin1(object->metaObject()->className()));
    m_rebuilding = rebuilding;
    if (recursive)
        for (int i = 0; i < item->childCount(); ++i)
            refreshItem(item->child(i), true);
}

void ObjectTree::watch(QObject *object)
{
    object->removeEventFilter(this);
    object->installEventFilter(this);
}

bool ObjectTree::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
        scheduleRebuild();
    return QTreeWidget::eventFilter(watched, event);
}

void ObjectTree::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildPending)
            rebuild();
    });
}

void ObjectTree::addRows(QTreeWidgetItem *parentRow, QObject *object)
{
    if (!m_classFilter.isEmpty() && !object->inherits(m_classFilter.constData()))
        return;
    auto *item = parentRow ? new QTreeWidgetItem(parentRow) : new QTreeWidgetItem(this);
    item->setFlags((item->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    if (object->inherits("ObjectTreeFolder"))
        item->setFlags(item->flags() | Qt::ItemIsDropEnabled);
    m_rowObjects.insert(item, object);
    watch(object);
    refreshItem(item, false);
    for (QObject *child : object->children())
        addRows(item, child);
}

void ObjectTree::rebuild()
{
    m_rebuildPending = false;
    QObject *current = currentObject();
    QSet<QObject *> expanded;
    for (auto it = m_rowObjects.constBegin(); it != m_rowObjects.constEnd(); ++it)
        if (it.value() && it.key()->isExpanded())
            expanded.insert(it.value().data());
    m_rebuilding = true;
    m_rowObjects.clear();
    QTreeWidget::clear();
    m_roots.removeAll(QPointer<QObject>());
    for (const QPointer<QObject> &root : std::as_const(m_roots))
        addRows(nullptr, root.data());
    for (auto it = m_rowObjects.constBegin(); it != m_rowObjects.constEnd(); ++it)
        if (expanded.contains(it.value().data()))
            const_cast<QTreeWidgetItem *>(it.key())->setExpanded(true);
    QTreeWidgetItem *item = itemOf(current);
    if (item)
        setCurrentItem(item);
    m_rebuilding = false;
    refresh();
    if (!item && current)
        emit selected(currentObject());
}

void ObjectTree::addContextMenuItems(QMenu *, QObject *)
{
}

void ObjectTree::contextMenuEvent(QContextMenuEvent *event)
{
    QTreeWidgetItem *item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
    QObject *object = objectOf(item);
    QMenu menu(this);
    addContextMenuItems(&menu, object);
    for (QAction *action : menu.actions())
        action->setShortcut(QKeySequence());
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
    if (item)
        emit contextMenuRequested(object, event->globalPos());
}
