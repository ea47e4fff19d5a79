#include "debuginfo/DwarfExpressionEvaluator.h"

#include "debuginfo/DwarfCodes.h"
#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/DwarfDebuggingInformationEntry.h"
#include "debuginfo/DwarfIndex.h"
#include "debuginfo/DwarfInformation.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/MemoryBlock.h"
#include "foundation/Pool.h"

#include <algorithm>
#include <cstring>

namespace {

struct BuiltInRow
{
    const char *name;
    std::uint32_t encoding;
    std::uint32_t size; // 0: the address size
};

// DW_ATE_signed 5, signed_char 6, unsigned 7, unsigned_char 8.
constexpr BuiltInRow BuiltIns[] = {
    {"char", 6, 1},           {"unsigned char", 8, 1}, {"short", 5, 2},           {"unsigned short", 7, 2},
    {"int", 5, 0},            {"unsigned int", 7, 0},  {"long", 5, 4},            {"unsigned long", 7, 4},
    {"long long", 5, 8},      {"unsigned long long", 7, 8}, {"void", 7, 0},
};

bool isQualifier(std::uint32_t tag)
{
    return tag == DW_TAG_typedef || tag == DW_TAG_const_type || tag == DW_TAG_volatile_type;
}

QString notFound(const QString &name)
{
    return name + QStringLiteral(" symbol not found");
}

} // namespace

// ---- construction ----

DwarfExpressionEvaluator::DwarfExpressionEvaluator(bool bigEndian, int addressSize, ExpressionTokenizer *tokenizer)
    : DwarfLocationExpressionEvaluator(bigEndian), DebugExpressionParser(tokenizer, bigEndian, addressSize),
      m_synthetic(std::make_unique<DwarfCompilationUnit>(bigEndian))
{
    for (int i = 0; i < BuiltInCount; ++i) {
        DwarfDebuggingInformationEntry *e = newEntry(DW_TAG_base_type);
        addName(e, BuiltIns[i].name);
        addConstant(e, DW_AT_byte_size, BuiltIns[i].size ? BuiltIns[i].size : static_cast<std::uint32_t>(addressSize));
        addConstant(e, DW_AT_encoding, BuiltIns[i].encoding);
        m_builtIns[i] = e;
    }
}

DwarfExpressionEvaluator::~DwarfExpressionEvaluator() = default;

void DwarfExpressionEvaluator::setEvaluatorByteOrder(bool bigEndian)
{
    DwarfLocationExpressionEvaluator::setBigEndian(bigEndian);
    setParserByteOrder(bigEndian);
}

void DwarfExpressionEvaluator::setLoadFile(ElfDwarfFile *file)
{
    m_loadFile = file;
    m_dwarf = file ? &file->dwarfInformation() : nullptr;
    // Copies of another image's entries must not be reused.
    m_syntheticCache.clear();
    if (file)
        setEvaluatorByteOrder(file->elfImage().isBigEndian());
}

void DwarfExpressionEvaluator::beginRequest()
{
    while (memoryBlockDepth() > 0)
        popMemoryBlock();
    m_records.clear();
    m_registerLayout = false;
    m_hasTypeNameOverride = false;
    m_builder = nullptr;
}

VarInfo *DwarfExpressionEvaluator::newRecord(std::int32_t kind, std::uint32_t location,
                                             DwarfDebuggingInformationEntry *type, std::uint32_t size)
{
    m_records.push_back(std::make_unique<VarInfo>(this, kind, location, type, 0, size, 0, 0,
                                                  !DebugExpressionParser::isBigEndian(),
                                                  static_cast<std::uint32_t>(addressSize())));
    return m_records.back().get();
}

VarInfo *DwarfExpressionEvaluator::copyRecord(const VarInfo &other)
{
    m_records.push_back(std::make_unique<VarInfo>(other));
    return m_records.back().get();
}

// ---- synthetic entries ----

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::newEntry(std::uint32_t tag)
{
    CurrentPoolArena arena(m_synthetic->arena());
    auto *e = new DwarfDebuggingInformationEntry(DwarfLocationExpressionEvaluator::isBigEndian(), m_synthetic.get(), tag);
    m_synthetic->addEntry(e);
    return e;
}

void DwarfExpressionEvaluator::addConstant(DwarfDebuggingInformationEntry *e, std::uint32_t attribute,
                                           std::uint32_t value)
{
    DwarfAttributeValue v;
    v.attribute = attribute;
    v.form = DW_FORM_data4;
    v.cls = DwarfAttributeClass::Constant;
    v.value = value;
    e->addAttribute(v);
}

void DwarfExpressionEvaluator::addName(DwarfDebuggingInformationEntry *e, const char *name)
{
    CurrentPoolArena arena(m_synthetic->arena());
    DwarfAttributeValue v;
    v.attribute = DW_AT_name;
    v.form = DW_FORM_string;
    v.cls = DwarfAttributeClass::String;
    const char *copy = poolStringCopy(name);
    v.data = reinterpret_cast<const std::uint8_t *>(copy);
    v.value = static_cast<std::uint32_t>(std::strlen(copy) + 1);
    e->addAttribute(v);
}

void DwarfExpressionEvaluator::addTypeReference(DwarfDebuggingInformationEntry *e, DwarfDebuggingInformationEntry *target)
{
    if (!target)
        return;
    DwarfDebuggingInformationEntry *local = target;
    if (target->unit() != m_synthetic.get()) {
        QString key = QStringLiteral("C:%1").arg(reinterpret_cast<quintptr>(target));
        local = m_syntheticCache.value(key);
        if (!local) {
            CurrentPoolArena arena(m_synthetic->arena());
            local = new DwarfDebuggingInformationEntry(*target);
            m_synthetic->addEntry(local);
            m_syntheticCache.insert(key, local);
        }
    }
    DwarfAttributeValue v;
    v.attribute = DW_AT_type;
    v.form = DW_FORM_ref4;
    v.cls = DwarfAttributeClass::Reference;
    v.value = local->offset();
    v.unit = m_synthetic.get();
    e->addAttribute(v);
}

