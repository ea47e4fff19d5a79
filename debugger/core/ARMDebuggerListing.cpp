// Locations and listings: which document and line show an address, the text of mixed and
// disassembly documents, and the addresses a line of a document stands for.
#include "debugger/core/ARMDebugger.h"

#include "debugger/core/DebuggerHost.h"
#include "debugger/core/DisassemblyBlock.h"

#include "debuginfo/ElfDwarfFile.h"
#include "foundation/ByteReader.h"
#include "foundation/HException.h"
#include "foundation/Numbers.h"
#include "target/ARMTargetInterface.h"
#include "target/sim/ARMInstructionSetDisassembler.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace {

const QString DisassemblyFile = QStringLiteral("disassembly");
constexpr std::uint32_t ExecutableSection = 4; // SHF_EXECINSTR
constexpr unsigned ThumbCode = 1;

QString hex(std::uint32_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

bool isCodeSymbol(const ElfImage &elf, const ElfSymbol *symbol, std::uint32_t address)
{
    if (symbol->value() != address)
        return false;
    const Elf32_Shdr *section = elf.sectionHeader(symbol->sectionIndex());
    return section && (section->sh_flags & ExecutableSection);
}

} // namespace

QStringList ARMDebugger::instructionSetNames()
{
    return {QStringLiteral("ARM"), QStringLiteral("THUMB")};
}

QString ARMDebugger::addressText(std::uint32_t address)
{
    return QStringLiteral("0x") + hex(address & ~1u, 8);
}

QStringList ARMDebugger::programFiles()
{
    return {m_programPath.path()};
}

QStringList ARMDebugger::sourceFiles()
{
    QStringList files;
    if (m_program)
        for (const Path &file : m_program->sourceFiles())
            files << file.path();
    return files;
}

void ARMDebugger::clearDisassemblyCache()
{
    m_blocks.clear();
}

int ARMDebugger::instructionSetAt(std::uint32_t address)
{
    if (!m_program)
        return m_instructionSet;
    std::vector<ElfSymbol *> symbols;
    if (!m_program->elfImage().symbolsAt(address, symbols) || symbols.empty())
        return m_instructionSet;
    for (const ElfSymbol *symbol : symbols)
        if (symbol->instructionSet == ThumbCode)
            return 2;
    return 1;
}

bool ARMDebugger::addressesForLine(debugMode mode, const QString &document, int line,
                                   std::vector<std::uint32_t> &out)
{
    switch (mode) {
    case SourceMode: {
        std::vector<std::uint32_t> rows;
        if (!m_program || !m_program->sourceAddressMap().addressesForLine(Path(document), line, rows))
            return false;
        // A row that goes on straight from a row of the same line is no code address of its own: a
        // statement the compiler split into several rows is entered once.
        DwarfInformation &dwarf = m_program->dwarfInformation();
        const std::size_t before = out.size();
        for (std::uint32_t address : rows) {
            QString name, returnType;
            Path file, previousFile;
            int rowLine = 0, previousLine = 0;
            std::uint32_t start = 0, end = 0, previousStart = 0, previousEnd = 0;
            if (address != 0 && dwarf.functionAt(address, name, returnType, file, rowLine, start, end) &&
                start == address &&
                dwarf.functionAt(address - 1, name, returnType, previousFile, previousLine, previousStart,
                                 previousEnd) &&
                previousEnd + 1 == address && previousLine == rowLine && previousFile == file)
                continue;
            out.push_back(address);
        }
        if (out.size() == before)
            out.insert(out.end(), rows.begin(), rows.end());
        return true;
    }
    case MixedMode:
        return m_mixedMap.addressesForLine(Path(document), line, out);
    case DisassemblyMode: {
        std::uint32_t start = 0, end = 0;
        const QString set = parseDisassemblyRangeName(document, start, end);
        const int instructionSet = set == QLatin1String("THUMB") ? 2 : 1;
        for (const auto &block : m_blocks)
            if (block->start == start && block->end == end && block->instructionSet == instructionSet)
                return block->lineMap.addressesForLine(Path(DisassemblyFile), line, out);
        return false;
    }
    }
    return false;
}

bool ARMDebugger::firstAddressOfLine(debugMode mode, const QString &document, int line, std::uint32_t &address)
{
    std::vector<std::uint32_t> addresses;
    if (!addressesForLine(mode, document, line, addresses) || addresses.empty())
        return false;
    address = addresses.front();
    return true;
}

std::uint32_t ARMDebugger::addressOfLine(debugMode mode, int, const QString &document, int line)
{
    std::uint32_t address = 0;
    return firstAddressOfLine(mode, document, line, address) ? address : 0xFFFFFFFFu;
}

