#include "foundation/PropertyValueList.h"

#include "foundation/PropertyValue.h"

#include <QSet>
#include <QtGlobal>

PropertyValueList::PropertyValueList(bool autoDelete)
    : m_autoDelete(autoDelete)
{
}

PropertyValueList::~PropertyValueList()
{
    // A value appended twice by plain append() must still be deleted once.
    QSet<PropertyValue *> owned;
    for (PropertyValue *value : std::as_const(*this)) {
        if (value && value->autoDelete())
            owned.insert(value);
    }
    clear();
    qDeleteAll(owned);
}

PropertyValue *PropertyValueList::find(const PropertyClass *propertyClass) const
{
    for (PropertyValue *value : *this) {
        if (value && value->propertyClass() == propertyClass)
            return value;
    }
    return nullptr;
}

void PropertyValueList::appendUnique(PropertyValue *value)
{
    if (!value || !value->propertyClass()) {
        qWarning("Bad property value in PropertyValueList::appendUnique");
        return;
    }
    if (!find(value->propertyClass()))
        append(value);
}
