#!/bin/sh
# Times the engine (script_run), duk and node --jitless (node's interpreter alone) on every benchmark
# script by the CPU time they use (user + system, all threads; steadier than wall time on a busy
# machine), the three taking turns run by run so that a change of load falls on all of them: ours and
# node one right after the other, which of them first alternating from turn to turn.
# Two measures are printed side by side:
# - in process (the goal's measure): ours and node each time the script's own work inside the
#   process, from before its source is compiled until it has run. script_run --cpu brackets parse and
#   run with getrusage, its context and built-ins made before; node runs a driver that reads the file,
#   then brackets compiling it (as the body of a function, as node runs a file of its own) and calling
#   it with process.cpuUsage(), node's heap made before. duk has no such figure.
# - net of empty: each turn also runs an empty script whose whole-process time is taken off that
#   turn's. node's start-up (about a tenth of a second) swings by tens of milliseconds from run to
#   run, as much as some scripts' net time, so these single ratios swing widely.
# It prints per script the median time of each engine, the median of the turns' ours/peer ratios with
# their lowest and highest (below 1: faster), and the peak memory (resident set, KB) each needs beyond
# an empty script, with its ratio to duk's. The first line sets the empty scripts' times side by side.
# node has no print(): its driver defines one before the timed part that keeps the lines and writes
# them after it, as script_run does (the first console.log would set up node's console and output
# stream inside the bracket, some 20 ms that belong to no script).
# The scripts are sized so that node's interpreter spends several times the swing of its own start-up
# on each; concat.js stays small, duk's time for it grows with the square of the length.
# usage: compare.sh path/to/script_run [runs, 9 by default]
set -e
ours=$1
runs=${2:-9}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
empty=$work/empty.js
: >"$empty"
driver=$work/driver.js
cat >"$driver" <<'JS'
const fs = require('fs'), vm = require('vm');
const printed = [];
globalThis.print = function (x) { printed.push(String(x) + '\n'); };
const source = fs.readFileSync(process.argv[2], 'utf8');
const start = process.cpuUsage();
vm.compileFunction(source, [], {filename: process.argv[2]})();
const used = process.cpuUsage(start);
process.stdout.write(printed.join(''));
process.stderr.write('cpu ' + ((used.user + used.system) / 1e6).toFixed(6) + '\n');
JS
hasNode=0
if command -v node >/dev/null 2>&1; then hasNode=1; fi
# Runs ours, duk and node (when there is one) on a script, and on the empty script, by turns; prints a
# line: "start-up" with the empty script's median times, or for a script its median times net of the
# empty script's of the same turn with the medians and ranges of the turns' ratios, then the
# in-process times and ratios, and the peak memories.
measure() {
    python3 -c '
import os, statistics, subprocess, sys
runs, out, err, ours, driver, hasNode, script, empty = sys.argv[1:9]
runs = int(runs)
def three(script):
    c = [[ours, "--cpu", script], ["duk", script]]
    if hasNode == "1":
        c.append(["node", "--jitless", driver, script])
    return c
commands = three(script) + three(empty)
half = len(commands) // 2
times, inside, peak = [[] for _ in commands], [[] for _ in commands], [0] * len(commands)
# ours and node side by side, in turns that swap which goes first, the empty script of each engine
# right after its script, duk last
for turn in range(runs):
    order = ([0, 2] if turn % 2 == 0 else [2, 0]) + [1] if half > 2 else [0, 1]
    for k in [e + h for e in order for h in (0, half)]:
        command = commands[k]
        with open(os.devnull, "wb") as null, open(err, "wb") as e:
            child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", out] + command, stdout=null, stderr=e)
            usage = os.wait4(child.pid, 0)[2]
        times[k].append(usage.ru_utime + usage.ru_stime)
        with open(out) as f:
            peak[k] = max(peak[k], int(f.read().split()[-1]))
        with open(err) as f:
            figures = [float(l.split()[1]) for l in f if l.startswith("cpu ")]
        if figures:
            inside[k].append(figures[-1])
startUp = script == empty
net = [times[k] if startUp else [a - b for a, b in zip(times[k], times[k + half])] for k in range(half)]
def ratios(a, b):
    r = [x / y for x, y in zip(a, b) if y > 0]
    if not r:
        return "%6s %11s" % ("-", "")
    return "%6.2f %11s" % (statistics.median(r), "(%.2f-%.2f)" % (min(r), max(r)))
name = "(start-up)" if startUp else os.path.basename(script)
line = "%-15s %7.3f %7.3f %s" % (name, statistics.median(net[0]), statistics.median(net[1]), ratios(net[0], net[1]))
line += " %7.3f %s" % (statistics.median(net[2]), ratios(net[0], net[2])) if half > 2 else " %7s %6s %11s" % ("-", "-", "")
if startUp:
    print(line)
    sys.exit(0)
if half > 2 and len(inside[0]) == runs and len(inside[2]) == runs:
    line += " | %7.3f %7.3f %s" % (statistics.median(inside[0]), statistics.median(inside[2]), ratios(inside[0], inside[2]))
else:
    line += " | %7s %7s %6s %11s" % ("-", "-", "-", "")
om, dm = peak[0] - peak[half], max(peak[1] - peak[half + 1], 1)
line += " %9d %9d %6.2f" % (om, dm, om / dm)
print(line)
' "$runs" "$work/rss" "$work/err" "$ours" "$driver" "$hasNode" "$@"
}
echo "medians of $runs runs taking turns; ratios: median (lowest-highest) of the turns' ratios"
echo "net of the empty script's whole-process time | in process (the goal's measure), ours beside node"
printf '%-15s %7s %7s %6s %11s %7s %6s %11s | %7s %7s %6s %11s %9s %9s %6s\n' script ours duk ratio "" node ratio "" \
    ours node ratio "" "ours KB" "duk KB" ratio
measure "$empty" "$empty"
for f in "$here"/scripts/*.js; do
    measure "$f" "$empty"
done