void DwarfExpressionEvaluator::appendChild(DwarfDebuggingInformationEntry *parent, DwarfDebuggingInformationEntry *child)
{
    child->setParent(parent);
    DwarfDebuggingInformationEntry *last = parent->firstChild();
    if (!last) {
        parent->setFirstChild(child);
        return;
    }
    while (last->nextSibling())
        last = last->nextSibling();
    last->setNextSibling(child);
}

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::pointerTo(DwarfDebuggingInformationEntry *target)
{
    QString key = QStringLiteral("P:%1").arg(reinterpret_cast<quintptr>(target));
    if (DwarfDebuggingInformationEntry *e = m_syntheticCache.value(key))
        return e;
    DwarfDebuggingInformationEntry *e = newEntry(DW_TAG_pointer_type);
    addTypeReference(e, target);
    m_syntheticCache.insert(key, e);
    return e;
}

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::unsignedOfSize(std::uint32_t size) const
{
    switch (size) {
    case 1: return m_builtIns[UnsignedChar];
    case 2: return m_builtIns[UnsignedShort];
    case 4: return m_builtIns[UnsignedLong];
    case 8: return m_builtIns[UnsignedLongLong];
    default: return m_builtIns[UnsignedInt];
    }
}

// ---- type helpers ----

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::typeOf(DwarfDebuggingInformationEntry *entry) const
{
    DwarfAttributeValue v;
    if (!entry || !entry->attribute(DW_AT_type, v, false))
        return nullptr;
    DwarfInformation *owner = entry->unit() && entry->unit()->owner() ? entry->unit()->owner() : m_dwarf;
    return v.referencedEntry(owner);
}

bool DwarfExpressionEvaluator::constantAttribute(DwarfDebuggingInformationEntry *e, std::uint32_t attribute,
                                                 std::uint32_t &value) const
{
    DwarfAttributeValue v;
    if (!e || !e->attribute(attribute, v, false))
        return false;
    if (v.cls != DwarfAttributeClass::Constant && v.cls != DwarfAttributeClass::SignedConstant)
        return false;
    value = v.value;
    return true;
}

std::uint32_t DwarfExpressionEvaluator::byteSize(DwarfDebuggingInformationEntry *type)
{
    m_unknownSize = false;
    const std::uint32_t a = static_cast<std::uint32_t>(addressSize());
    std::uint32_t factor = 1;
    for (int depth = 0; type && depth < MaxTypeDepth; ++depth) {
        std::uint32_t n;
        if (constantAttribute(type, DW_AT_byte_size, n)) {
            if (type->tag() == DW_TAG_structure_type) {
                // A trailing open array makes the size incomplete.
                DwarfDebuggingInformationEntry *last = nullptr;
                for (auto *c = type->firstChild(); c; c = c->nextSibling())
                    if (c->tag() == DW_TAG_member)
                        last = c;
                DwarfDebuggingInformationEntry *lt = typeOf(last);
                if (lt && lt->tag() == DW_TAG_array_type && lt->firstChild()
                    && lt->firstChild()->tag() == DW_TAG_subrange_type && !lt->firstChild()->hasAttribute(DW_AT_upper_bound))
                    m_unknownSize = true;
            }
            return factor * n;
        }
        switch (type->tag()) {
        case DW_TAG_array_type: {
            DwarfDebuggingInformationEntry *element = typeOf(type);
            if (!element)
                return factor * a;
            for (auto *c = type->firstChild(); c; c = c->nextSibling()) {
                if (c->tag() != DW_TAG_subrange_type)
                    continue;
                std::uint32_t upper;
                if (constantAttribute(c, DW_AT_upper_bound, upper))
                    factor *= upper + 1;
                else
                    m_unknownSize = true;
            }
            type = element;
            continue;
        }
        case DW_TAG_pointer_type:
            return factor * a;
        case DW_TAG_typedef:
        case DW_TAG_const_type:
        case DW_TAG_volatile_type: {
            DwarfDebuggingInformationEntry *next = typeOf(type);
            if (!next)
                return factor * a;
            type = next;
            continue;
        }
        default:
            return factor * a;
        }
    }
    return factor * a;
}

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::stripQualifiers(DwarfDebuggingInformationEntry *type)
{
    for (int depth = 0; type && isQualifier(type->tag()) && depth < MaxTypeDepth; ++depth) {
        DwarfDebuggingInformationEntry *next = typeOf(type);
        if (!next)
            return type;
        type = next;
    }
    return type;
}

QString DwarfExpressionEvaluator::qualifiedName(DwarfDebuggingInformationEntry *entry)
{
    QString name = QString::fromLatin1(entry->name());
    DwarfDebuggingInformationEntry *declared = entry->declarationEntry();
    DwarfDebuggingInformationEntry *scope = declared ? declared->parent() : entry->parent();
    for (int depth = 0; scope && depth < MaxTypeDepth
                        && (scope->tag() == DW_TAG_namespace || scope->tag() == DW_TAG_structure_type);
         ++depth) {
        name = QString::fromLatin1(scope->name()) + QStringLiteral("::") + name;
        DwarfDebuggingInformationEntry *s = scope->declarationEntry();
        scope = s ? s->parent() : scope->parent();
    }
    return name;
}

