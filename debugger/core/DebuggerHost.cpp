/*
 * Supplies the console defaults of the debugger's surroundings and the single access point through
 * which the debugger finds its host. An installed host takes precedence; without one, a shared
 * default object answers. Targets and servers are held by guarded pointers, which turn null when
 * the object is destroyed.
 */
#include "debugger/core/DebuggerHost.h"

#include "target/CurrentTarget.h"
#include "target/TargetIOServer.h"
#include "target/TargetInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {
DebuggerHost *installedHost = nullptr;
}

DebuggerHost *debuggerHost()
{
    // Built on first use and kept until exit, so the pointer returned stays valid.
    static DebuggerHost consoleHost;
    return installedHost ? installedHost : &consoleHost;
}

void setDebuggerHost(DebuggerHost *host)
{
    installedHost = host;
}

TargetInterface *DebuggerHost::currentTargetInterface() const
{
    // One current target for the whole program: the one the main window's services hold, unless
    // this host was given its own.
    return m_target ? m_target.data() : currentTarget()->currentTargetInterface();
}

TargetIOServer *DebuggerHost::targetIOServer() const
{
    return m_server;
}

void DebuggerHost::setCurrentTargetInterface(TargetInterface *target)
{
    m_target = target;
}

void DebuggerHost::setTargetIOServer(TargetIOServer *server)
{
    m_server = server;
}

void DebuggerHost::displayError(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void DebuggerHost::warning(const QString &caption, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

QString DebuggerHost::findDebugSourceFile(const QString &path)
{
    // A directory does not count as a source file.
    QFileInfo info(path);
    return info.isFile() ? info.absoluteFilePath() : QString();
}

QString DebuggerHost::sourceLine(const QString &file, int line)
{
    // Files are read once and cached under the name asked for. One that cannot be opened is cached
    // as an empty list, so it is not tried again, and later edits on disk are not seen.
    auto it = m_sourceLines.find(file);
    if (it == m_sourceLines.end()) {
        QStringList lines;
        QFile f(findDebugSourceFile(file));
        if (f.open(QIODevice::ReadOnly)) {
            QTextStream in(&f);
            while (!in.atEnd())
                lines << in.readLine();
        }
        it = m_sourceLines.insert(file, lines);
    }
    return line >= 1 && line <= it->size() ? it->at(line - 1) : QString();
}
