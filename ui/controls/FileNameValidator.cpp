#include "ui/controls/FileNameValidator.h"

FileNameValidator::FileNameValidator(QObject *parent, const QString &name) : QValidator(parent)
{
    setObjectName(name);
}

QValidator::State FileNameValidator::validate(QString &text, int &) const
{
    if (text.trimmed().isEmpty())
        return Intermediate;
    for (const QChar c : text) {
        if (!c.isLetter() && !c.isDigit() && c != QLatin1Char('_') && c != QLatin1Char(' '))
            return Invalid;
    }
    return Acceptable;
}
