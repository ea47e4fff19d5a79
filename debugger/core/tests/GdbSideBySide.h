#pragma once
// One scenario of breakpoints, runs and steps carried out twice: by gdb on the emulated board and by
// the debugger on the simulator target. Each run's stop is recorded in the same form (registers,
// frames with their functions, PCs, SPs, lines and variables) so that the two can be compared.
#include "DebuggerTestSupport.h"

#include "debuginfo/DwarfDebuggingInformationEntry.h"
#include "debuginfo/DwarfInformation.h"
#include "debuginfo/ExpressionType.h"
#include "debuginfo/VarInfo.h"
#include "debuginfo/VariableLineReceiver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

namespace sidebyside {

using debuggertest::RecordingTerminal;

// The program's source, under the test data; its lines are found by their markers.
inline QString sourceName = QStringLiteral("sidebyside.c");

inline QString sourcePath()
{
    return QStringLiteral(DEBUGGER_TEST_SOURCES "/") + sourceName;
}

inline int markedLine(const char *marker)
{
    return debuggertest::markedLineIn(sourcePath(), marker);
}

struct FrameState
{
    std::uint32_t pc = 0; // as gdb gives it: a caller's return address, an interrupted frame's PC
    std::uint32_t sp = 0;
    QString function;
    int line = 0;
    QMap<QString, QString> variables; // arguments and locals, members as "p.first"; "?" not known
};

struct StopState
{
    QString action;
    std::vector<std::uint32_t> registers; // r0-r15 and the status register
    std::vector<FrameState> frames;       // up to main
};

// An action: "break FILE:LINE", "break *ADDRESS", "break FUNCTION" (here a line breakpoint on the
// line marked FUNCTION_FIRST, the function's first line after its prologue), "delete", or a run:
// "continue", "next", "step", "finish". Every run records one stop.
using Scenario = QStringList;

inline QString hex(std::uint32_t v)
{
    return QStringLiteral("0x") + QString::number(v, 16);
}

inline std::string text(std::uint32_t v)
{
    return hex(v).toStdString();
}

inline QString describe(const StopState &s)
{
    QString text = s.action + QLatin1Char(':');
    for (const FrameState &f : s.frames)
        text += QStringLiteral(" %1@%2/%3:%4").arg(f.function, hex(f.pc), hex(f.sp)).arg(f.line);
    return text;
}

// Both sides' stops, one pair to a stop of gdb's, for the failure messages.
inline QString describeAll(const std::vector<StopState> &ours, const std::vector<StopState> &theirs)
{
    QString all;
    for (std::size_t i = 0; i < theirs.size(); ++i)
        all += QStringLiteral("\n ours   %1\n theirs %2").arg(i < ours.size() ? describe(ours[i]) : QString(),
                                                             describe(theirs[i]));
    return all;
}

inline bool isRun(const QString &action)
{
    return action == QLatin1String("continue") || action == QLatin1String("next") ||
           action == QLatin1String("step") || action == QLatin1String("finish");
}

// What gdb records at every stop, as one JSON line after "@@@".
inline const char gdbRecorder[] = R"PY(
import gdb, json

def flatten(name, value, out):
    t = value.type.strip_typedefs()
    if t.code == gdb.TYPE_CODE_STRUCT:
        for f in t.fields():
            flatten(name + "." + f.name, value[f.name], out)
        return
    try:
        out[name] = "?" if value.is_optimized_out else str(int(value) & 0xffffffff)
    except Exception:
        out[name] = "?"

def variables(frame):
    out = {}
    try:
        block = frame.block()
    except RuntimeError:
        return out
    while block is not None:
        for s in block:
            if (s.is_argument or s.is_variable) and s.name not in out:
                try:
                    flatten(s.name, s.value(frame), out)
                except Exception:
                    out[s.name] = "?"
        if block.function is not None:
            break
        block = block.superblock
    return out

def record(action):
    frames = []
    f = gdb.newest_frame()
    while f is not None and len(frames) < 16:
        if f.type() != gdb.SIGTRAMP_FRAME:
            entry = {"pc": int(f.pc()) & 0xffffffff,
                     "sp": int(f.read_register("sp")) & 0xffffffff,
                     "function": f.name() or "",
                     "line": f.find_sal().line,
                     "variables": variables(f)}
            frames.append(entry)
            if f.name() == "main":
                break
        try:
            f = f.older()
        except gdb.error:
            break
    regs = []
    for n in ["r%d" % i for i in range(13)] + ["sp", "lr", "pc"]:
        regs.append(int(gdb.parse_and_eval("$" + n)) & 0xffffffff)
    status = gdb.parse_and_eval("$xpsr")
    if status.type.code == gdb.TYPE_CODE_VOID:
        status = gdb.parse_and_eval("$cpsr")
    regs.append(int(status) & 0xffffffff)
    print("@@@" + json.dumps({"action": action, "registers": regs, "frames": frames}))

for n in range(13):
    gdb.execute("set $r%d = 0" % n)
for action in ACTIONS:
    try:
        if action in ("continue", "next", "step", "finish"):
            # A step in main's closing loop would never end: the stop stays where it is.
            top = gdb.newest_frame()
            if action == "continue" or top.name() != "main" or top.find_sal().line < LOOP:
                gdb.execute(action, to_string=True)
            record(action)
        else:
            gdb.execute(action, to_string=True)
    except gdb.error as e:
        print("@@@" + json.dumps({"action": action, "error": str(e)}))
)PY";