void ARMDebugger::disassembleRange(std::uint32_t first, std::uint32_t last, const std::uint8_t *bytes, bool bigEndian,
                                   ElfDwarfFile *file, bool labels, bool source, QStringList &lines,
                                   LineAddressTable &table)
{
    if (!bytes || last < first)
        return;
    // The listing reads labels and source lines from the debugger's program: the file stands in
    // for it during the call.
    struct Restore
    {
        ElfDwarfFile *&program;
        ElfDwarfFile *saved;
        ~Restore() { program = saved; }
    } restore{m_program, m_program};
    m_program = file;
    int instructionSet = instructionSetAt(first);
    const QString document = QStringLiteral("static listing");
    SourceAddressMap map;
    listing(first, last, bytes, instructionSet, bigEndian, document, lines, &map, labels, true, source);
    SourceFileLines *rows = map.findFile(Path(document));
    if (!rows)
        return;
    const std::vector<SourceLine *> &ordered = rows->lines();
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const std::uint32_t address = ordered[i]->address;
        const std::uint32_t end = i + 1 < ordered.size() ? ordered[i + 1]->address : last + 1;
        table.add(std::uint32_t(ordered[i]->line), address, end > address ? end - address : 1);
    }
}

bool ARMDebugger::setNextStatement(debugMode mode, int, const QString &path, int line)
{
    Frame *top = m_frames.at(0);
    std::uint32_t address = 0;
    if (!top || !firstAddressOfLine(mode, path, line, address))
        return false;
    top->registers->setCurrentRegister(ARMRegisterNumber::PC, address);
    return true;
}

bool ARMDebugger::disassembleRange(debugMode &mode, std::uint32_t address, QString &program, QString &document,
                                   QString &function, int &line)
{
    bool thumb = m_instructionSet == 2;
    return locate(mode, address, thumb, program, document, function, line);
}

bool ARMDebugger::disassembleAtFrame(debugMode &mode, Frame *frame, QString &program, QString &document,
                                     QString &function, int &line, std::uint32_t &pc)
{
    if (!frame || !frame->registers)
        return false;
    pc = frame->registers->currentRegister(ARMRegisterNumber::PC);
    bool thumb = frame->registers->isThumb();
    return locate(mode, pc, thumb, program, document, function, line);
}

int ARMDebugger::lineOfAddress(debugMode mode, std::uint32_t address, QString &program, QString &document)
{
    debugMode copy = mode;
    bool thumb = m_instructionSet == 2;
    QString function;
    int line = 0;
    locate(copy, address, thumb, program, document, function, line);
    return line;
}

bool ARMDebugger::locate(debugMode &mode, std::uint32_t address, bool &thumb, QString &program, QString &document,
                         QString &function, int &line)
{
    function.clear();
    QString name, returnType;
    Path file;
    std::uint32_t start = 0, end = 0;
    line = 0;
    bool found = false;
    if (m_program)
        found = m_program->dwarfInformation().functionAt(address, name, returnType, file, line, start, end);
    program = m_programPath.path();
    document = found ? file.path() : QString();
    if (found && !name.isEmpty()) {
        function = returnType + QLatin1Char(' ') + name;
    } else if (m_program) {
        if (const ElfSymbol *symbol = m_program->elfImage().findSymbolAt(address)) {
            const unsigned type = symbol->type();
            if (type == 2 || type == 13 || type == 15) {
                function = symbol->name;
                thumb = symbol->instructionSet == ThumbCode;
            }
        }
    }
    m_lastMode = mode;
    if (mode == SourceMode && !program.isEmpty() && !document.isEmpty())
        return true;
    if (mode == MixedMode && !program.isEmpty() && !document.isEmpty()) {
        if (!m_mixedMap.findFile(Path(document))) {
            QStringList text;
            if (buildMixedText(document, text))
                m_mixedListings.insert(document, text);
        }
        Path rowFile;
        int rowLine = 0;
        std::uint32_t rowStart = 0, rowEnd = 0;
        if (m_mixedMap.lineRange(address, address, address, rowFile, rowLine, rowStart, rowEnd) &&
            rowFile == Path(document)) {
            line = rowLine;
            return true;
        }
    }
    // Disassembly.
    const int wanted = thumb ? 2 : 1;
    DisassemblyBlock *block = findBlock(address, wanted);
    if (!block) {
        std::uint32_t low = 0, high = 0xFFFFFFFFu;
        if (ARMTargetInterface *t = target()) {
            if (const MemoryRange *range = findRange(t->memoryRanges(), address)) {
                low = range->low;
                high = range->high;
            }
        }
        std::uint32_t s = address > 0x200 ? address - 0x100 : 0;
        if (s < low)
            s = low;
        std::uint32_t e = s + 0x1FF;
        if (e < s || e > high)
            e = high;
        if (e < address)
            e = address + 3;
        m_instructionSet = wanted;
        QStringList lines;
        disassemble(DisassemblyMode, 0, disassemblyRangeName(s, e, wanted == 2 ? QStringLiteral("THUMB")
                                                                                : QStringLiteral("ARM")),
                    lines);
        block = findBlock(address, m_instructionSet);
        if (!block)
            block = m_blocks.empty() ? nullptr : m_blocks.back().get();
    }
    if (!block)
        return true;
    m_instructionSet = block->instructionSet;
    document = disassemblyRangeName(block->start, block->end,
                                    block->instructionSet == 2 ? QStringLiteral("THUMB") : QStringLiteral("ARM"));
    Path rowFile;
    std::uint32_t rowStart = 0, rowEnd = 0;
    line = 0;
    block->lineMap.lineRange(address, block->start, block->end, rowFile, line, rowStart, rowEnd);
    mode = DisassemblyMode;
    return true;
}

