#include "debuginfo/ElfImage.h"

#include "debuginfo/DebugInfoMessages.h"
#include "debuginfo/Demangle.h"
#include "foundation/HException.h"

#include <QFile>

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

constexpr std::size_t kHeaderSize = 52;
constexpr std::size_t kProgramHeaderSize = 32;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSymbolSize = 16;

std::string nativeText(const QString &path)
{
    return path.toLocal8Bit().toStdString();
}

struct TypeName
{
    std::uint32_t type;
    const char *name;
};

constexpr TypeName kSectionTypeNames[] = {
    {0, "SHT_NULL"},          {1, "SHT_PROGBITS"},      {2, "SHT_SYMTAB"},        {3, "SHT_STRTAB"},
    {4, "SHT_RELA"},          {5, "SHT_HASH"},          {6, "SHT_DYNAMIC"},       {7, "SHT_NOTE"},
    {8, "SHT_NOBITS"},        {9, "SHT_REL"},           {10, "SHT_SHLIB"},        {11, "SHT_DYNSYM"},
    {0x70000000, "SHT_LOPROC"}, {0x7FFFFFFF, "SHT_HIPROC"}, {0x80000000, "SHT_LOUSER"},
    {0xFFFFFFFF, "SHT_HIUSER"},
};

// A symbol with its name's bytes for the sort by name; `lead` holds the first sixteen of them as two
// numbers that order as they do (zero after a shorter name), so most comparisons read no name.
struct NameKey
{
    std::uint64_t lead[2];
    std::string_view name;
    std::uint32_t order; // in the table, of the symbols kept
};

std::uint64_t leadingBytes(std::string_view name, std::size_t from)
{
    std::uint64_t lead = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        lead = lead << 8 | (i < name.size() ? std::uint8_t(name[i]) : 0u);
    return lead;
}

// Sorts symbols given with their values by value, keeping the order of equal values: a radix sort of
// the 32-bit values.
void sortByValue(std::vector<std::pair<std::uint32_t, ElfSymbol *>> &from, std::vector<ElfSymbol *> &symbols)
{
    const std::size_t count = from.size();
    std::vector<std::pair<std::uint32_t, ElfSymbol *>> to(count);
    for (int shift = 0; shift < 32; shift += 8) {
        std::size_t starts[257] = {};
        for (const auto &e : from)
            ++starts[((e.first >> shift) & 0xff) + 1];
        if (std::find(std::begin(starts), std::end(starts), count) != std::end(starts))
            continue; // one digit for all: this pass would keep the order
        for (int d = 0; d < 256; ++d)
            starts[d + 1] += starts[d];
        for (const auto &e : from)
            to[starts[(e.first >> shift) & 0xff]++] = e;
        from.swap(to);
    }
    symbols.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        symbols[i] = from[i].second;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// ElfSection

ByteReader ElfSection::reader() const
{
    return ByteReader(m_data, dataSize(), m_image->byteOrder());
}

QString ElfSection::name() const
{
    const ElfSection *names = m_image->sectionNameTable();
    return names ? names->stringAt(m_header.sh_name) : QString();
}

QString ElfSection::stringAt(std::uint32_t offset) const
{
    if (m_header.sh_type != SHT_STRTAB)
        throw HException("not a string section");
    std::string_view text;
    if (!reader().cstringAt(offset, text)) {
        // A string running to the end of the section without terminator keeps its bytes.
        if (offset >= dataSize())
            return QString();
        text = std::string_view(reinterpret_cast<const char *>(m_data) + offset, dataSize() - offset);
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

const char *ElfSection::typeName(std::uint32_t type)
{
    for (const TypeName &t : kSectionTypeNames)
        if (t.type == type)
            return t.name;
    return "UNKNOWN section type";
}

QString ElfSection::typeName() const
{
    return QString::fromLatin1(typeName(m_header.sh_type));
}

void ElfSection::dump() const
{
    debugInfoMessage("\nsection header\n");
    debugInfoMessage("sh_name     : 0x%X %s\n", m_header.sh_name, name().toLatin1().constData());
    debugInfoMessage("sh_type     : 0x%X %s\n", m_header.sh_type, typeName(m_header.sh_type));
    debugInfoMessage("sh_flags    : 0x%X\n", m_header.sh_flags);
    debugInfoMessage("sh_addr     : 0x%X\n", m_header.sh_addr);
    debugInfoMessage("sh_offset   : 0x%X\n", m_header.sh_offset);
    debugInfoMessage("sh_size     : 0x%X\n", m_header.sh_size);
    debugInfoMessage("sh_link     : 0x%X\n", m_header.sh_link);
    debugInfoMessage("sh_info     : 0x%X\n", m_header.sh_info);
    debugInfoMessage("sh_addralign: 0x%X\n", m_header.sh_addralign);
    debugInfoMessage("sh_entsize  : 0x%X\n", m_header.sh_entsize);
}

// ---------------------------------------------------------------------------------------------------
// ElfImage

ElfImage::ElfImage(const QString &fileName)
{
    if (!fileName.isEmpty())
        load(fileName);
}

ElfImage::~ElfImage() = default;

void ElfImage::clear()
{
    m_segments.clear();
    m_sectionMap.clear();
    m_byName.clear();
    m_byAddress.clear();
    m_symbolStore.clear();
    m_sections.clear();
    m_stringTable = nullptr;
    m_fileBytes.reset();
    m_mappedFile.reset();
    std::vector<std::uint8_t>().swap(m_givenBytes);
    m_data = nullptr;
    m_size = 0;
    m_header = Elf32_Ehdr{};
    m_loaded = false;
    m_bigEndian = false;
}

bool ElfImage::isElfFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char head[kHeaderSize];
    if (file.read(head, sizeof head) != qint64(sizeof head))
        return false;
    return std::memcmp(head, ELFMAG, SELFMAG) == 0;
}

void ElfImage::load(const QString &fileName)
{
    clear();
    m_fileName = fileName;
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly))
        throw HException("cannot open " + nativeText(fileName));
    const qint64 size = std::max<qint64>(file->size(), 0);
    // Mapped, not copied: the pages of sections nobody reads (code, location lists) are never loaded.
    if (size > 0) {
        if (uchar *mapped = file->map(0, size)) {
            m_mappedFile = std::move(file);
            m_data = mapped;
            m_size = static_cast<std::size_t>(size);
            parse();
            return;
        }
    }
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[static_cast<std::size_t>(size) + 1]);
    qint64 got = size == 0 ? 0 : file->read(reinterpret_cast<char *>(bytes.get()), size);
    file->close();
    if (got != size)
        throw HException("cannot read " + nativeText(fileName));
    m_fileBytes = std::move(bytes);
    m_data = m_fileBytes.get();
    m_size = static_cast<std::size_t>(size);
    parse();
}

