// Colour and font values, apart from the rest so that programs that read no such values do not
// load the GUI library.
#include "foundation/PropertyValue.h"

#include "foundation/ColorText.h"

#include <QColor>
#include <QFont>

void PropertyValue::setValue(const QColor &color)
{
    setValueText(colorToString(color));
}

void PropertyValue::setValue(const QFont &font)
{
    setValueText(font.toString());
}

QColor PropertyValue::colorValue() const
{
    return colorFromString(effectiveText());
}

QFont PropertyValue::fontValue(const QFont &fallback) const
{
    const QString text = effectiveText();
    if (text.isEmpty())
        return fallback;
    QFont font;
    if (!font.fromString(text))
        return fallback;
    return font;
}
