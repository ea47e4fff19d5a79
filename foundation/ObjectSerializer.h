#pragma once

#include <QDomDocument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>

class QObject;

// Generic XML form of toolkit objects: an element named after the object's class whose attributes are
// its stored properties, child objects as child elements; lists of objects under a root "objects".
// File and parse failures are thrown as HException.

// Creates an object of the named class under parent, or returns null.
using ObjectFactory = std::function<QObject *(const char *className, QObject *parent)>;

QString propertyValueText(const QVariant &value);
QVariant propertyValueFromText(const QString &text, QMetaType type);

bool saveObject(QDomDocument &document, QDomNode &parent, QObject *object, QDomElement &element,
                const char *stopClass = nullptr);
bool restoreObject(QDomElement &element, QObject *object);
bool saveObjectOfClass(QDomDocument &document, QDomNode &parent, QObject *object, const char *className = nullptr);
QObject *restoreObjectTree(QDomDocument &document, QDomElement &element, QObject *parent,
                           const ObjectFactory &factory);

bool saveObjectsToFile(const QString &fileName, const QString &documentType, const QList<QObject *> &objects,
                       const char *className = nullptr);
bool saveObjectsToString(QString &result, const QString &documentType, const QList<QObject *> &objects,
                         const char *className = nullptr);
bool loadObjectsFromFile(const QString &fileName, const QString &documentType, const ObjectFactory &factory,
                         QObject *parent, QList<QObject *> &result);
bool loadObjectsFromString(const QString &text, const QString &documentType, const ObjectFactory &factory,
                           QObject *parent, QList<QObject *> &result);
