// Building the main window's menus from the shipped vesk.xml (action table stand-ins, load, menu
// bar, tool bars and named menus) beside QUiLoader loading a .ui file generated from the same
// menus and actions (both making the IDE's menu, tool-bar and action classes); and filling and
// showing a context menu by name, beside its goal of 5 ms.

#include "ide/ui/GUIBuilder.h"
#include "ide/ui/UiHost.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskToolBar.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolBar>
#include <QUiLoader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <sys/resource.h>
#include <memory>

namespace {

constexpr double contextMenuGoalMs = 5.0;

// The thread's processor time in nanoseconds: on a shared machine it varies far less than the
// wall clock, and both builds run on this thread alone.
qint64 cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The user part alone: the kernel's share (heap growth, first touches of fresh pages) depends on
// what the allocator gave back just before.
qint64 userNs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return qint64(usage.ru_utime.tv_sec) * 1000000000 + qint64(usage.ru_utime.tv_usec) * 1000;
}
const QString configuration = QStringLiteral(KESTRUN_SOURCE_DIR "/ide/ui/vesk.xml");

struct ActionRow
{
    QByteArray name;
    QString menuText;
};

QList<ActionRow> actionRows()
{
    QList<ActionRow> rows;
    QFile file(QStringLiteral(KESTRUN_SOURCE_DIR "/ide/ui/tests/standin-actions.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        rows.append({f.value(0).toLatin1(), f.value(1).replace(QLatin1String("\\t"), QLatin1String("\t"))});
    }
    return rows;
}

// The main window's drop-down actions and the definitions their menus are filled from.
const char *const dropdownActions[] = {"WindowListDropdown", "FileNewFileDropdown", "FileOpenFileDropdown",
                                       "EditPasteDropdown", "DebugDropdown", "VeskWindowDropdown",
                                       "WebBrowserTextSizeDropdown"};
const char *const namedMenus[] = {"WindowsMenu", "NewMenu", "OpenMenu", "PasteMenu", "DebugWindowsMenu",
                                  "VeskWindowMenu", "WebBrowserTextSizeMenu"};

class BenchMainWindow : public QMainWindow, public UiHost
{
public:
    BenchMainWindow() { setWindowHost(this); }
    ~BenchMainWindow() override { setWindowHost(nullptr); }
    QWidget *mainWidget() const override { return const_cast<BenchMainWindow *>(this); }
};

// The main window's start-up part of the work: the action table, the load, the menu bar, the
// tool bars and the menus of the drop-down actions.
std::unique_ptr<BenchMainWindow> buildFromConfiguration(const QList<ActionRow> &rows, GUIBuilder &builder)
{
    auto main = std::make_unique<BenchMainWindow>();
    for (const ActionRow &row : rows)
        new VeskAction(row.menuText, row.menuText, QKeySequence(), main.get(), row.name.constData());
    for (const char *name : {"RecentFilesMenu", "RecentProjectsMenu", "ToolbarMenu", "ActiveProjectMenu",
                             "BuildConfigurationMenu", "LogMenu", "QuickLinksMenu", "TargetMenu"})
        GUIBuilder::registerObject(new VeskPopupMenu(main.get(), name));
    for (const char *name : {"BuildActiveProjectComboBox", "BuildConfigurationComboBox", "DebugCallFrameComboBox",
                             "DebugDisassemblyLocateComboBox"}) {
        auto *box = new QComboBox(main.get());
        box->setObjectName(QString::fromLatin1(name));
        GUIBuilder::registerObject(box);
    }
    QList<DropdownAction *> dropdowns;
    for (const char *name : dropdownActions)
        dropdowns.append(new DropdownAction(QString::fromLatin1(name), QIcon(), QString::fromLatin1(name),
                                            QKeySequence(), main.get(), nullptr, name));
    for (int i = 1; i <= 20; ++i) {
        const QByteArray name = "ShowWindow" + QByteArray::number(i);
        new VeskAction(QString(), QStringLiteral("&%1").arg(i), QKeySequence(), main.get(), name.constData(), true);
    }
    new VeskAction(QString(), QStringLiteral("(No Open Editors)"), QKeySequence(), main.get(), "WindowNoOpenEditors");
    builder.load(configuration);
    builder.populate(main->menuBar(), QStringLiteral("MainMenuBar"));
    for (const QString &name : builder.toolBarNames()) {
        const QByteArray objectName = name.toLatin1();
        auto *bar = new VeskToolBar(main.get(), objectName.constData());
        builder.populate(bar, name);
        main->addToolBar(bar);
    }
    for (int i = 0; i < dropdowns.size(); ++i) {
        auto *menu = new VeskPopupMenu(main.get(), namedMenus[i]);
        builder.populate(menu, QString::fromLatin1(namedMenus[i]));
        dropdowns[i]->setPopup(menu);
    }
    return main;
}

// The same menus, tool bars and actions as a designer file.
class UiWriter
{
public:
    explicit UiWriter(QIODevice *device) : xml(device) { xml.setAutoFormatting(true); }

    void write(const QMainWindow &main, const QList<ActionRow> &rows)
    {
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("ui"));
        xml.writeAttribute(QStringLiteral("version"), QStringLiteral("4.0"));
        xml.writeStartElement(QStringLiteral("widget"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("QMainWindow"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("MainWindow"));
        xml.writeStartElement(QStringLiteral("widget"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("QMenuBar"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("menubar"));
        entries(main.menuBar());
        xml.writeEndElement();
        for (const QToolBar *bar : main.findChildren<QToolBar *>()) {
            xml.writeStartElement(QStringLiteral("widget"));
            xml.writeAttribute(QStringLiteral("class"), QStringLiteral("QToolBar"));
            xml.writeAttribute(QStringLiteral("name"), bar->objectName());
            property(QStringLiteral("windowTitle"), bar->windowTitle());
            entries(bar);
            xml.writeEndElement();
        }
        for (const char *name : namedMenus) {
            const auto *menu = main.findChild<QMenu *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
            if (!menu)
                continue;
            xml.writeStartElement(QStringLiteral("widget"));
            xml.writeAttribute(QStringLiteral("class"), QStringLiteral("QMenu"));
            xml.writeAttribute(QStringLiteral("name"), menu->objectName());
            entries(menu);
            xml.writeEndElement();
        }
        for (const ActionRow &row : rows) {
            xml.writeStartElement(QStringLiteral("action"));
            xml.writeAttribute(QStringLiteral("name"), QString::fromLatin1(row.name));
            property(QStringLiteral("text"), row.menuText);
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
    }

private:
    void property(const QString &name, const QString &value)
    {
        xml.writeStartElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), name);
        xml.writeTextElement(QStringLiteral("string"), value);
        xml.writeEndElement();
    }

    void entries(const QWidget *widget)
    {
        QStringList refs;
        for (QAction *a : widget->actions()) {
            QMenu *sub = a->menu();
            if (auto *dropdown = qobject_cast<DropdownAction *>(a))
                sub = dropdown->popup();
            if (a->isSeparator()) {
                refs.append(QStringLiteral("separator"));
            } else if (sub) {
                const QString name = QStringLiteral("menu_%1").arg(++menuCount);
                xml.writeStartElement(QStringLiteral("widget"));
                xml.writeAttribute(QStringLiteral("class"), QStringLiteral("QMenu"));
                xml.writeAttribute(QStringLiteral("name"), name);
                property(QStringLiteral("title"), a->text());
                entries(sub);
                xml.writeEndElement();
                refs.append(name);
            } else if (!a->objectName().isEmpty()) {
                refs.append(a->objectName());
            }
        }
        for (const QString &ref : refs) {
            xml.writeEmptyElement(QStringLiteral("addaction"));
            xml.writeAttribute(QStringLiteral("name"), ref);
        }
    }

    QXmlStreamWriter xml;
    int menuCount = 0;
};

// The designer loader making the IDE's kinds of menus, tool bars and actions, so that both sides
// build the same objects and only the way of describing them differs.
class VeskUiLoader : public QUiLoader
{
public:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        if (className == QLatin1String("QMenu")) {
            auto *menu = new VeskPopupMenu(parent);
            menu->setObjectName(name);
            return menu;
        }
        if (auto *main = qobject_cast<QMainWindow *>(parent); main && className == QLatin1String("QToolBar")) {
            const QByteArray objectName = name.toLatin1();
            return new VeskToolBar(main, objectName.constData());
        }
        return QUiLoader::createWidget(className, parent, name);
    }
    QAction *createAction(QObject *parent, const QString &name) override
    {
        const QByteArray objectName = name.toLatin1();
        return new VeskAction(parent, objectName.constData());
    }
};

double quiLoaderMs = 0;
double builderMs = 0;
double quiLoaderUserMs = 0;
double builderUserMs = 0;
double contextMenuMs = 0;

double median(QList<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.isEmpty() ? 0 : double(samples[samples.size() / 2]) / 1e6;
}

// The two builds alternate, so that a change in the machine's load falls on both alike; the
// figures are the medians of the processor time per build.
void BM_MenusFromVeskXmlBesideQUiLoader(benchmark::State &state)
{
    const QList<ActionRow> rows = actionRows();
    QTemporaryDir dir;
    const QString uiPath = dir.path() + QStringLiteral("/vesk.ui");
    {
        GUIBuilder builder;
        std::unique_ptr<BenchMainWindow> main = buildFromConfiguration(rows, builder);
        QFile out(uiPath);
        out.open(QIODevice::WriteOnly);
        UiWriter(&out).write(*main, rows);
        GUIBuilder::clearRegistry();
    }
    VeskUiLoader loader;
    QList<qint64> ours, theirs, oursUser, theirsUser;
    for (auto _ : state) {
        qint64 start = cpuNs();
        qint64 startUser = userNs();
        auto builder = std::make_unique<GUIBuilder>();
        std::unique_ptr<BenchMainWindow> main = buildFromConfiguration(rows, *builder);
        ours.append(cpuNs() - start);
        oursUser.append(userNs() - startUser);
        main.reset();
        builder.reset();
        GUIBuilder::clearRegistry();

        start = cpuNs();
        startUser = userNs();
        QFile file(uiPath);
        file.open(QIODevice::ReadOnly);
        std::unique_ptr<QWidget> window(loader.load(&file));
        theirs.append(cpuNs() - start);
        theirsUser.append(userNs() - startUser);
        benchmark::DoNotOptimize(window.get());
        window.reset();
    }
    builderMs = median(ours);
    quiLoaderMs = median(theirs);
    builderUserMs = median(oursUser);
    quiLoaderUserMs = median(theirsUser);
    state.counters["vesk_xml_user_ms"] = builderUserMs;
    state.counters["quiloader_user_ms"] = quiLoaderUserMs;
    state.counters["vesk_xml_ms"] = builderMs;
    state.counters["quiloader_ms"] = quiLoaderMs;
    state.counters["ratio_to_quiloader"] = quiLoaderMs > 0 ? builderMs / quiLoaderMs : 0;
}
BENCHMARK(BM_MenusFromVeskXmlBesideQUiLoader)->Unit(benchmark::kMillisecond)->MinTime(4.0);

void BM_ContextMenuFilledAndShownByName(benchmark::State &state)
{
    const QList<ActionRow> rows = actionRows();
    GUIBuilder builder;
    std::unique_ptr<BenchMainWindow> main = buildFromConfiguration(rows, builder);
    main->show();
    QApplication::processEvents();
    QElapsedTimer timer;
    long long runs = 0;
    qint64 ns = 0;
    for (auto _ : state) {
        timer.start();
        std::unique_ptr<VeskPopupMenu> menu = builder.makeMenu(QStringLiteral("DockTabContextMenu"), main.get());
        menu->popup(QPoint(100, 100));
        QApplication::processEvents();
        menu->hide();
        menu.reset();
        ns += timer.nsecsElapsed();
        ++runs;
    }
    const double ms = double(ns) / 1e6 / double(runs);
    state.counters["ms_per_menu"] = ms;
    state.counters["goal_ms"] = contextMenuGoalMs;
    state.counters["ratio_to_goal"] = ms / contextMenuGoalMs;
    contextMenuMs = ms;
    main.reset();
    GUIBuilder::clearRegistry();
}
BENCHMARK(BM_ContextMenuFilledAndShownByName)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (builderMs > 0 && quiLoaderMs > 0)
        std::printf("menus from vesk.xml: %.2f ms, QUiLoader: %.2f ms (median processor time per build), ratio %.2f (goal: at most 1)\n", builderMs,
                    quiLoaderMs, builderMs / quiLoaderMs);
    if (builderUserMs > 0 && quiLoaderUserMs > 0)
        std::printf("menus from vesk.xml: %.2f ms, QUiLoader: %.2f ms (median user time per build), ratio %.2f\n",
                    builderUserMs, quiLoaderUserMs, builderUserMs / quiLoaderUserMs);
    if (contextMenuMs > 0)
        std::printf("context menu by name: %.3f ms, goal %.1f ms, ratio %.2f\n", contextMenuMs, contextMenuGoalMs,
                    contextMenuMs / contextMenuGoalMs);
    return 0;
}
