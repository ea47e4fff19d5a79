#pragma once

#include <QIntValidator>

// Integers written in a radix from 2 to 36; the range is QIntValidator's bottom and top.
class BaseValidator : public QIntValidator
{
    Q_OBJECT
public:
    explicit BaseValidator(QObject *parent = nullptr, const QString &name = QString(), int radix = 16);

    int radix() const { return m_radix; }
    void setRadix(int radix);

    State validate(QString &text, int &position) const override;

    // 16 for a radix outside 2 to 36.
    static int checkedRadix(int radix);

private:
    int m_radix = 16;
};
