/*
 * Prints the lists of targets, file types and target properties, and sets a property from
 * "-setprop" text. Properties are reached through Qt's meta-object system but known to the user by
 * title, which propertyTitle supplies to both listing and setting. Both walk the class chain from
 * the base class down. A property's type decides how its value is printed and how new text is
 * parsed, and bad input ends in fail, which does not return.
 */
#include "tools/ambrel/LoaderListings.h"
#include "tools/ambrel/LoaderText.h"

#include "debuginfo/LoadFileFactory.h"
#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"
#include "target/ARMTargetInterfaceFactory.h"
#include "target/TargetInterface.h"
#include "tools/ambrel/Loader.h"

#include <QMetaEnum>
#include <QMetaObject>
#include <QMetaProperty>
#include <QStringList>
#include <QVariant>

namespace LoaderListings {

using loadertext::fail;
using loadertext::quoted;

namespace {

// The bytes are a temporary: constData() on the result holds only until the end of the statement
// that uses it.
QByteArray local(const QString &text)
{
    return text.toLocal8Bit();
}

// The definitions behind the property values every target carries.
const PropertyClass *builtInDefinition(const char *name)
{
    for (const PropertyClass *definition :
         {TargetInterface::deviceIdDefinition(), TargetInterface::loaderEraseAllDefinition()})
        if (definition->name() == QLatin1String(name))
            return definition;
    // Null sends propertyTitle to the target's own propertyInfo instead.
    return nullptr;
}

bool isTextList(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QStringList;
}

// Covers the integer widths a property may have, so that setTargetProperty can parse them all one
// way and convert back afterwards.
bool isInteger(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

void listTargets(std::FILE *out)
{
    std::fputs("Target Interfaces:\n\n", out);
    for (const TargetInterfaceFactory::Entry &entry : ARMTargetInterfaceFactory::instance().entries())
        std::fprintf(out, "  %-21s %s\n", entry.identifier && *entry.identifier ? entry.identifier : entry.className,
                     entry.displayName);
    std::fputs("\n", out);
}

void listFileTypes(std::FILE *out)
{
    std::fputs("File Types:\n\n", out);
    for (const LoadFileFormat &format : ElfDwarfLoadFileFactory::instance().formats)
        std::fprintf(out, "  %-21s %s File\n", format.name.c_str(), format.description.c_str());
    std::fputs("\n", out);
}

QString findFileType(const QString &name)
{
    for (const LoadFileFormat &format : ElfDwarfLoadFileFactory::instance().formats) {
        const QString formatName = QString::fromStdString(format.name);
        // The comparison ignores case, but the format's own spelling is returned, so later lookups
        // can rely on it.
        if (formatName.compare(name, Qt::CaseInsensitive) == 0)
            return formatName;
    }
    fail(QStringLiteral("unknown file type ") + quoted(name));
}

void propertyTitle(TargetInterface *target, const QMetaProperty &property, QString &title, QString &description)
{
    const PropertyClass *definition = builtInDefinition(property.name());
    // A built-in definition counts only if this target has it as a child; otherwise the target
    // describes the property itself. Title and description may both come back empty.
    if (definition && target->findChild(definition)) {
        title = definition->shortDescription();
        description = definition->longDescription();
        return;
    }
    ObjectPropertyInfo info;
    target->propertyInfo(QString::fromLatin1(property.name()), info);
    title = info.title;
    description = info.description;
}

QString propertyValueText(TargetInterface *target, const QMetaProperty &property)
{
    const QVariant value = property.read(target);
    if (property.isEnumType()) {
        // valueToKey gives null for a number that matches no key, and the value is then printed as
        // empty text. Underscores in a key are shown as blanks.
        const char *key = property.enumerator().valueToKey(value.toInt());
        return QString::fromLatin1(key ? key : "").replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    if (isTextList(value))
        return joinList(value.toStringList());
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    return value.toString();
}

void listTargetProperties(std::FILE *out, TargetInterface *target, const QMetaObject *meta)
{
    if (!meta)
        return;
    // Recursing first prints inherited properties before the class's own. Starting each level at
    // propertyOffset() keeps a property from appearing again for every derived class.
    listTargetProperties(out, target, meta->superClass());
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isWritable())
            continue;
        QString title;
        QString description;
        propertyTitle(target, property, title, description);
        // A property needs both texts to be listed, so leaving either one empty keeps it out of
        // the output.
        if (title.isEmpty() || description.isEmpty())
            continue;
        std::fprintf(out, "  Name:        %s\n", local(title).constData());
        std::fprintf(out, "  Description: %s\n", local(description).constData());
        std::fprintf(out, "  Value      : %s\n", local(propertyValueText(target, property)).constData());
        std::fputs("\n", out);
    }
}

// targetName appears only in the heading; the values come from the loader's current target.
void listProperties(std::FILE *out, const Loader &loader, const QString &targetName)
{
    TargetInterface *target = loader.target();
    std::fprintf(out, "\"%s\" Properties:\n\n", local(targetName).constData());
    listTargetProperties(out, target, target->metaObject());
}

bool findTargetProperty(TargetInterface *target, const QMetaObject *meta, const QString &title,
                        QMetaProperty &found)
{
    if (!meta)
        return false;
    // Base classes are searched first, so when two properties share a title the inherited one is
    // taken. found is written only when the result is true.
    if (findTargetProperty(target, meta->superClass(), title, found))
        return true;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        QString t;
        QString description;
        propertyTitle(target, meta->property(i), t, description);
        if (t == title) {
            found = meta->property(i);
            return true;
        }
    }
    return false;
}

void setTargetProperty(TargetInterface *target, const QString &title, const QString &valueText)
{
    QMetaProperty property;
    if (!findTargetProperty(target, target->metaObject(), title, property))
        fail(QStringLiteral("unknown property: ") + title);
    // The current value tells which type the property holds, and so how the text must be parsed.
    // Enumerations are tested first, through the property itself.
    const QVariant current = property.read(target);
    QVariant value;
    if (property.isEnumType()) {
        const QMetaEnum keys = property.enumerator();
        QString match;
        QStringList all;
        for (int i = 0; i < keys.keyCount(); ++i) {
            const QString key = QString::fromLatin1(keys.key(i));
            all << quoted(key);
            // Case is ignored and the first match kept. The key's exact spelling is then needed,
            // because keyToValue is case-sensitive. The loop still visits every key, so the error
            // message can name them all.
            if (match.isEmpty() && key.compare(valueText, Qt::CaseInsensitive) == 0)
                match = key;
        }
        bool ok = false;
        const int number = match.isEmpty() ? 0 : keys.keyToValue(match.toLatin1().constData(), &ok);
        // ok stays false when no key matched, so the placeholder 0 chosen above is never written.
        if (!ok)
            fail(QStringLiteral("invalid value ") + quoted(valueText) + QStringLiteral("\n\nThe only valid values for ") +
                 quoted(title) + QStringLiteral(" are ") + all.join(QStringLiteral(", ")));
        value = number;
    } else if (isTextList(current)) {
        value = splitList(valueText);
    } else if (isInteger(current)) {
        bool ok = false;
        const qlonglong number = valueText.toLongLong(&ok, 10);
        value = ok ? number : 0;
        // The text was parsed as a 64-bit number; this brings it back to the property's own
        // integer type before the write.
        value.convert(current.metaType());
    } else if (current.metaType().id() == QMetaType::Bool) {
        if (valueText.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            value = true;
        else if (valueText.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
            value = false;
        else
            fail(QStringLiteral("invalid value ") + quoted(valueText) + QStringLiteral("\n\nThe only valid values for ") +
                 quoted(title) + QStringLiteral(" are \"Yes\" or \"No\""));
    } else {
        value = valueText;
    }
    property.write(target, value);
}

void setProperty(const Loader &loader, const QString &argument)
{
    const int eq = argument.indexOf(QLatin1Char('='));
    // Both sides of the '=' must be present. An empty title would otherwise match any property
    // that has none, and "Name=" is refused too, so a value cannot be set to empty text.
    if (eq <= 0 || eq == argument.length() - 1)
        fail(QStringLiteral("format for option should be \"-setprop PROPERTY=VALUE\""));
    TargetInterface *target = loader.target();
    // Splits at the first '=', so a value may contain more of them: "Options=a=b" sets Options to
    // "a=b".
    setTargetProperty(target, argument.left(eq), argument.mid(eq + 1));
}

} // namespace LoaderListings
