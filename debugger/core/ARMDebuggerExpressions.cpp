// Debug expressions and variables evaluated in a call-stack frame or at a source position.
#include "debugger/core/ARMDebugger.h"

#include "debugger/expression/ARMDwarfExpressionEvaluator.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/Expression.h"
#include "debuginfo/ExpressionType.h"
#include "debuginfo/VarInfo.h"
#include "debuginfo/VariableLineReceiver.h"

#include <QFileInfo>

bool ARMDebugger::setEvaluationContext(const EvaluationContext &context)
{
    m_contextFrame = context.frame && context.frame->registers ? context.frame : nullptr;
    m_frameRegisters.clear();
    if (m_contextFrame) {
        const ARMRegisters &r = *m_contextFrame->registers;
        for (int n = 0; n <= ARMRegisterNumber::PC; ++n)
            m_frameRegisters.setValue(n, r.currentRegister(n));
        m_frameRegisters.setValue(ARMRegisterSet::CPSR, r.registerValue(ARMRegisterNumber::CPSR));
        if (notCortexM) {
            if (r.currentRegisterIndex(17) >= 0)
                m_frameRegisters.setValue(ARMRegisterSet::SPSR, r.currentRegister(17));
        } else {
            m_frameRegisters.setValue(ARMRegisterSet::MSP, r.registerValue(ARMRegisterNumber::SpMain));
            m_frameRegisters.setValue(ARMRegisterSet::PSP, r.registerValue(ARMRegisterNumber::SpProcess));
            m_frameRegisters.setValue(ARMRegisterSet::CFBP, r.registerValue(ARMRegisterNumber::Cfbp));
        }
    }
    ElfDwarfFile *file = m_contextFrame && m_contextFrame->loadFile ? m_contextFrame->loadFile : m_program;
    const QString source = context.sourceFile.isNull() ? QString() : QFileInfo(context.sourceFile).absoluteFilePath();
    m_evaluator->setRequest(m_contextFrame ? &m_frameRegisters : nullptr, file, source, context.line);
    if (context.sourceFile.isNull())
        return false;
    std::uint32_t address = 0;
    if (!firstAddressOfLine(SourceMode, context.sourceFile, context.line, address))
        return false;
    m_evaluator->selectFrame(address);
    return true;
}

void ARMDebugger::writeBackFrameRegisters()
{
    if (!m_contextFrame)
        return;
    ARMRegisters &r = *m_contextFrame->registers;
    for (int n = 0; n <= ARMRegisterNumber::PC; ++n)
        if (m_frameRegisters.value(n) != r.currentRegister(n))
            r.setCurrentRegister(n, m_frameRegisters.value(n));
    r.words[ARMRegisterNumber::CPSR] = m_frameRegisters.value(ARMRegisterSet::CPSR);
}

bool ARMDebugger::evaluate(const EvaluationContext &context, const QString &name, const QString &expression,
                           VariableLineReceiver *builder)
{
    setEvaluationContext(context);
    const QByteArray text = expression.toLatin1();
    std::unique_ptr<Expression> tree = m_evaluator->parse(text.constData());
    if (!tree)
        return false;
    const ExpressionType value = tree->evaluate();
    if (!m_readOnlyEvaluation)
        writeBackFrameRegisters();
    if (!builder)
        return true;
    if (value.kind() == ExpressionType::Marker) {
        if (auto *variable = dynamic_cast<VarInfo *>(value.marker())) {
            m_evaluator->report(name, expression, variable, builder);
            return true;
        }
    }
    builder->addValue(name, expression, value, value.typeName(false), nullptr);
    return true;
}

bool ARMDebugger::evaluateReadOnly(const EvaluationContext &context, const QString &name, const QString &expression,
                                   VariableLineReceiver *builder)
{
    struct Guard
    {
        bool &flag;
        ~Guard() { flag = false; }
    } guard{m_readOnlyEvaluation};
    m_readOnlyEvaluation = true;
    return evaluate(context, name, expression, builder);
}

bool ARMDebugger::evaluateAddress(const EvaluationContext &context, const QString &expression, ExpressionType &out)
{
    setEvaluationContext(context);
    const QByteArray text = expression.toLatin1();
    std::unique_ptr<Expression> tree = m_evaluator->parse(text.constData());
    if (!tree)
        return false;
    out = tree->evaluate();
    if (out.kind() == ExpressionType::Marker) {
        if (auto *variable = dynamic_cast<VarInfo *>(out.marker()))
            out = ExpressionType(std::uint64_t(variable->address()), 4);
    }
    return true;
}

bool ARMDebugger::evaluateAddressReadOnly(const EvaluationContext &context, const QString &expression,
                                          ExpressionType &out)
{
    struct Guard
    {
        bool &flag;
        ~Guard() { flag = false; }
    } guard{m_readOnlyEvaluation};
    m_readOnlyEvaluation = true;
    return evaluateAddress(context, expression, out);
}

void ARMDebugger::assignValue(const EvaluationContext &context, const QString &expression,
                              const ExpressionType &value)
{
    setEvaluationContext(context);
    const QByteArray text = expression.toLatin1();
    std::unique_ptr<Expression> tree = m_evaluator->parse(text.constData());
    if (!tree)
        return;
    const ExpressionType target = tree->evaluate();
    if (target.kind() == ExpressionType::Marker) {
        if (auto *variable = dynamic_cast<VarInfo *>(target.marker()))
            m_evaluator->setValue(variable, value);
    }
    writeBackFrameRegisters();
}

void ARMDebugger::reportVariables(int which, Frame *frame, VariableLineReceiver *builder)
{
    EvaluationContext context;
    context.frame = frame;
    setEvaluationContext(context);
    m_evaluator->variables(which, builder);
}

void ARMDebugger::globals(Frame *frame, VariableLineReceiver *builder)
{
    reportVariables(2, frame, builder);
}

void ARMDebugger::locals(Frame *frame, VariableLineReceiver *builder)
{
    reportVariables(1, frame, builder);
}

void ARMDebugger::parameters(Frame *frame, VariableLineReceiver *builder)
{
    reportVariables(0, frame, builder);
}

bool ARMDebugger::valueAddressAndSize(const ExpressionType &value, std::uint64_t &address, std::uint32_t &size)
{
    if (value.kind() == ExpressionType::Signed || value.kind() == ExpressionType::Unsigned) {
        address = value.toUnsigned();
        if (size == 0)
            size = 4;
        return true;
    }
    if (value.kind() == ExpressionType::Marker) {
        auto *variable = dynamic_cast<VarInfo *>(value.marker());
        if (!variable || variable->kind == DebugMarkerType::Register)
            return false;
        address = variable->address();
        if (size == 0)
            size = variable->size ? variable->size : 1;
        return true;
    }
    return false;
}
