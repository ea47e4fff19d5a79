// Reporting variables to the variable windows: lines with names, expressions, values and C type texts.

#include "debuginfo/DwarfCodes.h"
#include "debuginfo/DwarfDebuggingInformationEntry.h"
#include "debuginfo/DwarfExpressionEvaluator.h"
#include "debuginfo/VariableLineReceiver.h"

#include <algorithm>
#include <vector>

namespace {

} // namespace

// Makes the copy that goes to the builder, placed at the cursor, so that it describes the member
// or element being reported and not the whole object. With no open memory block the position is 0.
std::unique_ptr<VarInfo> DwarfExpressionEvaluator::copyAtCursor(const VarInfo &record)
{
    std::uint32_t position = currentMemoryBlock() ? currentMemoryBlock()->position() : 0;
    // A register block's cursor starts at the record's own offset.
    if (record.kind == DebugMarkerType::Register)
        position -= record.offset;
    // A register record with offset 4 and the cursor at 6 gives 2, the distance into the record.
    // The cast turns a wrapped unsigned difference back into a negative distance.
    return std::make_unique<VarInfo>(record, static_cast<std::int32_t>(position));
}

// Appends the C bounds to the text and returns the number of elements, the product of all
// dimensions. Upper bounds 1 and 2 append "[2][3]", fill dimensions with {3, 2} and return 6.
// Without subrange children the text is unchanged and the result is 1.
std::uint32_t DwarfExpressionEvaluator::arrayDimensions(DwarfDebuggingInformationEntry *firstChild, QString &text,
                                                        std::vector<std::uint32_t> &dimensions)
{
    std::uint32_t count = 1;
    for (auto *c = firstChild; c; c = c->nextSibling()) {
        if (c->tag() != DW_TAG_subrange_type)
            continue;
        std::uint32_t upper;
        // A dimension without a constant bound makes the element count unknown: the result is 0
        // and the dimensions gathered so far are dropped, while the text keeps the bounds already
        // appended.
        if (!constantAttribute(c, DW_AT_upper_bound, upper)) {
            text += QStringLiteral("[]");
            dimensions.clear();
            return 0;
        }
        // The attribute holds the highest index, so 9 means 10 elements. An upper bound of
        // 0xFFFFFFFF wraps to 0 and makes the whole count 0.
        std::uint32_t n = upper + 1;
        count *= n;
        text += QLatin1Char('[') + QString::number(n) + QLatin1Char(']');
        // Inserted at the front so that the innermost dimension, which varies fastest, comes
        // first; reportArray() needs this order to split a flat index.
        dimensions.insert(dimensions.begin(), n);
    }
    return count;
}

