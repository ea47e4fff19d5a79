#pragma once

#include <QSpinBox>

class BaseValidator;

// A spin box showing and reading its value in a radix from 2 to 36; radix 16 carries the "0x" prefix.
class SpinBox : public QSpinBox
{
    Q_OBJECT
public:
    SpinBox(int minimum, int maximum, int step = 1, QWidget *parent = nullptr, const QString &name = QString(),
            int radix = 16);

    int radix() const { return m_radix; }
    void setRadix(int radix);
    BaseValidator *validator() const { return m_validator; }

    QString mapValueToText(int value) const;
    // The clean text (prefix, suffix and surrounding blanks off) read in the radix.
    int mapTextToValue(bool *ok) const;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &position) const override;

private:
    int parseClean(QString text, bool *ok) const;

    int m_radix = 16;
    BaseValidator *m_validator = nullptr;
};
