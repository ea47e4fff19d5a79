/*
 * Turns trees of QObjects into XML and back through Qt's meta-object system, so nothing here
 * depends on a particular class. Saving starts from a document with an empty objects root, appends
 * an element per object, recurses into the children and then writes the text to a file or string.
 * Loading parses the text, lets the caller's factory create an object for each element name, sets
 * its properties from the attributes and only then descends to its children. A refused object
 * makes saving return false, while file and parse failures are thrown.
 */
#include "foundation/ObjectSerializer.h"

#include "foundation/FileUtil.h"

#include "foundation/HException.h"
#include "foundation/XMLDocument.h"

#include <QDomImplementation>
#include <QFile>
#include <QMetaProperty>
#include <QObject>
#include <QSaveFile>
#include <QStringList>

#include <cstring>

namespace {

// Object trees read from files are never this deep; the limit keeps the recursion bounded.
constexpr int MaxTreeDepth = 512;

QDomDocument objectsDocument(const QString &documentType)
{
    QDomImplementation implementation;
    QDomDocument document(implementation.createDocumentType(documentType, QString(), QString()));
    document.appendChild(document.createElement(QStringLiteral("objects")));
    return document;
}

// Stops at the first object that is null or not of className. The document is then partly filled,
// so callers must drop it on false.
bool buildDocument(QDomDocument &document, const QList<QObject *> &objects, const char *className)
{
    // QDomNode is a shared handle, so elements appended to root land in the caller's document.
    QDomNode root = document.documentElement();
    for (QObject *object : objects) {
        if (!saveObjectOfClass(document, root, object, className))
            return false;
    }
    return true;
}

// An empty factory, an element nested too deeply or a class the factory declines gives null. The
// top object has depth 0, so elements at depth 512 are still built and those at 513 are not.
QObject *restoreTree(QDomDocument &document, QDomElement &element, QObject *parent, const ObjectFactory &factory,
                     int depth)
{
    if (!factory || depth > MaxTreeDepth)
        return nullptr;
    const QByteArray className = element.tagName().toLatin1();
    QObject *object = factory(className.constData(), parent);
    if (!object)
        return nullptr;
    // The result is ignored: if the factory made an object of another class, it is kept with the
    // property values it was created with.
    restoreObject(element, object);
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        QDomElement childElement = child.toElement();
        // A child that cannot be created is dropped with its whole subtree, while its siblings are
        // still restored.
        if (!childElement.isNull())
            restoreTree(document, childElement, object, factory, depth + 1);
    }
    return object;
}

void restoreObjects(QDomDocument &document, const ObjectFactory &factory, QObject *parent, QList<QObject *> &result)
{
    // Without an objects root this is a null element, so the loop does not run and result stays as
    // it was.
    const QDomElement objects = document.firstChildElement(QStringLiteral("objects"));
    for (QDomNode child = objects.firstChild(); !child.isNull(); child = child.nextSibling()) {
        QDomElement element = child.toElement();
        if (element.isNull())
            continue;
        if (QObject *object = restoreTree(document, element, parent, factory, 0))
            result.append(object);
    }
}

void parseOrThrow(QDomDocument &document, const QString &text)
{
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, &message, &line, &column))
        throw HException((message + QStringLiteral(" line: ") + QString::number(line) + QStringLiteral(" column: ")
                          + QString::number(column))
                             .toStdString());
}

} // namespace

QString propertyValueText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char('\n'));
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

// With type int, "12" gives 12, while "abc" fails to convert and gives an invalid QVariant, which
// tells restoreObject to leave the property alone.
QVariant propertyValueFromText(const QString &text, QMetaType type)
{
    // An empty list is written as the empty text, which reads back as no items (not one empty item).
    if (type.id() == QMetaType::QStringList)
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    // Only the exact text "true" counts; "1" or "True" reads as false.
    if (type.id() == QMetaType::Bool)
        return QVariant(text == QLatin1String("true"));
    QVariant value(text);
    if (type.isValid() && !value.convert(type))
        return QVariant();
    return value;
}

