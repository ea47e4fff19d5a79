// The symbol browser over an ARM image of 50,000 symbols (half of them C++ names), read from the file
// and shown, beside arm-none-eabi-nm -S -C listing the same image, runs taken in turns (--pairs N, 15 by
// default), as medians with the pairs' ratios (goal at most 0.8).

#include "../ChildRuns.h"

#include "debuginfo/ObjectFileInterface.h"
#include "foundation/Path.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/SymbolListModel.h"
#include "ide/windows/debug/SymbolsWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <memory>

namespace {

constexpr int symbolCount = 50000;

class ExecutableSession : public DebugSessionInterface
{
public:
    Frame *stoppedFrame() const override { return nullptr; }
    ObjectFileInterface *currentExecutable() const override { return file; }
    ObjectFileInterface *file = nullptr;
};

// Functions and data objects with sizes, every other one a C++ name; false when the tool chain fails.
bool makeImage(const QString &source, const QString &elf)
{
    QFile s(source);
    if (!s.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "\t.syntax unified\n\t.thumb\n\t.text\n";
    for (int i = 0; i < symbolCount / 2; ++i) {
        const QByteArray id = "f" + QByteArray::number(i);
        const QByteArray name = i % 2 ? "_ZN2ns" + QByteArray::number(id.size()) + id + "4workEi" : "function_" + QByteArray::number(i);
        text += "\t.global " + name + "\n\t.type " + name + ", %function\n\t.thumb_func\n" + name + ":\n\tbx lr\n\t.size " +
                name + ", . - " + name + "\n";
    }
    text += "\t.data\n";
    for (int i = 0; i < symbolCount / 2; ++i) {
        const QByteArray id = "v" + QByteArray::number(i);
        const QByteArray name = i % 2 ? "_ZN4data" + QByteArray::number(id.size()) + id + "E" : "variable_" + QByteArray::number(i);
        text += "\t.global " + name + "\n\t.type " + name + ", %object\n" + name + ":\n\t.word " + QByteArray::number(i) +
                "\n\t.size " + name + ", 4\n";
    }
    s.write(text);
    s.close();
    QProcess gcc;
    gcc.start(QStringLiteral("arm-none-eabi-gcc"),
              {QStringLiteral("-mcpu=cortex-m3"), QStringLiteral("-nostdlib"), QStringLiteral("-nostartfiles"),
               QStringLiteral("-Wl,-Ttext=0,-Tdata=0x20000000,-e,0"), source, QStringLiteral("-o"), elf});
    return gcc.waitForFinished(300000) && gcc.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString elf = dir.filePath(QStringLiteral("symbols50k.elf"));
    if (!makeImage(dir.filePath(QStringLiteral("symbols50k.s")), elf)) {
        std::fprintf(stderr, "bench_symbols_window: the image was not built\n");
        return 1;
    }
    ExecutableSession session;
    setDebugSessionInterface(&session);
    int status = 0;
    {
        SymbolsWindow window;
        window.resize(700, 800);
        window.show();
        long rows = 0;
        std::vector<double> readMs, showMs;
        auto oursRun = [&] {
            QElapsedTimer t;
            t.start();
            auto file = std::make_unique<ARMElfDwarfObjectFileInterface>(Path(elf));
            session.file = file.get();
            const double read = double(t.nsecsElapsed()) / 1e6;
            // The image is read on the first symbol request, within the window's update.
            window.update();
            readMs.push_back(read);
            showMs.push_back(double(t.nsecsElapsed()) / 1e6 - read);
            window.list()->viewport()->repaint();
            QCoreApplication::processEvents();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            long shown = 0;
            for (int r = 0; r < window.model()->rowCount(); ++r)
                shown += std::max(1, window.model()->rowCount(window.model()->index(r, 0)));
            rows = shown;
            session.file = nullptr;
            window.update();
            return ms;
        };
        long lines = 0;
        auto nmRun = [&] {
            QElapsedTimer t;
            t.start();
            QProcess nm;
            nm.start(QStringLiteral("arm-none-eabi-nm"), {QStringLiteral("-S"), QStringLiteral("-C"), elf});
            nm.waitForFinished(300000);
            lines = long(nm.readAllStandardOutput().count('\n'));
            return double(t.nsecsElapsed()) / 1e6;
        };
        oursRun(); // the files in the page cache
        nmRun();
        const Pairs pairs = alternatePairs(pairsOption(argc, argv, 15), oursRun, nmRun);
        std::printf("symbols window, %d symbols read and shown: %.1f ms (%ld rows; file opened %.1f ms, symbols read and listed "
                    "%.1f ms); arm-none-eabi-nm -S -C: %.1f ms (%ld lines); medians, %s (goal at most 0.8)\n",
                    symbolCount, pairs.ours, rows, median(readMs), median(showMs), pairs.theirs, lines,
                    pairs.text().c_str());
        if (rows < symbolCount || lines < symbolCount)
            status = 1;
    }
    setDebugSessionInterface(nullptr);
    return status;
}