QString DwarfExpressionEvaluator::takeTypeNameOverride()
{
    if (!m_hasTypeNameOverride)
        return QString();
    m_hasTypeNameOverride = false;
    return QString::fromLatin1(m_typeNameOverride);
}

QString DwarfExpressionEvaluator::typeName(DwarfDebuggingInformationEntry *type)
{
    if (m_hasTypeNameOverride)
        return takeTypeNameOverride();
    QString prefix, suffix;
    for (int depth = 0; depth < MaxTypeDepth; ++depth) {
        if (!type)
            return prefix + QStringLiteral("void") + suffix;
        auto named = [&](const char *fallback) {
            const char *n = type->name();
            return prefix + QString::fromLatin1(*n || !fallback ? n : fallback) + suffix;
        };
        DwarfDebuggingInformationEntry *next = typeOf(type);
        switch (type->tag()) {
        case DW_TAG_array_type:
            if (!next)
                return prefix + QStringLiteral("void") + suffix;
            suffix = QStringLiteral("[]") + suffix;
            break;
        case DW_TAG_pointer_type:
            if (!next)
                return prefix + QStringLiteral("void") + suffix;
            suffix = QStringLiteral("*") + suffix;
            break;
        case DW_TAG_const_type:
        case DW_TAG_volatile_type:
            if (!next)
                return prefix + QStringLiteral("void") + suffix;
            prefix += type->tag() == DW_TAG_const_type ? QStringLiteral("const ") : QStringLiteral("volatile ");
            break;
        case DW_TAG_enumeration_type: return named("enum");
        case DW_TAG_class_type: return named("class");
        case DW_TAG_structure_type: return named("struct");
        case DW_TAG_union_type: return named("union");
        case DW_TAG_typedef: return named(nullptr);
        case DW_TAG_base_type: return named("void");
        default: return prefix + QStringLiteral("void") + suffix;
        }
        type = next;
    }
    return prefix + QStringLiteral("void") + suffix;
}

ExpressionType DwarfExpressionEvaluator::locationValue(VarInfo *variable, std::uint32_t size)
{
    return ExpressionType(QStringLiteral("@") + variable->locationText(), static_cast<int>(size));
}

std::uint32_t DwarfExpressionEvaluator::memberOffset(DwarfDebuggingInformationEntry *member)
{
    DwarfAttributeValue v;
    if (!member->attribute(DW_AT_data_member_location, v, false))
        return 0;
    if (v.cls == DwarfAttributeClass::Constant || v.cls == DwarfAttributeClass::SignedConstant)
        return v.value;
    if (v.cls != DwarfAttributeClass::Block || !v.data)
        return 0;
    clearStack();
    push(0);
    bool isRegister = false;
    std::uint32_t value = 0;
    DwarfLocationExpressionEvaluator::evaluate(v.data, v.value, nullptr, isRegister, value);
    clearStack();
    return value;
}

// ---- records for entries ----

VarInfo *DwarfExpressionEvaluator::variableForEntry(DwarfDebuggingInformationEntry *entry)
{
    DwarfAttributeValue location;
    if (entry->attribute(DW_AT_location, location, false)) {
        std::uint32_t length = 0;
        const std::uint8_t *bytes = locationExpression(entry, location, length);
        if (!bytes)
            throw ParserException("no location for symbol");
        clearStack();
        bool isRegister = false;
        std::uint32_t value = 0;
        bool ok = DwarfLocationExpressionEvaluator::evaluate(bytes, length, entry, isRegister, value);
        clearStack();
        if (!ok)
            throw ParserException("no location for symbol");
        DwarfDebuggingInformationEntry *type = typeOf(entry);
        if (!type)
            type = m_builtIns[UnsignedInt];
        return newRecord(isRegister ? DebugMarkerType::Register : DebugMarkerType::Memory3, value, type, byteSize(type));
    }
    DwarfAttributeValue low;
    if (entry->attribute(DW_AT_low_pc, low, false)) {
        DwarfDebuggingInformationEntry *type = m_builtIns[UnsignedInt];
        if (entry->tag() != DW_TAG_subprogram)
            if (DwarfDebuggingInformationEntry *t = typeOf(entry))
                type = t;
        return newRecord(DebugMarkerType::Constant, low.value, type, static_cast<std::uint32_t>(addressSize()));
    }
    return newRecord(DebugMarkerType::Constant, 0, entry, static_cast<std::uint32_t>(addressSize()));
}

bool DwarfExpressionEvaluator::passesTest(DwarfDebuggingInformationEntry *entry) const
{
    return entry->hasAttribute(DW_AT_location) || entry->lowPc() != 0;
}

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::searchChildren(DwarfDebuggingInformationEntry *scope,
                                                                         const char *name) const
{
    for (auto *c = scope->firstChild(); c; c = c->nextSibling()) {
        std::uint32_t tag = c->tag();
        if ((tag == DW_TAG_formal_parameter || tag == DW_TAG_subprogram || tag == DW_TAG_variable)
            && std::strcmp(c->name(), name) == 0)
            return c;
    }
    return nullptr;
}

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::classMember(DwarfDebuggingInformationEntry *cls,
                                                                      const char *name, bool searchBases,
                                                                      int depth) const
{
    if (!cls || depth > MaxTypeDepth)
        return nullptr;
    for (auto *c = cls->firstChild(); c; c = c->nextSibling()) {
        if ((c->tag() == DW_TAG_member || c->tag() == DW_TAG_variable) && std::strcmp(c->name(), name) == 0)
            return c;
        if (c->tag() == DW_TAG_inheritance && !searchBases) {
            DwarfDebuggingInformationEntry *base = typeOf(c);
            if (base && std::strcmp(base->name(), name) == 0)
                return base;
        }
    }
    if (searchBases)
        for (auto *c = cls->firstChild(); c; c = c->nextSibling())
            if (c->tag() == DW_TAG_inheritance)
                if (DwarfDebuggingInformationEntry *m = classMember(typeOf(c), name, true, depth + 1))
                    return m;
    return nullptr;
}

