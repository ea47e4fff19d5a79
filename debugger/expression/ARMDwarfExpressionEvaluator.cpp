/*
 * Connects the DWARF expression evaluator to a debugged ARM target. For each request setRequest
 * supplies the registers, image and source position, selectFrame may then override the scope
 * address, and evaluate parses the text and runs the resulting tree. The overrides below answer
 * register and memory accesses from the request's register set and the target interface. Memory
 * failures leave as ParserException, while a missing register set reads as 0.
 */
#include "debugger/expression/ARMDwarfExpressionEvaluator.h"

#include "debuginfo/ElfDwarfFile.h"
#include "foundation/Numbers.h"

#include <cstring>

ARMDwarfExpressionEvaluator::ARMDwarfExpressionEvaluator(ExpressionTokenizer *tokenizer, bool bigEndian)
    : DwarfExpressionEvaluator(bigEndian, 4, tokenizer)
{
}

void ARMDwarfExpressionEvaluator::setRequest(ARMRegisterSet *registers, ElfDwarfFile *file,
                                             const QString &sourceFile, int line)
{
    beginRequest();
    m_registers = registers;
    // The image is handed over only when it differs from the loaded one, so repeated requests on
    // the same file skip setLoadFile.
    if (file != loadFile())
        setLoadFile(file);
    // Drops the previous request's frame, so selectFrame has to be called after setRequest, not
    // before it.
    m_frameSelected = false;
    m_frameAddress = 0;
    m_sourceFile = sourceFile;
    m_sourceLine = line;
}

void ARMDwarfExpressionEvaluator::selectFrame(std::uint32_t address)
{
    m_frameSelected = true;
    m_frameAddress = address;
}

ExpressionType ARMDwarfExpressionEvaluator::evaluate(const QString &text)
{
    // The named array keeps the bytes behind constData alive through both parsing and evaluation.
    QByteArray latin1 = text.toLatin1();
    std::unique_ptr<Expression> tree = parse(latin1.constData());
    // A text that yields no tree gives a default ExpressionType. A ParserException thrown by read
    // or write is not caught here and reaches the caller.
    if (!tree)
        return ExpressionType();
    return tree->evaluate();
}

int ARMDwarfExpressionEvaluator::registerNumber(const char *name)
{
    return ARMRegisterSet::numberOf(name);
}

QByteArray ARMDwarfExpressionEvaluator::registerName(int number)
{
    return ARMRegisterSet::nameOf(number);
}

// Changes the request's register set, not the target directly. Without a set the write is dropped,
// and the false that setValue returns for a number out of range is ignored.
void ARMDwarfExpressionEvaluator::writeRegister(std::uint32_t number, std::uint32_t value)
{
    if (m_registers)
        m_registers->setValue(static_cast<int>(number), value);
}

// A register set is enough without a selected frame, because scopeAddress then falls back to its
// program counter.
bool ARMDwarfExpressionEvaluator::hasFrame()
{
    return m_frameSelected || m_registers;
}

// The flag, not a nonzero address, marks a selection, so a frame at address 0 can be selected too.
std::uint32_t ARMDwarfExpressionEvaluator::scopeAddress()
{
    return m_frameSelected ? m_frameAddress : programCounter();
}

QString ARMDwarfExpressionEvaluator::sourcePosition(int &line)
{
    line = m_sourceLine;
    return m_sourceFile;
}

std::uint32_t ARMDwarfExpressionEvaluator::readRegister(std::uint32_t number)
{
    return m_registers ? m_registers->value(static_cast<int>(number)) : 0;
}

std::uint32_t ARMDwarfExpressionEvaluator::stackPointer()
{
    return readRegister(ARMRegisterSet::SP);
}

std::uint32_t ARMDwarfExpressionEvaluator::programCounter()
{
    return readRegister(ARMRegisterSet::PC);
}

std::uint32_t ARMDwarfExpressionEvaluator::readMemory(std::uint32_t address)
{
    return readMemorySized(address, 4);
}

