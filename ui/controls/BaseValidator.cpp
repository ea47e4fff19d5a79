#include "ui/controls/BaseValidator.h"

#include <climits>

BaseValidator::BaseValidator(QObject *parent, const QString &name, int radix)
    : QIntValidator(INT_MIN, INT_MAX, parent), m_radix(checkedRadix(radix))
{
    setObjectName(name);
}

int BaseValidator::checkedRadix(int radix)
{
    return radix >= 2 && radix <= 36 ? radix : 16;
}

void BaseValidator::setRadix(int radix)
{
    m_radix = checkedRadix(radix);
}

QValidator::State BaseValidator::validate(QString &text, int &) const
{
    if (text.isEmpty())
        return Intermediate;
    // A sign or the hexadecimal prefix alone is a number still being typed.
    if (text == QLatin1String("-") || text == QLatin1String("+")
        || (m_radix == 16 && text.compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0))
        return Intermediate;
    bool ok = false;
    const int value = text.toInt(&ok, m_radix);
    if (!ok)
        return Invalid;
    return value < bottom() || value > top() ? Intermediate : Acceptable;
}
