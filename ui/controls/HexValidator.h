#pragma once

#include <QValidator>

// Byte strings typed as hexadecimal pairs separated by blanks, optionally limited to maxBytes bytes.
class HexValidator : public QValidator
{
    Q_OBJECT
public:
    static constexpr unsigned NoLimit = static_cast<unsigned>(-1);

    explicit HexValidator(QObject *parent = nullptr, unsigned maxBytes = NoLimit);

    unsigned maxBytes() const { return m_maxBytes; }

    State validate(QString &text, int &position) const override;
    void fixup(QString &text) const override;

    // Bytes a text counts: every pair of digits, and a lone digit ended by anything else or by the end.
    static int byteCount(const QString &text);
    // Invalid or Acceptable for an upper-case text without prefix.
    static State judgeDigits(const QString &text, unsigned maxBytes);

private:
    unsigned m_maxBytes;
};

// An application identifier: up to 16 bytes.
class AIDValidator : public HexValidator
{
    Q_OBJECT
public:
    explicit AIDValidator(QObject *parent = nullptr) : HexValidator(parent, 16) {}
};