std::uint32_t ARMDwarfExpressionEvaluator::readMemorySized(std::uint32_t address, std::uint32_t size)
{
    // Keeps the count within the four-byte buffer: sizes 0 and 8, for example, both read a whole
    // word, while 3 stays 3.
    if (size == 0 || size > 4)
        size = 4;
    std::uint8_t bytes[4] = {};
    read(address, size, bytes);
    return static_cast<std::uint32_t>(getUInt(bytes, 0, static_cast<int>(size), DebugExpressionParser::isBigEndian()));
}

double ARMDwarfExpressionEvaluator::readFloat(int size)
{
    if (size != 8 || !m_wordSwap || DebugExpressionParser::isBigEndian())
        return DebugExpressionParser::readFloat(size);
    // With the words swapped, the first word read holds the upper half of the double, despite the
    // name low. 1.0 has the bits 0x3FF0000000000000, so low is 0x3FF00000 and high is 0. The
    // declarators are evaluated left to right, which fixes the order of the two reads.
    std::uint64_t low = readCurrentValue(4), high = readCurrentValue(4);
    std::uint64_t bits = (low << 32) | high;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

void ARMDwarfExpressionEvaluator::writeFloat(double value, int size)
{
    if (size != 8 || !m_wordSwap || DebugExpressionParser::isBigEndian()) {
        DebugExpressionParser::writeFloat(value, size);
        return;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    // Upper half first, mirroring readFloat, so that a value written with the swap on reads back
    // unchanged.
    writeCurrentValue(bits >> 32, 4);
    writeCurrentValue(bits & 0xffffffffu, 4);
}

void ARMDwarfExpressionEvaluator::read(std::uint32_t address, std::uint32_t count, std::uint8_t *destination)
{
    // An empty read succeeds even with no target set. Otherwise a missing target and a failed
    // access raise the same error, with the address padded to eight digits, as in 0x00001000.
    if (count == 0)
        return;
    if (!m_target || !m_target->readMemory(address, count, destination))
        throw ParserException(QStringLiteral("can't read memory at 0x%1").arg(address, 8, 16, QLatin1Char('0')));
}

void ARMDwarfExpressionEvaluator::write(std::uint32_t address, std::uint32_t count, const std::uint8_t *source)
{
    if (count == 0)
        return;
    if (!m_target || !m_target->writeMemory(address, count, source))
        throw ParserException(QStringLiteral("can't write memory at 0x%1").arg(address, 8, 16, QLatin1Char('0')));
}

// The numbered variants all go to the same read and write: the target has one address space here,
// so the digit makes no difference.
void ARMDwarfExpressionEvaluator::readMemory3(std::uint32_t a, std::uint32_t n, std::uint8_t *d) { read(a, n, d); }
void ARMDwarfExpressionEvaluator::writeMemory3(std::uint32_t a, std::uint32_t n, const std::uint8_t *s) { write(a, n, s); }
void ARMDwarfExpressionEvaluator::readMemory2(std::uint32_t a, std::uint32_t n, std::uint8_t *d) { read(a, n, d); }
void ARMDwarfExpressionEvaluator::writeMemory2(std::uint32_t a, std::uint32_t n, const std::uint8_t *s) { write(a, n, s); }
void ARMDwarfExpressionEvaluator::readMemory1(std::uint32_t a, std::uint32_t n, std::uint8_t *d) { read(a, n, d); }
void ARMDwarfExpressionEvaluator::writeMemory1(std::uint32_t a, std::uint32_t n, const std::uint8_t *s) { write(a, n, s); }
void ARMDwarfExpressionEvaluator::readMemory0(std::uint32_t a, std::uint32_t n, std::uint8_t *d) { read(a, n, d); }
void ARMDwarfExpressionEvaluator::writeMemory0(std::uint32_t a, std::uint32_t n, const std::uint8_t *s) { write(a, n, s); }
