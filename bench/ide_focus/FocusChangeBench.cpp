// A focus change among 100 code editors of the main window: raising the editor's page and giving
// it the focus, which runs the window's event filter and the GUI state update; beside the same
// focus change among 100 QPlainTextEdit pages of a QTabWidget in a bare QMainWindow, and the filter
// with the update alone beside the goal of 1 ms.

#include "editors/codeedit/CodeEdit.h"
#include "foundation/FileUtil.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskTabGroup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int editorCount = 100;
constexpr double goalMs = 1.0;

QString sampleText(int i)
{
    QString text;
    for (int line = 0; line < 40; ++line)
        text += QStringLiteral("int value%1_%2 = %2; /* editor %1 */\n").arg(i).arg(line);
    return text;
}

bool waitActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    QElapsedTimer t;
    t.start();
    while (!w.isActiveWindow() && t.elapsed() < 5000)
        QApplication::processEvents();
    return w.isActiveWindow();
}

// The main window as start-up makes it, filtering the application's events, with its editors.
struct IdeWindow
{
    QTemporaryDir config;
    std::unique_ptr<ARMKestrunEnvironmentSettings> settings;
    std::unique_ptr<GUIBuilder> builder;
    std::unique_ptr<VeskWindow> window;
    VeskTabGroup *documents = nullptr;
    QList<CodeEdit *> editors;

    IdeWindow()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        settings = std::make_unique<ARMKestrunEnvironmentSettings>();
        installEnvironmentSettings(*settings);
        builder = std::make_unique<GUIBuilder>();
        if (!builder->load(QStringLiteral(KESTRUN_STAGE_DIR "/bin/vesk.xml")))
            std::fprintf(stderr, "vesk.xml did not load\n");
        setGUIBuilder(builder.get());
        window = std::make_unique<VeskWindow>();
        // The editors sit in a document tab group above the bottom dock site.
        auto *middle = qobject_cast<QSplitter *>(window->dockSite(3)->parentWidget());
        documents = new VeskTabGroup(middle, "documents");
        documents->setDocumentGroup(true);
        middle->insertWidget(0, documents);
        for (int i = 0; i < editorCount; ++i) {
            auto *e = new CodeEdit(documents);
            e->setText(sampleText(i));
            e->setFilePath(Path(QStringLiteral("/work/src/file%1.c").arg(i)), false);
            documents->addTab(e);
            window->connectCodeEditor(e);
            editors << e;
        }
        qApp->installEventFilter(window.get());
        window->resize(1000, 700);
        waitActive(*window);
        window->enableDisplay(true);
    }

    ~IdeWindow()
    {
        qApp->removeEventFilter(window.get());
        window.reset();
        setGUIBuilder(nullptr);
        GUIBuilder::clearRegistry();
    }
};

void report(benchmark::State &state, const QElapsedTimer &timer, long long n, double peerMs)
{
    const double ms = double(timer.nsecsElapsed()) / 1e6 / double(n);
    state.counters["ms_per_focus_change"] = ms;
    if (peerMs > 0) {
        state.counters["peer_ms"] = peerMs;
        state.counters["ratio_to_peer"] = ms / peerMs;
    }
    state.counters["goal_ms"] = goalMs;
    state.counters["ratio_to_goal"] = ms / goalMs;
}

// The peer's figure, measured first so the IDE's rows can show the ratio.
double peerMs = 0;

void BM_PeerPlainTextEditTabs(benchmark::State &state)
{
    QMainWindow main;
    auto *tabs = new QTabWidget(&main);
    main.setCentralWidget(tabs);
    QList<QPlainTextEdit *> edits;
    for (int i = 0; i < editorCount; ++i) {
        auto *e = new QPlainTextEdit(sampleText(i));
        tabs->addTab(e, QStringLiteral("file%1.c").arg(i));
        edits << e;
    }
    main.resize(1000, 700);
    waitActive(main);
    int index = 0;
    long long n = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        index = (index + 37) % editorCount;
        tabs->setCurrentIndex(index);
        edits[index]->setFocus(Qt::OtherFocusReason);
        ++n;
    }
    peerMs = double(timer.nsecsElapsed()) / 1e6 / double(n);
    report(state, timer, n, 0);
}
BENCHMARK(BM_PeerPlainTextEditTabs)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_IdeFocusChange(benchmark::State &state)
{
    IdeWindow ide;
    int index = 0;
    long long n = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        index = (index + 37) % editorCount;
        ide.documents->showPage(ide.editors[index]);
        ide.editors[index]->setFocus(Qt::OtherFocusReason);
        ++n;
    }
    report(state, timer, n, peerMs);
    if (QApplication::focusWidget() != ide.editors[index])
        state.SkipWithError("the editor did not get the focus");
}
BENCHMARK(BM_IdeFocusChange)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The event filter's focus-in work and the GUI state update alone.
void BM_IdeFilterAndUpdate(benchmark::State &state)
{
    IdeWindow ide;
    int index = 0;
    long long n = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        index = (index + 37) % editorCount;
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        ide.window->eventFilter(ide.editors[index], &in);
        ++n;
    }
    report(state, timer, n, 0);
}
BENCHMARK(BM_IdeFilterAndUpdate)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    initInstallDirs(KESTRUN_STAGE_DIR "/bin/kestrun", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
