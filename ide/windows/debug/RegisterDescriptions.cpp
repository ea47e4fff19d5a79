#include "ide/windows/debug/RegisterDescriptions.h"

#include "debuginfo/MemoryMap.h"
#include "foundation/XMLDocument.h"

#include <QFileInfo>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

QString text(const XMLElement *e, const char *attribute)
{
    return QString::fromUtf8(e->attribute(attribute));
}

// The element children of a node, ending at the first child that is no element.
template <typename F> void forEachChildElement(const XMLNode *node, F f)
{
    for (const XMLNode *child = node->firstChild; child; child = child->nextSibling) {
        const XMLElement *e = toXMLElement(child);
        if (!e)
            return;
        f(e);
    }
}

// Makes the group of that name current, appending it when the tree has none.
int beginGroup(QList<RegisterGroupDescription> &tree, const QString &name)
{
    for (int i = 0; i < tree.size(); ++i)
        if (tree[i].name == name)
            return i;
    tree.append(RegisterGroupDescription{name, {}});
    return int(tree.size()) - 1;
}

std::uint64_t sizeMask(std::uint32_t size, std::uint32_t bitWidth)
{
    const std::uint32_t bits = bitWidth ? bitWidth : (size ? size * 8 : 32);
    return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
}

} // namespace

std::uint32_t readDescriptionNumber(const char *text)
{
    return text ? std::uint32_t(std::strtoull(text, nullptr, 0)) : 0;
}

RegisterDescriptions::RegisterDescriptions() = default;
RegisterDescriptions::~RegisterDescriptions() = default;

void RegisterDescriptions::clear()
{
    m_groups.clear();
    m_mapGroups.clear();
    m_document.reset();
    m_error.clear();
}

bool RegisterDescriptions::load(const QString &path)
{
    m_groups.clear();
    m_error.clear();
    m_document = std::make_unique<XMLDocument>();
    if (!QFileInfo(path).isFile())
        return false;
    if (!m_document->load(path.toLocal8Bit().constData()) || !m_document->root) {
        m_error = QStringLiteral("%1:%2: %3").arg(path).arg(m_document->errorLine + 1).arg(
            QString::fromUtf8(m_document->errorText));
        return false;
    }
    forEachChildElement(m_document->root, [this](const XMLElement *e) {
        if (isElementIncluded(e))
            m_groups.insert(text(e, "name"), e);
    });
    return true;
}

bool RegisterDescriptions::isElementIncluded(const XMLElement *element) const
{
    const char *property = element->attribute("property");
    if (!property || !m_property)
        return true;
    const std::optional<QString> value = m_property(QString::fromUtf8(property));
    if (!value)
        return true;
    return text(element, "value").split(QLatin1Char(','), Qt::SkipEmptyParts).contains(*value);
}

std::uint32_t RegisterDescriptions::registerNumber(const QString &name) const
{
    // A name the debugger does not know names no register; its reads fail.
    return m_registerNumber ? m_registerNumber(name) : ~std::uint32_t(0);
}

void RegisterDescriptions::setMemoryMap(MemoryMapElement *root)
{
    m_mapGroups.clear();
    if (root)
        collectMemoryMapGroups(root);
}

void RegisterDescriptions::collectMemoryMapGroups(MemoryMapElement *element)
{
    switch (element->kind()) {
    case MemoryMapElement::Root:
    case MemoryMapElement::Processor:
    case MemoryMapElement::MemorySegment:
        for (MemoryMapElement *child = element->firstChildElement(); child; child = child->nextSiblingElement())
            collectMemoryMapGroups(child);
        break;
    case MemoryMapElement::RegisterGroup: {
        const QString name = element->name();
        for (auto &entry : m_mapGroups)
            if (entry.first == name) {
                entry.second.append(element);
                return;
            }
        m_mapGroups.append({name, {element}});
        break;
    }
    default:
        break;
    }
}

QStringList RegisterDescriptions::memoryMapGroupNames() const
{
    QStringList names;
    for (const auto &entry : m_mapGroups)
        names << entry.first;
    return names;
}

void RegisterDescriptions::loadGroup(const QString &name, QList<RegisterGroupDescription> &tree) const
{
    int current = -1;
    if (const XMLElement *e = m_groups.value(name)) {
        forEachChildElement(e, [&](const XMLElement *child) { loadRegisterElement(child, tree, current); });
        return;
    }
    for (const auto &entry : m_mapGroups)
        if (entry.first == name) {
            for (const MemoryMapElement *group : entry.second)
                loadMemoryMapElement(group, tree, current);
            return;
        }
}

