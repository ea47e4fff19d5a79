#pragma once

// Shared by the tests that run the staged ambrel against a modelled board behind an adapter: the
// board libraries, a run's folder with the memory the model writes out, and the bundled sample made
// ready for flash, built and checked after -serve. Needs KESTRUN_OBJCOPY.
#include "tools/testsupport/RunTool.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline QString modelledCortexM3()
{
    return QStringLiteral("cm3:" KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so");
}

inline QString modelledArm7()
{
    return QStringLiteral("arm7:" KESTRUN_STAGE_DIR "/targets/Generic_ARM7TDMI/Generic_ARM7TDMI_MemorySimulation.so");
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A run's folder and environment; the model writes the board memory of the dump range to memory()
// when the program ends.
struct ModelledRunEnvironment
{
    QTemporaryDir dir;
    QStringList env;

    // "FILE:ADDRESS:SIZE" for the model's dump variable.
    QString dump(const QString &range) const { return dir.filePath("memory.bin") + ":" + range; }
    QByteArray memory() const { return fileBytes(dir.filePath("memory.bin")); }
    static void write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
};

// A program run that downloaded and verified: the board memory equals the program's binary image.
inline void expectDownloaded(const ToolRun &run, const QByteArray &memory, const QByteArray &expected)
{
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(memory, expected) << "memory equals objcopy -O binary of the program\n"
                                << run.out.toStdString() << run.err.toStdString();
}

// What the sample prints over debug I/O on a board.
inline QByteArray sampleReport(const QByteArray &board)
{
    const QByteArray greeting = "Hello from the " + board + " board";
    quint32 sum = 0;
    for (const char ch : greeting)
        sum = ((sum << 1) | (sum >> 31)) + quint8(ch);
    return greeting + "\n  1: checksum = 0x" + QByteArray::number(sum, 16).toUpper().rightJustified(8, '0')
           + "\n  2: length = 0x" + QByteArray::number(greeting.size(), 16).toUpper().rightJustified(8, '0')
           + "\n2 lines reported\n";
}

// The flash loader that the sample's configurations of one debug interface are given.
struct SampleLoader
{
    const char *debugInterface;
    const char *board;
    const char *loader;
    const char *loaderType;
};

inline constexpr SampleLoader cortexM3RamLoader{"ADIv5", "Generic_CortexM3", "RAMLoader.elf", "RAM Loader"};

// A writable copy of the staged sample whose configurations of the loader's debug interface name it.
inline QString copySample(const QString &into, const SampleLoader &l = cortexM3RamLoader)
{
    const QString staged = QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello");
    QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = into + from.mid(staged.size());
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    QFile f(into + "/Hello.vzp");
    if (!f.open(QIODevice::ReadWrite))
        return QString();
    QByteArray text = f.readAll();
    const QByteArray type = QByteArray("arm_target_debug_interface_type=\"") + l.debugInterface + "\"";
    text.replace(type, type + " arm_target_flash_loader_file_path=\"$(TargetsDir)/" + l.board + "/" + l.loader
                           + "\" arm_target_flash_loader_type=\"" + l.loaderType + "\"");
    f.resize(0);
    f.write(text);
    return into + "/Hello.vzp";
}

// The sample copied into work/Hello (*solution), its configuration built by the staged tessick, and
// *image its objcopy -O binary. Call through ASSERT_NO_FATAL_FAILURE.
inline void buildSample(const QTemporaryDir &work, const QString &configuration, const SampleLoader &loader,
                        QString *solution, QByteArray *image)
{
    *solution = work.filePath("Hello");
    ASSERT_FALSE(copySample(*solution, loader).isEmpty());
    const ToolRun build = runTool(stagedProgram("tessick"), {"Hello.vzp", "-config", configuration}, *solution,
                                  {"XDG_CONFIG_HOME=" + work.filePath("config")});
    ASSERT_EQ(build.exitCode, 0) << build.out.toStdString() << build.err.toStdString();
    const QString elf = *solution + "/" + configuration + "/Hello.elf";
    QProcess::execute(QStringLiteral(KESTRUN_OBJCOPY), {"-O", "binary", elf, work.filePath("Hello.bin")});
    *image = fileBytes(work.filePath("Hello.bin"));
    ASSERT_GT(image->size(), 1024);
}

// The -serve run printed the board's report and left the image in flash.
inline void expectSampleServed(const ToolRun &run, const QByteArray &board, const QByteArray &flash,
                               const QByteArray &image)
{
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.toUtf8().contains(sampleReport(board))) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(flash, image) << "flash equals objcopy -O binary of the image";
}
