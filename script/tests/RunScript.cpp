// Runs script files with the test host: prints what print() wrote and, on a thrown value, its text.
#include "TestHost.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "script_run: cannot open %s\n", argv[i]);
            return 1;
        }
        const QString text = QString::fromUtf8(f.readAll());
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
