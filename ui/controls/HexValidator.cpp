#include "ui/controls/HexValidator.h"

#include "foundation/Numbers.h"

#include <QRegularExpression>

HexValidator::HexValidator(QObject *parent, unsigned maxBytes) : QValidator(parent), m_maxBytes(maxBytes) {}

int HexValidator::byteCount(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    return hexToBytes(bytes.constData(), nullptr, bytes.size(), -1);
}

QValidator::State HexValidator::judgeDigits(const QString &text, unsigned maxBytes)
{
    static const QRegularExpression other(QStringLiteral("[^0-9A-F\\s]"));
    if (text.contains(other))
        return Invalid;
    if (maxBytes != NoLimit && static_cast<unsigned>(byteCount(text)) > maxBytes)
        return Invalid;
    return Acceptable;
}

QValidator::State HexValidator::validate(QString &text, int &position) const
{
    text = text.toUpper();
    if (text.isEmpty() && position == 0)
        return Intermediate;
    return judgeDigits(text, m_maxBytes);
}

void HexValidator::fixup(QString &text) const
{
    int i = 0;
    while (i < text.size()) {
        const bool blank = text.at(i) == QLatin1Char(' ');
        if (i % 3 == 2) {
            if (!blank)
                text.insert(i, QLatin1Char(' '));
            ++i;
        } else if (blank) {
            text.remove(i, 1);
        } else {
            ++i;
        }
    }
    if (text.size() % 3 == 1)
        text.insert(text.size() - 1, QLatin1Char('0'));
}
