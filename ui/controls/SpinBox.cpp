#include "ui/controls/SpinBox.h"

#include "ui/controls/BaseValidator.h"

#include <QLineEdit>

SpinBox::SpinBox(int minimum, int maximum, int step, QWidget *parent, const QString &name, int radix)
    : QSpinBox(parent)
{
    setObjectName(name);
    setRange(minimum, maximum);
    setSingleStep(step);
    setRadix(radix);
}

void SpinBox::setRadix(int radix)
{
    m_radix = BaseValidator::checkedRadix(radix);
    setPrefix(m_radix == 16 ? QStringLiteral("0x") : QString());
    delete m_validator;
    m_validator = new BaseValidator(this, QString(), m_radix);
    // Rewrite the shown text in the new radix.
    lineEdit()->setText(prefix() + textFromValue(value()) + suffix());
}

QString SpinBox::mapValueToText(int value) const
{
    return QString::number(value, m_radix);
}

int SpinBox::mapTextToValue(bool *ok) const
{
    return parseClean(cleanText(), ok);
}

int SpinBox::parseClean(QString text, bool *ok) const
{
    text = text.trimmed();
    if (!prefix().isEmpty() && text.startsWith(prefix(), Qt::CaseInsensitive))
        text.remove(0, prefix().size());
    if (!suffix().isEmpty() && text.endsWith(suffix()))
        text.chop(suffix().size());
    return text.trimmed().toInt(ok, m_radix);
}

QString SpinBox::textFromValue(int value) const
{
    return mapValueToText(value);
}

int SpinBox::valueFromText(const QString &text) const
{
    bool ok = false;
    const int v = parseClean(text, &ok);
    return ok ? v : value();
}

QValidator::State SpinBox::validate(QString &text, int &position) const
{
    if (!m_validator)
        return QValidator::Intermediate;
    // The validator reads the number with its prefix over the whole int range; a typed value
    // beyond the spin box's range is held to it when taken. The suffix is the spin box's own.
    QString number = text;
    if (!suffix().isEmpty() && number.endsWith(suffix()))
        number.chop(suffix().size());
    return m_validator->validate(number, position);
}
