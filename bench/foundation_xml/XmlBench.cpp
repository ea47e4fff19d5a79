// Throughput of the own XML parser and writer on a 20 MB solution-like file, beside xmllint (run as a
// child process) and the toolkit's DOM on the same bytes, and of the preprocessor expanding a
// memory-map-like file whose loops make 10,000 registers. First, as processes of their own: loading
// the file into a tree and walking it, beside xmllint --stream reading it, with the time and the peak
// memory beyond that of a tiny file, per input byte: on that solution and on one of the same size
// whose files' configurations carry many short attributes.

#include "foundation/XMLDocument.h"
#include "foundation/XMLPP2.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/ChildRuns.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A file's configuration with many short properties, as a project whose files override much has.
std::string manyAttributes(const std::string &f)
{
    static const char *const names[] = {"arm_core_type", "build_exclude_from_build", "c_enforce_ansi_checking",
                                        "gcc_optimization_level", "c_only_additional_options", "arm_interwork",
                                        "arm_long_calls", "arm_instruction_set", "gcc_debugging_level",
                                        "build_treat_warnings_as_errors", "asm_additional_options",
                                        "c_preprocessor_definitions", "gcc_strict_aliasing", "link_use_multi_threaded",
                                        "arm_fpu_type", "c_system_include_directories", "gcc_entry_point",
                                        "build_quietly", "arm_endian", "gcc_cplusplus_language_standard"};
    std::string s = "        <configuration Name=\"Debug\"";
    int i = 0;
    for (const char *name : names)
        s += std::string(" ") + name + "=\"" + (i++ % 3 ? "No" : "v" + f) + "\"";
    return s + "/>\n";
}

// A solution with projects, configurations, folders and files, about 20 MB; with many, each file's
// configuration has 20 short attributes where it otherwise has two.
const std::string &solutionText(bool many = false)
{
    static std::string texts[2];
    std::string &text = texts[many];
    if (text.empty())
        text = [many] {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Kestrun_Project_File>\n"
                        "<solution Name=\"bench\" version=\"1.7\">\n";
        int project = 0;
        while (s.size() < 20u * 1000 * 1000) {
            const std::string p = std::to_string(project++);
            s += "  <project Name=\"project" + p + "\" file_name=\"project" + p + "/project" + p
                + ".vzp\" project_type=\"Executable\">\n";
            for (const char *config : {"Debug", "Release"}) {
                s += std::string("    <configuration Name=\"") + config
                    + "\" c_preprocessor_definitions=\"STARTUP_FROM_RESET;NDEBUG;BOARD=" + p
                    + "\" c_user_include_directories=\"$(TargetsDir)/STM32/include;$(ProjectDir)/inc\" "
                      "gcc_optimization_level=\"Level 1\" linker_output_format=\"hex\" "
                      "build_intermediate_directory=\"" + config + "/obj\"/>\n";
            }
            for (int folder = 0; folder < 4; ++folder) {
                s += "    <folder Name=\"Source Files " + std::to_string(folder)
                    + "\" file_extension=\"c;cpp;cxx;cc;h;s;asm;inc\">\n";
                for (int file = 0; file < 25; ++file) {
                    const std::string f = std::to_string(file);
                    s += "      <file file_name=\"src/module_" + f + "_" + p + ".c\">\n";
                    s += many ? manyAttributes(f)
                              : "        <configuration Name=\"Debug\" build_exclude_from_build=\"No\" "
                                "c_additional_options=\"-Wall &amp; -Wextra &lt;x&gt;\"/>\n";
                    s += "      </file>\n";
                }
                s += "    </folder>\n";
            }
            s += "  </project>\n";
        }
        s += "</solution>\n";
        return s;
    }();
    return text;
}

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString solutionFile(bool many = false)
{
    const QString p = scratch().path() + (many ? "/many.vzp" : "/solution.vzp");
    if (!QFile::exists(p)) {
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(solutionText(many).data(), qint64(solutionText(many).size()));
    }
    return p;
}

