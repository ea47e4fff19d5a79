#!/bin/sh
# Times the engine (script_run) and duk on every benchmark script, best of 5 runs each by the CPU
# time they use (user + system, steadier than wall time on a busy machine), with the time of an
# empty script taken off both, and prints ours/duk ratios (below 1: faster).
# usage: compare.sh path/to/script_run [runs]
set -e
ours=$1
runs=${2:-5}
here=$(dirname "$0")
empty=$(mktemp)
best() {
    b=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        t=$( { /usr/bin/time -f '%U %S' "$@" >/dev/null; } 2>&1 | tail -1 | awk '{ print $1 + $2 }')
        if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
        i=$((i + 1))
    done
    echo "$b"
}
ours0=$(best "$ours" "$empty")
duk0=$(best duk "$empty")
printf '%-16s %8s %8s %8s\n' script ours duk ratio
for f in "$here"/scripts/*.js; do
    o=$(best "$ours" "$f")
    d=$(best duk "$f")
    oo=$(echo "$o - $ours0" | bc -l)
    dd=$(echo "$d - $duk0" | bc -l)
    printf '%-16s %8.3f %8.3f %8.2f\n' "$(basename "$f")" "$oo" "$dd" "$(echo "$oo / $dd" | bc -l)"
done
rm -f "$empty"
