// Compiles and runs arbitrary text with an instruction budget: no crash, no hang.
#include "script/ESContext.h"

#include <cstddef>
#include <cstdint>

namespace {
class BudgetContext : public ESContext
{
public:
    bool keepRunning() override { return ++steps < 20000; }
    long steps = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    auto *c = new BudgetContext;
    ESContext::create(nullptr, c);
    // collect often, so that objects freed while still reachable show up within the budget
    c->setCollectionInterval(64);
    // doubling a string within the budget stays small enough for the fuzzer's memory limit
    c->setMaxStringLength(1 << 20);
    try {
        c->evaluate(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const ESFatalError &) {
        // engine limits (stack, operand ranges) are reported this way
    }
    delete c;
    return 0;
}
