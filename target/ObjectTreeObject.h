#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class PropertyClass;
class PropertyValue;

// How the property grid shows one Qt property of an object: its group, title, description, a value
// and the units text.
struct ObjectPropertyInfo
{
    QString group;
    QString title;
    QString description;
    QString value;
    QString units;
};

// A node of the targets window's object tree, without any widget: the icon is named, the tree
// window maps the name to a picture.
class ObjectTreeObject : public QObject
{
    Q_OBJECT
    // The name shown in the tree, stored as the "name" attribute of the object's element.
    Q_PROPERTY(QString name READ objectName WRITE setObjectName)

public:
    ObjectTreeObject(QObject *parent, const QString &name);
    ~ObjectTreeObject() override;

    // Name of the node's icon ("chip", "target-connected", ...).
    virtual QString pixmap() const;
    // Shown emphasised in the tree.
    virtual bool isActive() const;
    // The description registered for a Qt property; false when none was registered.
    virtual bool propertyInfo(const QString &property, ObjectPropertyInfo &out) const;
    virtual bool isPropertyVisible(const PropertyClass *definition) const;
    // The property-grid value of a definition shown under this node; null when there is none.
    virtual PropertyValue *findChild(const PropertyClass *definition) const;
    // The predefined definition a Qt property is shown with; null for one described by propertyInfo.
    virtual PropertyClass *propertyDefinition(const QString &property) const;
    // By Qt property name: whether the grid lists it, and the value the object keeps for it.
    bool isPropertyShown(const QString &property) const;
    PropertyValue *propertyValue(const QString &property) const;

    void setPropertyInfo(const QString &property, const ObjectPropertyInfo &info);

signals:
    // Values changed behind the property grid's back.
    void propertiesChanged();

private:
    QHash<QString, ObjectPropertyInfo> m_propertyInfo;
};