void ElfImage::loadFromBytes(std::vector<std::uint8_t> bytes, const QString &fileName)
{
    clear();
    m_fileName = fileName;
    m_givenBytes = std::move(bytes);
    m_data = m_givenBytes.data();
    m_size = m_givenBytes.size();
    parse();
}

void ElfImage::invalid() const
{
    throw HException("invalid ELF file: " + nativeText(m_fileName));
}

void ElfImage::parse()
{
    ByteReader file(m_data, m_size);
    if (m_size < kHeaderSize || std::memcmp(m_data, ELFMAG, SELFMAG) != 0)
        invalid();
    // Only 32-bit images: the header and table layouts below are those of ELFCLASS32.
    if (m_data[EI_CLASS] != ELFCLASS32)
        invalid();
    m_bigEndian = m_data[EI_DATA] != ELFDATA2LSB;
    file.setByteOrder(byteOrder());

    Elf32_Ehdr &h = m_header;
    file.copy(h.e_ident, EI_NIDENT);
    h.e_type = file.u16();
    h.e_machine = file.u16();
    h.e_version = file.u32();
    h.e_entry = file.u32();
    h.e_phoff = file.u32();
    h.e_shoff = file.u32();
    h.e_flags = file.u32();
    h.e_ehsize = file.u16();
    h.e_phentsize = file.u16();
    h.e_phnum = file.u16();
    h.e_shentsize = file.u16();
    h.e_shnum = file.u16();
    h.e_shstrndx = file.u16();
    if (!file)
        invalid();
    m_loaded = true;

    // Program headers: the table must lie in the file and each entry hold a whole 32-bit header.
    if (h.e_phnum > 0) {
        if (h.e_phentsize < kProgramHeaderSize
            || !file.rangeOk(h.e_phoff, std::size_t(h.e_phnum) * h.e_phentsize))
            invalid();
        for (unsigned i = 0; i < h.e_phnum; ++i) {
            ByteReader r = file.sub(h.e_phoff + std::size_t(i) * h.e_phentsize, kProgramHeaderSize);
            Elf32_Phdr p;
            p.p_type = r.u32();
            p.p_offset = r.u32();
            p.p_vaddr = r.u32();
            p.p_paddr = r.u32();
            p.p_filesz = r.u32();
            p.p_memsz = r.u32();
            p.p_flags = r.u32();
            p.p_align = r.u32();
            if (!r || !file.rangeOk(p.p_offset, p.p_filesz))
                invalid();
            m_segments.push_back(std::make_unique<ElfProgramSegment>(
                p, p.p_filesz ? m_data + p.p_offset : nullptr));
        }
    }

    // Section headers, likewise; every section with file contents must lie in the file.
    if (h.e_shnum > 0) {
        if (h.e_shentsize < kSectionHeaderSize
            || !file.rangeOk(h.e_shoff, std::size_t(h.e_shnum) * h.e_shentsize))
            invalid();
        m_sections.reserve(h.e_shnum);
        for (unsigned i = 0; i < h.e_shnum; ++i) {
            ByteReader r = file.sub(h.e_shoff + std::size_t(i) * h.e_shentsize, kSectionHeaderSize);
            Elf32_Shdr s;
            s.sh_name = r.u32();
            s.sh_type = r.u32();
            s.sh_flags = r.u32();
            s.sh_addr = r.u32();
            s.sh_offset = r.u32();
            s.sh_size = r.u32();
            s.sh_link = r.u32();
            s.sh_info = r.u32();
            s.sh_addralign = r.u32();
            s.sh_entsize = r.u32();
            if (!r)
                invalid();
            const std::uint8_t *data = nullptr;
            if (s.sh_type != SHT_NOBITS && s.sh_type != SHT_NULL && s.sh_size > 0) {
                if (!file.rangeOk(s.sh_offset, s.sh_size))
                    invalid();
                data = m_data + s.sh_offset;
            }
            m_sections.push_back(std::make_unique<ElfSection>(this, int(i), s, data));
        }
    }

    readSymbols();
}

