#pragma once
// The test program stopped at a marked line on the simulator target, with the session the windows
// ask for the selected frame, and the same stop under gdb on the emulated board.
#include "GdbSideBySide.h"

#include "ide/windows/base/DebugSessionInterface.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace windowstest {

inline QString programPath(const char *name)
{
    return debuggertest::programPath(name);
}

inline int markedLine(const char *marker)
{
    return debuggertest::markedLineIn(QStringLiteral(DEBUGGER_TEST_SOURCES "/windows.c"), marker);
}

// The selected frame of a stopped program, as the main window's session hands it to the windows.
class StoppedSession : public DebugSessionInterface
{
public:
    explicit StoppedSession(SymbolicDebuggerInterface *debugger) : m_debugger(debugger)
    {
        setDebugSessionInterface(this);
    }
    ~StoppedSession() override { setDebugSessionInterface(nullptr); }
    Frame *stoppedFrame() const override
    {
        return m_stopped && m_debugger && m_index < m_debugger->numberOfFrames() ? m_debugger->frame(m_index)
                                                                                 : nullptr;
    }
    void reselectFrame() override
    {
        ++reselections;
        emit invalidateDisplayWindows();
    }
    void showNewFrames() override
    {
        ++newFrames;
        emit invalidateDisplayWindows();
    }
    bool isTargetConnected() const override { return m_connected; }
    void setConnected(bool on) { m_connected = on; }
    int newFrames = 0;
    void select(int index)
    {
        m_index = index;
        emit invalidateDisplayWindows();
    }
    void setStopped(bool on) { m_stopped = on; }
    int reselections = 0;

private:
    SymbolicDebuggerInterface *m_debugger;
    int m_index = 0;
    bool m_stopped = true;
    bool m_connected = true;
};

// The program on the simulator, run to the marked line.
struct StoppedProgram
{
    explicit StoppedProgram(const char *program, const char *marker)
        : side((sidebyside::sourceName = QStringLiteral("windows.c"), programPath(program)))
    {
        theDebugger = &side.debugger;
        const int line = markedLine(marker);
        side.run({QStringLiteral("break windows.c:%1").arg(line), QStringLiteral("continue")});
        stoppedAtLine = side.lineOf(side.debugger.frame(0));
    }
    ~StoppedProgram()
    {
        if (theDebugger == &side.debugger)
            theDebugger = nullptr;
    }

    // The window at that size, shown, then the innermost frame selected as at a stop.
    template <class Window>
    void showAtStop(Window &window, int width, int height)
    {
        window.resize(width, height);
        window.show();
        session.select(0);
    }

    sidebyside::SideSession side;
    StoppedSession session{&side.debugger};
    int stoppedAtLine = 0;
};

// gdb on the emulated board, stopped at the same line: the output of each command, in order.
inline QStringList gdbAnswers(const char *program, const char *marker, const QStringList &commands,
                              QString *log)
{
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("commands.gdb")));
    if (!script.open(QIODevice::WriteOnly))
        return {};
    QTextStream out(&script);
    const QString elf = programPath(program);
    out << "set pagination off\nset confirm off\nset debuginfod enabled off\nset width 0\nset height 0\nset remotetimeout 30\n";
    // The ARM926 programs run on the Versatile board, whose processor is an ARM926.
    const char *machine = QByteArray(program).contains("_926") ? "versatilepb" : "lm3s6965evb";
    out << "target remote | exec timeout 60 " DEBUGGER_QEMU " -M " << machine
        << " -nographic -monitor none -serial none -S -gdb stdio -kernel " << elf << "\n";
    out << "break windows.c:" << markedLine(marker) << "\ncontinue\n";
    for (const QString &command : commands)
        out << "echo @@@\\n\n" << command << "\n";
    out << "echo @@@\\n\nkill\nquit\n";
    script.close();
    QProcess gdb;
    gdb.start(QStringLiteral(DEBUGGER_GDB),
              {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-x"), script.fileName(), elf});
    if (!gdb.waitForFinished(65000)) {
        gdb.kill();
        gdb.waitForFinished(2000);
    }
    const QString text = QString::fromLocal8Bit(gdb.readAllStandardOutput());
    *log = text + QString::fromLocal8Bit(gdb.readAllStandardError());
    QStringList parts = text.split(QStringLiteral("@@@\n"));
    if (parts.size() < commands.size() + 2)
        return {};
    return parts.mid(1, commands.size());
}

} // namespace windowstest