// Chooses how the top-level record is shown, opens a memory block over it and leaves the walk
// through its type to the nested report methods. Arrays and structures are first offered to the
// builder, which can decline to expand them; then no block is opened for their contents, except
// under the register layout.
bool DwarfExpressionEvaluator::report(const QString &name, const QString &expression, VarInfo *record,
                                      VariableLineReceiver *builder)
{
    m_builder = builder;
    m_hasTypeNameOverride = false;
    const int a = addressSize();
    // Tested before the type, because the type of a bit field describes the declared integer and
    // would lead to a read of the whole storage unit. The line gets no record.
    if (record->isBitField()) {
        MemoryBlockScope block(this, *record, false);
        ExpressionType value(currentMemoryBlock()->readBits(0, static_cast<int>(record->size),
                                                            static_cast<int>(record->bitOffset),
                                                            static_cast<int>(record->bitSize)),
                             static_cast<int>(record->size));
        builder->addValue(name, expression, value, typeName(record->type), nullptr);
        return true;
    }
    DwarfDebuggingInformationEntry *type = record->type;
    // A record without a type is shown as one address-sized value of type void, also without a
    // record.
    if (!type) {
        MemoryBlockScope block(this, *record, false);
        builder->addValue(name, expression, ExpressionType(readCurrentValue(a), a), QStringLiteral("void"), nullptr);
        return true;
    }
    switch (type->tag()) {
    case DW_TAG_array_type: {
        DwarfDebuggingInformationEntry *element = typeOf(type);
        if (!element)
            return true;
        QString text = typeName(element);
        std::vector<std::uint32_t> dimensions;
        int count = static_cast<int>(arrayDimensions(type->firstChild(), text, dimensions));
        // This answer just decides between a single location line and a walk. On a walk
        // reportArray() asks the builder again, and that second answer selects the form.
        int answer = builder->arrayExpansion(expression, text, count);
        std::uint32_t size = byteSize(type);
        if (answer == 0) {
            builder->addValue(name, expression, locationValue(record, size), text, std::make_unique<VarInfo>(*record));
        } else {
            MemoryBlockScope block(this, *record, m_unknownSize);
            reportArray(name, expression, type, record, 0);
        }
        return true;
    }
    case DW_TAG_class_type:
    case DW_TAG_structure_type:
    case DW_TAG_union_type: {
        QString text = typeName(type);
        std::uint32_t size = byteSize(type);
        // Kept in a local because m_unknownSize is a member that a later size computation can
        // overwrite before the block is opened.
        bool lazy = m_unknownSize;
        if (builder->structExpansion(expression, text) == 0) {
            // A register has no useful location to show, so its contents are read as one unsigned
            // number of the structure's size.
            if (m_registerLayout) {
                MemoryBlockScope block(this, *record, false);
                reportType(name, expression, unsignedOfSize(size), record, 0);
            } else {
                builder->addValue(name, expression, locationValue(record, size), text,
                                  std::make_unique<VarInfo>(*record));
            }
        } else {
            MemoryBlockScope block(this, *record, lazy);
            reportStruct(name, expression, type, record, QStringLiteral("."), 0);
        }
        return true;
    }
    case DW_TAG_member: {
        // A bare member has no address of its own. It is resolved against the current object and
        // reported again, so the expression "count" becomes "this->count".
        auto *self = static_cast<VarInfo *>(lookupIdentifier("this"));
        VarInfo *resolved = memberAccess(self, nullptr, copyRecord(*record));
        return report(name, QStringLiteral("this->") + expression, resolved, builder);
    }
    default: {
        MemoryBlockScope block(this, *record, false);
        reportType(name, expression, type, record, 0);
        return true;
    }
    }
}

// Dispatches on the type's tag and reads at the cursor of the current memory block. Typedefs and
// qualifiers are peeled off by recursion on the same record and cursor until a reportable type is
// reached; other tags produce no line.
void DwarfExpressionEvaluator::reportType(const QString &name, const QString &expression,
                                          DwarfDebuggingInformationEntry *type, VarInfo *record, int depth)
{
    // The depth limit ends recursion through types that refer to themselves. A null type, such as
    // a qualifier applied to void, yields no line.
    if (!type || depth > MaxTypeDepth)
        return;
    switch (type->tag()) {
    case DW_TAG_array_type:
        reportArray(name, expression, type, record, depth + 1);
        break;
    case DW_TAG_class_type:
    case DW_TAG_structure_type:
    case DW_TAG_union_type:
        reportStruct(name, expression, type, record, QStringLiteral("."), depth + 1);
        break;
    case DW_TAG_enumeration_type:
        reportScalar(name, expression, type, record, true);
        break;
    case DW_TAG_base_type:
        reportScalar(name, expression, type, record, false);
        break;
    case DW_TAG_pointer_type: {
        DwarfDebuggingInformationEntry *target = typeOf(type);
        // A pointer to void has no target type. The built-in Default stands in so that
        // reportPointer() has something to read, and it is turned back into void there.
        reportPointer(name, expression, target ? target : builtIn(Default), record, depth + 1);
        break;
    }
    case DW_TAG_reference_type: {
        DwarfDebuggingInformationEntry *target = typeOf(type);
        if (!target)
            target = builtIn(Default);
        // The storage of a reference holds the address of the object. That address becomes a new
        // record with its own block, so the target is read from there and the expression "r"
        // becomes "(*r)", while the line keeps its name.
        std::uint64_t address = readCurrentValue(addressSize());
        VarInfo *referenced = newRecord(DebugMarkerType::Memory3, static_cast<std::uint32_t>(address), type,
                                        byteSize(target));
        MemoryBlockScope block(this, *referenced, false);
        reportType(name, QStringLiteral("(*") + expression + QLatin1Char(')'), target, referenced, depth + 1);
        break;
    }
    case DW_TAG_typedef:
        // The outermost typedef wins: for a variable of type B, where B is a typedef of A and A
        // one of int, B is stored first and A is ignored.
        if (!m_hasTypeNameOverride) {
            m_typeNameOverride = type->name();
            m_hasTypeNameOverride = true;
        }
        reportType(name, expression, typeOf(type), record, depth + 1);
        break;
    case DW_TAG_const_type:
    case DW_TAG_volatile_type:
        reportType(name, expression, typeOf(type), record, depth + 1);
        break;
    default:
        break;
    }
}