ElfSection *ElfImage::sectionNameTable() const
{
    return m_loaded ? sectionAt(m_header.e_shstrndx) : nullptr;
}

void ElfImage::readSymbols()
{
    if (sectionNameTable()) {
        for (const auto &s : m_sections)
            m_sectionMap[s->name()] = s.get();
    }
    m_stringTable = findSection(QStringLiteral(".strtab"));
    ElfSection *symtab = findSection(QStringLiteral(".symtab"));
    if (!symtab)
        return;
    const Elf32_Shdr &sh = *symtab->header();
    if (sh.sh_type == SHT_NOBITS || sh.sh_entsize < kSymbolSize || !m_stringTable
        || m_stringTable->header()->sh_type != SHT_STRTAB)
        invalid();

    ByteReader table = symtab->reader();
    const ByteReader strings = m_stringTable->reader();
    // Counted in the bytes the file holds: a table of no type has none, whatever size it claims.
    const std::size_t count = symtab->dataSize() / sh.sh_entsize;
    // Names are Latin-1, so their bytes sort as the texts do: the sorts compare bytes.
    std::vector<NameKey> byName;
    std::vector<std::pair<Elf32_Sym, int>> kept; // entry and instruction set, in the table's order
    std::vector<QByteArray> demangledBytes; // the bytes of names the file does not hold
    byName.reserve(count);
    kept.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        ByteReader r = table.sub(i * sh.sh_entsize, kSymbolSize);
        Elf32_Sym e;
        e.st_name = r.u32();
        e.st_value = r.u32();
        e.st_size = r.u32();
        e.st_info = r.u8();
        e.st_other = r.u8();
        e.st_shndx = r.u16();
        if (!r)
            invalid();
        // Mapping symbols ("$a", "$t", "$d") are most of an ARM table and are dropped: skip them
        // before any text is made of them.
        std::string_view raw;
        const bool terminated = strings.cstringAt(e.st_name, raw);
        if (terminated && (raw.empty() || raw[0] == '$'))
            continue;
        const bool mangled = !terminated || raw.substr(0, 2) == "_Z" || raw.substr(0, 3) == "__Z";
        if (mangled) {
            // The demangler reads the table's bytes in place; a name running to the table's end is copied
            // with the bytes it keeps.
            demangledBytes.push_back(demangleSymbolBytes(
                terminated ? QByteArray::fromRawData(raw.data(), static_cast<qsizetype>(raw.size()))
                           : m_stringTable->stringAt(e.st_name).toLatin1()));
            raw = std::string_view(demangledBytes.back().constData(),
                                   static_cast<std::size_t>(demangledBytes.back().size()));
            if (raw.empty() || raw[0] == '$') {
                demangledBytes.pop_back();
                continue;
            }
        }
        int instructionSet = ElfNoCode;
        switch (ELF32_ST_TYPE(e.st_info)) {
        case STT_FUNC:
            instructionSet = e.st_value & 1 ? ElfThumbCode : ElfArmCode;
            e.st_value &= ~1u;
            break;
        case 13: // STT_ARM_TFUNC
        case 15: // STT_ARM_16BIT
            instructionSet = ElfThumbCode;
            break;
        default:
            break;
        }
        byName.push_back({{leadingBytes(raw, 0), leadingBytes(raw, 8)}, raw, std::uint32_t(kept.size())});
        kept.emplace_back(e, instructionSet);
    }
    // Equal names keep the table's order.
    std::sort(byName.begin(), byName.end(), [](const NameKey &a, const NameKey &b) {
        if (a.lead[0] != b.lead[0])
            return a.lead[0] < b.lead[0];
        if (a.lead[1] != b.lead[1])
            return a.lead[1] < b.lead[1];
        const int c = a.name.compare(b.name);
        return c != 0 ? c < 0 : a.order < b.order;
    });
    // The records are made in name order, in one block reserved for all so that none moves: the walks
    // over the symbols by name, the commonest, read them and their names in the order they lie in memory.
    m_symbolStore.reserve(kept.size());
    m_byName.reserve(kept.size());
    std::vector<ElfSymbol *> inTableOrder(kept.size());
    for (std::size_t i = 0; i < byName.size(); ++i) {
        // The names and entries lie in the table's order: the ones a few steps ahead are asked for
        // meanwhile.
        if (i + 8 < byName.size()) {
            __builtin_prefetch(byName[i + 8].name.data());
            __builtin_prefetch(&kept[byName[i + 8].order]);
        }
        const NameKey &key = byName[i];
        ElfSymbol &sym = m_symbolStore.emplace_back();
        sym.entry = kept[key.order].first;
        sym.instructionSet = kept[key.order].second;
        sym.name = QString::fromLatin1(key.name.data(), static_cast<qsizetype>(key.name.size()));
        m_byName.push_back(&sym);
        inTableOrder[key.order] = &sym;
    }
    // By address, equal addresses in the table's order; values and sections are read from the entries,
    // which lie in that order.
    std::vector<std::pair<std::uint32_t, ElfSymbol *>> byAddress;
    byAddress.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i].first.st_shndx < m_sections.size())
            byAddress.emplace_back(kept[i].first.st_value, inTableOrder[i]);
    sortByValue(byAddress, m_byAddress);
}