void RegisterDescriptions::loadRegisterElement(const XMLElement *e, QList<RegisterGroupDescription> &tree,
                                               int &current) const
{
    const char *tag = e->name();
    if (std::strcmp(tag, "RegisterGroup") == 0) {
        current = beginGroup(tree, text(e, "name"));
        forEachChildElement(e, [&](const XMLElement *child) { loadRegisterElement(child, tree, current); });
        return;
    }
    // A register outside every group, or one left out, adds nothing.
    if (std::strcmp(tag, "Register") != 0 || current < 0 || !isElementIncluded(e))
        return;
    RegisterDescription r;
    r.name = text(e, "name");
    forEachChildElement(e, [&](const XMLElement *f) {
        if (!isElementIncluded(f))
            return;
        RegisterFieldDescription field;
        field.name = text(f, "name");
        field.offset = readDescriptionNumber(f->attribute("start"));
        field.width = readDescriptionNumber(f->attribute("size"));
        forEachChildElement(f, [&](const XMLElement *v) {
            field.values.append({text(v, "name"), readDescriptionNumber(v->attribute("value"))});
        });
        r.fields.append(field);
    });
    r.size = readDescriptionNumber(e->attribute("size"));
    const QString access = text(e, "access");
    r.access = access == QLatin1String("ReadOnly")    ? RegisterAccess::ReadOnly
               : access == QLatin1String("WriteOnly") ? RegisterAccess::WriteOnly
               : access == QLatin1String("None")      ? RegisterAccess::None
                                                      : RegisterAccess::ReadWrite;
    const QString start = text(e, "start");
    r.number = start.startsWith(QLatin1Char('@')) ? registerNumber(start.mid(1))
                                                  : readDescriptionNumber(e->attribute("start"));
    r.processor = true;
    r.isFloat = text(e, "format") == QLatin1String("fp");
    tree[current].registers.append(r);
}

void RegisterDescriptions::loadMemoryMapElement(const MemoryMapElement *e, QList<RegisterGroupDescription> &tree,
                                                int &current) const
{
    switch (e->kind()) {
    case MemoryMapElement::RegisterGroup:
        current = beginGroup(tree, e->name());
        [[fallthrough]];
    case MemoryMapElement::Root:
    case MemoryMapElement::Processor:
    case MemoryMapElement::MemorySegment:
        for (const MemoryMapElement *child = e->firstChildElement(); child; child = child->nextSiblingElement())
            loadMemoryMapElement(child, tree, current);
        return;
    case MemoryMapElement::Register:
        break;
    default:
        return;
    }
    if (current < 0)
        return;
    RegisterDescription r;
    r.name = e->name();
    for (const MemoryMapElement *f = e->firstChildElement(); f; f = f->nextSiblingElement()) {
        RegisterFieldDescription field{f->name(), f->address(), f->size(), {}};
        for (const MemoryMapElement *v = f->firstChildElement(); v; v = v->nextSiblingElement())
            field.values.append({v->name(), v->address()});
        r.fields.append(field);
    }
    r.access = e->isReadOnlyAccess() ? RegisterAccess::ReadOnly : e->isWriteOnlyAccess() ? RegisterAccess::WriteOnly : e->isNoAccess() ? RegisterAccess::None : RegisterAccess::ReadWrite;
    r.size = e->size();
    const QString start = e->start();
    if (start.startsWith(QLatin1Char('@'))) {
        r.number = registerNumber(start.mid(1));
        r.processor = true;
    } else {
        r.number = e->address();
    }
    tree[current].registers.append(r);
}