MarkerType *DwarfExpressionEvaluator::symbolRecord(const char *name)
{
    ElfSymbol *symbol = m_loadFile ? m_loadFile->elfImage().findSymbol(QString::fromLatin1(name)) : nullptr;
    if (!symbol)
        throw ParserException(notFound(QString::fromLatin1(name)));
    if (symbol->type() == STT_OBJECT)
        return newRecord(DebugMarkerType::Memory3, symbol->value(), m_builtIns[UnsignedInt], symbol->size());
    return newRecord(DebugMarkerType::Constant, symbol->value(), m_builtIns[UnsignedInt],
                     static_cast<std::uint32_t>(addressSize()));
}

MarkerType *DwarfExpressionEvaluator::lookupIdentifier(const char *name)
{
    if (!m_dwarf)
        throw ParserException(notFound(QString::fromLatin1(name)));
    DwarfDebuggingInformationEntry *candidate = nullptr;
    int line = 0;
    QString file = sourcePosition(line);
    if (!file.isEmpty())
        candidate = m_dwarf->entryNamedAt(QString::fromLatin1(name), Path(file), line);
    if (!candidate && hasFrame()) {
        DwarfScope scope(m_dwarf);
        if (scope.find(scopeAddress())) {
            DwarfDebuggingInformationEntry *function = scope.function();
            int depth = 0;
            for (auto *e = scope.scope(); e && depth < Dwarf::MaxTreeDepth; e = e->parent(), ++depth) {
                if ((candidate = searchChildren(e, name)) || e == function)
                    break;
            }
            if (!candidate) {
                // A member of the function's class.
                DwarfDebuggingInformationEntry *cls = nullptr;
                for (DwarfDebuggingInformationEntry *f : {function, function->abstractOrigin(), function->declarationEntry()}) {
                    if (f && f->parent() && (f->parent()->tag() == DW_TAG_class_type
                                             || f->parent()->tag() == DW_TAG_structure_type)) {
                        cls = f->parent();
                        break;
                    }
                }
                if (DwarfDebuggingInformationEntry *m = classMember(cls, name, true, 0)) {
                    // A static member is a declaration in the class (DW_TAG_member or DW_TAG_variable
                    // with DW_AT_declaration); its definition is a global of the qualified name.
                    if (m->tag() == DW_TAG_member && !m->hasAttribute(DW_AT_declaration))
                        return variableForEntry(m);
                    QStringList path = qualifiedName(m->parent()).split(QStringLiteral("::"));
                    path.append(QString::fromLatin1(name));
                    candidate = m_dwarf->entryForName(path);
                    if (!candidate)
                        candidate = definitionOf(m);
                }
            }
            depth = 0;
            for (auto *e = function->parent(); !candidate && e && depth < Dwarf::MaxTreeDepth; e = e->parent(), ++depth)
                candidate = searchChildren(e, name);
        }
    }
    if (candidate && passesTest(candidate))
        return variableForEntry(candidate);
    candidate = m_dwarf->entryForName({QString::fromLatin1(name)});
    if (candidate && !passesTest(candidate))
        candidate = definitionOf(candidate);
    if (candidate && passesTest(candidate))
        return variableForEntry(candidate);
    return symbolRecord(name);
}

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::definitionOf(DwarfDebuggingInformationEntry *declaration) const
{
    // The public names may list a unit's declaration ("extern int x;") rather than the unit that
    // defines it: the definition is the entry of the same name whose declaration entry is the
    // declaration, or, for a plain extern, an external variable of that name with a location.
    const char *name = declaration->name();
    for (DwarfCompilationUnit *unit : m_dwarf->units()) {
        const auto &named = unit->namedEntries();
        auto it = std::lower_bound(named.begin(), named.end(), name, [](DwarfDebuggingInformationEntry *e, const char *n) {
            return std::strcmp(e->name(), n) < 0;
        });
        for (; it != named.end() && std::strcmp((*it)->name(), name) == 0; ++it) {
            DwarfDebuggingInformationEntry *e = *it;
            if (e == declaration || (e->tag() != declaration->tag() && e->tag() != DW_TAG_variable))
                continue;
            if (!passesTest(e))
                continue;
            if (e->declarationEntry() == declaration || (e->hasAttribute(DW_AT_external) && !e->declarationEntry()))
                return e;
        }
    }
    return nullptr;
}

MarkerType *DwarfExpressionEvaluator::lookupScopedIdentifier(const QStringList &names)
{
    const QString joined = names.join(QStringLiteral("::"));
    if (!m_dwarf || names.isEmpty())
        throw ParserException(notFound(joined));
    if (DwarfDebuggingInformationEntry *e = m_dwarf->entryForName(names)) {
        if (!passesTest(e))
            if (DwarfDebuggingInformationEntry *definition = definitionOf(e))
                e = definition;
        return variableForEntry(e);
    }
    // The path starts at a type; namespaces before it are passed over.
    DwarfDebuggingInformationEntry *e = nullptr;
    int i = 0;
    for (; !e && i < names.size() - 1; ++i)
        e = m_dwarf->typeNamed(names[i].toLatin1().constData());
    for (; e && i < names.size(); ++i)
        e = classMember(stripQualifiers(e), names[i].toLatin1().constData(), false, 0);
    if (!e)
        throw ParserException(notFound(joined));
    if (e->hasAttribute(DW_AT_declaration))
        if (DwarfDebuggingInformationEntry *definition = definitionOf(e))
            e = definition;
    return variableForEntry(e);
}

