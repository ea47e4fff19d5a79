#include "ide/mainwindow/TextVariableView.h"

#include "debuginfo/VarInfo.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

EnvironmentPropertyValue *debuggerSetting(EnvironmentSetting which)
{
    return environmentSettings ? environmentSettings->value(which) : nullptr;
}

bool isSwitchedOn(EnvironmentSetting which)
{
    EnvironmentPropertyValue *value = debuggerSetting(which);
    return value && value->boolValue();
}

// The rows of the extended data tip in the order shown, each with its radix code.
struct ExtendedTipMode
{
    EnvironmentSetting setting;
    const char *label;
    int radix;
};
const ExtendedTipMode extendedTipModes[] = {
    {EnvironmentSetting::DebuggerExtendedDataTipDecimal, "decimal", 10},
    {EnvironmentSetting::DebuggerExtendedDataTipHexadecimal, "hexadecimal", 16},
    {EnvironmentSetting::DebuggerExtendedDataTipBinary, "binary", 2},
    {EnvironmentSetting::DebuggerExtendedDataTipOctal, "octal", 8},
    {EnvironmentSetting::DebuggerExtendedDataTipASCII, "ASCII", 1},
    {EnvironmentSetting::DebuggerExtendedDataTipUnsignedDecimal, "unsigned", 11},
};

} // namespace

int TextVariableView::arrayExpansion(const QString &, const QString &, int &count)
{
    // One element more than shown, so the text knows whether to end in ", ...".
    count = qMin(count, maximumArrayElements() + 1);
    return 2;
}

void TextVariableView::addValue(const QString &name, const QString &, const ExpressionType &value,
                                const QString &, std::unique_ptr<VarInfo>)
{
    if (m_depth == 0) {
        m_valueType = Plain;
        m_value = value;
    } else if (m_depth == 1) {
        m_members.append({name, value});
    }
}

int TextVariableView::beginStruct(const QString &, const QString &, const ExpressionType &, const QString &,
                                  std::unique_ptr<VarInfo>, std::uint32_t)
{
    if (m_depth == 0)
        m_valueType = Structure;
    return ++m_depth;
}

void TextVariableView::endStruct(int)
{
    --m_depth;
}

int TextVariableView::beginArray(const QString &name, const QString &, const ExpressionType &value, const QString &,
                                 std::unique_ptr<VarInfo>, std::uint32_t)
{
    if (m_depth == 0) {
        m_valueType = Array;
        m_members.clear();
    } else if (m_depth == 1) {
        m_members.append({name, value});
    }
    return ++m_depth;
}

void TextVariableView::endArray(int)
{
    --m_depth;
}

void TextVariableView::clear()
{
    m_depth = 0;
}

QString TextVariableView::getFormattedValueString() const
{
    switch (m_valueType) {
    case Plain: return extendedTipRows(m_value);
    case Structure: return QStringLiteral("{...}");
    case Array: qWarning("can't get formatted value of an array"); return QString();
    default: qWarning("MyTextVariableView::getFormattedValueString: bad value type."); return QString();
    }
}

QString TextVariableView::getSimpleValueString() const
{
    QStringList parts;
    switch (m_valueType) {
    case Plain: return formatValue(m_value, -1);
    case Structure:
        for (const auto &[name, value] : m_members)
            parts << name + QStringLiteral(": ") + formatValue(value, -1);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    case Array: {
        const int maximum = maximumArrayElements();
        QString text = QStringLiteral("[");
        for (int i = 0; i < m_members.size(); ++i) {
            if (i == maximum) {
                text += QStringLiteral(", ...");
                break;
            }
            if (i > 0)
                text += QStringLiteral(", ");
            text += formatValue(m_members.at(i).second, -1);
        }
        return text + QLatin1Char(']');
    }
    default: qWarning("MyTextVariableView::getSimpleValueString: bad value type."); return QString();
    }
}

int TextVariableView::maximumArrayElements()
{
    EnvironmentPropertyValue *value = debuggerSetting(EnvironmentSetting::DebuggerMaximumArrayElementsDisplayed);
    return value ? value->intValue() : 32;
}

int TextVariableView::defaultRadix()
{
    EnvironmentPropertyValue *value = debuggerSetting(EnvironmentSetting::DebuggerDefaultVariableDisplayMode);
    const QString text = value ? value->valueText() : QStringLiteral("Hexadecimal");
    if (text == QLatin1String("Hexadecimal"))
        return 16;
    if (text == QLatin1String("Decimal"))
        return 10;
    if (text == QLatin1String("Binary"))
        return 2;
    if (text == QLatin1String("Unsigned Decimal"))
        return 11;
    if (text == QLatin1String("ASCII"))
        return 1;
    return 8;
}