DisassemblyBlock *ARMDebugger::findBlock(std::uint32_t address, int instructionSet)
{
    for (const auto &block : m_blocks)
        if (block->start <= address && address <= block->end && block->instructionSet == instructionSet)
            return block.get();
    return nullptr;
}

bool ARMDebugger::disassemble(debugMode mode, int, const QString &document, QStringList &lines)
{
    if (mode == SourceMode)
        return false;
    if (mode == MixedMode) {
        auto it = m_mixedListings.find(document);
        if (it == m_mixedListings.end())
            return false;
        lines = *it;
        return true;
    }
    std::uint32_t start = 0, end = 0;
    const QString set = parseDisassemblyRangeName(document, start, end);
    const int instructionSet = set == QLatin1String("THUMB") ? 2 : 1;
    DisassemblyBlock *block = nullptr;
    for (const auto &b : m_blocks)
        if (b->start == start && b->end == end && b->instructionSet == instructionSet)
            block = b.get();
    if (!block)
        block = buildBlock(document);
    if (!block)
        return false;
    m_instructionSet = block->instructionSet;
    lines = block->text;
    return true;
}

DisassemblyBlock *ARMDebugger::buildBlock(const QString &document)
{
    std::uint32_t start = 0, end = 0;
    const QString set = parseDisassemblyRangeName(document, start, end);
    int instructionSet = set == QLatin1String("THUMB") ? 2 : 1;
    ARMTargetInterface *t = target();
    if (!t)
        return nullptr;
    const std::uint64_t size = std::uint64_t(end) - start + 1;
    if (end < start || size > 0x100000)
        return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    t->memoryInterface()->readBlock(start, std::uint32_t(size), bytes.data());
    auto block = std::make_unique<DisassemblyBlock>();
    const int firstSet = instructionSet;
    listing(start, end, bytes.data(), instructionSet, t->memoryInterface()->isBigEndian(), DisassemblyFile,
            block->text, &block->lineMap, host()->disassemblyShowLabels(), false, host()->disassemblyShowSource());
    block->start = start;
    block->end = end;
    // The block is found again by the instruction set it was asked for.
    block->instructionSet = firstSet;
    (void)instructionSet;
    m_blocks.push_back(std::move(block));
    return m_blocks.back().get();
}

bool ARMDebugger::buildMixedText(const QString &file, QStringList &text)
{
    if (!m_program)
        return false;
    SourceAddressMap &lines = m_program->sourceAddressMap();
    if (!lines.findFile(Path(file)))
        return false;
    const QString onDisk = host()->findDebugSourceFile(file);
    if (onDisk.isEmpty())
        return false;
    QFile source(onDisk);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&source);
    int instructionSet = 1;
    const bool bigEndian = m_program->elfImage().isBigEndian();
    DwarfInformation &dwarf = m_program->dwarfInformation();
    for (int n = 1; !in.atEnd(); ++n) {
        // Whole lines, whatever their length.
        QString lineText = in.readLine();
        while (lineText.endsWith(QLatin1Char('\r')) || lineText.endsWith(QLatin1Char('\n')))
            lineText.chop(1);
        text << lineText;
        std::vector<std::uint32_t> addresses;
        lines.addressesForLine(Path(file), n, addresses);
        std::sort(addresses.begin(), addresses.end());
        for (std::uint32_t address : addresses) {
            std::uint32_t start = 0, end = 0;
            if (!dwarf.lineRangeAt(address, start, end) || end < start)
                continue;
            std::uint32_t available = 0;
            const std::uint8_t *code = m_program->elfImage().imageDataAt(start, &available);
            if (!code || available == 0)
                continue;
            // Only what the image holds.
            if (std::uint64_t(end) - start + 1 > available)
                end = start + available - 1;
            listing(start, end, code, instructionSet, bigEndian, file, text, &m_mixedMap, false, false, false);
        }
    }
    return true;
}