// gdb's stops for the scenario, the program run by qemu with the machine options; both are ended
// after timeoutSeconds, so that a run that never stops fails the test soon.
inline std::vector<StopState> gdbStops(const QString &elf, const QString &machine, const Scenario &scenario,
                                       QString *log, int timeoutSeconds = 60)
{
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("commands.gdb")));
    script.open(QIODevice::WriteOnly);
    QTextStream out(&script);
    out << "set pagination off\nset confirm off\nset debuginfod enabled off\nset print frame-arguments none\nset remotetimeout 30\n";
    out << "target remote | exec timeout " << timeoutSeconds << " " DEBUGGER_QEMU " " << machine
        << " -nographic -monitor none -serial none -S -gdb stdio -kernel " << elf << "\n";
    out << "python\nLOOP = " << markedLine("MAIN_LOOP") << "\nACTIONS = " << QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(scenario)).toJson(
                                        QJsonDocument::Compact))
        << "\n"
        << gdbRecorder << "\nend\nkill\nquit\n";
    script.close();
    QProcess gdb;
    gdb.start(QStringLiteral(DEBUGGER_GDB),
              {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-x"), script.fileName(), elf});
    if (!gdb.waitForFinished(timeoutSeconds * 1000 + 5000)) {
        gdb.kill();
        gdb.waitForFinished(2000);
    }
    const QString text = QString::fromLocal8Bit(gdb.readAllStandardOutput());
    *log = text + QString::fromLocal8Bit(gdb.readAllStandardError());
    std::vector<StopState> stops;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("@@@")))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line.mid(3).toUtf8()).object();
        if (o.contains(QStringLiteral("error")))
            continue;
        StopState s;
        s.action = o.value(QStringLiteral("action")).toString();
        for (const QJsonValue &r : o.value(QStringLiteral("registers")).toArray())
            s.registers.push_back(std::uint32_t(r.toDouble()));
        for (const QJsonValue &v : o.value(QStringLiteral("frames")).toArray()) {
            const QJsonObject fo = v.toObject();
            FrameState f;
            f.pc = std::uint32_t(fo.value(QStringLiteral("pc")).toDouble());
            f.sp = std::uint32_t(fo.value(QStringLiteral("sp")).toDouble());
            f.function = fo.value(QStringLiteral("function")).toString();
            f.line = fo.value(QStringLiteral("line")).toInt();
            const QJsonObject vars = fo.value(QStringLiteral("variables")).toObject();
            for (auto it = vars.begin(); it != vars.end(); ++it)
                f.variables.insert(it.key(), it.value().toString());
            s.frames.push_back(f);
        }
        stops.push_back(s);
    }
    return stops;
}

// Variables as "name" -> 32-bit value text, members of structures as "name.member".
class FlatBuilder : public VariableLineReceiver
{
public:
    // As the variable windows answer: pointers on one line, arrays and structures expanded.
    int pointerExpansion(const QString &, const QString &, std::uint32_t, int &) override { return 0; }
    int arrayExpansion(const QString &, const QString &, int &) override { return 2; }
    int structExpansion(const QString &, const QString &) override { return 1; }
    void addValue(const QString &name, const QString &, const ExpressionType &value, const QString &,
                  std::unique_ptr<VarInfo>) override
    {
        values.insert(prefix() + name, value.kind() == ExpressionType::String
                                           ? QStringLiteral("?")
                                           : QString::number(value.toUnsigned() & 0xFFFFFFFFu));
    }
    int beginStruct(const QString &name, const QString &, const ExpressionType &, const QString &,
                    std::unique_ptr<VarInfo>, std::uint32_t) override
    {
        path << name;
        return 0;
    }
    void endStruct(int) override { path.removeLast(); }
    int beginArray(const QString &name, const QString &e, const ExpressionType &v, const QString &t,
                   std::unique_ptr<VarInfo> i, std::uint32_t s) override
    {
        return beginStruct(name, e, v, t, std::move(i), s);
    }
    void endArray(int) override { path.removeLast(); }
    QString prefix() const { return path.isEmpty() ? QString() : path.join(QLatin1Char('.')) + QLatin1Char('.'); }
    QMap<QString, QString> values;
    QStringList path;
};

