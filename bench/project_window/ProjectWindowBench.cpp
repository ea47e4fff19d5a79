// Two user-visible costs of the project explorer on a solution of 50 projects and 5,000 files,
// each beside a plain peer, as ratios (goal: 1.5 at most):
// - opening the solution until the tree is painted, beside a QTreeView over a QStandardItemModel
//   filled with the same rows read from the same file and shown;
// - renaming a folder row while 5,000 rows are in the tree, beside setting the text of a row of
//   the peer's model and painting it again.

#include "ide/windows/project/ProjectItem.h"
#include "ide/windows/project/ProjectWindow.h"
#include "project/GCCProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/VeskStyle.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QXmlStreamReader>

#include <cstring>

namespace {

constexpr double goalRatio = 1.5;
// The solution's size and the least time each benchmark runs; a smoke run (CI) makes both small.
int projects = 50;
constexpr int foldersPerProject = 5;
int filesPerFolder = 20;
double openMinTime = 3.0;
double renameMinTime = 2.0;
// Set when the explorer's tree and the peer's model do not hold the same rows.
bool disagreed = false;

QString writeSolution(const QString &dir)
{
    QByteArray text = "<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"Big\" version=\"1\">\n"
                      "  <configuration Name=\"Common\"/>\n";
    for (int p = 0; p < projects; ++p) {
        text += QStringLiteral("  <project Name=\"Project%1\">\n    <configuration Name=\"Common\" project_directory=\"p%1\" "
                               "project_type=\"Executable\"/>\n").arg(p).toUtf8();
        for (int f = 0; f < foldersPerProject; ++f) {
            text += QStringLiteral("    <folder Name=\"Folder%1\">\n").arg(f).toUtf8();
            for (int i = 0; i < filesPerFolder; ++i)
                text += QStringLiteral("      <file Name=\"file%1_%2.c\" file_name=\"src/f%1/file%1_%2.c\"/>\n").arg(f).arg(i).toUtf8();
            text += "    </folder>\n";
        }
        text += "  </project>\n";
    }
    text += "</solution>\n";
    const QString path = dir + QStringLiteral("/Big.vzp");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// The peer: the same rows with the same icons, read from the same file.
void fillPeer(QStandardItemModel &model, const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&file);
    QList<QStandardItem *> stack{model.invisibleRootItem()};
    const QIcon solution(*iconEmptySolutionLarge()), project(*iconProject()), folder(*iconFolderClosed()),
        document(*iconDocument());
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView kind = xml.name();
            if (kind == QLatin1String("configuration")) {
                xml.skipCurrentElement();
                continue;
            }
            const QString name = xml.attributes().value(QLatin1String("Name")).toString();
            const QIcon &icon = kind == QLatin1String("solution") ? solution
                                : kind == QLatin1String("project") ? project
                                : kind == QLatin1String("folder")  ? folder
                                                                   : document;
            auto *item = new QStandardItem(icon, kind == QLatin1String("solution") ? QStringLiteral("Solution '%1'").arg(name) : name);
            item->setEditable(kind != QLatin1String("file"));
            stack.last()->appendRow(item);
            stack << item;
        } else if (token == QXmlStreamReader::EndElement) {
            stack.removeLast();
        }
    }
    model.sort(0);
}

struct Timing
{
    qint64 ns = 0;
    long long runs = 0;
    double ms() const { return runs ? double(ns) / 1e6 / double(runs) : 0.0; }
};

void report(benchmark::State &state, const Timing &ours, const Timing &peer, const char *unit)
{
    state.counters[std::string("ours_") + unit] = ours.ms();
    state.counters[std::string("peer_") + unit] = peer.ms();
    state.counters["ratio"] = peer.ms() > 0 ? ours.ms() / peer.ms() : 0.0;
    state.counters["goal_ratio"] = goalRatio;
}

class BenchWindow : public ProjectWindow
{
public:
    using ProjectWindow::itemRenamed;
};

void paint(QWidget &widget)
{
    widget.repaint();
    QApplication::processEvents();
}

// Rows below a tree item, and below a model item, each with its text, depth first.
void treeRows(const QTreeWidgetItem *item, QStringList &rows)
{
    for (int i = 0; i < item->childCount(); ++i) {
        rows << item->child(i)->text(0);
        treeRows(item->child(i), rows);
    }
}

