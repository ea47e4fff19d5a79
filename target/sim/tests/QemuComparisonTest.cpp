// Programs built here run on our cores and on the reference emulator: at their stop symbol the
// registers and the results memory must be the same.

#include "QemuReference.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One board's program with its emulator session. The session is held by pointer, so a run can move
// into the vector while its debugger is working; `board` points into the static table of
// referenceBoards().
struct ReferenceRun
{
    const ReferenceBoard *board;
    ProgramImage image;
    std::unique_ptr<ReferenceSession> session;
};

// Steps until the PC stands at `done`, before the instruction there is executed, which is also
// where the debugger's breakpoint stops. False means that the core stopped by itself or used up
// the limit.
template <class Core>
bool runToDone(Core &core, std::uint32_t done, unsigned limit)
{
    for (unsigned n = 0; n < limit && core.running; ++n) {
        core.step();
        // Symbol addresses come without the Thumb bit, so bit 0 of the PC is masked. A core that
        // holds the first half of an instruction is between two states and is stepped once more.
        if ((core.record.words[15] & ~1u) == done && !core.holdsFirstHalf())
            return true;
    }
    return false;
}

TEST(QemuComparison, ProgramsEndWithTheEmulatorsRegistersAndResults)
{
    // Declared before `runs`, so it is destroyed after the sessions whose scripts and dumps it
    // holds.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<ReferenceRun> runs;
    // All emulators are started in this loop and work in parallel; the next loop runs our cores
    // and collects the output.
    for (const ReferenceBoard &board : referenceBoards()) {
        ReferenceRun run{&board, {}, nullptr};
        QString error;
        ASSERT_TRUE(buildReferenceProgram(board, {"checks.c"}, dir.path(), {"-O2"}, &run.image, &error))
            << error.toStdString();
        // Each pair is address and size. The end address of a gdb dump is exclusive: 0x200 with
        // size 0x20 is dumped as 0x200 to 0x220.
        const auto results = run.image.symbols.at("results"), text = run.image.symbols.at("text");
        // The tag becomes part of a file name in a gdb command, where a space would end the name.
        const QString tag = QString(board.name).replace(' ', '_');
        const QStringList commands = {
            QString("break *0x%1").arg(run.image.symbol("done"), 0, 16), "continue",
            ReferenceSession::stateCommand(board.cortexM),
            QString("dump binary memory %1/%2.results 0x%3 0x%4")
                .arg(dir.path(), tag).arg(results.first, 0, 16).arg(results.first + results.second, 0, 16),
            QString("dump binary memory %1/%2.text 0x%3 0x%4")
                .arg(dir.path(), tag).arg(text.first, 0, 16).arg(text.first + text.second, 0, 16)};
        run.session = std::make_unique<ReferenceSession>(board, run.image, commands, dir.path(), tag);
        runs.push_back(std::move(run));
    }
    for (ReferenceRun &run : runs) {
        const ReferenceBoard &board = *run.board;
        SCOPED_TRACE(board.name);
        const std::uint32_t done = run.image.symbol("done");
        const auto results = run.image.symbols.at("results"), text = run.image.symbols.at("text");
        CoreState ours;
        QByteArray ourResults, ourText;
        bool reached = false;
        std::string stop;
        if (board.cortexM) {
            BoardCM3 core(run.image);
            reached = runToDone(core, done, 20000000);
            ours = core.state();
            ourResults = core.memory.read(results.first, results.second);
            ourText = core.memory.read(text.first, text.second);
            stop = core.unsupportedMessage;
        } else {
            BoardQuellin core(board, run.image);
            reached = runToDone(core, done, 20000000);
            ours = core.state();
            ourResults = core.memory.read(results.first, results.second);
            ourText = core.memory.read(text.first, text.second);
            stop = core.unsupportedMessage;
        }
        // Not fatal, so that the register comparison below still shows where a stopped core ended
        // up.
        EXPECT_TRUE(reached) << "stopped at 0x" << std::hex << ours.r[15] << " " << stop;

        QString error;
        ASSERT_TRUE(run.session->finish(30000, &error)) << error.toStdString();
        CoreState theirs;
        bool parsed = false;
        // The first state line wins: once `parsed` is true, parseState() is not called again.
        for (const QByteArray &line : run.session->output.split('\n'))
            parsed = parsed || ReferenceSession::parseState(line, &theirs);
        ASSERT_TRUE(parsed) << run.session->output.toStdString();
        // state() has already masked our PSR; the emulator's needs the same mask, because the
        // comparison takes the whole word.
        theirs.psr &= comparedPsrBits(board.cortexM);
        EXPECT_EQ(ours, theirs) << "ours / emulator's: " << ours.difference(theirs);
        const QString tag = QString(board.name).replace(' ', '_');
        // The dumps are complete by now, as finish() has waited for the debugger to exit.
        QFile r(dir.filePath(tag + ".results")), t(dir.filePath(tag + ".text"));
        ASSERT_TRUE(r.open(QIODevice::ReadOnly) && t.open(QIODevice::ReadOnly));
        EXPECT_EQ(ourResults.toHex().toStdString(), r.readAll().toHex().toStdString());
        const QByteArray theirText = t.readAll();
        EXPECT_EQ(ourText, theirText) << ourText.constData();
        // Catches the case where both sides agree on the same wrong or empty text.
        EXPECT_TRUE(ourText.startsWith("primes 303 last 1999")) << ourText.constData();
    }
}

} // namespace