namespace Radix {

QString format(std::uint64_t value, std::uint32_t size, std::uint32_t bitWidth, bool isFloat, int radix)
{
    if (size == 0 && bitWidth == 0)
        size = 4;
    if (isFloat && radix == 10) {
        const double d = size == 4 ? double([&] {
            float f;
            const std::uint32_t bits = std::uint32_t(value);
            std::memcpy(&f, &bits, 4);
            return f;
        }())
                                   : [&] {
                                         double x;
                                         std::memcpy(&x, &value, 8);
                                         return x;
                                     }();
        return QString::asprintf("%g", d);
    }
    value &= sizeMask(size, bitWidth);
    switch (radix) {
    case 16:
        return QStringLiteral("0x") +
               QString::number(value, 16).rightJustified(int(bitWidth ? (bitWidth + 3) / 4 : 2 * size), QLatin1Char('0'));
    case 2:
        return QStringLiteral("0b") +
               QString::number(value, 2).rightJustified(int(bitWidth ? bitWidth : 8 * size), QLatin1Char('0'));
    case 8: {
        int digits = 0;
        if (!bitWidth)
            digits = size == 1 ? 3 : size == 2 ? 5 : size == 4 ? 11 : size == 8 ? 21 : 0;
        return QStringLiteral("0") + QString::number(value, 8).rightJustified(digits, QLatin1Char('0'));
    }
    case 1: {
        const unsigned code = unsigned(value & 0xFFFF);
        if (code >= 0x20 && code <= 0x7E)
            return QString(QChar(code));
        return QString::asprintf("\\u%04x", code);
    }
    default:
        return QString::number(value);
    }
}

std::optional<std::uint64_t> parse(const QString &typed, std::uint32_t size, std::uint32_t bitWidth, bool isFloat,
                                   int radix)
{
    if (size == 0 && bitWidth == 0)
        size = 4;
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (isFloat && radix == 10) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        if (size == 8) {
            std::uint64_t bits;
            std::memcpy(&bits, &d, 8);
            return bits;
        }
        const float f = float(d);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    }
    if (radix == 1) {
        if (t.size() == 1)
            return std::uint64_t(t.at(0).unicode());
        if (t.size() == 6 && t.startsWith(QLatin1String("\\u"))) {
            bool ok = false;
            const uint code = t.mid(2).toUInt(&ok, 16);
            if (ok)
                return std::uint64_t(code);
        }
        return std::nullopt;
    }
    QString digits = t;
    int base = radix == 11 ? 10 : radix;
    bool negative = false;
    if (radix == 16 && digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    else if (radix == 2 && digits.startsWith(QLatin1String("0b"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    else if (radix == 10 && digits.startsWith(QLatin1Char('-'))) {
        negative = true;
        digits = digits.mid(1);
    }
    if (digits.isEmpty() || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        return std::nullopt;
    bool ok = false;
    std::uint64_t v = digits.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const std::uint64_t mask = sizeMask(size, bitWidth);
    if (negative) {
        // Two's complement of the register's width; the magnitude must fit its signed range.
        if (v > (mask >> 1) + 1)
            return std::nullopt;
        return (~v + 1) & mask;
    }
    if (v & ~mask)
        return std::nullopt;
    return v;
}

} // namespace Radix

namespace {

std::uint32_t bitsOf(std::uint64_t value, std::uint32_t offset, std::uint32_t width)
{
    if (offset >= 64)
        return 0;
    const std::uint64_t v = value >> offset;
    return std::uint32_t(width >= 32 ? v : v & ((std::uint64_t(1) << width) - 1));
}

std::uint64_t replaceBits(std::uint64_t low, std::uint32_t offset, std::uint32_t width, std::uint64_t value)
{
    if (offset >= 32)
        return low;
    const std::uint64_t mask = (width >= 32 ? 0xFFFFFFFFull : (std::uint64_t(1) << width) - 1);
    return ((low & ~(mask << offset)) | ((value & mask) << offset)) & 0xFFFFFFFFull;
}

} // namespace

std::uint32_t fieldValue(std::uint64_t registerValue, std::uint32_t offset, std::uint32_t width,
                         std::uint32_t highOffset, std::uint32_t highWidth)
{
    std::uint32_t value = bitsOf(registerValue, offset, width);
    if (highWidth && width < 32)
        value |= bitsOf(registerValue, highOffset, highWidth) << width;
    return value;
}

std::uint64_t composeField(std::uint64_t registerValue, std::uint32_t offset, std::uint32_t width,
                           std::uint64_t value, std::uint32_t highOffset, std::uint32_t highWidth)
{
    if (offset >= 32)
        return registerValue;
    std::uint64_t composed = replaceBits(registerValue & 0xFFFFFFFFull, offset, width, value);
    if (highWidth && width < 32)
        composed = replaceBits(composed, highOffset, highWidth, value >> width);
    return composed;
}
