#include "ide/actions/ActionBuild.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QPixmap>

namespace ActionBuild {

QKeySequence keys(const char *text)
{
    QString portable = QString::fromUtf8(text);
    // The rows use the names of the key caps; the toolkit spells this one differently.
    portable.replace(QLatin1String("Home page"), QLatin1String("Home Page"));
    return QKeySequence::fromString(portable, QKeySequence::PortableText);
}

QIcon icon(const QPixmap *picture)
{
    return picture ? QIcon(*picture) : QIcon();
}

PropertyValue *setting(const char *key)
{
    return environmentSettings ? environmentSettings->findValue(QString::fromUtf8(key)) : nullptr;
}

QString description(const PropertyValue *value)
{
    return value && value->propertyClass() ? value->propertyClass()->longDescription() : QString();
}

} // namespace ActionBuild