QString TextVariableView::formatValue(const ExpressionType &value, int radix)
{
    int effective = radix;
    if (effective == -1)
        effective = value.kind() == ExpressionType::Float ? 10 : defaultRadix();
    if (effective == 11)
        return value.toString(10, true, false, nullptr);
    EnvironmentPropertyValue *setting = debuggerSetting(EnvironmentSetting::DebuggerFloatingPointFormatDisplay);
    const QString format = setting ? setting->valueText() : QString();
    const QByteArray printf = format.isEmpty() ? QByteArray("%g") : format.toLatin1();
    return value.toString(effective, false, effective == 1, printf.constData());
}

bool TextVariableView::anyExtendedTipEnabled()
{
    return std::any_of(std::begin(extendedTipModes), std::end(extendedTipModes),
                       [](const ExtendedTipMode &mode) { return isSwitchedOn(mode.setting); });
}

QString TextVariableView::extendedTipRows(const ExpressionType &value)
{
    if (!value.isNumeric())
        return value.toString(10).toHtmlEscaped();
    const QString colour = QGuiApplication::palette().color(QPalette::Dark).name();
    QString rows;
    for (const ExtendedTipMode &mode : extendedTipModes)
        if (isSwitchedOn(mode.setting))
            rows += QStringLiteral("<tr><td align=\"right\" width=\"50%\"><b>%1</b>&nbsp;</td width=\"50%\"><td>"
                                   "<font color=\"%3\">&nbsp;%2</font></td></tr>")
                        .arg(QLatin1String(mode.label), formatValue(value, mode.radix).toHtmlEscaped(), colour);
    return rows;
}

QString TextVariableView::extendedTip(const QString &heading, const ExpressionType &value)
{
    return extendedTipTable(heading, extendedTipRows(value));
}

QString TextVariableView::extendedTipTable(const QString &heading, const QString &rows)
{
    // Rich text of our own making: what the program's memory or the user's text holds is escaped.
    return QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + heading.toHtmlEscaped()
        + QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" cellpadding=\"0\" "
                         "cellspacing=\"0\">")
        + rows + QStringLiteral("</table>");
}

TextVariableView &VariableRows::current()
{
    if (!m_current)
        m_current = std::make_unique<TextVariableView>();
    return *m_current;
}

void VariableRows::finish(const QString &name)
{
    m_rows << Row(name, m_current ? m_current->getSimpleValueString() : QString());
    m_current.reset();
}

int VariableRows::pointerExpansion(const QString &expression, const QString &typeText, std::uint32_t pointer,
                                   int &count)
{
    return current().pointerExpansion(expression, typeText, pointer, count);
}

int VariableRows::arrayExpansion(const QString &expression, const QString &typeText, int &count)
{
    return current().arrayExpansion(expression, typeText, count);
}

int VariableRows::structExpansion(const QString &expression, const QString &typeText)
{
    return current().structExpansion(expression, typeText);
}

void VariableRows::addValue(const QString &name, const QString &expression, const ExpressionType &value,
                            const QString &typeText, std::unique_ptr<VarInfo> variable)
{
    current().addValue(name, expression, value, typeText, std::move(variable));
    if (m_depth == 0)
        finish(name);
}

int VariableRows::beginStruct(const QString &name, const QString &expression, const ExpressionType &value,
                              const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize)
{
    if (m_depth++ == 0)
        m_name = name;
    return current().beginStruct(name, expression, value, typeText, std::move(variable), byteSize);
}

void VariableRows::endStruct(int handle)
{
    current().endStruct(handle);
    if (--m_depth == 0)
        finish(m_name);
}

int VariableRows::beginArray(const QString &name, const QString &expression, const ExpressionType &value,
                             const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize)
{
    if (m_depth++ == 0)
        m_name = name;
    return current().beginArray(name, expression, value, typeText, std::move(variable), byteSize);
}

void VariableRows::endArray(int handle)
{
    current().endArray(handle);
    if (--m_depth == 0)
        finish(m_name);
}

void VariableRows::clear()
{
    m_rows.clear();
    m_current.reset();
    m_depth = 0;
    m_name.clear();
}
