#include "foundation/Process.h"

#include <QFile>
#include <QProcess>

#include <chrono>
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

int runProcess(const QStringList &arguments, bool wait, const QString &workingDir, bool /*detached*/,
               QStringList *stdoutLines, QStringList *stderrLines)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return kProcessFailed;
    QString folder = workingDir;
    if (!folder.isNull() && folder.endsWith(QLatin1Char(':')))
        folder += QLatin1Char('/');
    const QString program = arguments.first();
    const QStringList rest = arguments.mid(1);

    const bool capture = stdoutLines && stderrLines;
    if (!capture && !wait) {
        // The child outlives this call; QProcess would kill a child it still owns.
        return QProcess::startDetached(program, rest, folder) ? 0 : kProcessFailed;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments(rest);
    if (!folder.isNull())
        process.setWorkingDirectory(folder);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    if (!capture)
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return kProcessFailed;
    // waitForFinished drains both pipes while it waits, so a child with much output never blocks.
    process.waitForFinished(-1);
    if (capture) {
        linesFromBytes(process.readAllStandardOutput(), *stdoutLines);
        linesFromBytes(process.readAllStandardError(), *stderrLines);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.error() == QProcess::Crashed)
        return kProcessFailed;
    return process.exitCode();
}

void linesFromBytes(const QByteArray &bytes, QStringList &lines)
{
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\n' && c != '\r')
            continue;
        if (i == start)
            lines << QString();
        else
            lines << QString::fromLocal8Bit(bytes.constData() + start, i - start);
        // "\r\n" is one break; a lone "\r" ends its line and keeps the next byte.
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << QString::fromLocal8Bit(bytes.constData() + start, n - start);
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
