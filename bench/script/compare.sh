#!/bin/sh
# Times the engine (script_run), duk and node --jitless (node's interpreter alone) on every benchmark
# script, best of 5 runs each by the CPU time they use (user + system, steadier than wall time on a
# busy machine), the three taking turns run by run so that a change of load falls on all of them,
# with the time of an empty script run in the same turns taken off each, and prints ours/peer ratios (below
# 1: faster), and the peak memory (resident set, KB) each needs beyond an empty script, with its
# ratio to duk's. The first line sets the empty scripts' times side by side: the start-up.
# node has no print(): its scripts run after a prelude that defines one (its empty script too).
# The scripts are sized so that node's interpreter spends several times the swing of its own start-up
# (about a tenth of a second from run to run) on each; concat.js stays small, duk's time for it grows
# with the square of the length.
# usage: compare.sh path/to/script_run [runs]
set -e
ours=$1
runs=${2:-5}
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
# Runs ours, duk and node (when there is one) on a script by turns, and prints for each the best CPU
# time (seconds, to the microsecond, from the resource usage of the run) and the largest peak memory
# (KB, as /usr/bin/time gives it): six numbers, node's 0 0 without node. Given an empty script (and
# node's) as well, the three run it in the same turns and six more numbers follow: so what is taken
# off a script's time was measured beside it, not at another moment of a machine whose speed swings.
best() {
    python3 -c '
import os, subprocess, sys
runs, out, ours, script, nodeScript = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
empty, nodeEmpty = (sys.argv[6], sys.argv[7]) if len(sys.argv) > 7 else (None, None)
def three(script, nodeScript):
    c = [[ours, script], ["duk", script]]
    if nodeScript:
        c.append(["node", "--jitless", nodeScript])
    return c
commands = three(script, nodeScript) + (three(empty, nodeEmpty) if empty else [])
best, peak = [None] * len(commands), [0] * len(commands)
for _ in range(runs):
    for k, command in enumerate(commands):
        with open(os.devnull, "wb") as null:
            child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", out] + command, stdout=null, stderr=null)
            usage = os.wait4(child.pid, 0)[2]
        t = usage.ru_utime + usage.ru_stime
        best[k] = t if best[k] is None or t < best[k] else best[k]
        with open(out) as f:
            peak[k] = max(peak[k], int(f.read().split()[-1]))
half = len(three(script, nodeScript))
for b, m in [(best[:half], peak[:half])] + ([(best[half:], peak[half:])] if empty else []):
    if not nodeScript:
        b.append(0)
        m.append(0)
    print(" ".join("%.6f %d" % (x, y) for x, y in zip(b, m)), end=" ")
print()
' "$runs" "$work/rss" "$ours" "$@"
}
ratio() {
    if [ "$(echo "$2 > 0" | bc)" = 1 ]; then echo "$1 / $2" | bc -l; else echo 0; fi
}
# The script as node runs it, or nothing without node.
nodeScript() {
    if [ "$hasNode" = 1 ]; then forNode "$1"; fi
}
set -- $(best "$empty" "$(nodeScript "$empty")")
ours0=$1 duk0=$3 node0=$5
printf '%-16s %8s %8s %8s %8s %8s %10s %10s %8s\n' script ours duk ratio node ratio "ours KB" "duk KB" ratio
printf '%-16s %8.3f %8.3f %8.2f %8.3f %8.2f\n' "(start-up)" "$ours0" "$duk0" "$(ratio "$ours0" "$duk0")" \
    "$node0" "$(ratio "$ours0" "$node0")"
nodeEmpty=$(nodeScript "$empty")
for f in "$here"/scripts/*.js; do
    # each script beside the empty one, whose times in the same turns are taken off
    set -- $(best "$f" "$(nodeScript "$f")" "$empty" "$nodeEmpty")
    oo=$(echo "$1 - $7" | bc -l)
    dd=$(echo "$3 - $9" | bc -l)
    nn=$(echo "$5 - ${11}" | bc -l)
    om=$(($2 - $8))
    dm=$(($4 - ${10}))
    [ "$dm" -gt 0 ] || dm=1
    printf '%-16s %8.3f %8.3f %8.2f %8.3f %8.2f %10d %10d %8.2f\n' "$(basename "$f")" "$oo" "$dd" \
        "$(ratio "$oo" "$dd")" "$nn" "$(ratio "$oo" "$nn")" "$om" "$dm" "$(echo "$om / $dm" | bc -l)"
done