MarkerType *DwarfExpressionEvaluator::lookupRegister(const char *name)
{
    int number = registerNumber(name);
    if (number < 0)
        throw ParserException("unknown register");
    DwarfDebuggingInformationEntry *type = m_builtIns[UnsignedInt];
    return newRecord(DebugMarkerType::Register, static_cast<std::uint32_t>(number), type, byteSize(type));
}

bool DwarfExpressionEvaluator::isTypeName(const char *name)
{
    if (!m_dwarf)
        return false;
    if (std::strncmp(name, "struct ", 7) == 0)
        name += 7;
    return m_dwarf->typeNamed(name) != nullptr;
}

// ---- members, elements, casts ----

namespace {

VarInfo *asRecord(MarkerType *marker)
{
    auto *record = dynamic_cast<VarInfo *>(marker);
    if (!record)
        throw ParserException("bad expression type");
    return record;
}

} // namespace

VarInfo *DwarfExpressionEvaluator::resolveImplicitThis(VarInfo *record)
{
    if (!record->type || record->type->tag() != DW_TAG_member)
        return record;
    auto *self = static_cast<VarInfo *>(lookupIdentifier("this"));
    return memberAccess(self, nullptr, record);
}

void DwarfExpressionEvaluator::dereference(VarInfo *record, DwarfDebuggingInformationEntry *pointerType)
{
    pushMemoryBlock(*record, false);
    std::uint64_t pointer = 0;
    try {
        pointer = readCurrentValue(addressSize());
    } catch (...) {
        popMemoryBlock();
        throw;
    }
    popMemoryBlock();
    record->kind = DebugMarkerType::Memory3;
    record->location = static_cast<std::uint32_t>(pointer);
    record->offset = 0;
    record->bitOffset = record->bitSize = 0;
    record->type = typeOf(pointerType);
}

VarInfo *DwarfExpressionEvaluator::memberAccess(VarInfo *object, const char *name, VarInfo *memberRecord)
{
    VarInfo *record = object;
    record->type = stripQualifiers(record->type);
    if (record->type && record->type->tag() == DW_TAG_member) {
        record = resolveImplicitThis(record);
        record->type = stripQualifiers(record->type);
    }
    if (record->type && (record->type->tag() == DW_TAG_pointer_type || record->type->tag() == DW_TAG_reference_type)) {
        dereference(record, record->type);
        record->type = stripQualifiers(record->type);
    }
    if (!record->type || !Dwarf::isAggregateTag(record->type->tag()))
        throw ParserException("not a structure type");
    DwarfDebuggingInformationEntry *memberEntry = memberRecord ? memberRecord->type : nullptr;
    if (!fieldSearch(record, record->type->firstChild(), name, memberEntry, 0, 0))
        throw ParserException("unknown field");
    return record;
}

bool DwarfExpressionEvaluator::fieldSearch(VarInfo *record, DwarfDebuggingInformationEntry *firstChild, const char *name,
                                           DwarfDebuggingInformationEntry *memberEntry, std::uint32_t baseOffset,
                                           int depth)
{
    if (depth > MaxTypeDepth)
        return false;
    for (auto *c = firstChild; c; c = c->nextSibling()) {
        if (c->tag() != DW_TAG_member)
            continue;
        if (c != memberEntry && !(name && std::strcmp(c->name(), name) == 0))
            continue;
        DwarfDebuggingInformationEntry *type = typeOf(c);
        if (!type)
            continue;
        std::uint32_t offset = memberOffset(c) + baseOffset;
        std::uint32_t size = byteSize(type), bitSize = 0, bitOffset = 0;
        if (constantAttribute(c, DW_AT_bit_size, bitSize) && constantAttribute(c, DW_AT_bit_offset, bitOffset)) {
            std::uint32_t storage;
            size = constantAttribute(c, DW_AT_byte_size, storage) ? (storage ? storage : addressSize()) : 4;
        } else {
            bitSize = bitOffset = 0;
        }
        record->type = type;
        record->size = size;
        record->bitOffset = bitOffset;
        record->bitSize = bitSize;
        record->offset += offset;
        return true;
    }
    for (auto *c = firstChild; c; c = c->nextSibling()) {
        if (c->tag() != DW_TAG_inheritance)
            continue;
        std::uint32_t offset = memberOffset(c) + baseOffset;
        if (DwarfDebuggingInformationEntry *base = stripQualifiers(typeOf(c)))
            if (fieldSearch(record, base->firstChild(), name, memberEntry, offset, depth + 1))
                return true;
    }
    return false;
}

ExpressionType DwarfExpressionEvaluator::member(MarkerType *object, const char *name)
{
    return ExpressionType(memberAccess(asRecord(object), name, nullptr));
}

ExpressionType DwarfExpressionEvaluator::scopedMember(MarkerType *object, const QStringList &path)
{
    VarInfo *record = asRecord(object);
    auto *memberRecord = static_cast<VarInfo *>(lookupScopedIdentifier(path));
    return ExpressionType(memberAccess(record, nullptr, memberRecord));
}

