// Fuzz target of the DWARF readers. The input is a table of eight 16-bit little-endian section lengths
// (.debug_info, .debug_abbrev, .debug_str, .debug_line, .debug_loc, .debug_frame, .debug_aranges,
// .debug_pubnames; a length of 0 leaves the optional sections out) followed by the section bytes.

#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/DwarfInformation.h"
#include "debuginfo/DwarfLocationExpressionEvaluator.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

class Machine : public DwarfLocationExpressionEvaluator
{
public:
    Machine() : DwarfLocationExpressionEvaluator(false) {}
    std::uint32_t readRegister(std::uint32_t n) override { return 0x20001000 + n; }
    std::uint32_t readMemory(std::uint32_t a) override { return a ^ 0x5a5a5a5a; }
    std::uint32_t programCounter() override { return pc; }
    std::uint32_t pc = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static bool quiet = [] { return std::freopen("/dev/null", "w", stdout) != nullptr; }();
    (void)quiet;
    ByteReader input(data, size);
    std::uint16_t lengths[8];
    for (std::uint16_t &n : lengths)
        n = input.u16();
    if (!input.ok())
        return 0;
    ByteReader spans[8];
    for (int i = 0; i < 8; ++i)
        spans[i] = input.take(std::min<std::size_t>(lengths[i], input.remaining()));

    DwarfSections s;
    s.info = spans[0];
    s.abbrev = spans[1];
    s.str = spans[2];
    s.line = spans[3];
    s.loc = spans[4];
    s.hasLoc = lengths[4] != 0;
    s.frame = spans[5];
    s.hasFrame = lengths[5] != 0;
    s.aranges = spans[6];
    s.hasAranges = lengths[6] != 0;
    s.pubnames = spans[7];
    s.hasPubnames = lengths[7] != 0;

    DwarfInformation dwarf(false);
    dwarf.load(s);
    std::vector<std::uint32_t> addresses;
    for (const SourceLine *l : dwarf.sourceAddressMap().rows())
        if (addresses.size() < 64)
            addresses.push_back(l->address);
    for (DwarfCompilationUnit *unit : dwarf.units()) {
        for (DwarfDebuggingInformationEntry *e : unit->entryTable()) {
            e->name();
            e->enclosingStructure();
            if (addresses.size() < 128)
                addresses.push_back(e->lowPc());
        }
    }
    dwarf.sourceFiles();
    dwarf.entryForName({"a", "b"});
    Machine machine;
    for (std::uint32_t a : addresses) {
        QString name, type;
        Path file;
        int line;
        std::uint32_t start, end;
        dwarf.functionAt(a, name, type, file, line, start, end);
        dwarf.callFrameInfo().findRules(a);
        DwarfScope scope(&dwarf);
        if (!scope.find(a))
            continue;
        std::vector<DwarfDebuggingInformationEntry *> list;
        scope.addParameters(list);
        scope.addVisibleVariables(list);
        machine.pc = a;
        for (DwarfDebuggingInformationEntry *v : list) {
            DwarfAttributeValue location;
            std::uint32_t length = 0, value = 0;
            bool isRegister = false;
            if (!v->attribute(DW_AT_location, location, false))
                continue;
            if (const std::uint8_t *code = machine.locationExpression(v, location, length))
                machine.evaluate(code, length, scope.function(), isRegister, value);
            machine.clearStack();
        }
    }
    return 0;
}
