// Whole programs built by the tool chain run on the two cores until their stop instruction; the
// words they leave in `results` must equal what the same C code computes on the host.

#include "SimulatorTestMemories.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace host {
// The target program's C source is compiled into this test too. Renaming its main lets expected()
// call it as an ordinary function, and the namespace keeps its globals apart from the test's.
#define main computeMain
#include "data/programs/compute.c"
#undef main
} // namespace host

namespace {

const QString programs = QStringLiteral(KESTRUN_TEST_DATA_DIR "/programs");

bool run(const QString &program, const QStringList &arguments, QByteArray *out, QString *error)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + ": " + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    *out = p.readAllStandardOutput();
    return true;
}

// Builds compute.c for the processor, returns the flat image and the address of `results`.
bool build(const QStringList &options, bool cortexM, QByteArray *image, std::uint32_t *results, QString *error)
{
    // The directory is deleted when this function returns, so the flat image has to be read into
    // memory before that.
    QTemporaryDir dir;
    const QString elf = dir.filePath("p.elf"), bin = dir.filePath("p.bin");
    QByteArray out;
    QStringList args = options;
    // With -nostdlib the compiler's helper routines, such as software division, have to come from
    // -lgcc. It follows the sources because the linker searches a library for the symbols still
    // undefined at that point.
    args << "-O2" << "-nostdlib" << "-T" << programs + "/flat.ld"
         << programs + (cortexM ? "/start_m3.s" : "/start_arm.s") << programs + "/compute.c" << "-lgcc"
         << "-o" << elf;
    if (!run("arm-none-eabi-gcc", args, &out, error)
        || !run("arm-none-eabi-objcopy", {"-O", "binary", elf, bin}, &out, error)
        || !run("arm-none-eabi-nm", {elf}, &out, error))
        return false;
    // A matching nm line looks like "00000140 B results". The space in the pattern keeps out
    // longer names with the same ending, such as my_results.
    for (const QByteArray &line : out.split('\n'))
        if (line.endsWith(" results"))
            *results = line.left(8).toUInt(nullptr, 16);
    QFile f(bin);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + bin;
        return false;
    }
    *image = f.readAll();
    // An address of 0 counts as "symbol not found", so the caller must set *results to 0
    // beforehand.
    return *results != 0;
}

std::vector<std::uint32_t> expected()
{
    host::computeMain();
    return std::vector<std::uint32_t>(std::begin(host::results), std::end(host::results));
}

template <class Core>
std::vector<std::uint32_t> runOn(Core &core, const QByteArray &image, std::uint32_t results, bool thumbStart)
{
    // The image goes in before reset(), because a Cortex-M reset takes the stack pointer and start
    // address from the vector table.
    std::memcpy(core.ram.data(), image.constData(), std::size_t(image.size()));
    if constexpr (std::is_same_v<Core, RamCM3>) {
        core.reset();
    } else {
        // System mode with IRQ and FIQ enabled; the T bit turns 0x1F into 0x3F.
        core.record.words[16] = 0x1F | (thumbStart ? 0x20u : 0u);
    }
    core.running = true;
    // The step limit turns a program that never stops into a test failure instead of a hang.
    for (unsigned n = 0; n < 2000000 && core.running; ++n)
        core.step();
    EXPECT_FALSE(core.running) << "the program did not stop";
    std::vector<std::uint32_t> words;
    // The vectors are compared with their sizes, so the host's array must hold eight words as
    // well.
    for (unsigned i = 0; i < 8; ++i)
        words.push_back(core.read32(results + 4 * i));
    return words;
}

struct Configuration
{
    const char *name;
    QStringList options;
    unsigned architecture;
    bool cortexM;
};

TEST(ProgramRun, ComputeResultsMatchTheHost)
{
    const std::vector<std::uint32_t> want = expected();
    // Checked before any build, since a host run without this value would be no yardstick for the
    // cores.
    ASSERT_EQ(want[6], 0x600DF00Du);
    const Configuration configurations[] = {
        {"ARM7TDMI ARM", {"-mcpu=arm7tdmi", "-marm"}, 1, false},
        {"ARM7TDMI Thumb", {"-mcpu=arm7tdmi", "-mthumb"}, 1, false},
        {"ARM946E-S ARM", {"-mcpu=arm946e-s", "-marm"}, 3, false},
        {"ARM946E-S Thumb", {"-mcpu=arm946e-s", "-mthumb"}, 3, false},
        {"Cortex-M3", {"-mcpu=cortex-m3", "-mthumb"}, 6, true},
    };
    for (const Configuration &c : configurations) {
        SCOPED_TRACE(c.name);
        QByteArray image;
        std::uint32_t results = 0;
        QString error;
        ASSERT_TRUE(build(c.options, c.cortexM, &image, &results, &error)) << error.toStdString();
        std::vector<std::uint32_t> got;
        if (c.cortexM) {
            RamCM3 core;
            got = runOn(core, image, results, true);
        } else {
            RamQuellin core(c.architecture, 5);
            // Thumb builds start in ARM state too, so the change to Thumb happens inside the
            // program.
            got = runOn(core, image, results, false);
            EXPECT_EQ(core.record.words[16] & 0x1F, 0x1Fu) << "no exception was taken";
        }
        EXPECT_EQ(got, want);
    }
}

} // namespace