ExpressionType DwarfExpressionEvaluator::index(MarkerType *array, int index)
{
    VarInfo *record = asRecord(array);
    record->type = stripQualifiers(record->type);
    if (record->type && record->type->tag() == DW_TAG_member) {
        record = resolveImplicitThis(record);
        record->type = stripQualifiers(record->type);
    }
    DwarfDebuggingInformationEntry *type = record->type;
    if (!type)
        throw ParserException("not an array type");
    DwarfDebuggingInformationEntry *element = nullptr;
    if (type->tag() == DW_TAG_array_type) {
        element = typeOf(type);
        std::vector<DwarfDebuggingInformationEntry *> bounds;
        for (auto *c = type->firstChild(); c; c = c->nextSibling())
            if (c->tag() == DW_TAG_subrange_type && c->hasAttribute(DW_AT_upper_bound))
                bounds.push_back(c);
        if (element && bounds.size() > 1) {
            // The rest of a multi-dimensional array: an array of the element over the later dimensions.
            QString key = QStringLiteral("D:%1").arg(reinterpret_cast<quintptr>(type));
            DwarfDebuggingInformationEntry *rest = m_syntheticCache.value(key);
            if (!rest) {
                rest = newEntry(DW_TAG_array_type);
                addTypeReference(rest, element);
                for (std::size_t i = 1; i < bounds.size(); ++i) {
                    std::uint32_t upper = 0;
                    constantAttribute(bounds[i], DW_AT_upper_bound, upper);
                    DwarfDebuggingInformationEntry *range = newEntry(DW_TAG_subrange_type);
                    addConstant(range, DW_AT_upper_bound, upper);
                    appendChild(rest, range);
                }
                m_syntheticCache.insert(key, rest);
            }
            element = rest;
        }
    } else if (type->tag() == DW_TAG_pointer_type || type->tag() == DW_TAG_reference_type) {
        dereference(record, type);
        element = record->type;
    } else {
        throw ParserException("not an array type");
    }
    std::uint32_t size = byteSize(element);
    record->type = element;
    record->size = size;
    record->bitOffset = record->bitSize = 0;
    record->offset += size * static_cast<std::uint32_t>(index);
    return ExpressionType(record);
}

DwarfDebuggingInformationEntry *DwarfExpressionEvaluator::typeForCast(BaseType *type)
{
    if (auto *simple = dynamic_cast<SimpleType *>(type)) {
        static constexpr BuiltIn Signed[] = {Char, Short, Int, Long, LongLong};
        static constexpr BuiltIn Unsigned[] = {UnsignedChar, UnsignedShort, UnsignedInt, UnsignedLong, UnsignedLongLong};
        int code = simple->sizeCode();
        if (code < 0 || code > SimpleType::LongLong)
            return nullptr;
        return m_builtIns[simple->isUnsigned() ? Unsigned[code] : Signed[code]];
    }
    if (auto *user = dynamic_cast<UserType *>(type)) {
        QByteArray name = user->name().toLatin1();
        const char *text = name.constData();
        if (std::strncmp(text, "struct ", 7) == 0)
            text += 7;
        return m_dwarf ? m_dwarf->typeNamed(text) : nullptr;
    }
    if (auto *reg = dynamic_cast<RegisterType *>(type)) {
        if (reg->size() == 0)
            reg->setSize(addressSize());
        if (!reg->fieldsFit())
            throw ParserException(RegisterType::FieldOutOfRange);
        const std::uint32_t size = static_cast<std::uint32_t>(reg->size());
        if (reg->fields().empty())
            return unsignedOfSize(size);
        m_registerLayout = true;
        const bool big = DebugExpressionParser::isBigEndian();
        QString key = QStringLiteral("R:%1:").arg(big) + reg->name();
        if (DwarfDebuggingInformationEntry *e = m_syntheticCache.value(key))
            return e;
        DwarfDebuggingInformationEntry *layout = newEntry(DW_TAG_structure_type);
        addConstant(layout, DW_AT_byte_size, size);
        for (const RegisterField &f : reg->fields()) {
            DwarfDebuggingInformationEntry *m = newEntry(DW_TAG_member);
            addName(m, f.name.toLatin1().constData());
            addTypeReference(m, m_builtIns[UnsignedInt]);
            addConstant(m, DW_AT_byte_size, size);
            addConstant(m, DW_AT_bit_size, static_cast<std::uint32_t>(f.bitSize));
            std::uint32_t offset = big ? static_cast<std::uint32_t>(f.bitOffset)
                                       : 8 * size - static_cast<std::uint32_t>(f.bitSize)
                                             - static_cast<std::uint32_t>(f.bitOffset);
            addConstant(m, DW_AT_bit_offset, offset);
            appendChild(layout, m);
        }
        m_syntheticCache.insert(key, layout);
        return layout;
    }
    if (auto *array = dynamic_cast<ArrayType *>(type)) {
        ExpressionType count = array->count()->evaluate();
        if (count.kind() == ExpressionType::Marker)
            count = valueOf(count.marker());
        if (!count.isInteger())
            throw ParserException("bad index type");
        DwarfDebuggingInformationEntry *element = typeForCast(array->element());
        const std::uint32_t upper = static_cast<std::uint32_t>(count.toUnsigned()) - 1;
        QString key = QStringLiteral("A:%1:%2").arg(reinterpret_cast<quintptr>(element)).arg(upper);
        if (DwarfDebuggingInformationEntry *e = m_syntheticCache.value(key))
            return e;
        DwarfDebuggingInformationEntry *e = newEntry(DW_TAG_array_type);
        addTypeReference(e, element);
        DwarfDebuggingInformationEntry *range = newEntry(DW_TAG_subrange_type);
        addConstant(range, DW_AT_upper_bound, upper);
        appendChild(e, range);
        m_syntheticCache.insert(key, e);
        return e;
    }
    if (auto *pointer = dynamic_cast<PointerType *>(type))
        return pointerTo(typeForCast(pointer->target()));
    return nullptr; // a structure written out in the expression
}