// A debugging session on the simulator target over one of the side-by-side programs: the ARM7 ones
// on the board with the interrupt controller, the Cortex-M3 ones on the generic Cortex-M3 board.
struct SideSession : debuggertest::SimulatorSession
{
    explicit SideSession(const QString &path)
        : cortexM3(QFileInfo(path).fileName().contains(QStringLiteral("_m3")))
    {
        if (cortexM3) {
            project.set("arm_simulator_memory_simulation_filename", debuggertest::board("Generic_CortexM3"));
            project.set("arm_architecture", QStringLiteral("v7M"));
            project.set("arm_core_type", QStringLiteral("Cortex-M3"));
            project.set("arm_target_debug_interface_type", QStringLiteral("ADIv5"));
        } else if (QFileInfo(path).fileName().contains(QStringLiteral("_926"))) {
            project.set("arm_simulator_memory_simulation_filename", QStringLiteral(DEBUGGER_SIDE_BOARD));
            project.set("arm_architecture", QStringLiteral("v5TE"));
            project.set("arm_core_type", QStringLiteral("ARM926EJ-S"));
        } else {
            project.set("arm_simulator_memory_simulation_filename", QStringLiteral(DEBUGGER_SIDE_BOARD));
            project.set("arm_architecture", QStringLiteral("v4T"));
            project.set("arm_core_type", QStringLiteral("ARM7TDMI"));
        }
        wire();
        target.connect();
        file = std::make_unique<ElfDwarfFile>(Path(path), true);
        target.download(file.get(), path, false);
        target.reset(true, false);
        debugger.setUpDebugComms(Path(path), file.get());
        // The registers that reset leaves unknown start as 0, as on the emulated board.
        for (int n = 0; n <= 12; ++n)
            target.registers()->setCurrentRegister(n, 0);
    }
    QString functionAt(std::uint32_t pc)
    {
        const ElfSymbol *s = file->elfImage().findSymbolAt(pc);
        return s ? s->name : QString();
    }
    int lineOf(Frame *f)
    {
        SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::SourceMode;
        QString p, d, function;
        int line = 0;
        std::uint32_t pc = 0;
        debugger.disassembleAtFrame(mode, f, p, d, function, line, pc);
        return mode == SymbolicDebuggerInterface::SourceMode ? line : 0;
    }

    // Whether frame 0 stands at the first address of a line-table row.
    bool atRowStart()
    {
        const std::uint32_t pc = debugger.frame(0)->registers->currentRegister(15);
        QString name, returnType;
        Path path;
        int line = 0;
        std::uint32_t start = 0, end = 0;
        return file->dwarfInformation().functionAt(pc, name, returnType, path, line, start, end) && start == pc;
    }

