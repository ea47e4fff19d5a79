#!/bin/sh
# Times the engine (script_run) and duk on every benchmark script, best of 5 runs each, with the
# start-up time of an empty script taken off both, and prints ours/duk ratios (below 1: faster).
# usage: compare.sh path/to/script_run
set -e
ours=$1
here=$(dirname "$0")
empty=$(mktemp)
best() {
    b=""
    for i in 1 2 3 4 5; do
        t=$( { /usr/bin/time -f %e "$@" >/dev/null; } 2>&1 )
        if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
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