void DwarfExpressionEvaluator::reportScalar(const QString &name, const QString &expression,
                                            DwarfDebuggingInformationEntry *type, VarInfo *record, bool isEnum)
{
    // Copied before the value is read, because the copy takes its place from the cursor and the
    // read can move it.
    std::unique_ptr<VarInfo> copy = copyAtCursor(*record);
    ExpressionType value = isEnum ? readEnum(type) : readBase(type);
    copy->type = type;
    copy->size = byteSize(type);
    m_builder->addValue(name, expression, value, typeName(type), std::move(copy));
}

// Reports the array at the cursor in the form the builder picks: 0 a location line, 2 a line for
// each element, 3 a string. Except when the element type is missing, the cursor ends behind the
// reported elements.
void DwarfExpressionEvaluator::reportArray(const QString &name, const QString &expression,
                                           DwarfDebuggingInformationEntry *type, VarInfo *record, int depth)
{
    DwarfDebuggingInformationEntry *element = typeOf(type);
    if (!element)
        return;
    // A typedef of the array names its line; the builder is asked with the element's own text.
    const QString typedefName = takeTypeNameOverride();
    QString text = typeName(element);
    std::vector<std::uint32_t> dimensions;
    int count = static_cast<int>(arrayDimensions(type->firstChild(), text, dimensions));
    int answer = m_builder->arrayExpansion(expression, text, count);
    const QString lineText = typedefName.isNull() ? text : typedefName;
    // The builder was asked with the full count; the limit applies to what is read. An unknown
    // bound gives 0 elements, and a product too large for int turns negative and is raised to 0.
    count = std::clamp(count, 0, MaxReportedElements);
    const std::uint32_t elementSize = byteSize(element);
    const std::uint32_t total = elementSize * static_cast<std::uint32_t>(count);
    // Held across the element reports: pointers and references inside elements open blocks of
    // their own, but the seeks below must act on this array's block.
    MemoryBlockInterface *block = currentMemoryBlock();
    const std::uint32_t start = block->position();
    std::unique_ptr<VarInfo> copy = copyAtCursor(*record);
    copy->type = type;
    copy->size = total;
    switch (answer) {
    case 0: {
        // Computed in its own statement, because the call below moves the copy away and the order
        // in which arguments are evaluated is not fixed.
        ExpressionType value = locationValue(copy.get(), total);
        m_builder->addValue(name, expression, value, lineText, std::move(copy));
        break;
    }
    case 2: {
        ExpressionType value = locationValue(copy.get(), total);
        int handle = m_builder->beginArray(name, expression, value, lineText, std::move(copy), total);
        for (int i = 0; i < count; ++i) {
            QString index;
            std::uint32_t flat = static_cast<std::uint32_t>(i);
            // Splits the flat index, innermost dimension first, and puts each part in front. For
            // int a[2][3] and i = 4: 4 % 3 gives "[1]", 4 / 3 leaves 1, and 1 % 2 makes it
            // "[1][1]". A dimension of 0 never reaches the division, since it makes count 0 and
            // the loop does not run.
            for (std::uint32_t n : dimensions) {
                index = QLatin1Char('[') + QString::number(flat % n) + QLatin1Char(']') + index;
                flat /= n;
            }
            // Set afresh for each element, so the position does not depend on how far the previous
            // report moved the cursor.
            block->seek(start + elementSize * static_cast<std::uint32_t>(i));
            reportType(index, expression + index, element, record, depth + 1);
        }
        m_builder->endArray(handle);
        break;
    }
    case 3: {
        const std::uint32_t n = std::min(total, MaxStringBytes);
        // One extra zero byte keeps the text terminated when the string fills all n bytes, and
        // keeps the buffer non-empty when n is 0.
        std::vector<char> buffer(n + 1, 0);
        block->readString(n, buffer.data());
        m_builder->addValue(name, expression, ExpressionType(buffer.data(), static_cast<int>(n)),
                            QStringLiteral("char *"), std::move(copy));
        break;
    }
    // Any other answer suppresses the line, but the cursor still moves past the array below.
    default:
        break;
    }
    block->seek(start + total);
}