void modelRows(const QStandardItem *item, QStringList &rows)
{
    for (int i = 0; i < item->rowCount(); ++i) {
        rows << item->child(i)->text();
        modelRows(item->child(i), rows);
    }
}

// The two sides must show the same rows (in the same order, unless a rename moved one), or the ratio
// compares different work.
void checkSameRows(ProjectWindow &window, QStandardItemModel &model, benchmark::State &state, bool ordered)
{
    QStringList ours, peer;
    treeRows(window.listView()->invisibleRootItem(), ours);
    modelRows(model.invisibleRootItem(), peer);
    if (!ordered) {
        ours.sort();
        peer.sort();
    }
    const int expected = 1 + projects * (1 + foldersPerProject * (1 + filesPerFolder));
    if (ours != peer || ours.size() != expected) {
        disagreed = true;
        state.SkipWithError("the explorer's tree and the peer's model differ");
    }
}

void BM_OpenSolutionUntilPainted(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeSolution(dir.path());
    Timing ours, peer;
    QElapsedTimer clock;
    for (auto _ : state) {
        {
            BenchWindow window;
            window.resize(300, 700);
            clock.start();
            window.loadSolution(path);
            window.show();
            paint(window);
            ours.ns += clock.nsecsElapsed();
            ++ours.runs;
            QStandardItemModel model;
            fillPeer(model, path);
            checkSameRows(window, model, state, true);
            window.closeSolution();
        }
        {
            QTreeView view;
            QStandardItemModel model;
            view.resize(300, 700);
            clock.start();
            fillPeer(model, path);
            view.setModel(&model);
            view.setSortingEnabled(true);
            view.sortByColumn(0, Qt::AscendingOrder);
            view.expand(model.index(0, 0));
            view.show();
            paint(view);
            peer.ns += clock.nsecsElapsed();
            ++peer.runs;
        }
    }
    report(state, ours, peer, "ms_per_open");
}

void BM_RenameWith5000Rows(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeSolution(dir.path());
    BenchWindow window;
    window.resize(300, 700);
    window.loadSolution(path);
    window.listView()->expandAll();
    window.show();
    paint(window);
    ProjectItem *top = window.getTopProjectItem();
    auto *row = static_cast<ProjectItem *>(top->child(projects / 2)->child(2));
    window.listView()->setCurrentItem(row);
    window.listView()->scrollToItem(row);

    QTreeView view;
    QStandardItemModel model;
    view.resize(300, 700);
    fillPeer(model, path);
    view.setModel(&model);
    view.setSortingEnabled(true);
    view.sortByColumn(0, Qt::AscendingOrder);
    view.expandAll();
    view.show();
    paint(view);
    QStandardItem *peerRow = model.item(0)->child(projects / 2)->child(2);
    view.scrollTo(peerRow->index());

    Timing ours, peer;
    QElapsedTimer clock;
    bool flip = false;
    for (auto _ : state) {
        const QString name = flip ? QStringLiteral("Renamed A") : QStringLiteral("Renamed B");
        flip = !flip;
        clock.start();
        row->setText(0, name);
        window.itemRenamed(row, 0);
        paint(window);
        ours.ns += clock.nsecsElapsed();
        ++ours.runs;
        clock.start();
        peerRow->setText(name);
        paint(view);
        peer.ns += clock.nsecsElapsed();
        ++peer.runs;
    }
    checkSameRows(window, model, state, false);
    window.closeSolution();
    report(state, ours, peer, "ms_per_rename");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new VeskStyle);
    GCCProjectSystem system(QStringLiteral(".elf"));
    // --smoke: a solution of 3 projects with 4 files a folder, each benchmark run briefly.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") == 0) {
            projects = 3;
            filesPerFolder = 4;
            openMinTime = renameMinTime = 0.01;
        }
    benchmark::RegisterBenchmark("BM_OpenSolutionUntilPainted", BM_OpenSolutionUntilPainted)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(openMinTime);
    benchmark::RegisterBenchmark("BM_RenameWith5000Rows", BM_RenameWith5000Rows)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(renameMinTime);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return disagreed ? 1 : 0;
}
