#include "debuginfo/ObjectFileInterface.h"

#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/DwarfDebuggingInformationEntry.h"
#include "debuginfo/DwarfInformation.h"
#include "debuginfo/ElfDwarfFile.h"
#include "foundation/ProductIdentity.h"

namespace {

// Decimal digits with "," between groups of three.
QString groupedNumber(std::uint32_t value)
{
    QString digits = QString::number(value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

bool endsWith(const QString &text, const char *suffix, QString &stem)
{
    const QLatin1String s(suffix);
    if (!text.endsWith(s))
        return false;
    stem = text.left(text.size() - s.size());
    return true;
}

constexpr std::uint32_t kCodeFlags = SHF_EXECINSTR;
constexpr std::uint32_t kDataFlags = SHF_WRITE | SHF_ALLOC;
constexpr std::uint32_t kListedFlags = SHF_WRITE | SHF_ALLOC | SHF_EXECINSTR;

bool hasContentsType(const Elf32_Shdr &h)
{
    return h.sh_type == SHT_PROGBITS || h.sh_type == SHT_NOBITS;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// SymbolInformation

SymbolInformation::SymbolInformation(std::uint32_t kind, const QString &name, std::uint32_t address,
                                     std::uint32_t size, const QString &typeText, const QString &sectionName,
                                     const QString &fileName, int line, bool local)
    : m_address(address), m_size(size), m_lastAddress(address + size - 1), m_line(line), m_kind(kind),
      m_local(local), m_fileName(fileName), m_name(name), m_typeText(typeText), m_sectionName(sectionName)
{
}

SymbolInformation::~SymbolInformation() = default;

QString SymbolInformation::addressText() const
{
    return QString::asprintf("%08x", address());
}

QString SymbolInformation::sizeText() const
{
    return size() ? groupedNumber(size()) : QString();
}

QString SymbolInformation::startText() const
{
    return QString::asprintf(addressFormat(), address());
}

QString SymbolInformation::endText() const
{
    return size() ? QString::asprintf(addressFormat(), lastAddress()) : QString();
}

QString SymbolInformation::rangeText() const
{
    if (kind() == EquateSymbol)
        return QString();
    if (size() == 0)
        return kind() == SectionSymbol ? QString() : startText();
    return startText() + QLatin1Char('-') + endText();
}

// ---------------------------------------------------------------------------------------------------
// ELFSymbolInformation

ELFSymbolInformation::ELFSymbolInformation(std::uint32_t kind, const QString &name, std::uint32_t address,
                                           std::uint32_t size, const QString &sectionName, bool local,
                                           DwarfInformation *dwarf)
    : SymbolInformation(kind, name, address, size, QString(), sectionName, QString(), 0, local), m_dwarf(dwarf)
{
}

int ELFSymbolInformation::line() const
{
    loadDetails();
    return m_line;
}

QString ELFSymbolInformation::fileName() const
{
    loadDetails();
    return m_fileName;
}

QString ELFSymbolInformation::typeText() const
{
    loadDetails();
    return m_typeText;
}

void ELFSymbolInformation::loadDetails() const
{
    if (m_detailsLoaded)
        return;
    m_detailsLoaded = true;
    if (!m_dwarf)
        return;
    auto *self = const_cast<ELFSymbolInformation *>(this);
    if (m_kind == VariableSymbol) {
        readDeclaration(m_dwarf->variableAtAddress(m_address));
    } else if (m_kind == FunctionSymbol) {
        QString name, returnType;
        Path file;
        int line = 0;
        std::uint32_t start = 0, end = 0;
        if (m_dwarf->functionAt(m_address, name, returnType, file, line, start, end)) {
            self->m_fileName = file.path();
            self->m_line = line;
            self->m_typeText = returnType;
        } else {
            readDeclaration(m_dwarf->subprogramAt(m_address));
        }
    }
}

void ELFSymbolInformation::readDeclaration(DwarfDebuggingInformationEntry *entry) const
{
    if (!entry)
        return;
    auto *self = const_cast<ELFSymbolInformation *>(this);
    DwarfAttributeValue value;
    if (entry->attribute(DW_AT_type, value, false)) {
        DwarfAttributeValue name;
        if (DwarfDebuggingInformationEntry *type = value.referencedEntry(m_dwarf)) {
            if (type->attribute(DW_AT_name, name, false) && name.string())
                self->m_typeText = QString::fromLatin1(name.string());
        }
    }
    if (entry->attribute(DW_AT_decl_file, value, false) && entry->unit())
        self->m_fileName = entry->unit()->filePath(value.value).path();
    if (entry->attribute(DW_AT_decl_line, value, false))
        self->m_line = static_cast<int>(value.value);
}

// ---------------------------------------------------------------------------------------------------
// ObjectFileInterface

ObjectFileInterface::~ObjectFileInterface() = default;

ElfDwarfObjectFileInterface::ElfDwarfObjectFileInterface(const Path &file) : m_path(file) {}

ElfDwarfObjectFileInterface::~ElfDwarfObjectFileInterface() = default;

ElfDwarfFile *ElfDwarfObjectFileInterface::file()
{
    open();
    return m_file.get();
}

void ElfDwarfObjectFileInterface::open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_codeSize = 0;
    m_dataSize = 0;
    if (!ElfImage::isElfFile(m_path.path()))
        return;
    m_file = std::make_unique<ElfDwarfFile>(m_path, true);
    const ElfImage &image = m_file->elfImage();
    m_sectionNames.reserve(std::size_t(image.sectionCount()));
    for (int i = 0; i < image.sectionCount(); ++i) {
        m_sectionNames.push_back(image.sectionAt(i)->name());
        const Elf32_Shdr &h = *image.sectionHeader(i);
        if (!hasContentsType(h))
            continue;
        if (h.sh_flags & kCodeFlags)
            m_codeSize += h.sh_size;
        else if (h.sh_flags & kDataFlags)
            m_dataSize += h.sh_size;
    }
    for (const ElfSymbol *s : image.symbolsByName())
        if (s->sectionIndex() == SHN_COMMON)
            m_dataSize += s->size();
}

std::uint32_t ElfDwarfObjectFileInterface::codeSize()
{
    open();
    return m_codeSize;
}

std::uint32_t ElfDwarfObjectFileInterface::dataSize()
{
    open();
    return m_dataSize;
}

void ElfDwarfObjectFileInterface::rewindSymbols()
{
    open();
    m_sectionCursor = 0;
    m_symbolCursor = 0;
}

bool ElfDwarfObjectFileInterface::listedSection(int index) const
{
    const ElfImage &image = m_file->elfImage();
    const Elf32_Shdr *h = image.sectionHeader(index);
    if (!h || !hasContentsType(*h) || !(h->sh_flags & kListedFlags))
        return false;
    // A run-time copy ("x_run") at the address of its section "x" is the same thing listed twice.
    QString stem;
    if (endsWith(image.sectionAt(index)->name(), "_run", stem)) {
        const ElfSection *original = image.findSection(stem);
        if (original && original->header()->sh_addr == h->sh_addr)
            return false;
    }
    return true;
}

std::unique_ptr<SymbolInformation> ElfDwarfObjectFileInterface::nextSymbol()
{
    open();
    if (!m_file)
        return nullptr;
    const ElfImage &image = m_file->elfImage();
    DwarfInformation *dwarf = &m_file->dwarfInformation();
    while (m_sectionCursor < image.sectionCount()) {
        const int index = m_sectionCursor++;
        if (!listedSection(index))
            continue;
        const Elf32_Shdr *h = image.sectionHeader(index);
        return std::make_unique<ELFSymbolInformation>(SymbolInformation::SectionSymbol,
                                                      image.sectionAt(index)->name(), h->sh_addr, h->sh_size,
                                                      QString(), false, dwarf);
    }
    const auto &symbols = image.symbolsByName();
    while (m_symbolCursor < symbols.size()) {
        const ElfSymbol *s = symbols[m_symbolCursor++];
        // The image keeps no symbol whose name is empty or starts with "$".
        std::uint32_t kind = 0;
        if (!symbolKind(s->type(), kind))
            continue;
        const std::uint16_t section = s->sectionIndex();
        return std::make_unique<ELFSymbolInformation>(kind, s->name, s->value(), s->size(),
                                                      section < m_sectionNames.size() ? m_sectionNames[section]
                                                                                      : QString(),
                                                      s->binding() == STB_LOCAL, dwarf);
    }
    return nullptr;
}

bool ElfDwarfObjectFileInterface::segments(std::vector<std::unique_ptr<SegmentInformation>> &list)
{
    open();
    if (m_file) {
        bool startSeen = false, endSeen = false, usedSeen = false;
        std::uint32_t start = 0, end = 0, used = 0;
        QString current;
        for (const ElfSymbol *s : m_file->elfImage().symbolsByName()) {
            QString stem;
            QString segment = current;
            if (endsWith(s->name, "_segment_start__", stem)) {
                segment = stem.mid(2);
                start = s->value();
                startSeen = true;
                if (segment != current)
                    endSeen = usedSeen = false;
            } else if (endsWith(s->name, "_segment_end__", stem)) {
                segment = stem.mid(2);
                end = s->value();
                endSeen = true;
                if (segment != current)
                    startSeen = usedSeen = false;
            } else if (endsWith(s->name, "_segment_used_end__", stem)) {
                segment = stem.mid(2);
                used = s->value();
                usedSeen = true;
                if (segment != current)
                    startSeen = endSeen = false;
            }
            current = segment;
            if (startSeen && endSeen && usedSeen) {
                startSeen = endSeen = usedSeen = false;
                list.push_back(std::make_unique<SegmentInformation>(current, start, end - start, used - start));
            }
        }
    }
    return !list.empty();
}

bool ElfDwarfObjectFileInterface::sections(std::vector<std::unique_ptr<SectionInformation>> &list)
{
    open();
    if (!m_file)
        return true;
    const ElfImage &image = m_file->elfImage();
    for (int i = 0; image.sectionAt(i); ++i) {
        if (!listedSection(i))
            continue;
        const Elf32_Shdr *h = image.sectionHeader(i);
        const QString name = image.sectionAt(i)->name();
        const bool isData = !(h->sh_flags & SHF_EXECINSTR);
        list.push_back(std::make_unique<SectionInformation>(name, h->sh_addr, h->sh_size, isData));
        const QString stem = name.startsWith(QLatin1Char('.')) ? name.mid(1) : name;
        const ElfSymbol *loadStart = image.findSymbol(QStringLiteral("__") + stem + QStringLiteral("_load_start__"));
        const ElfSymbol *loadEnd = image.findSymbol(QStringLiteral("__") + stem + QStringLiteral("_load_end__"));
        if (loadStart && loadEnd && loadEnd->value() - loadStart->value() == h->sh_size)
            list.push_back(std::make_unique<SectionInformation>(name + QStringLiteral(" (load image)"),
                                                                loadStart->value(), h->sh_size, isData));
    }
    return true;
}

bool ElfDwarfObjectFileInterface::symbolKind(unsigned elfType, std::uint32_t &kind) const
{
    switch (elfType) {
    case STT_OBJECT:
        kind = SymbolInformation::VariableSymbol;
        return true;
    case STT_FUNC:
        kind = SymbolInformation::FunctionSymbol;
        return true;
    case STT_SECTION:
    case STT_FILE:
        return false;
    default:
        kind = SymbolInformation::LabelSymbol;
        return true;
    }
}

bool ARMElfDwarfObjectFileInterface::symbolKind(unsigned elfType, std::uint32_t &kind) const
{
    if (elfType == 13) {
        kind = SymbolInformation::FunctionSymbol;
        return true;
    }
    if (elfType == 15) {
        kind = SymbolInformation::LabelSymbol;
        return true;
    }
    return ElfDwarfObjectFileInterface::symbolKind(elfType, kind);
}
