// For every instruction of real compiled code (our program and newlib objects, per processor
// configuration), the length, the branch flag and the branch target must equal the tool chain's
// disassembler. The bytes are walked the way the debugger walks memory: one disassembler per section,
// instructions read through a bounded reader.

#include "ToolChain.h"

#include "target/sim/ARMInstructionSetDisassembler.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

struct Run
{
    std::size_t first = 0, count = 0;   // objdump instructions of one contiguous stretch of code
};

// Contiguous stretches of one instruction set inside one section.
std::vector<Run> stretches(const std::vector<ObjdumpInstruction> &list)
{
    std::vector<Run> runs;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ObjdumpInstruction &ins = list[i];
        bool startsNew = runs.empty();
        if (!startsNew) {
            const ObjdumpInstruction &prev = list[i - 1];
            std::uint32_t prevSize = prev.thumb ? 2u * std::uint32_t(prev.units.size()) : 4u;
            startsNew = prev.section != ins.section || prev.thumb != ins.thumb || prev.address + prevSize != ins.address;
        }
        if (startsNew)
            runs.push_back({i, 0});
        ++runs.back().count;
    }
    return runs;
}

std::vector<std::uint8_t> bytesOf(const std::vector<ObjdumpInstruction> &list, const Run &run)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = run.first; i < run.first + run.count; ++i) {
        for (std::uint32_t u : list[i].units) {
            int n = list[i].thumb ? 2 : 4;
            for (int b = 0; b < n; ++b)
                bytes.push_back(std::uint8_t(u >> (8 * b)));
        }
    }
    return bytes;
}

struct Totals
{
    std::size_t instructions = 0, branches = 0, thumb32 = 0, mismatches = 0;
    std::ostringstream report;
};

void compareFile(const std::string &path, const std::vector<ObjdumpInstruction> &list, Totals &totals)
{
    ASSERT_FALSE(list.empty()) << path;
    std::string section;
    std::unique_ptr<ARMInstructionSetDisassembler> d;
    for (const Run &run : stretches(list)) {
        const ObjdumpInstruction &head = list[run.first];
        if (!d || head.section != section) {
            d = std::make_unique<ARMInstructionSetDisassembler>();
            section = head.section;
        }
        std::vector<std::uint8_t> bytes = bytesOf(list, run);
        ByteReader code(bytes);
        ARMDisassembledInstruction out;
        std::size_t i = run.first;
        while (d->disassembleNext(code, head.address, head.thumb, out)) {
            if (i >= run.first + run.count) {
                totals.report << path << ": decoded past objdump's stretch at 0x" << std::hex << out.address << "\n";
                ++totals.mismatches;
                break;
            }
            const ObjdumpInstruction &ins = list[i++];
            unsigned size = ins.thumb ? 2u * unsigned(ins.units.size()) : 4u;
            ++totals.instructions;
            totals.branches += ins.isBranch;
            totals.thumb32 += ins.thumb && size == 4;
            bool same = out.address == ins.address && out.size == size && !out.truncated
                && out.isBranch == ins.isBranch && (!ins.isBranch || out.branchTarget == ins.target);
            if (!same) {
                if (++totals.mismatches <= 40)
                    totals.report << path << " " << ins.section << " 0x" << std::hex << ins.address << ": objdump \""
                                  << ins.mnemonic << " " << ins.operands << "\" size " << std::dec << size
                                  << ", ours \"" << out.text << "\" size " << out.size << " branch " << out.isBranch
                                  << " 0x" << std::hex << out.branchTarget << std::dec << "\n";
                if (out.address != ins.address || out.size != size)
                    break;   // out of step: go on with the next stretch
            }
        }
    }
}

TEST(ARMObjdumpComparison, LengthBranchAndTargetMatchForEveryInstruction)
{
    QDir corpus(TARGETSIM_CORPUS_DIR);
    QStringList configurations = corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_EQ(configurations.size(), 6) << "one folder per processor configuration";
    std::vector<std::string> files;
    for (const QString &config : configurations) {
        QStringList objects = QDir(corpus.filePath(config)).entryList({"*.o"}, QDir::Files, QDir::Name);
        EXPECT_GE(objects.size(), 4) << config.toStdString();
        for (const QString &o : objects)
            files.push_back(QDir(corpus.filePath(config)).filePath(o).toStdString());
    }
    std::string error;
    std::vector<std::vector<ObjdumpInstruction>> listings = objdumpInstructions(files, &error);
    ASSERT_TRUE(error.empty()) << error;
    Totals totals;
    for (std::size_t i = 0; i < files.size(); ++i)
        compareFile(files[i], listings[i], totals);
    EXPECT_EQ(totals.mismatches, 0u) << totals.report.str();
    // The corpus must be big enough to matter.
    EXPECT_GT(totals.instructions, 20000u);
    EXPECT_GT(totals.branches, 1500u);
    EXPECT_GT(totals.thumb32, 3000u);
    std::printf("compared %zu instructions, %zu branches, %zu 32-bit Thumb-2\n", totals.instructions, totals.branches,
                totals.thumb32);
}

} // namespace