ElfSection *ElfImage::sectionAt(int index) const
{
    if (index < 0 || index >= int(m_sections.size()))
        return nullptr;
    return m_sections[index].get();
}

const Elf32_Shdr *ElfImage::sectionHeader(int index) const
{
    ElfSection *s = sectionAt(index);
    return s ? s->header() : nullptr;
}

ElfSection *ElfImage::findSection(const QString &name) const
{
    auto it = m_sectionMap.find(name);
    return it == m_sectionMap.end() ? nullptr : it->second;
}

QString ElfImage::stringAt(std::uint32_t offset) const
{
    return m_stringTable ? m_stringTable->stringAt(offset) : QString();
}

ElfSymbol *ElfImage::findSymbol(const QString &name) const
{
    auto it = std::lower_bound(m_byName.begin(), m_byName.end(), name,
                               [](const ElfSymbol *s, const QString &n) { return s->name < n; });
    return it != m_byName.end() && (*it)->name == name ? *it : nullptr;
}

ElfSymbol *ElfImage::findSymbolAt(std::uint32_t address) const
{
    if (m_byAddress.empty())
        return nullptr;
    auto it = std::lower_bound(m_byAddress.begin(), m_byAddress.end(), address,
                               [](const ElfSymbol *s, std::uint32_t a) { return s->value() < a; });
    if (it == m_byAddress.end())
        return m_byAddress.back();
    if ((*it)->value() == address)
        return *it;
    if (it == m_byAddress.begin())
        return nullptr;
    return *(it - 1);
}

bool ElfImage::symbolsAt(std::uint32_t address, std::vector<ElfSymbol *> &out) const
{
    const ElfSymbol *s = findSymbolAt(address);
    if (!s)
        return false;
    const std::uint32_t value = s->value();
    auto it = std::lower_bound(m_byAddress.begin(), m_byAddress.end(), value,
                               [](const ElfSymbol *x, std::uint32_t a) { return x->value() < a; });
    for (; it != m_byAddress.end() && (*it)->value() == value; ++it)
        out.push_back(*it);
    return true;
}

const std::uint8_t *ElfImage::imageDataAt(std::uint32_t address, std::uint32_t *available) const
{
    for (const auto &seg : m_segments) {
        const Elf32_Phdr &p = *seg->header();
        if (p.p_vaddr <= address && address - p.p_vaddr < p.p_filesz) {
            if (available)
                *available = p.p_filesz - (address - p.p_vaddr);
            return seg->data() + (address - p.p_vaddr);
        }
    }
    if (available)
        *available = 0;
    return nullptr;
}
