#pragma once

#include "ui/controls/HexValidator.h"

#include <QValidator>

// A hexadecimal number or byte string, with or without the "0x" prefix.
class PrefixedHexValidator : public QValidator
{
    Q_OBJECT
public:
    explicit PrefixedHexValidator(QObject *parent = nullptr, unsigned maxBytes = HexValidator::NoLimit);

    unsigned maxBytes() const { return m_maxBytes; }

    State validate(QString &text, int &position) const override;
    void fixup(QString &text) const override;

private:
    unsigned m_maxBytes;
};