    // Whether the function at its entry address stands on its opening: the line of its
    // declaration, or the brace on the line after it.
    bool atOpeningLine(std::uint32_t pc)
    {
        DwarfDebuggingInformationEntry *f = file->dwarfInformation().subprogramAt(pc);
        DwarfAttributeValue declared;
        if (!f || !f->attribute(DW_AT_decl_line, declared, false))
            return true;
        const int line = lineOf(debugger.frame(0));
        if (line == int(declared.value))
            return true;
        QFile source(sourcePath());
        if (line != int(declared.value) + 1 || !source.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> lines = source.readAll().split('\n');
        return line <= lines.size() && lines[line - 1].trimmed() == "{";
    }

    // The stop as gdb would record it.
    StopState record(const QString &action)
    {
        StopState s;
        s.action = action;
        ARMRegisters *r = target.registers();
        for (int n = 0; n <= 16; ++n)
            s.registers.push_back(r->currentRegister(n));
        for (int i = 0; i < debugger.numberOfFrames(); ++i) {
            Frame *f = debugger.frame(i);
            const ARMRegisters &fr = *f->registers;
            FrameState state;
            const std::uint32_t pc = fr.currentRegister(15);
            // A caller's PC lies inside its call; gdb gives the return address. A frame an
            // exception interrupted stands at its own PC in both.
            state.pc = i == 0 || f->hasReturnAddress ? pc : pc + (fr.isThumb() ? 2 : 4);
            state.sp = fr.currentRegister(13);
            state.function = functionAt(pc);
            state.line = lineOf(f);
            FlatBuilder variables;
            debugger.parameters(f, &variables);
            debugger.locals(f, &variables);
            state.variables = variables.values;
            s.frames.push_back(state);
            if (state.function == QLatin1String("main"))
                break;
        }
        return s;
    }

    // A run that does not stop by itself within the time is stopped.
    void armWatchdog()
    {
        watchdog.setSingleShot(true);
        watchdog.setInterval(8000);
        QObject::disconnect(&watchdog, nullptr, nullptr, nullptr);
        QObject::connect(&watchdog, &QTimer::timeout, &debugger, [this] { debugger.stop(); });
        watchdog.start();
    }

    // Carries out the scenario; "step" that enters a function goes on past its opening line, as
    // gdb's step does.
    std::vector<StopState> run(const Scenario &scenario)
    {
        std::vector<StopState> result;
        bool started = false;
        for (const QString &action : scenario) {
            if (action.startsWith(QStringLiteral("break "))) {
                const QString where = action.mid(6);
                if (where.startsWith(QLatin1Char('*'))) {
                    auto bp = target.createBreakpoint(where.mid(1).toUInt(nullptr, 0), 1, 0, 0xFFFFFFFFu, 0,
                                                      BreakpointFlag::Execute, false);
                    target.addBreakpoint(bp.release());
                } else if (!where.contains(QLatin1Char(':'))) {
                    const QByteArray marker = where.toUpper().toLatin1() + "_FIRST";
                    debugger.setLineBreakpoint(SymbolicDebuggerInterface::SourceMode, QString(), sourcePath(),
                                               markedLine(marker.constData()), false, false, 0, 0);
                } else {
                    debugger.setLineBreakpoint(SymbolicDebuggerInterface::SourceMode, QString(), sourcePath(),
                                               where.section(QLatin1Char(':'), -1).toInt(), false, false, 0, 0);
                }
                continue;
            }
            if (action == QLatin1String("delete")) {
                target.breakpointSet().removeAll(false);
                continue;
            }
            if (action != QLatin1String("continue") &&
                functionAt(debugger.frame(0)->registers->currentRegister(15)) == QLatin1String("main") &&
                lineOf(debugger.frame(0)) >= markedLine("MAIN_LOOP")) {
                result.push_back(record(action));
                continue;
            }
            armWatchdog();
            if (action == QLatin1String("continue")) {
                if (!started)
                    debugger.startAt(file->entryPoint(), false);
                else
                    debugger.go();
                started = true;
            } else if (action == QLatin1String("next")) {
                const std::uint32_t sp = debugger.frame(0)->registers->currentRegister(13);
                debugger.stepOver(SymbolicDebuggerInterface::SourceMode);
                if (!waitForStop())
                    break;
                // A step that returned stops in the middle of the caller's line; gdb steps on to
                // the line's end, which is one more step here.
                if (debugger.frame(0)->registers->currentRegister(13) > sp && !atRowStart())
                    debugger.stepOver(SymbolicDebuggerInterface::SourceMode);
                else {
                    result.push_back(record(action));
                    continue;
                }
            } else if (action == QLatin1String("step")) {
                debugger.stepInto(SymbolicDebuggerInterface::SourceMode);
                if (!waitForStop())
                    break;
                // At a function's entry on its opening line: on past it. Optimised code often
                // has no prologue line, its entry's row is the body's first line already.
                const std::uint32_t pc = debugger.frame(0)->registers->currentRegister(15);
                const ElfSymbol *s = file->elfImage().findSymbolAt(pc);
                if (!s || (s->value() & ~1u) != pc || !atOpeningLine(pc)) {
                    result.push_back(record(action));
                    continue;
                }
                debugger.stepOver(SymbolicDebuggerInterface::SourceMode);
            } else if (action == QLatin1String("finish")) {
                debugger.stepOut(SymbolicDebuggerInterface::SourceMode);
            }
            if (!waitForStop())
                break;
            result.push_back(record(action));
        }
        return result;
    }

    bool cortexM3;
    QTimer watchdog;
};

} // namespace sidebyside