ExpressionType DwarfExpressionEvaluator::cast(BaseType *type, const ExpressionType &value)
{
    VarInfo *record = value.kind() == ExpressionType::Marker ? dynamic_cast<VarInfo *>(value.marker()) : nullptr;
    if (!record) {
        const bool isArray = dynamic_cast<ArrayType *>(type) != nullptr;
        record = newRecord(isArray ? DebugMarkerType::Memory3 : DebugMarkerType::Constant,
                           static_cast<std::uint32_t>(value.toUnsigned()), nullptr, 0);
    }
    record->type = typeForCast(type);
    record->size = byteSize(record->type);
    return ExpressionType(record);
}

// ---- addresses, sizes, values ----

ExpressionType DwarfExpressionEvaluator::addressOf(MarkerType *object)
{
    VarInfo *record = resolveImplicitThis(asRecord(object));
    switch (record->kind) {
    case DebugMarkerType::Memory3: {
        VarInfo *address = newRecord(DebugMarkerType::Constant, record->address(), pointerTo(record->type),
                                     static_cast<std::uint32_t>(addressSize()));
        return ExpressionType(address);
    }
    case DebugMarkerType::Register:
    case DebugMarkerType::Constant:
        throw ParserException("can't take the address of a register/constant");
    default:
        return ExpressionType();
    }
}

ExpressionType DwarfExpressionEvaluator::sizeOf(MarkerType *object)
{
    VarInfo *record = resolveImplicitThis(asRecord(object));
    return ExpressionType(static_cast<std::uint64_t>(record->size), 4);
}

ExpressionType DwarfExpressionEvaluator::valueOf(MarkerType *object)
{
    return value(resolveImplicitThis(asRecord(object)));
}

ExpressionType DwarfExpressionEvaluator::assign(MarkerType *target, const ExpressionType &value)
{
    VarInfo *record = resolveImplicitThis(asRecord(target));
    std::size_t depth = memoryBlockDepth();
    try {
        setValue(record, value);
        ExpressionType result;
        if (record->isBitField())
            result = ExpressionType(currentMemoryBlock()->readBits(0, static_cast<int>(record->size),
                                                                    static_cast<int>(record->bitOffset),
                                                                    static_cast<int>(record->bitSize)),
                                    static_cast<int>(record->size));
        else
            result = valueOfType(record->type ? record->type : m_builtIns[Default]);
        popMemoryBlock();
        return result;
    } catch (...) {
        while (memoryBlockDepth() > depth)
            popMemoryBlock();
        throw;
    }
}

ExpressionType DwarfExpressionEvaluator::value(VarInfo *variable)
{
    MemoryBlockScope block(this, *variable, false);
    if (!currentMemoryBlock())
        return ExpressionType();
    if (variable->isBitField())
        return ExpressionType(currentMemoryBlock()->readBits(0, static_cast<int>(variable->size),
                                                             static_cast<int>(variable->bitOffset),
                                                             static_cast<int>(variable->bitSize)),
                              static_cast<int>(variable->size));
    return valueOfType(variable->type ? variable->type : m_builtIns[Default]);
}

void DwarfExpressionEvaluator::setValue(VarInfo *variable, const ExpressionType &value)
{
    std::size_t depth = memoryBlockDepth();
    pushMemoryBlock(*variable, false);
    if (memoryBlockDepth() == depth)
        return;
    try {
        if (variable->isBitField())
            currentMemoryBlock()->writeBits(value.toUnsigned(), 0, static_cast<int>(variable->size),
                                            static_cast<int>(variable->bitOffset), static_cast<int>(variable->bitSize));
        else
            setValueOfType(variable->type ? variable->type : m_builtIns[Default], value);
        writeBack(*variable);
    } catch (...) {
        popMemoryBlock();
        throw;
    }
}

ExpressionType DwarfExpressionEvaluator::valueOfType(DwarfDebuggingInformationEntry *type)
{
    for (int depth = 0; depth < MaxTypeDepth; ++depth) {
        if (!type)
            type = m_builtIns[Default];
        switch (type->tag()) {
        case DW_TAG_enumeration_type: return readEnum(type);
        case DW_TAG_pointer_type: return readBase(m_builtIns[Default]);
        case DW_TAG_base_type: return readBase(type);
        case DW_TAG_typedef:
        case DW_TAG_const_type:
        case DW_TAG_volatile_type:
            type = typeOf(type);
            if (!type)
                return ExpressionType();
            continue;
        default:
            return ExpressionType();
        }
    }
    return ExpressionType();
}

void DwarfExpressionEvaluator::setValueOfType(DwarfDebuggingInformationEntry *type, const ExpressionType &value)
{
    for (int depth = 0; depth < MaxTypeDepth; ++depth) {
        if (!type)
            type = m_builtIns[Default];
        switch (type->tag()) {
        case DW_TAG_enumeration_type:
            writeEnum(type, value);
            return;
        case DW_TAG_pointer_type:
            if (value.isInteger()) {
                writeCurrentValue(value.toUnsigned(), addressSize());
            } else if (value.kind() == ExpressionType::Marker) {
                if (auto *d = dynamic_cast<DebugMarkerType *>(value.marker()))
                    writeCurrentValue(static_cast<std::uint32_t>(d->location), addressSize());
            }
            return;
        case DW_TAG_base_type:
            writeBase(type, value);
            return;
        case DW_TAG_structure_type: {
            std::uint32_t n;
            if (m_registerLayout && constantAttribute(type, DW_AT_byte_size, n))
                writeBase(unsignedOfSize(n), value);
            return;
        }
        case DW_TAG_typedef:
        case DW_TAG_const_type:
        case DW_TAG_volatile_type:
            type = typeOf(type);
            if (!type)
                return;
            continue;
        default:
            return;
        }
    }
}

