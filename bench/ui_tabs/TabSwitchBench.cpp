// Switching between the 50 documents of a tab group while the seven dock sites of the main window
// are laid out again after each switch, beside the goal of 2 ms per switch.

#include "ui/widgets/VeskStyle.h"
#include "ui/widgets/VeskTabBar.h"
#include "ui/widgets/tests/TestMainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QPlainTextEdit>

namespace {

constexpr double goalMs = 2.0;

void BM_SwitchTabsAndRelayoutSites(benchmark::State &state)
{
    TestMainWindow main;
    for (int i = 0; i < 50; ++i) {
        auto *doc = new QPlainTextEdit(QStringLiteral("/* document %1 */").arg(i));
        doc->setWindowTitle(QStringLiteral("file%1.c").arg(i));
        main.documents->addTab(doc);
    }
    for (int site = 0; site < 7; ++site)
        for (int w = 0; w < 3; ++w)
            main.addToolWindow(site, QStringLiteral("Tool %1.%2").arg(site).arg(w),
                               new QPlainTextEdit(QStringLiteral("tool window")));
    main.show();
    QApplication::processEvents();

    int index = 0;
    QElapsedTimer timer;
    long long switches = 0;
    timer.start();
    for (auto _ : state) {
        index = (index + 17) % 50;
        main.documents->setCurrentPage(index);
        for (VeskDockSite *site : main.sites) {
            site->tabGroup()->tabBar()->layoutTabs();
            site->layout()->invalidate();
            site->layout()->activate();
        }
        if (state.range(0))
            QApplication::processEvents();   // layouts and the repaint of the switched area
        ++switches;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6 / double(switches);
    state.counters["ms_per_switch"] = ms;
    state.counters["goal_ms"] = goalMs;
    state.counters["ratio_to_goal"] = ms / goalMs;
}
BENCHMARK(BM_SwitchTabsAndRelayoutSites)->ArgName("with_events")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new VeskStyle);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
