// Runs script files with the test host: prints what print() wrote and, on a thrown value, its text.
// With --cpu first, it also writes to stderr per file "cpu SECONDS": the processor time (user and
// system, all threads) the file's compiling and running took, the context and its built-ins made
// before it (the benchmark comparison's in-process figure).
#include "TestHost.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

// The file's bytes, read with the C library: the start-up is part of what the benchmarks time, and
// Qt's file classes bring in more of the library than the script needs.
static bool readFile(const char *path, std::string &bytes)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// User and system time this process has used, in seconds.
static double processorSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int main(int argc, char **argv)
{
    int status = 0;
    int first = 1;
    const bool cpu = argc > 1 && std::strcmp(argv[1], "--cpu") == 0;
    if (cpu)
        first = 2;
    for (int i = first; i < argc; ++i) {
        std::string bytes;
        if (!readFile(argv[i], bytes)) {
            std::fprintf(stderr, "script_run: cannot open %s\n", argv[i]);
            return 1;
        }
        const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        ESContext *c = ESContext::create();
        TestHost host;
        host.registerIn(c);
        const double start = cpu ? processorSeconds() : 0;
        try {
            ESCompletion r = c->evaluate(text);
            if (cpu)
                std::fprintf(stderr, "cpu %.6f\n", processorSeconds() - start);
            std::fputs(host.output.toUtf8().constData(), stdout);
            if (r.type == ESCompletion::Throw) {
                std::printf("%s\n", completionText(c, r).toUtf8().constData());
                status = 2;
            }
        } catch (const ESFatalError &e) {
            std::fputs(host.output.toUtf8().constData(), stdout);
            std::printf("fatal: %s\n", e.message.toUtf8().constData());
            status = 3;
        }
        delete c;
    }
    ESAtom::clearTable();
    return status;
}
