// The engine on the benchmark scripts, in process; compare.sh sets the same scripts beside duk.
#include "script/ESContext.h"
#include "script/ESNatives.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

namespace {
class Quiet : public ESClass
{
public:
    Quiet() : ESClass("Bench") {}
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *args) override { args[0] = ESValue(); }
};

void runScript(benchmark::State &state, const QString &source)
{
    for (auto _ : state) {
        ESContext *c = ESContext::create();
        Quiet quiet;
        c->defineFunction(c->globalObject, ESFunctionDescriptor("print", "Bench.prototype.print", 1, 0, 1),
                          c->functionPrototype, &quiet);
        ESCompletion r = c->evaluate(source);
        if (r.type != ESCompletion::Normal)
            state.SkipWithError("script failed");
        delete c;
    }
}
} // namespace

int main(int argc, char **argv)
{
    QDir dir(QStringLiteral(KESTRUN_SOURCE_DIR "/bench/script/scripts"));
    for (const QString &name : dir.entryList({QStringLiteral("*.js")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(f.readAll());
        benchmark::RegisterBenchmark(("Script/" + name.toStdString()).c_str(),
                                     [source](benchmark::State &s) { runScript(s, source); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
