// The symbol browser over an ARM image of 50,000 symbols (half of them C++ names), read from the file
// and shown, beside arm-none-eabi-nm -S -C listing the same image, as a ratio (goal at most 1).

#include "../BestOfRuns.h"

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
        double readMs = 1e300, showMs = 1e300;
        const double ours = bestOfRuns(5, [&] {
            QElapsedTimer t;
            t.start();
            auto file = std::make_unique<ARMElfDwarfObjectFileInterface>(Path(elf));
            session.file = file.get();
            const double read = double(t.nsecsElapsed()) / 1e6;
            // The image is read on the first symbol request, within the window's update.
            window.update();
            readMs = std::min(readMs, read);
            showMs = std::min(showMs, double(t.nsecsElapsed()) / 1e6 - read);
            window.list()->viewport()->repaint();
            QCoreApplication::processEvents();
            long shown = 0;
            for (int r = 0; r < window.model()->rowCount(); ++r)
                shown += std::max(1, window.model()->rowCount(window.model()->index(r, 0)));
            session.file = nullptr;
            window.update();
            return shown;
        }, rows);
        long lines = 0;
        const double theirs = bestOfRuns(5, [&] {
            QProcess nm;
            nm.start(QStringLiteral("arm-none-eabi-nm"), {QStringLiteral("-S"), QStringLiteral("-C"), elf});
            nm.waitForFinished(300000);
            return long(nm.readAllStandardOutput().count('\n'));
        }, lines);
        std::printf("symbols window, %d symbols read and shown: %.1f ms (%ld rows; file opened %.1f ms, symbols read and listed "
                    "%.1f ms); "
                    "arm-none-eabi-nm -S -C: %.1f ms (%ld lines); ratio %.2f (goal at most 1)\n",
                    symbolCount, ours, rows, readMs, showMs, theirs, lines, ours / theirs);
        if (rows < symbolCount || lines < symbolCount)
            status = 1;
    }
    setDebugSessionInterface(nullptr);
    return status;
}
