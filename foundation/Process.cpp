#include "foundation/Process.h"

#include "foundation/ChildProcess.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <thread>

namespace {

QString &lastLibraryError()
{
    static QString text;
    return text;
}

void noteDlError()
{
    const char *e = dlerror();
    lastLibraryError() = e ? QString::fromLocal8Bit(e) : QString();
}

} // namespace

int runProcess(const QStringList &arguments, const RunOptions &options)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return kProcessFailed;
    const bool capture = options.stdoutLines || options.stderrLines;
    if (!options.wait && !capture)
        return ChildProcess::startDetached(arguments, options.workingDirectory, nullptr) ? 0 : kProcessFailed;

    ChildProcess process;
    process.setCommand(arguments);
    process.setWorkingDirectory(options.workingDirectory);
    process.setInput(ChildProcess::Input::Inherited);
    if (capture) {
        // A stream without a list still goes to the caller's stream.
        if (options.stdoutLines)
            process.setStdoutHandler([&](const QString &line) { options.stdoutLines->append(line); });
        else
            process.setStdoutHandler([](const QString &line) { std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData()); });
        if (options.stderrLines)
            process.setStderrHandler([&](const QString &line) { options.stderrLines->append(line); });
        else
            process.setStderrHandler([](const QString &line) { std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData()); });
    } else {
        process.setForwardOutput(true);
    }
    const ProcessResult result = process.run();
    if (!result.started || result.crashed)
        return kProcessFailed;
    return result.exitCode;
}

void linesFromBytes(const QByteArray &bytes, QStringList &lines)
{
    LineSplitter splitter([&lines](const QString &line) { lines.append(line); });
    splitter.feed(bytes);
    splitter.finish();
}

ModuleHandle loadLibrary(const QString &fileName)
{
    dlerror();
    ModuleHandle h = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        noteDlError();
    return h;
}

void *resolveSymbol(ModuleHandle module, const QString &name)
{
    if (!module)
        return nullptr;
    dlerror();
    void *address = dlsym(module, name.toLatin1().constData());
    if (!address)
        noteDlError();
    return address;
}

bool freeLibrary(ModuleHandle module)
{
    if (!module)
        return false;
    if (dlclose(module) != 0) {
        noteDlError();
        return false;
    }
    return true;
}

QString libraryError()
{
    return lastLibraryError();
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms > 0 ? ms : 0));
}

void delayMs(int ms)
{
    using Clock = std::chrono::steady_clock;
    const auto target = Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
    sleepMs(ms);
    // The sleep may end early on a coarse timer; make up the rest by polling the clock.
    while (Clock::now() < target) {
    }
}