ExpressionType DwarfExpressionEvaluator::readBase(DwarfDebuggingInformationEntry *type)
{
    std::uint32_t n, e;
    if (!constantAttribute(type, DW_AT_byte_size, n) || !constantAttribute(type, DW_AT_encoding, e))
        return ExpressionType();
    if (e == 4)
        return ExpressionType(readFloat(static_cast<int>(n)), static_cast<int>(n));
    std::uint64_t raw = readCurrentValue(static_cast<int>(n));
    switch (e) {
    case 1:
    case 7:
    case 8: return ExpressionType(raw, static_cast<int>(n));
    case 2: return ExpressionType(raw == 1);
    case 5:
    case 6: return ExpressionType(static_cast<std::int64_t>(raw), static_cast<int>(n));
    default: return ExpressionType();
    }
}

void DwarfExpressionEvaluator::writeBase(DwarfDebuggingInformationEntry *type, const ExpressionType &value)
{
    std::uint32_t n, e;
    if (!constantAttribute(type, DW_AT_byte_size, n) || !constantAttribute(type, DW_AT_encoding, e))
        return;
    if (e == 4)
        writeFloat(value.toDouble(), static_cast<int>(n));
    else
        writeCurrentValue(value.toUnsigned(), static_cast<int>(n));
}

ExpressionType DwarfExpressionEvaluator::readEnum(DwarfDebuggingInformationEntry *type)
{
    std::uint32_t n;
    if (!constantAttribute(type, DW_AT_byte_size, n))
        return ExpressionType(readCurrentValue(addressSize()), addressSize());
    std::uint64_t raw = readCurrentValue(static_cast<int>(n));
    if (raw < 0x100000000ull) {
        for (auto *c = type->firstChild(); c; c = c->nextSibling()) {
            std::uint32_t value;
            if (c->tag() == DW_TAG_enumerator && constantAttribute(c, DW_AT_const_value, value) && value == raw)
                return ExpressionType(c->name(), 1024);
        }
    }
    return ExpressionType(raw, static_cast<int>(n));
}

void DwarfExpressionEvaluator::writeEnum(DwarfDebuggingInformationEntry *type, const ExpressionType &value)
{
    std::uint32_t n;
    const bool sized = constantAttribute(type, DW_AT_byte_size, n);
    if (sized && value.kind() == ExpressionType::String) {
        QByteArray name = value.text().toLatin1();
        for (auto *c = type->firstChild(); c; c = c->nextSibling()) {
            std::uint32_t constant;
            if (c->tag() == DW_TAG_enumerator && std::strcmp(c->name(), name.constData()) == 0
                && constantAttribute(c, DW_AT_const_value, constant)) {
                writeCurrentValue(constant, static_cast<int>(n));
                return;
            }
        }
    }
    writeCurrentValue(value.toUnsigned(), sized ? static_cast<int>(n) : addressSize());
}

std::uint64_t DwarfExpressionEvaluator::readRegisterValue(int number)
{
    return readRegister(static_cast<std::uint32_t>(number));
}

void DwarfExpressionEvaluator::writeRegisterValue(int number, std::uint64_t value)
{
    writeRegister(static_cast<std::uint32_t>(number), static_cast<std::uint32_t>(value));
}

// ---- variables in scope ----

void DwarfExpressionEvaluator::variables(int which, VariableLineReceiver *builder)
{
    std::vector<DwarfDebuggingInformationEntry *> list;
    if (!m_dwarf)
        return;
    if (which == 0 || which == 1) {
        DwarfScope scope(m_dwarf);
        if (scope.find(scopeAddress())) {
            if (which == 0) {
                scope.addParameters(list);
            } else {
                scope.addVisibleVariables(list);
                // The frame's own variables: its function's blocks and parameters, never the
                // unit's statics that the walk up to the unit also finds.
                DwarfDebuggingInformationEntry *function = scope.function();
                auto outside = [function](DwarfDebuggingInformationEntry *e) {
                    int depth = 0;
                    for (auto *p = e->parent(); p && depth <= Dwarf::MaxTreeDepth; p = p->parent(), ++depth)
                        if (p == function)
                            return false;
                    return true;
                };
                list.erase(std::remove_if(list.begin(), list.end(), outside), list.end());
            }
        }
    } else if (which == 2) {
        for (DwarfCompilationUnit *unit : m_dwarf->units())
            for (auto *top = unit->entries(); top; top = top->nextSibling())
                if (top->tag() == DW_TAG_compile_unit)
                    for (auto *e = top->firstChild(); e; e = e->nextSibling())
                        if (e->tag() == DW_TAG_variable && e->hasAttribute(DW_AT_external))
                            list.push_back(e);
    }
    for (DwarfDebuggingInformationEntry *e : list) {
        DwarfAttributeValue location;
        if (!e->attribute(DW_AT_location, location, false))
            continue;
        std::uint32_t length = 0;
        const std::uint8_t *bytes = locationExpression(e, location, length);
        if (!bytes)
            continue;
        clearStack();
        bool isRegister = false;
        std::uint32_t value = 0;
        bool ok = DwarfLocationExpressionEvaluator::evaluate(bytes, length, e, isRegister, value);
        clearStack();
        if (!ok)
            continue;
        DwarfDebuggingInformationEntry *type = typeOf(e);
        if (!type)
            type = m_builtIns[UnsignedInt];
        VarInfo *record = newRecord(isRegister ? DebugMarkerType::Register : DebugMarkerType::Memory3, value, type,
                                    byteSize(type));
        QString name = qualifiedName(e);
        report(name, name, record, builder);
    }
}
