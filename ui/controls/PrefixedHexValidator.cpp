#include "ui/controls/PrefixedHexValidator.h"

PrefixedHexValidator::PrefixedHexValidator(QObject *parent, unsigned maxBytes)
    : QValidator(parent), m_maxBytes(maxBytes)
{
}

QValidator::State PrefixedHexValidator::validate(QString &text, int &position) const
{
    text = text.toUpper();
    if (text.isEmpty() && position == 0)
        return Intermediate;
    const int xs = text.count(QLatin1Char('X'));
    if (xs == 0)
        return HexValidator::judgeDigits(text, m_maxBytes);
    if (xs > 1)
        return Invalid;
    if (text.size() < 2 || text.at(0) != QLatin1Char('0') || text.at(1) != QLatin1Char('X'))
        return Intermediate;
    const QString digits = text.mid(2);
    text = QStringLiteral("0x") + digits;
    // The prefix alone is a number still being typed.
    if (digits.trimmed().isEmpty())
        return Intermediate;
    return HexValidator::judgeDigits(digits, m_maxBytes);
}

void PrefixedHexValidator::fixup(QString &text) const
{
    text = text.toUpper();
    if (text.contains(QLatin1Char('X'))) {
        text.remove(QLatin1Char('X'));
        if (text.startsWith(QLatin1Char('0')))
            text.insert(1, QLatin1Char('x'));
        else
            text.prepend(QStringLiteral("0x"));
    } else {
        text.prepend(QStringLiteral("0x"));
    }
}
