#!/bin/sh
# Times the engine (script_run), duk and node --jitless (node's interpreter alone) on every benchmark
# script by the CPU time they use (user + system, steadier than wall time on a busy machine), the
# three taking turns run by run so that a change of load falls on all of them, each turn also running
# an empty script whose time is taken off that turn's (the start-up, measured beside it). It prints
# per script the median time of each engine, the median of the turns' ours/peer ratios with their
# lowest and highest (below 1: faster), and the peak memory (resident set, KB) each needs beyond an
# empty script, with its ratio to duk's. The first line sets the empty scripts' times side by side.
# node has no print(): its scripts run after a prelude that defines one (its empty script too).
# The scripts are sized so that node's interpreter spends several times the swing of its own start-up
# (about a tenth of a second from run to run) on each; concat.js stays small, duk's time for it grows
# with the square of the length.
# usage: compare.sh path/to/script_run [runs, 9 by default]
set -e
ours=$1
runs=${2:-9}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
empty=$work/empty.js
: >"$empty"
prelude='globalThis.print = function (x) { console.log(String(x)); };'
hasNode=0
if command -v node >/dev/null 2>&1; then hasNode=1; fi
# The script as node runs it, with the prelude.
forNode() {
    n=$work/node-$(basename "$1")
    { echo "$prelude"; cat "$1"; } >"$n"
    echo "$n"
}
# Runs ours, duk and node (when there is one) on a script, and the empty script, by turns; prints a
# line: "start-up" with the empty script's median times, or for a script its median time net of the
# empty script's of the same turn, the medians and ranges of the turns' ratios, and the peak memories.
measure() {
    python3 -c '
import os, statistics, subprocess, sys
runs, out, ours, script, nodeScript, empty, nodeEmpty = sys.argv[1:8]
runs = int(runs)
def three(script, nodeScript):
    c = [[ours, script], ["duk", script]]
    if nodeScript:
        c.append(["node", "--jitless", nodeScript])
    return c
commands = three(script, nodeScript) + three(empty, nodeEmpty)
half = len(commands) // 2
times, peak = [[] for _ in commands], [0] * len(commands)
for _ in range(runs):
    for k, command in enumerate(commands):
        with open(os.devnull, "wb") as null:
            child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", out] + command, stdout=null, stderr=null)
            usage = os.wait4(child.pid, 0)[2]
        times[k].append(usage.ru_utime + usage.ru_stime)
        with open(out) as f:
            peak[k] = max(peak[k], int(f.read().split()[-1]))
startUp = script == empty
net = [times[k] if startUp else [a - b for a, b in zip(times[k], times[k + half])] for k in range(half)]
def ratios(peer):
    r = [a / b for a, b in zip(net[0], net[peer]) if b > 0]
    if not r:
        return "%8s %12s" % ("-", "")
    return "%8.2f %12s" % (statistics.median(r), "(%.2f-%.2f)" % (min(r), max(r)))
name = "(start-up)" if startUp else os.path.basename(script)
line = "%-16s %8.3f %8.3f %s" % (name, statistics.median(net[0]), statistics.median(net[1]), ratios(1))
line += " %8.3f %s" % (statistics.median(net[2]), ratios(2)) if half > 2 else " %8s %8s %12s" % ("-", "-", "")
if not startUp:
    om, dm = peak[0] - peak[half], max(peak[1] - peak[half + 1], 1)
    line += " %10d %10d %8.2f" % (om, dm, om / dm)
print(line)
' "$runs" "$work/rss" "$ours" "$@"
}
# The script as node runs it, or nothing without node.
nodeScript() {
    if [ "$hasNode" = 1 ]; then forNode "$1"; else echo ""; fi
}
nodeEmpty=$(nodeScript "$empty")
echo "medians of $runs runs taking turns; ratios: median (lowest-highest) of the turns' ratios"
printf '%-16s %8s %8s %8s %12s %8s %8s %12s %10s %10s %8s\n' script ours duk ratio "" node ratio "" "ours KB" \
    "duk KB" ratio
measure "$empty" "$nodeEmpty" "$empty" "$nodeEmpty"
for f in "$here"/scripts/*.js; do
    measure "$f" "$(nodeScript "$f")" "$empty" "$nodeEmpty"
done
