#pragma once

#include "foundation/PropertyValueList.h"
#include "ide/windows/debug/ObjectTree.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class PropertyListViewItem;

// An object tree whose selected object's Qt properties are shown in the properties window under one
// set name; edits there go back to the object, mark the tree modified and are reported through
// propertyValueChanged. The view keeps the list it registered and frees it only once the properties
// window has let go of it.
class VeskObjectPropertyView : public ObjectTree
{
    Q_OBJECT

public:
    VeskObjectPropertyView(const QString &setName, ObjectFactory factory, const char *classFilter, QWidget *parent,
                           const QString &name);
    ~VeskObjectPropertyView() override;

    const QString &setName() const { return m_setName; }
    QObject *shownObject() const { return m_currentObject; }
    PropertyValueList *shownList() const { return m_currentList.get(); }
    // The values of an object as the grid shows them: base classes' properties first, the filter's
    // properties and those described with an empty title left out. Values the view makes are
    // auto-delete; those the object keeps stay its own.
    std::unique_ptr<PropertyValueList> buildPropertyList(QObject *object) const;

    bool deleteObject(QObject *object) override;

public slots:
    void refresh() override;
    void clear() override;
    virtual void redrawProperties(QObject *object);
    void filterProperty(const QString &name);
    void selected(QObject *object);
    void valueChanged(PropertyListViewItem *item);
    void properties();

protected:
    void addContextMenuItems(QMenu *menu, QObject *object) override;

private:
    void forgetObject();

    // "objectName" is how the toolkit names the name the tree shows and renames.
    QStringList m_filter{QStringLiteral("name"), QStringLiteral("objectName")};
    std::unique_ptr<PropertyValueList> m_currentList;
    QString m_setName;
    QPointer<QObject> m_currentObject;
    QMetaObject::Connection m_redrawConnection;
};
