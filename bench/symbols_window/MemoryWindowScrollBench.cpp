// The memory window over 16 MiB of target memory, paged down by its scroll bar and painted after each
// page, beside the goal of 16 ms a page (no stall while scrolling).

#include "HostMemoryTarget.h"

#include "debugger/base/ARMRegisters.h"
#include "debugger/core/ARMDebugger.h"
#include "debugger/core/DebuggerHost.h"
#include "debugger/core/Frames.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/MemoryDumpModel.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <cstdlib>
#include <string>

namespace {

constexpr double goalMs = 16.0;
constexpr std::uint32_t base = 0x20000000;
constexpr std::uint32_t size = 16u << 20;

class StoppedTarget : public hosttarget::HostMemoryTarget
{
public:
    StoppedTarget()
    {
        connected = true;
        state = Stopped;
        memory.addRegion(base, size, 0);
        for (std::uint32_t i = 0; i < size; i += 4)
            memory.at(base + i, 1)[0] = std::uint8_t(i >> 2);
    }
};

class StoppedSession : public DebugSessionInterface
{
public:
    Frame *stoppedFrame() const override { return const_cast<Frame *>(&frame); }
    Frame frame;
};

void BM_PageThroughSixteenMiB(benchmark::State &state)
{
    notCortexM = true;
    StoppedTarget target;
    DebuggerHost host;
    host.setCurrentTargetInterface(&target);
    ARMDebugger debugger;
    debugger.setHost(&host);
    theDebugger = &debugger;
    StoppedSession session;
    setDebugSessionInterface(&session);
    {
        QMainWindow main;
        auto *window = new MemoryWindow(&main, 1);
        main.setCentralWidget(window);
        main.resize(900, 700);
        main.show();
        QApplication::processEvents();
        // The range is above the size that asks first: yes.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<VeskMessageBox *>(QApplication::activeModalWidget()))
                for (int i = 0; i < box->buttonCount(); ++i)
                    if ((box->buttonCode(i) & VeskMessageBox::ButtonMask) == VeskMessageBox::Yes)
                        box->button(i)->click();
        });
        answer.start(5);
        window->showMemory(base, size);
        answer.stop();
        QApplication::processEvents();

        QScrollBar *bar = window->list()->verticalScrollBar();
        double worst = 0, total = 0;
        long long pages = 0;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            int next = bar->value() + bar->pageStep();
            if (next > bar->maximum())
                next = 0;
            bar->setValue(next);
            window->list()->viewport()->repaint();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            worst = std::max(worst, ms);
            total += ms;
            ++pages;
        }
        state.counters["ms_per_page"] = total / double(pages);
        state.counters["worst_ms"] = worst;
        state.counters["goal_ms"] = goalMs;
        state.counters["ratio_to_goal"] = worst / goalMs;
        state.counters["pages_read"] = window->model()->pageReads();
        state.counters["rows"] = window->model()->rowCount();
    }
    setDebugSessionInterface(nullptr);
    theDebugger = nullptr;
    target.breakpointSet().discardAll();
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // --pages N: fewer pages (the test build's smoke run).
    int pages = 2000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--pages") {
            pages = std::max(1, std::atoi(argv[i + 1]));
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    benchmark::RegisterBenchmark("BM_PageThroughSixteenMiB", BM_PageThroughSixteenMiB)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(pages);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
