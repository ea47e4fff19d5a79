// Fuzz target of the debug expression language: any text is parsed and, when it parses, evaluated and
// reported against 4 KiB of target memory and a register set, without debugging information (names
// fail, casts, registers, memory and register layouts work). Only ParserException may come out.

#include "debugger/expression/ARMDwarfExpressionEvaluator.h"
#include "debugger/expression/TargetSnapshot.h"
#include "debuginfo/ExpressionTokenizer.h"
#include "ide/windows/base/VariableListBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class CountingBuilder : public VariableListBuilder
{
public:
    int pointerExpansion(const QString &, const QString &, std::uint32_t, int &count) override
    {
        count = 4;
        return ++asked % 4;
    }
    int arrayExpansion(const QString &, const QString &, int &count) override
    {
        if (count > 64)
            count = 64;
        return 2 + (++asked % 2);
    }
    void addValue(const QString &, const QString &, const ExpressionType &value, const QString &,
                  std::unique_ptr<VarInfo>) override
    {
        value.toString(16);
        ++lines;
    }
    int beginStruct(const QString &, const QString &, const ExpressionType &, const QString &,
                    std::unique_ptr<VarInfo>, std::uint32_t) override { return ++lines; }
    void endStruct(int) override {}
    int beginArray(const QString &, const QString &, const ExpressionType &, const QString &,
                   std::unique_ptr<VarInfo>, std::uint32_t) override { return ++lines; }
    void endArray(int) override {}
    int asked = 0, lines = 0;
};

ExpressionTokenizer *standardTokenizer()
{
    static ExpressionTokenizer tokenizer;
    tokenizer.addStandardTokens();
    return &tokenizer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static ARMDwarfExpressionEvaluator evaluator(standardTokenizer());
    static TargetSnapshot memory;
    static ARMRegisterSet registers;
    static bool ready = false;
    if (!ready) {
        std::vector<std::uint8_t> bytes(4096);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7);
        memory.addRegion(0x20000000, bytes);
        for (int r = 0; r < ARMRegisterSet::Count; ++r)
            registers.setValue(r, 0x20000000 + 64 * r);
        evaluator.setTarget(&memory);
        ready = true;
    }
    if (size > 4096)
        return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    evaluator.setRequest(&registers, nullptr);
    try {
        std::unique_ptr<Expression> tree = evaluator.parse(text.c_str());
        if (!tree)
            return 0;
        tree->structureText();
        ExpressionType value = tree->evaluate();
        if (auto *record = dynamic_cast<VarInfo *>(value.marker())) {
            CountingBuilder builder;
            evaluator.report("x", "x", record, &builder);
        }
        for (int radix : {2, 8, 10, 16})
            value.toString(radix, radix == 10, false, nullptr);
    } catch (const ParserException &) {
    }
    return 0;
}
