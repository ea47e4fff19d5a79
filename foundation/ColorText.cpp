#include "foundation/ColorText.h"

namespace {
const char automaticText[] = "Automatic";
}

QString colorToString(const QColor &color)
{
    if (!color.isValid())
        return QString::fromLatin1(automaticText);
    return color.name(QColor::HexRgb);
}

QColor colorFromString(const QString &text)
{
    if (text == QLatin1String(automaticText))
        return QColor();
    return QColor::fromString(text);
}
