#pragma once

#include "debuginfo/ExpressionType.h"
#include "ide/windows/base/VariableListBuilder.h"

#include <QList>
#include <QPair>
#include <QString>

// One evaluation as one line of text, for the code editor's data tip: the top-level value and its
// direct members or elements; deeper levels are not recorded. It also keeps the value texts of the
// debugger's display settings, which the debugger windows share with the main window's data tip.
class TextVariableView : public VariableListBuilder
{
public:
    // The value type of the top-level value.
    enum ValueType { Plain = 0, Structure = 1, Array = 2 };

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

    int valueType() const { return m_valueType; }
    ExpressionType value() const { return m_value; }
    // A plain value's rows of the extended data tip; "{...}" for a structure.
    QString getFormattedValueString() const;
    // The value, "{name: value, ...}" or "[value, ...]" in the default display mode.
    QString getSimpleValueString() const;

    // "Environment/Debugger/Maximum Array Elements Displayed".
    static int maximumArrayElements();
    // The radix code of "Environment/Debugger/Default Variable Display Mode": 16, 10, 2, 11
    // (unsigned decimal), 1 (character) or 8.
    static int defaultRadix();
    // A value in a radix code (-1: 10 for a floating-point value, else the default), floating-point
    // values in decimal by "Environment/Debugger/Floating Point Format Display".
    static QString formatValue(const ExpressionType &value, int radix);
    // Whether any of the six extended data tip modes is switched on.
    static bool anyExtendedTipEnabled();
    // One table row per mode switched on for an integer or floating-point value, its text in the
    // palette's dark colour; any other value's decimal text alone.
    static QString extendedTipRows(const ExpressionType &value);
    // The rich text of an extended data tip: the heading underlined over the table of the value.
    static QString extendedTip(const QString &heading, const ExpressionType &value);
    // The same around rows already made.
    static QString extendedTipTable(const QString &heading, const QString &rows);

private:
    int m_valueType = Plain;
    ExpressionType m_value;
    int m_depth = 0;
    QList<QPair<QString, ExpressionType>> m_members;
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
