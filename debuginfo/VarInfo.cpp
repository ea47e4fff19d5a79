#include "debuginfo/VarInfo.h"

#include "debuginfo/DwarfExpressionEvaluator.h"

QString DebugMarkerType::locationText() const
{
    if (kind == Register) {
        QString text = registerName(static_cast<std::int64_t>(location));
        if (offset != 0)
            text += QLatin1Char('+') + QString::number(offset);
        return text;
    }
    QString digits = QString::number(address(), 16);
    int width = static_cast<int>(2 * addressSize);
    if (digits.size() < width)
        digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
    return QStringLiteral("0x") + digits;
}

bool DebugMarkerType::equals(const MarkerType *other) const
{
    auto *o = dynamic_cast<const DebugMarkerType *>(other);
    return o && kind == o->kind && location == o->location && offset == o->offset && size == o->size
           && bitOffset == o->bitOffset && bitSize == o->bitSize;
}

bool DebugMarkerType::lessThan(const MarkerType *other) const
{
    auto *o = dynamic_cast<const DebugMarkerType *>(other);
    if (!o)
        return false;
    if (kind != o->kind)
        return kind < o->kind;
    if (kind == Register) {
        if (registerLess(static_cast<std::int64_t>(location), static_cast<std::int64_t>(o->location)))
            return true;
    } else if (location < o->location) {
        return true;
    }
    if (location != o->location)
        return false;
    if (offset != o->offset)
        return offset < o->offset;
    return littleEndian ? bitOffset > o->bitOffset : bitOffset < o->bitOffset;
}

bool DebugMarkerType::registerLess(std::int64_t a, std::int64_t b) const
{
    return static_cast<std::uint64_t>(a) < static_cast<std::uint64_t>(b);
}

VarInfo::VarInfo(DwarfExpressionEvaluator *owner_, std::int32_t kind_, std::uint32_t location_,
                 DwarfDebuggingInformationEntry *type_, std::uint32_t offset_, std::uint32_t size_,
                 std::uint32_t bitOffset_, std::uint32_t bitSize_, bool littleEndian_, std::uint32_t addressSize_)
    : type(type_), owner(owner_)
{
    kind = kind_;
    location = location_;
    offset = offset_;
    size = size_;
    bitOffset = bitOffset_;
    bitSize = bitSize_;
    littleEndian = littleEndian_;
    addressSize = addressSize_;
}

VarInfo::VarInfo(DwarfExpressionEvaluator *owner_, int registerNumber, std::uint32_t bitOffset_, bool littleEndian_,
                 std::uint32_t addressSize_)
    : owner(owner_)
{
    kind = Register;
    location = static_cast<std::uint64_t>(static_cast<std::int64_t>(registerNumber));
    offset = 0;
    size = 0;
    bitOffset = bitOffset_;
    bitSize = 0;
    littleEndian = littleEndian_;
    addressSize = addressSize_;
}

VarInfo::VarInfo(const VarInfo &other, std::int32_t offsetDelta) : VarInfo(other)
{
    offset = other.offset + static_cast<std::uint32_t>(offsetDelta);
}

ExpressionType VarInfo::value()
{
    // Through valueOf, so that a class member named alone is read as the member of *this.
    return owner ? owner->valueOf(this) : ExpressionType();
}

void VarInfo::setRegisterName(const QString &text)
{
    kind = Register;
    int number = owner ? owner->registerNumber(text.toLatin1().constData()) : -1;
    location = static_cast<std::uint64_t>(static_cast<std::int64_t>(number));
}

QString VarInfo::registerName(std::int64_t number) const
{
    return owner ? QString::fromLatin1(owner->registerName(static_cast<int>(number))) : QString();
}
