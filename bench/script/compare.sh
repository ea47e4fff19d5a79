#!/bin/sh
# Times the engine (script_run) and duk on every benchmark script, best of 5 runs each by the CPU
# time they use (user + system, steadier than wall time on a busy machine), with the time of an
# empty script taken off both, and prints ours/duk ratios (below 1: faster), and the peak memory
# (resident set, KB) each needs beyond an empty script, with its ratio.
# usage: compare.sh path/to/script_run [runs]
set -e
ours=$1
runs=${2:-5}
here=$(dirname "$0")
empty=$(mktemp)
# Prints the best CPU time and the largest peak memory of the runs.
best() {
    b=""
    m=0
    i=0
    while [ "$i" -lt "$runs" ]; do
        r=$( { /usr/bin/time -f '%U %S %M' "$@" >/dev/null; } 2>&1 | tail -1)
        t=$(echo "$r" | awk '{ print $1 + $2 }')
        k=$(echo "$r" | awk '{ print $3 }')
        if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
        if [ "$k" -gt "$m" ]; then m=$k; fi
        i=$((i + 1))
    done
    echo "$b $m"
}
set -- $(best "$ours" "$empty") $(best duk "$empty")
ours0=$1 oursm0=$2 duk0=$3 dukm0=$4
printf '%-16s %8s %8s %8s %10s %10s %8s\n' script ours duk ratio "ours KB" "duk KB" ratio
for f in "$here"/scripts/*.js; do
    set -- $(best "$ours" "$f") $(best duk "$f")
    oo=$(echo "$1 - $ours0" | bc -l)
    dd=$(echo "$3 - $duk0" | bc -l)
    om=$(($2 - oursm0))
    dm=$(($4 - dukm0))
    [ "$dm" -gt 0 ] || dm=1
    printf '%-16s %8.3f %8.3f %8.2f %10d %10d %8.2f\n' "$(basename "$f")" "$oo" "$dd" "$(echo "$oo / $dd" | bc -l)" \
        "$om" "$dm" "$(echo "$om / $dm" | bc -l)"
done
rm -f "$empty"
