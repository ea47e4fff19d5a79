#include "ide/mainwindow/TextVariableView.h"

#include "debuginfo/VarInfo.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QGuiApplication>
#include <QPalette>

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

bool isCharacter(QString typeText)
{
    typeText = typeText.section(QLatin1Char('['), 0, 0).trimmed();
    for (const char *qualifier : {"const ", "volatile "})
        typeText.remove(QLatin1String(qualifier));
    typeText = typeText.trimmed();
    return typeText == QLatin1String("char") || typeText == QLatin1String("signed char")
           || typeText == QLatin1String("unsigned char");
}

QString textOf(const ExpressionType &value)
{
    return value.kind() == ExpressionType::String ? QLatin1Char('"') + value.text() + QLatin1Char('"')
                                                  : value.toString(10);
}

} // namespace

int TextVariableView::pointerExpansion(const QString &, const QString &typeText, std::uint32_t pointer, int &)
{
    return pointer != 0 && isCharacter(typeText) ? 3 : 0;
}

int TextVariableView::arrayExpansion(const QString &, const QString &typeText, int &count)
{
    if (isCharacter(typeText))
        return 3;
    m_nextCut = count > ShownElements;
    count = qMin(count, ShownElements);
    return 2;
}

void TextVariableView::addValue(const QString &name, const QString &, const ExpressionType &value, const QString &,
                                std::unique_ptr<VarInfo>)
{
    if (m_levels.empty()) {
        m_kind = Single;
        m_value = value;
        m_text = textOf(value);
        return;
    }
    member(name, textOf(value));
}

int TextVariableView::beginStruct(const QString &name, const QString &, const ExpressionType &, const QString &,
                                  std::unique_ptr<VarInfo>, std::uint32_t)
{
    return begin(name, false);
}

void TextVariableView::endStruct(int)
{
    end();
}

int TextVariableView::beginArray(const QString &name, const QString &, const ExpressionType &, const QString &,
                                 std::unique_ptr<VarInfo>, std::uint32_t)
{
    return begin(name, true);
}

void TextVariableView::endArray(int)
{
    end();
}

void TextVariableView::clear()
{
    m_kind = Nothing;
    m_value = ExpressionType();
    m_text.clear();
    m_levels.clear();
    m_nextCut = false;
}

void TextVariableView::member(const QString &name, const QString &text)
{
    Level &level = m_levels.back();
    level.members << (level.array ? text : name + QStringLiteral(": ") + text);
}

int TextVariableView::begin(const QString &name, bool array)
{
    if (m_levels.empty())
        m_kind = array ? Array : Structure;
    Level level;
    level.array = array;
    level.cut = array && m_nextCut;
    level.name = name;
    m_nextCut = false;
    m_levels.push_back(level);
    return int(m_levels.size());
}

void TextVariableView::end()
{
    if (m_levels.empty())
        return;
    Level level = m_levels.back();
    m_levels.pop_back();
    if (level.cut)
        level.members << QStringLiteral("...");
    const QString text = QStringLiteral("{") + level.members.join(QStringLiteral(", ")) + QStringLiteral("}");
    if (m_levels.empty())
        m_text = text;
    else
        member(level.name, text);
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
    // Rich text of our own making: what the program's memory or the user's text holds is escaped.
    return QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + heading.toHtmlEscaped()
        + QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" cellpadding=\"0\" "
                         "cellspacing=\"0\">")
        + extendedTipRows(value) + QStringLiteral("</table>");
}

TextVariableView &VariableRows::current()
{
    if (!m_current)
        m_current = std::make_unique<TextVariableView>();
    return *m_current;
}

void VariableRows::finish(const QString &name)
{
    m_rows << Row(name, m_current ? m_current->valueText() : QString());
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
