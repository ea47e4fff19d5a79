#include "debuginfo/BaseType.h"

#include "debuginfo/Expression.h"

namespace {

const char *const SizeNames[] = {"char", "short", "int", "long", "long long"};

} // namespace

QString SimpleType::name() const
{
    QString text = m_unsigned ? QStringLiteral("unsigned ") : QString();
    if (m_sizeCode >= 0 && m_sizeCode <= LongLong)
        text += QLatin1String(SizeNames[m_sizeCode]);
    return text;
}

QString PointerType::name() const
{
    return QStringLiteral("*") + m_target->name();
}

ArrayType::ArrayType(std::unique_ptr<BaseType> element, std::unique_ptr<Expression> count)
    : m_element(std::move(element)), m_count(std::move(count))
{
}

ArrayType::~ArrayType() = default;

QString ArrayType::name() const
{
    return m_element->name() + QLatin1Char('[') + m_count->structureText() + QLatin1Char(']');
}

QString StructType::name() const
{
    QString text;
    for (const StructField &f : m_fields) {
        text += f.type->name() + QLatin1Char(' ') + f.name;
        if (f.bitSize != 0)
            text += QLatin1Char(':') + QString::number(f.bitSize);
        text += QLatin1Char(';');
    }
    return text;
}

QString RegisterType::name() const
{
    QString text = QString::number(m_size);
    for (const RegisterField &f : m_fields)
        text += QLatin1Char(' ') + f.name + QLatin1Char(' ') + QString::number(f.bitOffset) + QLatin1Char(' ')
                + QString::number(f.bitSize);
    return text;
}

bool RegisterType::fieldsFit() const
{
    const int bits = 8 * (m_size > 0 ? m_size : MaxSize);
    for (const RegisterField &f : m_fields)
        if (f.bitOffset < 0 || f.bitSize < 0 || f.bitOffset > bits || f.bitSize > bits - f.bitOffset)
            return false;
    return true;
}
