// Two user-visible costs of the options, each beside a plain peer, as ratios (goal: 2 at most):
// - opening Tools > Options on its largest page (every page is built when the dialog is made),
//   beside a QTreeWidget filled with the same rows ("name: value" under bold groups) and shown;
// - one keystroke in a property grid's line edit while 20 source editors are open: the value is
//   written to the settings file and synced, and every editor applies the settings again; beside
//   QSettings::setValue and sync of the same text into a copy of the same file.

#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "editors/options/EditorOptionsHost.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/FileUtil.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "ui/options/EnvironmentOptionsDialog.h"
#include "ui/options/PropertyListView.h"
#include "ui/options/PropertyListViewItem.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/widgets/VeskStyle.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

constexpr double goalRatio = 2.0;

class SourceEditorOptions : public EditorOptionsHost
{
public:
    PropertyValueList *languageSettings() override { return VeskCodeEdit::languagePropertyValues(); }
    CodeEditColorScheme readColorScheme(const QStringList &stored) override { return VeskCodeEdit::readColorScheme(stored); }
    QStringList writeColorScheme(const CodeEditColorScheme &scheme) override { return VeskCodeEdit::writeColorScheme(scheme); }
    CodeEdit *createExpansionEditor(QWidget *parent) override
    {
        auto *editor = new VeskCodeEdit(parent);
        editor->setParser(VeskCodeEdit::parserForExtension(QStringLiteral("c")));
        return editor;
    }
};

QString largestPage()
{
    QString name;
    qsizetype rows = -1;
    const QMap<QString, PropertyValueList *> &categories = environmentPropertyCategories();
    for (auto it = categories.cbegin(); it != categories.cend(); ++it)
        if (it.value()->size() > rows) {
            rows = it.value()->size();
            name = it.key();
        }
    return name;
}

// The source editor's pages, which main() makes.
EditorOptionPages *editorPages = nullptr;

// The rows the dialog's property pages show, as plain tree items.
void fillPlainTree(QTreeWidget &tree)
{
    QList<PropertyValueList *> lists = environmentPropertyCategories().values();
    lists << VeskCodeEdit::languagePropertyValues();
    for (PropertyValueList *list : lists) {
        QMap<QString, QTreeWidgetItem *> groups;
        for (PropertyValue *value : *list) {
            const QString group = value->propertyClass()->group();
            QTreeWidgetItem *&row = groups[group];
            if (!row) {
                row = new QTreeWidgetItem(&tree, {group});
                QFont bold = tree.font();
                bold.setBold(true);
                row->setFont(0, bold);
                row->setExpanded(true);
            }
            new QTreeWidgetItem(row, {PropertyListViewItem::displayName(value) + QStringLiteral(": ") + value->value()});
        }
    }
    tree.sortItems(0, Qt::AscendingOrder);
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

void BM_OpenOptionsOnLargestPage(benchmark::State &state)
{
    const QString page = largestPage();
    Timing ours, peer;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        {
            EnvironmentOptionsDialog dialog(nullptr, editorPages);
            dialog.showPage(page);
            dialog.show();
            QApplication::processEvents();
        }
        ours.ns += clock.nsecsElapsed();
        ++ours.runs;

        clock.start();
        {
            QTreeWidget tree;
            tree.setHeaderHidden(true);
            fillPlainTree(tree);
            tree.resize(600, 500);
            tree.show();
            QApplication::processEvents();
        }
        peer.ns += clock.nsecsElapsed();
        ++peer.runs;
    }
    state.SetLabel(page.toStdString());
    report(state, ours, peer, "ms_per_open");
}
BENCHMARK(BM_OpenOptionsOnLargestPage)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_KeystrokeInAGridLineEdit(benchmark::State &state)
{
    EnvironmentPropertyValue *value = environmentSettings->value(EnvironmentSetting::ProjectsSolutionDirectory);
    PropertyValueList list;
    list.append(value);
    PropertyListView grid(nullptr, &list);
    grid.resize(500, 200);
    grid.show();
    QApplication::processEvents();
    std::vector<std::unique_ptr<VeskCodeEdit>> editors;
    for (int i = 0; i < 20; ++i) {
        editors.push_back(std::make_unique<VeskCodeEdit>());
        editors.back()->setText(QStringLiteral("int f%1(void) { return %1; }\n").arg(i).repeated(50));
        // As the main window wires the editors it opens.
        QObject::connect(environmentSettings, SIGNAL(settingChanged(QString)), editors.back().get(),
                         SLOT(settingChanged(QString)));
    }
    QLineEdit *edit = grid.currentPropertyRow()->lineEdit();
    edit->setText(QStringLiteral("/home/user/Projects"));
    // The peer writes a copy of the same settings file, so both syncs write as much.
    QTemporaryDir peerDir;
    const QString peerFile = peerDir.filePath(QStringLiteral("peer.ini"));
    QFile::copy(EnvironmentSettings::storeFileName(), peerFile);
    QSettings raw(peerFile, QSettings::IniFormat);

    Timing ours, peer;
    QElapsedTimer clock;
    bool add = true;
    for (auto _ : state) {
        clock.start();
        QTest::keyClick(edit, add ? Qt::Key_X : Qt::Key_Backspace);
        ours.ns += clock.nsecsElapsed();
        ++ours.runs;

        clock.start();
        raw.setValue(QStringLiteral("/Tellwyn Associates Limited/Kestrun for ARM/Environment/Projects/Solution Directory"),
                     edit->text());
        raw.sync();
        peer.ns += clock.nsecsElapsed();
        ++peer.runs;
        add = !add;
    }
    report(state, ours, peer, "ms_per_key");
}
BENCHMARK(BM_KeystrokeInAGridLineEdit)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    initInstallDirs(KESTRUN_SOURCE_DIR "/out/bench/stage/bin/kestrun", 1);
    QApplication app(argc, argv);
    QApplication::setStyle(new VeskStyle);
    ARMKestrunEnvironmentSettings settings;
    installEnvironmentSettings(settings);
    VeskCodeEdit::registerLanguages();
    SourceEditorOptions editorOptions;
    editorPages = &editorOptions;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
