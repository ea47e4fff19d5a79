#include "ide/windows/debug/ObjectPropertyView.h"

#include "foundation/PropertyClass.h"
#include "ide/windows/base/EditorsInterface.h"
#include "target/ObjectPropertyValue.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "ui/options/PropertyListViewItem.h"

#include <QMenu>
#include <QMetaProperty>

#include <vector>

VeskObjectPropertyView::VeskObjectPropertyView(const QString &setName, ObjectFactory factory, const char *classFilter,
                                               QWidget *parent, const QString &name)
    : ObjectTree(std::move(factory), classFilter, parent, name), m_setName(setName)
{
    connect(this, qOverload<QObject *>(&ObjectTree::selected), this, &VeskObjectPropertyView::selected);
}

VeskObjectPropertyView::~VeskObjectPropertyView()
{
    // The grid must not keep values of objects the tree is about to free.
    if (m_currentList || m_currentObject)
        forgetObject();
}

void VeskObjectPropertyView::forgetObject()
{
    QObject::disconnect(m_redrawConnection);
    m_currentObject = nullptr;
    if (propertiesWindow && m_currentList)
        propertiesWindow->removePropertySet(m_setName);
    m_currentList.reset();
}

std::unique_ptr<PropertyValueList> VeskObjectPropertyView::buildPropertyList(QObject *object) const
{
    auto list = std::make_unique<PropertyValueList>(false);
    auto *treeObject = qobject_cast<ObjectTreeObject *>(object);
    std::vector<const QMetaObject *> chain;
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass())
        chain.insert(chain.begin(), meta);
    for (const QMetaObject *meta : chain) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QString name = QString::fromLatin1(property.name());
            if (m_filter.contains(name))
                continue;
            ObjectPropertyInfo info;
            info.group = object->objectName() + QStringLiteral(" Properties");
            info.title = name;
            if (treeObject) {
                if (!treeObject->isPropertyShown(name))
                    continue;
                if (PropertyValue *own = treeObject->propertyValue(name)) {
                    list->append(own);
                    continue;
                }
                treeObject->propertyInfo(name, info);
                if (info.title.isEmpty())
                    continue;
            }
            auto *value = new VeskObjectPropertyValue(object, property, info.group, info.title, info.description,
                                                      isReadOnly(), 0, info.units);
            value->setAutoDelete(true);
            list->append(value);
        }
    }
    return list;
}

void VeskObjectPropertyView::selected(QObject *object)
{
    QObject::disconnect(m_redrawConnection);
    if (!object) {
        forgetObject();
        return;
    }
    if (!propertiesWindow)
        return;
    if (auto *treeObject = qobject_cast<ObjectTreeObject *>(object)) {
        PropertiesWindowInterface *window = propertiesWindow;
        m_redrawConnection = connect(treeObject, &ObjectTreeObject::propertiesChanged, window->propertiesWidget(),
                                     [window] { window->redrawProperties(); });
    }
    QPixmap icon;
    if (auto *treeObject = qobject_cast<ObjectTreeObject *>(object))
        icon = ObjectTree::namedPixmap(treeObject->pixmap());
    std::unique_ptr<PropertyValueList> list = buildPropertyList(object);
    // The window moves to the new list before the old one goes.
    propertiesWindow->setPropertySet(icon, m_setName, this, object->objectName() + QStringLiteral(" Properties"),
                                     list.get(), true, nullptr);
    m_currentList = std::move(list);
    m_currentObject = object;
}

void VeskObjectPropertyView::valueChanged(PropertyListViewItem *item)
{
    PropertyValue *value = item ? item->propertyValue() : nullptr;
    if (!value || !m_currentList || !m_currentList->contains(value))
        return;
    setModified(true);
    auto *objectValue = dynamic_cast<VeskObjectPropertyValue *>(value);
    QObject *object = objectValue ? objectValue->object() : m_currentObject.data();
    const QString property = objectValue ? QString::fromLatin1(objectValue->metaProperty().name())
                                         : (value->propertyClass() ? value->propertyClass()->name() : QString());
    emit propertyValueChanged(object, property);
}

void VeskObjectPropertyView::refresh()
{
    ObjectTree::refresh();
    if (m_currentList)
        selected(currentObject());
}

void VeskObjectPropertyView::clear()
{
    if (m_currentList || m_currentObject)
        forgetObject();
    ObjectTree::clear();
}

void VeskObjectPropertyView::redrawProperties(QObject *object)
{
    if (object && object == m_currentObject && m_currentList && propertiesWindow)
        propertiesWindow->redrawPropertyListProperties(m_currentList.get());
}

void VeskObjectPropertyView::filterProperty(const QString &name)
{
    m_filter.append(name);
}

bool VeskObjectPropertyView::deleteObject(QObject *object)
{
    for (const QObject *o = m_currentObject; o; o = o->parent())
        if (o == object) {
            selected(nullptr);
            break;
        }
    return ObjectTree::deleteObject(object);
}

void VeskObjectPropertyView::properties()
{
    if (!propertiesWindow)
        return;
    if (!m_currentList)
        selected(currentObject());
    propertiesWindow->showPropertySet(m_setName);
    if (EditorsInterface *editors = editorsInterface())
        editors->focusWindow(propertiesWindow->propertiesWidget());
}

void VeskObjectPropertyView::addContextMenuItems(QMenu *menu, QObject *)
{
    if (!menu->isEmpty())
        menu->addSeparator();
    menu->addAction(QIcon(*iconCut()), QStringLiteral("Cu&t"), this, &ObjectTree::cut)->setEnabled(canCut());
    menu->addAction(QIcon(*iconCopy()), QStringLiteral("&Copy"), this, &ObjectTree::copy)->setEnabled(canCopy());
    menu->addAction(QIcon(*iconPaste()), QStringLiteral("&Paste"), this, &ObjectTree::paste)->setEnabled(canPaste());
    menu->addAction(QIcon(*iconDelete()), QStringLiteral("De&lete"), this, &ObjectTree::del)->setEnabled(canDelete());
    menu->addAction(QIcon(*iconRename()), QStringLiteral("Rena&me"), this, &ObjectTree::rename);
    menu->addSeparator();
    menu->addAction(QIcon(*iconEditProperties()), QStringLiteral("Pr&operties"), this,
                    &VeskObjectPropertyView::properties);
}
