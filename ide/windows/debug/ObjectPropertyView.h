#pragma once

#include "foundation/PropertyValueList.h"
#include "ide/windows/debug/ObjectTree.h"

#include <QPointer>
#include <QStringList>

class PropertyListViewItem;
class VeskObjectPropertyView;

// The values of the one object a view shows; the properties window deletes it when the set is
// replaced or removed, and the view forgets it then.
class VeskObjectPropertyValueList : public PropertyValueList
{
public:
    explicit VeskObjectPropertyValueList(VeskObjectPropertyView *view);
    ~VeskObjectPropertyValueList();

private:
    QPointer<VeskObjectPropertyView> m_view;
};

// An object tree whose selected object's Qt properties are shown in the properties window under one
// set name; edits there go back to the object, mark the tree modified and are reported through
// propertyValueChanged.
class VeskObjectPropertyView : public ObjectTree
{
    Q_OBJECT

public:
    VeskObjectPropertyView(const QString &setName, ObjectFactory factory, const char *classFilter, QWidget *parent,
                           const QString &name);
    ~VeskObjectPropertyView() override;

    const QString &setName() const { return m_setName; }
    QObject *shownObject() const { return m_currentObject; }
    PropertyValueList *shownList() const { return m_currentList; }
    // The values of an object as the grid shows them: base classes' properties first, the filter's
    // and undescribed ones left out. Values the view makes are auto-delete.
    PropertyValueList *buildPropertyList(QObject *object);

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
    friend class VeskObjectPropertyValueList;
    void forgetObject();

    QStringList m_filter{QStringLiteral("name")};
    VeskObjectPropertyValueList *m_currentList = nullptr;
    QString m_setName;
    QPointer<QObject> m_currentObject;
    QMetaObject::Connection m_redrawConnection;
};
