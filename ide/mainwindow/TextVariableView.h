#pragma once

#include "debuginfo/ExpressionType.h"
#include "ide/windows/base/VariableListBuilder.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

// The value of one evaluation as text, for data tips, the watch windows and the quick watch: a
// single value, or a structure's members "{name: value, ...}", or an array's elements "{1, 2, ...}"
// (at most eight shown, then "..."). Character arrays and pointers to characters are read as
// strings and shown in double quotes. For a single number it also gives one HTML table row per
// display mode asked for.
class TextVariableView : public VariableListBuilder
{
public:
    enum Kind { Nothing, Single, Structure, Array };
    enum Mode { Decimal, Hexadecimal, Binary, Octal, UnsignedDecimal, ASCII };
    static constexpr int ShownElements = 8;

    int pointerExpansion(const QString &expression, const QString &typeText, std::uint32_t pointer,
                         int &count) override;
    int arrayExpansion(const QString &expression, const QString &typeText, int &count) override;
    void addValue(const QString &name, const QString &expression, const ExpressionType &value,
                  const QString &typeText, std::unique_ptr<VarInfo> variable) override;
    int beginStruct(const QString &name, const QString &expression, const ExpressionType &value,
                    const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) override;
    void endStruct(int handle) override;
    int beginArray(const QString &name, const QString &expression, const ExpressionType &value,
                   const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) override;
    void endArray(int handle) override;
    void clear() override;

    Kind kind() const { return m_kind; }
    QString valueText() const { return m_text; }
    // The single value; meaningless for the other kinds.
    const ExpressionType &value() const { return m_value; }
    // A single integer or floating-point value.
    bool isNumber() const { return m_kind == Single && m_value.isNumeric(); }
    // The mode's name as the rows show it: "decimal", "hexadecimal", "binary", "octal", "unsigned", "ASCII".
    static QString modeName(Mode mode);
    // The value in that mode; empty where the mode does not apply (a floating-point value in any
    // mode but decimal).
    QString valueIn(Mode mode) const;
    // For a number, the table rows of the modes in the order given, the values in the colour; empty
    // otherwise.
    QString rows(const QList<Mode> &modes, const QString &colour) const;

private:
    struct Level
    {
        bool array = false;
        bool cut = false;
        QString name;
        QStringList members;
    };
    void member(const QString &name, const QString &text);
    int begin(const QString &name, bool array);
    void end();

    Kind m_kind = Nothing;
    ExpressionType m_value;
    QString m_text;
    std::vector<Level> m_levels;
    bool m_nextCut = false;
};

// The variables a frame or a program reports, one row per top-level variable: its name and the
// text a TextVariableView makes of it.
class VariableRows : public VariableListBuilder
{
public:
    using Row = QPair<QString, QString>;

    int pointerExpansion(const QString &expression, const QString &typeText, std::uint32_t pointer,
                         int &count) override;
    int arrayExpansion(const QString &expression, const QString &typeText, int &count) override;
    int structExpansion(const QString &expression, const QString &typeText) override;
    void addValue(const QString &name, const QString &expression, const ExpressionType &value,
                  const QString &typeText, std::unique_ptr<VarInfo> variable) override;
    int beginStruct(const QString &name, const QString &expression, const ExpressionType &value,
                    const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) override;
    void endStruct(int handle) override;
    int beginArray(const QString &name, const QString &expression, const ExpressionType &value,
                   const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) override;
    void endArray(int handle) override;
    void clear() override;

    const QList<Row> &rows() const { return m_rows; }

private:
    TextVariableView &current();
    void finish(const QString &name);

    QList<Row> m_rows;
    std::unique_ptr<TextVariableView> m_current;
    int m_depth = 0;
    QString m_name;
};