// Writes a heading line, then the base classes and members in declaration order, and closes with
// endStruct(). Each member is found from the saved start, and the cursor ends behind the structure
// whatever the members did to it.
void DwarfExpressionEvaluator::reportStruct(const QString &name, const QString &expression,
                                            DwarfDebuggingInformationEntry *type, VarInfo *record,
                                            const QString &separator, int depth)
{
    // Checked here as well as in reportType(), because base classes and pointer targets come here
    // directly.
    if (depth > MaxTypeDepth)
        return;
    MemoryBlockInterface *block = currentMemoryBlock();
    const std::uint32_t start = block->position();
    QString text = typeName(type);
    const std::uint32_t size = byteSize(type);
    std::unique_ptr<VarInfo> copy = copyAtCursor(*record);
    copy->type = type;
    copy->size = size;
    int handle;
    if (m_registerLayout) {
        ExpressionType value = valueOfType(unsignedOfSize(size));
        handle = m_builder->beginStruct(name, expression, value, text, std::move(copy), size);
        // Reading the whole value has moved the cursor.
        block->seek(start);
    } else {
        ExpressionType value = locationValue(copy.get(), size);
        handle = m_builder->beginStruct(name, expression, value, text, std::move(copy), size);
    }
    for (auto *c = type->firstChild(); c; c = c->nextSibling()) {
        if (c->tag() != DW_TAG_member && c->tag() != DW_TAG_inheritance)
            continue;
        block->seek(start);
        // Members without the attribute, as is usual in a union, stay at the start of the object.
        if (c->hasAttribute(DW_AT_data_member_location))
            block->skip(static_cast<std::int32_t>(memberOffset(c)));
        DwarfDebuggingInformationEntry *memberType = typeOf(c);
        if (!memberType)
            continue;
        const QString memberName = QString::fromLatin1(c->name());
        std::uint32_t bitSize, bitOffset;
        // Both attributes have to be constants; otherwise the member is reported through its type
        // like an ordinary one.
        if (c->tag() == DW_TAG_member && constantAttribute(c, DW_AT_bit_size, bitSize)
            && constantAttribute(c, DW_AT_bit_offset, bitOffset)) {
            // The storage unit that holds the bits: the member's own byte size if given, else the
            // size of its type, else the address size when that is 0.
            std::uint32_t storage;
            if (!constantAttribute(c, DW_AT_byte_size, storage))
                storage = byteSize(memberType);
            if (storage == 0)
                storage = static_cast<std::uint32_t>(addressSize());
            ExpressionType value(block->readBits(0, static_cast<int>(storage), static_cast<int>(bitOffset),
                                                 static_cast<int>(bitSize)),
                                 static_cast<int>(storage));
            std::unique_ptr<VarInfo> field = copyAtCursor(*record);
            field->type = memberType;
            field->size = storage;
            field->bitOffset = bitOffset;
            field->bitSize = bitSize;
            m_builder->addValue(memberName, expression + separator + memberName, value, typeName(memberType),
                                std::move(field));
        } else if (c->tag() == DW_TAG_inheritance) {
            // Base classes are reported as nested structures with "::" as the separator, so member
            // x of Base in obj gets the expression "obj.Base::x".
            DwarfDebuggingInformationEntry *base = stripQualifiers(memberType);
            const QString baseName = QString::fromLatin1(base->name());
            if (Dwarf::isAggregateTag(base->tag()))
                reportStruct(baseName, expression + separator + baseName, base, record, QStringLiteral("::"), depth + 1);
        } else if (!memberName.isEmpty()) {
            reportType(memberName, expression + separator + memberName, memberType, record, depth + 1);
        } else {
            // An unnamed member, such as an anonymous union, adds nothing to the expression: its
            // member x inside s is still reached as "s.x".
            reportType(QString(), expression, memberType, record, depth + 1);
        }
    }
    m_builder->endStruct(handle);
    block->seek(start + size);
}