QString ARMDebugger::instructionText(std::uint32_t address, const std::uint8_t *code, std::uint32_t available,
                                     bool bigEndian, bool thumb, unsigned &size, bool &known,
                                     std::uint32_t &destination)
{
    ByteReader reader(code, available, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    char text[ARMInstructionSetDisassembler::textBufferSize];
    known = false;
    destination = 0;
    if (!thumb) {
        size = 4;
        const std::uint32_t word = reader.u32();
        m_disassembler->disassemble(true, address, word, text, &known, &destination, nullptr);
        return hex(word, 8) + QStringLiteral("   ") + QString::fromLatin1(text);
    }
    size = 2;
    const std::uint16_t first = reader.u16();
    bool second = false;
    m_disassembler->disassemble(false, address, first, text, &known, &destination, &second);
    if (second && reader.has(2)) {
        const std::uint16_t next = reader.u16();
        // The second half is decoded at its own address, from which branch destinations count.
        m_disassembler->disassemble(false, address + 2, next, text, &known, &destination, nullptr);
        size = 4;
        const std::uint32_t shown = bigEndian ? std::uint32_t(next) << 16 | first : std::uint32_t(first) << 16 | next;
        return hex(shown, 8) + QStringLiteral("   ") + QString::fromLatin1(text);
    }
    if (second)
        m_disassembler->resetIfThenState();
    return hex(first, 4) + QStringLiteral("       ") + QString::fromLatin1(text);
}

void ARMDebugger::listing(std::uint32_t start, std::uint32_t end, const std::uint8_t *code, int &instructionSet,
                          bool bigEndian, const QString &document, QStringList &text, SourceAddressMap *map,
                          bool showLabels, bool showAddress, bool showSource)
{
    if (!code)
        return;
    // E < S lists S up to the end of the address space and on from 0.
    std::uint64_t remaining = std::uint64_t(end) - start + 1;
    if (end < start)
        remaining = (0x100000000ull - start) + end + 1;
    std::uint32_t address = start;
    std::uint64_t offset = 0;
    int nextSourceLine = 1;
    Path previousFile;
    bool havePrevious = false;
    const ElfImage *elf = m_program ? &m_program->elfImage() : nullptr;
    DwarfInformation *dwarf = m_program ? &m_program->dwarfInformation() : nullptr;
    while (remaining > 0) {
        bool sourceShown = false;
        if (showSource && dwarf) {
            QString name, returnType;
            Path file;
            int line = 0;
            std::uint32_t rowStart = 0, rowEnd = 0;
            if (dwarf->functionAt(address, name, returnType, file, line, rowStart, rowEnd) && rowStart == address) {
                if (!havePrevious || file != previousFile) {
                    nextSourceLine = 1;
                    previousFile = file;
                    havePrevious = true;
                }
                const int firstShown = line > nextSourceLine ? std::max(nextSourceLine, line - 4) : line;
                for (int n = firstShown; n <= line; ++n) {
                    const QString lineText = host()->sourceLine(file.path(), n);
                    if (!lineText.isEmpty()) {
                        text << lineText;
                        sourceShown = true;
                    }
                }
                nextSourceLine = line + 1;
            }
        }
        std::vector<ElfSymbol *> symbols;
        if (elf && elf->symbolsAt(address, symbols)) {
            bool setChosen = false;
            for (const ElfSymbol *symbol : symbols) {
                if (!isCodeSymbol(*elf, symbol, address))
                    continue;
                if (!setChosen && symbol->instructionSet != 2) {
                    instructionSet = symbol->instructionSet == ThumbCode ? 2 : 1;
                    setChosen = true;
                }
                if (showLabels && !sourceShown)
                    text << QStringLiteral("  <") + symbol->name + QStringLiteral(">:");
            }
        }
        unsigned size = 0;
        bool known = false;
        std::uint32_t destination = 0;
        const std::uint32_t available = std::uint32_t(std::min<std::uint64_t>(remaining, 4));
        QString line = QString(QChar(0x00A0)) + QStringLiteral("  ");
        if (showAddress)
            line += hex(address, 8) + QStringLiteral("   ");
        line += QLatin1Char('\t');
        if (available < (instructionSet == 2 ? 2u : 4u))
            break;
        line += instructionText(address, code + offset, available, bigEndian, instructionSet == 2, size, known,
                                destination);
        if (showLabels && known && elf) {
            std::vector<ElfSymbol *> targets;
            if (elf->symbolsAt(destination, targets)) {
                for (const ElfSymbol *symbol : targets) {
                    if (isCodeSymbol(*elf, symbol, destination)) {
                        line += QStringLiteral(" <") + symbol->name + QLatin1Char('>');
                        break;
                    }
                }
            }
        }
        text << line;
        if (map)
            map->addLine(Path(document), int(text.size()), address);
        if (size > remaining)
            break;
        address += size;
        offset += size;
        remaining -= size;
    }
}
