// Runs script files with the test host: prints what print() wrote and, on a thrown value, its text.
#include "TestHost.h"

#include <cstdio>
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

int main(int argc, char **argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::string bytes;
        if (!readFile(argv[i], bytes)) {
            std::fprintf(stderr, "script_run: cannot open %s\n", argv[i]);
            return 1;
        }
        const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        ESContext *c = ESContext::create();
        TestHost host;
        host.registerIn(c);
        try {
            ESCompletion r = c->evaluate(text);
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
