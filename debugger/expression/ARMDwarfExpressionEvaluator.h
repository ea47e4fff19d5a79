#pragma once

#include "debugger/expression/ARMRegisterSet.h"
#include "debugger/expression/ExpressionTargetInterface.h"
#include "debuginfo/DwarfExpressionEvaluator.h"

#include <QString>

class ElfDwarfFile;

// The debugger's evaluator: target memory through an ExpressionTargetInterface, registers from the
// register set of the request's frame, ARM register names.
class ARMDwarfExpressionEvaluator : public DwarfExpressionEvaluator
{
public:
    explicit ARMDwarfExpressionEvaluator(ExpressionTokenizer *tokenizer, bool bigEndian = false);

    void setTarget(ExpressionTargetInterface *target) { m_target = target; }
    ExpressionTargetInterface *target() const { return m_target; }

    // Sets up one evaluation request: its register set (or none), image, and source position; the
    // selected frame, the records of the last request and the register-layout flag are cleared.
    void setRequest(ARMRegisterSet *registers, ElfDwarfFile *file, const QString &sourceFile = QString(),
                    int line = 0);
    void selectFrame(std::uint32_t address);
    void setWordSwap(bool swap) { m_wordSwap = swap; }

    // Parses and evaluates one expression text of the current request.
    ExpressionType evaluate(const QString &text);

    int registerNumber(const char *name) override;
    QByteArray registerName(int number) override;
    void writeRegister(std::uint32_t number, std::uint32_t value) override;
    bool hasFrame() override;
    std::uint32_t scopeAddress() override;
    QString sourcePosition(int &line) override;

    std::uint32_t readRegister(std::uint32_t number) override;
    std::uint32_t stackPointer() override;
    std::uint32_t programCounter() override;
    std::uint32_t readMemory(std::uint32_t address) override;
    std::uint32_t readMemorySized(std::uint32_t address, std::uint32_t size) override;

    double readFloat(int size) override;
    void writeFloat(double value, int size) override;

    void readMemory3(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) override;
    void writeMemory3(std::uint32_t address, std::uint32_t count, const std::uint8_t *source) override;
    void readMemory2(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) override;
    void writeMemory2(std::uint32_t address, std::uint32_t count, const std::uint8_t *source) override;
    void readMemory1(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) override;
    void writeMemory1(std::uint32_t address, std::uint32_t count, const std::uint8_t *source) override;
    void readMemory0(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) override;
    void writeMemory0(std::uint32_t address, std::uint32_t count, const std::uint8_t *source) override;

private:
    void read(std::uint32_t address, std::uint32_t count, std::uint8_t *destination);
    void write(std::uint32_t address, std::uint32_t count, const std::uint8_t *source);

    ExpressionTargetInterface *m_target = nullptr;
    ARMRegisterSet *m_registers = nullptr;
    bool m_frameSelected = false;
    std::uint32_t m_frameAddress = 0;
    QString m_sourceFile;
    int m_sourceLine = 0;
    bool m_wordSwap = false;
};