// Reads the pointer at the cursor and lets the builder choose: 0 the pointer alone, 1 the object
// it points to, 2 an array of count elements, 3 a string. The forms that follow the pointer read
// from a new block at its address.
void DwarfExpressionEvaluator::reportPointer(const QString &name, const QString &expression,
                                             DwarfDebuggingInformationEntry *target, VarInfo *record, int depth)
{
    // Has to come before the read and before a new block is opened, as it takes its position from
    // the cursor of the block that holds the pointer.
    std::unique_ptr<VarInfo> copy = copyAtCursor(*record);
    copy->type = pointerTo(target == builtIn(Default) ? nullptr : target);
    copy->size = static_cast<std::uint32_t>(addressSize());
    const int a = addressSize();
    const std::uint32_t pointer = static_cast<std::uint32_t>(readCurrentValue(a));
    // A typedef of the pointer names its line; the builder is asked with the pointed-to type's text.
    const QString typedefName = takeTypeNameOverride();
    const QString targetText = typeName(target);
    const QString pointerText = typedefName.isNull() ? targetText + QLatin1Char('*') : typedefName;
    int count = 1;
    const int answer = m_builder->pointerExpansion(expression, targetText, pointer, count);
    const ExpressionType pointerValue(static_cast<std::uint64_t>(pointer), a);
    switch (answer) {
    case 0:
        m_builder->addValue(name, expression, pointerValue, pointerText, std::move(copy));
        break;
    case 1: {
        const std::uint32_t size = byteSize(target);
        VarInfo *object = newRecord(DebugMarkerType::Memory3, pointer, target, size);
        MemoryBlockScope block(this, *object, false);
        // The tag is tested without peeling typedefs. A plain struct gets its members directly, as
        // in "p->x"; other targets become a child line "*" with the expression "(*p)", so a
        // typedef of a struct leads to "(*p).x".
        if (Dwarf::isAggregateTag(target->tag())) {
            reportStruct(name, expression, target, object, QStringLiteral("->"), depth + 1);
        } else {
            int handle = m_builder->beginStruct(name, expression, pointerValue, pointerText, std::move(copy), size);
            reportType(QStringLiteral("*"), QStringLiteral("(*") + expression + QLatin1Char(')'), target, object,
                       depth + 1);
            m_builder->endStruct(handle);
        }
        break;
    }
    case 2: {
        // The clamped count is used for the size, the type text and the loop alike, so the three
        // agree.
        count = std::clamp(count, 0, MaxReportedElements);
        const std::uint32_t elementSize = byteSize(target);
        const std::uint32_t total = elementSize * static_cast<std::uint32_t>(count);
        VarInfo *object = newRecord(DebugMarkerType::Memory3, pointer, target, total);
        MemoryBlockScope block(this, *object, false);
        const QString text = targetText + QLatin1Char('[') + QString::number(count) + QLatin1Char(']');
        int handle = m_builder->beginArray(name, expression, pointerValue, text, std::move(copy), total);
        for (int i = 0; i < count; ++i) {
            const QString index = QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            // Counted from 0, since this block was opened at the address in the pointer;
            // reportArray() has to add its start because its array may lie inside a larger object.
            currentMemoryBlock()->seek(elementSize * static_cast<std::uint32_t>(i));
            reportType(index, expression + index, target, object, depth + 1);
        }
        m_builder->endArray(handle);
        break;
    }
    case 3: {
        VarInfo *object = newRecord(DebugMarkerType::Memory3, pointer, target, 256);
        MemoryBlockScope block(this, *object, false);
        // One byte longer than the read and zero-filled, so the text is terminated even if 256
        // characters arrive.
        char buffer[257] = {};
        currentMemoryBlock()->readString(256, buffer);
        m_builder->addValue(name, expression, ExpressionType(buffer, 256), QStringLiteral("char *"), std::move(copy));
        break;
    }
    default:
        break;
    }
}
