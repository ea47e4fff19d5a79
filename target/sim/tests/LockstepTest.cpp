// Small programs stepped one instruction at a time on our cores and on the reference emulator: the
// register file must agree after every instruction; the first divergence is reported with the
// instruction's address and our disassembly of it.

#include "QemuReference.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// LOCKSTEP_SOURCE (a file of data/qemu), LOCKSTEP_STEPS and LOCKSTEP_BOARD (a name part) narrow a
// search for a divergence by hand.
const int steps = qEnvironmentVariableIsSet("LOCKSTEP_STEPS") ? qEnvironmentVariableIntValue("LOCKSTEP_STEPS") : 300;

std::vector<CoreState> referenceStates(const QByteArray &output)
{
    std::vector<CoreState> states;
    for (const QByteArray &line : output.split('\n')) {
        CoreState s;
        if (ReferenceSession::parseState(line, &s))
            states.push_back(s);
    }
    return states;
}

// Steps `core` along the emulator's states; returns the report of the first divergence, or "".
template <class Core>
std::string compareSteps(Core &core, const std::vector<CoreState> &theirs, bool cortexM, std::uint32_t done,
                         int *compared)
{
    *compared = 0;
    for (std::size_t i = 1; i < theirs.size(); ++i) {
        CoreState want = theirs[i];
        want.psr &= comparedPsrBits(cortexM);
        const std::uint32_t address = core.state().r[15];
        const bool thumb = cortexM || (core.record.words[16] & 0x20);
        // A v4T/v5 Thumb BL pair may be one step of the emulator and two of ours.
        for (int n = 0; n < 2; ++n) {
            if constexpr (std::is_same_v<Core, BoardCM3>)
                core.stepInstruction();
            else
                core.step();
            if (core.state().r[15] == want.r[15] || !core.running)
                break;
        }
        const CoreState got = core.state();
        if (!(got == want)) {
            std::ostringstream s;
            s << "step " << i << " at 0x" << std::hex << address << " \"" << disassembleAt(core.memory, address, thumb)
              << "\": ours / emulator's: " << got.difference(want) << core.unsupportedMessage;
            return s.str();
        }
        ++*compared;
        if (want.r[15] == done)
            break;
    }
    return {};
}

TEST(Lockstep, RegistersAgreeAfterEveryInstruction)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Program
    {
        const ReferenceBoard *board;
        ProgramImage image;
        std::unique_ptr<ReferenceSession> session;
    };
    std::vector<Program> programs;
    const QString source = qEnvironmentVariable("LOCKSTEP_SOURCE", "lockstep.c");
    const QString only = qEnvironmentVariable("LOCKSTEP_BOARD");
    for (int b : {0, 1, 4}) {   // ARM, Thumb, Thumb-2
        const ReferenceBoard &board = referenceBoards()[std::size_t(b)];
        if (!only.isEmpty() && !QString(board.name).contains(only))
            continue;
        Program p{&board, {}, nullptr};
        QString error;
        ASSERT_TRUE(buildReferenceProgram(board, {source}, dir.path(), {"-O2"}, &p.image, &error))
            << error.toStdString();
        // Steps until the stop symbol or the step limit.
        const QStringList c = {ReferenceSession::stateCommand(board.cortexM), "set $steps = 0",
                               QString("while $pc != 0x%1 && $steps < %2").arg(p.image.symbol("done"), 0, 16).arg(steps),
                               "stepi", ReferenceSession::stateCommand(board.cortexM), "set $steps = $steps + 1", "end"};
        p.session = std::make_unique<ReferenceSession>(board, p.image, c, dir.path(),
                                                       QString(board.name).replace(' ', '_') + "_lockstep");
        programs.push_back(std::move(p));
    }
    for (Program &p : programs) {
        SCOPED_TRACE(p.board->name);
        QString error;
        ASSERT_TRUE(p.session->finish(60000, &error)) << error.toStdString();
        const std::vector<CoreState> theirs = referenceStates(p.session->output);
        ASSERT_GT(theirs.size(), std::size_t(100)) << p.session->output.toStdString();
        const std::uint32_t done = p.image.symbol("done");
        std::string divergence;
        int compared = 0;
        if (p.board->cortexM) {
            BoardCM3 core(p.image);
            for (int r = 0; r < 15; ++r)
                core.record.words[r] = theirs[0].r[r];
            core.record.words[ARMRegisterNumber::SpMain] = theirs[0].r[13];
            core.record.words[16] = theirs[0].psr & core.psrMask();
            ASSERT_EQ(core.state().r[15], theirs[0].r[15]);
            divergence = compareSteps(core, theirs, true, done, &compared);
        } else {
            BoardQuellin core(*p.board, p.image);
            core.record.words[16] = theirs[0].psr & core.psrMask();
            for (int r = 0; r < 15; ++r)
                core.record.setCurrentRegister(r, theirs[0].r[r]);
            ASSERT_EQ(core.state().r[15], theirs[0].r[15]);
            divergence = compareSteps(core, theirs, false, done, &compared);
        }
        EXPECT_EQ(divergence, "");
        EXPECT_GT(compared, 100) << "instructions compared";
    }
}

} // namespace

namespace {

// The comparison itself: a reference that differs in one register at one step is reported there,
// with the instruction's address and text.
TEST(Lockstep, ReportsTheFirstDivergenceWithTheInstruction)
{
    QTemporaryDir dir;
    const ReferenceBoard &board = referenceBoards()[4];
    ProgramImage image;
    QString error;
    ASSERT_TRUE(buildReferenceProgram(board, {"lockstep.c"}, dir.path(), {"-O2"}, &image, &error))
        << error.toStdString();
    std::vector<CoreState> states;
    std::vector<std::uint32_t> addresses;
    {
        BoardCM3 core(image);
        states.push_back(core.state());
        for (int i = 0; i < 20; ++i) {
            addresses.push_back(core.state().r[15]);
            core.stepInstruction();
            states.push_back(core.state());
        }
    }
    int compared = 0;
    {
        BoardCM3 core(image);
        EXPECT_EQ(compareSteps(core, states, true, image.symbol("done"), &compared), "");
        EXPECT_EQ(compared, 20);
    }
    states[7].r[5] ^= 0x100;
    BoardCM3 core(image);
    const std::string report = compareSteps(core, states, true, image.symbol("done"), &compared);
    EXPECT_EQ(compared, 6);
    std::ostringstream where;
    where << "step 7 at 0x" << std::hex << addresses[6] << " \"" << disassembleAt(core.memory, addresses[6], true)
          << "\": ours / emulator's: r5 ";
    EXPECT_EQ(report.substr(0, where.str().size()), where.str()) << report;
    EXPECT_NE(disassembleAt(core.memory, addresses[6], true), "");
}

} // namespace