void BM_OwnParse(benchmark::State &state)
{
    const std::string &text = solutionText();
    for (auto _ : state) {
        XMLDocument doc(state.range(0) != 0);
        if (!doc.parse(text.c_str()) || !doc.root)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_OwnParse)->ArgName("keepText")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OwnLoadFile(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(solutionFile());
    for (auto _ : state) {
        XMLDocument doc(false);
        if (!doc.load(path.constData()))
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(solutionText().size()));
}
BENCHMARK(BM_OwnLoadFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OwnWrite(benchmark::State &state)
{
    XMLDocument doc(false);
    doc.parse(solutionText().c_str());
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = doc.toText(2);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_OwnWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OwnSaveFile(benchmark::State &state)
{
    XMLDocument doc(false);
    doc.parse(solutionText().c_str());
    const QByteArray path = QFile::encodeName(scratch().path() + "/saved.vzp");
    for (auto _ : state) {
        if (!doc.save(path.constData(), 2))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(QFile(scratch().path() + "/saved.vzp").size()));
}
BENCHMARK(BM_OwnSaveFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_QDomParse(benchmark::State &state)
{
    const QByteArray bytes = QByteArray::fromRawData(solutionText().data(), qsizetype(solutionText().size()));
    for (auto _ : state) {
        QDomDocument doc;
        if (!doc.setContent(bytes))
            state.SkipWithError("setContent failed");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_QDomParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_XmllintNoout(benchmark::State &state)
{
    const QString path = solutionFile();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            state.SkipWithError("xmllint failed");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(solutionText().size()));
}
BENCHMARK(BM_XmllintNoout)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

class QuietPP2 : public XMLPP2
{
public:
    void reportError(const QString &message) override { errors += message; }
    QString errors;
};

// Ten peripherals of 1,000 registers each, every register with two bit fields.
QString memoryMapFile()
{
    static const QString path = [] {
        const QString p = scratch().path() + "/map.xml";
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("<!DOCTYPE Board_Memory_Definition_File>\n"
                "<Root name=\"Bench\">\n"
                "  <for index=\"p\" start=\"0\" end=\"10\" incr=\"1\" add=\"0x40000000\" mul=\"0x10000\">\n"
                "    <RegisterGroup name=\"PERIPH$(p)\" start=\"$(p_ap_hex)\">\n"
                "      <for index=\"r\" start=\"0\" end=\"1000\" incr=\"1\" add=\"$(p_ap)\" mul=\"4\">\n"
                "        <Register name=\"PERIPH$(p)_REG$(r)\" start=\"$(r_ap_hex)\" size=\"4\" "
                "access=\"ReadWrite\" description=\"Register $(r) of peripheral $(p)\">\n"
                "          <BitField name=\"EN\" start=\"0\" size=\"1\"/>\n"
                "          <BitField name=\"MODE\" start=\"1\" size=\"3\"/>\n"
                "        </Register>\n"
                "      </for>\n"
                "    </RegisterGroup>\n"
                "  </for>\n"
                "</Root>\n");
        return p;
    }();
    return path;
}

void BM_XMLPP2MemoryMap(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(memoryMapFile());
    size_t bytes = 0;
    int registers = 0;
    for (auto _ : state) {
        QuietPP2 doc;
        if (!doc.load(path.constData(), "", false) || !doc.errors.isEmpty())
            state.SkipWithError("load failed");
        state.PauseTiming();
        registers = 0;
        for (XMLNode *g = doc.root->firstChild; g; g = g->nextSibling)
            for (XMLNode *r = g->firstChild; r; r = r->nextSibling)
                ++registers;
        bytes = doc.toText(2).size();
        state.ResumeTiming();
    }
    if (registers != 10000)
        state.SkipWithError("expected 10,000 registers");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["registers"] = registers;
    state.counters["registers/s"] =
        benchmark::Counter(double(registers), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_XMLPP2MemoryMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Loads the file, walks the whole tree and prints the counts and a digest of every name and value.
int loadAndWalk(const char *path)
{
    XMLDocument doc(false);
    if (!doc.load(path) || !doc.root) {
        std::printf("load failed: %s\n", doc.errorText);
        return 1;
    }
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const char *text) {
        for (const char *c = text ? text : ""; *c; ++c)
            h = (h ^ uint8_t(*c)) * 1099511628211ull;
        h = (h ^ 0xff) * 1099511628211ull;
    };
    size_t elements = 0, attributes = 0;
    // In document order: a node, its children, then its next sibling.
    std::vector<const XMLNode *> pending{doc.root};
    while (!pending.empty()) {
        const XMLNode *n = pending.back();
        pending.pop_back();
        mix(n->name());
        if (const XMLElement *e = toXMLElement(n)) {
            ++elements;
            for (const XMLAttribute &a : e->attributes()) {
                ++attributes;
                mix(a.name);
                mix(a.value);
            }
        }
        if (n->nextSibling)
            pending.push_back(n->nextSibling);
        if (n->firstChild)
            pending.push_back(n->firstChild);
    }
    std::printf("elements %zu attributes %zu digest %016llx\n", elements, attributes, (unsigned long long)h);
    return 0;
}

void compareWithPeers(bool many)
{
    const QByteArray big = QFile::encodeName(solutionFile(many));
    const QByteArray tiny = QFile::encodeName(scratch().path() + "/tiny.vzp");
    {
        QFile f(QString::fromLocal8Bit(tiny));
        f.open(QIODevice::WriteOnly);
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solution Name=\"tiny\"/>\n");
    }
    const double bytes = double(solutionText(many).size());
    const int runs = 5;
    const std::string self = selfPath();
    const std::vector<Run> m = measureInTurns({{self, "--load-walk", big.toStdString()},
                                               {"xmllint", "--stream", "--noout", big.toStdString()},
                                               {self, "--load-walk", tiny.toStdString()},
                                               {"xmllint", "--stream", "--noout", tiny.toStdString()}},
                                              runs, scratch().path().toStdString() + "/peak");
    std::printf("20 MB solution%s, best times and largest peak of %d runs each, taken in turns\n",
                many ? " with many attributes" : "", runs);
    auto show = [bytes](const char *name, const Run &r, const Run &base, const char *goal = "") {
        if (r.ok && base.ok)
            std::printf("%-32s %7.0f ms wall %7.0f ms cpu %7.1f MiB peak, %.2f bytes per input byte%s\n", name,
                        r.seconds * 1000, r.cpuSeconds * 1000, r.peakMiB, (r.peakMiB - base.peakMiB) * 1048576.0 / bytes,
                        goal);
        else
            std::printf("%-32s failed or not installed\n", name);
    };
    show("load, tree and walk (ours)", m[0], m[2], " (goal at most 2)");
    show("xmllint --stream", m[1], m[3]);
    if (m[0].ok && m[1].ok)
        std::printf("ratio to xmllint --stream: wall %.2fx, cpu %.2fx\n", m[0].seconds / m[1].seconds,
                    m[0].cpuSeconds / m[1].cpuSeconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // The child that the comparison measures.
    if (argc == 3 && std::strcmp(argv[1], "--load-walk") == 0)
        return loadAndWalk(argv[2]);
    // The solution file, for profiling the child by hand.
    if (argc == 3 && std::strcmp(argv[1], "--write-solution") == 0) {
        QFile f(QString::fromLocal8Bit(argv[2]));
        return f.open(QIODevice::WriteOnly) && f.write(solutionText().data(), qint64(solutionText().size())) > 0 ? 0 : 1;
    }
    compareWithPeers(false);
    compareWithPeers(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