bool saveObject(QDomDocument &document, QDomNode &parent, QObject *object, QDomElement &element,
                const char *stopClass)
{
    element = document.createElement(QString::fromLatin1(object->metaObject()->className()));
    parent.appendChild(element);
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        // propertyCount includes inherited properties, so starting at propertyOffset visits just
        // those this class adds. If the base has 1 property and the class adds 2, indexes 1 and 2
        // are handled here and index 0 in the base's turn.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.isStored())
                continue;
            element.setAttribute(QString::fromLatin1(property.name()), propertyValueText(property.read(object)));
        }
        // Tested after the attributes are set, so the properties of stopClass itself are saved and
        // those of its bases are not.
        if (stopClass && std::strcmp(meta->className(), stopClass) == 0)
            break;
    }
    return true;
}

bool restoreObject(QDomElement &element, QObject *object)
{
    if (element.tagName() != QString::fromLatin1(object->metaObject()->className()))
        return false;
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QString name = QString::fromLatin1(property.name());
            // A property without an attribute keeps its present value, so files that lack newer
            // properties still load.
            if (!property.isStored() || !element.hasAttribute(name))
                continue;
            // Attributes are plain text; the type to convert to is taken from the value the object
            // holds now.
            const QVariant value = propertyValueFromText(element.attribute(name), property.read(object).metaType());
            if (value.isValid())
                property.write(object, value);
        }
    }
    return true;
}

bool saveObjectOfClass(QDomDocument &document, QDomNode &parent, QObject *object, const char *className)
{
    if (!object || (className && !object->inherits(className)))
        return false;
    QDomElement element;
    saveObject(document, parent, object, element, nullptr);
    // A child that does not inherit className is left out with everything below it, but does not
    // make its parent fail.
    for (QObject *child : object->children())
        saveObjectOfClass(document, element, child, className);
    return true;
}

QObject *restoreObjectTree(QDomDocument &document, QDomElement &element, QObject *parent,
                           const ObjectFactory &factory)
{
    return restoreTree(document, element, parent, factory, 0);
}

bool saveObjectsToFile(const QString &fileName, const QString &documentType, const QList<QObject *> &objects,
                       const char *className)
{
    // The tree is built before the file is opened, so a refused object leaves an existing file
    // untouched.
    QDomDocument document = objectsDocument(documentType);
    if (!buildDocument(document, objects, className))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw HException(("Cannot open " + fileName + " for writing").toStdString());
    const QByteArray text = document.toString(1).toUtf8();
    if (file.write(text) != text.size() || !commitSaveFile(file))
        throw HException(("Cannot write " + fileName).toStdString());
    return true;
}

bool saveObjectsToString(QString &result, const QString &documentType, const QList<QObject *> &objects,
                         const char *className)
{
    QDomDocument document = objectsDocument(documentType);
    if (!buildDocument(document, objects, className))
        return false;
    result = document.toString(1);
    return true;
}

bool loadObjectsFromFile(const QString &fileName, const QString &documentType, const ObjectFactory &factory,
                         QObject *parent, QList<QObject *> &result)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw HException(("Cannot open " + fileName + " for reading").toStdString());
    const QByteArray bytes = file.readAll();
    const std::string utf8 = xmlBytesToUtf8(bytes.constData(), size_t(bytes.size()));
    QDomDocument document;
    parseOrThrow(document, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    // Checked before any object is created, so a file of another type leaves parent and result
    // unchanged.
    if (document.doctype().name() != documentType)
        throw HException(("Cannot load " + fileName + ".<p>The document is not of type " + documentType + ".")
                             .toStdString());
    // Restored objects are appended; whatever result already held stays in front.
    restoreObjects(document, factory, parent, result);
    return true;
}

bool loadObjectsFromString(const QString &text, const QString &documentType, const ObjectFactory &factory,
                           QObject *parent, QList<QObject *> &result)
{
    Q_UNUSED(documentType)
    QDomDocument document;
    parseOrThrow(document, text);
    restoreObjects(document, factory, parent, result);
    return true;
}
