#pragma once

#include <QValidator>

// Names of letters, digits, blanks and underscores.
class FileNameValidator : public QValidator
{
    Q_OBJECT
public:
    explicit FileNameValidator(QObject *parent = nullptr, const QString &name = QString());

    State validate(QString &text, int &position) const override;
};
