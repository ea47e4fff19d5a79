#include "tools/orvith/RegisterHeader.h"

#include "debuginfo/MemoryMap.h"
#include "foundation/Numbers.h"
#include "foundation/ProductIdentity.h"

#include <QDate>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

namespace {

constexpr std::int64_t kBitsPerRegister = 32;

std::string name(const MemoryMapElement *e)
{
    return e->name().toStdString();
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The number of a size or start text before it is cut to 32 bits, so that what does not fit shows.
std::int64_t fullNumber(const QString &text)
{
    return parseInteger(text.toUtf8().constData());
}

// A bit field's start as the memory map reads it ("n", "+n" from bit 0, or "n+m"), before it is cut
// to 32 bits. The sum wraps as the numbers do.
std::int64_t fullBitPosition(const MemoryMapElement *field)
{
    const QString start = field->start();
    const qsizetype plus = start.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return fullNumber(start);
    if (plus == 0)
        return fullNumber(start.mid(1));
    return std::int64_t(std::uint64_t(fullNumber(start.left(plus))) + std::uint64_t(fullNumber(start.mid(plus + 1))));
}

} // namespace

RegisterHeader::RegisterHeader(bool regBaseOffsets, bool noBitFields)
    : m_regBaseOffsets(regBaseOffsets), m_noBitFields(noBitFields)
{
}

std::string RegisterHeader::guardName(const QString &outputFile)
{
    return QFileInfo(outputFile).fileName().section(QLatin1Char('.'), 0, 0).toStdString();
}

void RegisterHeader::write(const MemoryMap &map, const QString &outputFile, const QString &targetName)
{
    if (!targetName.isNull()) {
        line("// " + targetName.toStdString() + " register and bit definitions.");
        line("//");
    }
    line("// Copyright (c) " + std::to_string(QDate::currentDate().year()) + " " + companyName());
    line("//");
    line("// This file may be copied, changed and distributed freely, in source or binary form,");
    line("// as part of programs for the devices it describes.");
    line("//");
    line("// It is provided as is, without warranty of any kind, express or implied,");
    line("// including fitness for a particular purpose.");
    line("");
    const std::string guard = guardName(outputFile);
    line("#ifndef " + guard + "_h");
    line("#define " + guard + "_h");
    line("");
    writeElements(map.root());
    line("");
    line("#endif");
}

void RegisterHeader::writeElements(const MemoryMapElement *element)
{
    for (; element; element = element->nextSiblingElement()) {
        switch (element->kind()) {
        case MemoryMapElement::Register:
            writeRegister(element);
            if (!m_noBitFields)
                writeBitFields(element);
            line("");
            break;
        case MemoryMapElement::RegisterGroup:
            if (m_regBaseOffsets && element->hasStart()) {
                line("#define " + name(element) + "_BASE " + hex(element->address()));
                line("");
            }
            writeElements(element->firstChildElement());
            break;
        case MemoryMapElement::MemorySegment:
        case MemoryMapElement::Root:
        case MemoryMapElement::Processor:
            writeElements(element->firstChildElement());
            break;
        default:
            break;
        }
    }
}

void RegisterHeader::line(const std::string &text)
{
    m_text += text;
    m_text += '\n';
}

void RegisterHeader::warnIfSeen(QSet<QString> &seen, const std::string &symbol)
{
    const QString key = QString::fromStdString(symbol);
    if (seen.contains(key))
        m_messages.push_back("warning: multiply defined symbol " + symbol);
    else
        seen.insert(key);
}

void RegisterHeader::fail(const std::string &message)
{
    m_messages.push_back(message);
    ++m_errorCount;
}

void RegisterHeader::writeRegister(const MemoryMapElement *reg)
{
    const std::string regName = name(reg);
    ++m_registerCount;
    warnIfSeen(m_registerNames, regName);
    if (reg->hasSize()) {
        const std::int64_t size = fullNumber(reg->sizeText());
        if (size < 0 || size > std::int64_t(UINT32_MAX))
            fail("register " + regName + ": size " + reg->sizeText().toStdString() + " does not fit 32 bits");
    }
    std::string type = "unsigned";
    if (reg->hasSize()) {
        switch (reg->size()) {
        case 1: type += " char"; break;
        case 2: type += " short"; break;
        case 4: type += " long"; break;
        default: break;
        }
    }
    line("#define " + regName + " (*(volatile " + type + " *)" + hex(reg->address()) + ")");
    const bool hasAka = reg->hasAttribute("aka");
    const std::string aka = hasAka ? std::string(reg->attribute("aka")) : std::string();
    if (hasAka)
        line("#define " + aka + " " + regName);
    const MemoryMapElement *parent = reg->parentElement();
    if (m_regBaseOffsets && parent && parent->hasStart()) {
        line("#define " + regName + "_OFFSET " + hex(reg->address() - parent->address()));
        if (hasAka)
            line("#define " + aka + "_OFFSET " + regName + "_OFFSET");
    }
}

void RegisterHeader::writeBitFields(const MemoryMapElement *reg)
{
    const std::string regName = name(reg);
    const bool hasAka = reg->hasAttribute("aka");
    for (const MemoryMapElement *field = reg->firstChildElement(); field; field = field->nextSiblingElement()) {
        if (field->kind() != MemoryMapElement::BitField)
            continue;
        const std::int64_t width = field->hasSize() ? fullNumber(field->sizeText()) : std::int64_t(field->size());
        if (width == 0)
            continue;
        const std::string symbol = regName + "_" + name(field);
        warnIfSeen(m_bitFieldSymbols, symbol);
        const std::int64_t position = fullBitPosition(field);
        if (width < 0 || position < 0 || width > kBitsPerRegister || position > kBitsPerRegister - width) {
            fail("bit field " + symbol + " (bit " + std::to_string(position) + ", width " + std::to_string(width) +
                 ") does not fit bits 0 to 31");
            continue;
        }
        const std::string alias = hasAka ? std::string(reg->attribute("aka")) + "_" + name(field) : std::string();
        const std::uint64_t ones = (std::uint64_t(1) << width) - 1;
        const std::uint32_t mask = std::uint32_t(ones << position);
        line("#define " + symbol + "_MASK " + hex(mask));
        if (hasAka)
            line("#define " + alias + "_MASK " + symbol + "_MASK");
        if (width == 1) {
            line("#define " + symbol + " " + hex(mask));
            if (hasAka)
                line("#define " + alias + " " + symbol);
        }
        line("#define " + symbol + "_BIT " + std::to_string(position));
        if (hasAka)
            line("#define " + alias + "_BIT " + symbol + "_BIT");
    }
}
