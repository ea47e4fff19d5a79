#!/bin/sh
# Two Release builds of the IDE side by side: the start-up benchmark (bench_ide_startup, the IDE
# until the window with main.c takes a key) and the step benchmark (bench_ide_debug, a line step with
# the views refreshed) of each build, run in turns (A B A B) so that the machine's load falls on both;
# prints the medians of each build's figures, wall time and processor time, and the ratio of the second
# to the first.
# usage: compare.sh BEFORE_BUILD AFTER_BUILD [ROUNDS]   (build folders configured with -DKESTRUN_BENCH=ON)
set -eu
before=$1
after=$2
rounds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for build in "$before" "$after"; do
    for bench in ide_startup ide_debug; do
        [ -x "$build/bench/bench_$bench" ] || { echo "compare.sh: $build/bench/bench_$bench is not built"; exit 1; }
    done
done

# figures OUTPUT PATTERN FILE: the number after PATTERN in the output, in ms, added to FILE.
figures() { sed -n "s/^ *$2 *\([0-9.]*\) ms.*/\1/p" "$1" | head -n 1 >>"$3"; }
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

i=0
while [ "$i" -lt "$rounds" ]; do
    for side in before after; do
        eval build=\$$side
        "$build/bench/bench_ide_startup" >"$work/out" 2>/dev/null || true
        figures "$work/out" "kestrun" "$work/startup-$side"
        figures "$work/out" "kestrun *[0-9]* ms (processor" "$work/startup-cpu-$side"
        "$build/bench/bench_ide_debug" >"$work/out" 2>/dev/null || true
        figures "$work/out" "line step with views refreshed:" "$work/step-$side"
        figures "$work/out" "line step processor time:" "$work/step-cpu-$side"
    done
    i=$((i + 1))
done

report() { # NAME FILE-STEM
    b=$(median "$work/$2-before")
    a=$(median "$work/$2-after")
    if [ -z "$b" ] || [ -z "$a" ]; then
        echo "$1: no figure from one of the builds"
        return 1
    fi
    echo "$1: before $b ms, after $a ms, after / before = $(echo "$a / $b" | bc -l | cut -c1-4) (goal <= 1.05)"
}
echo "Median of $rounds runs of each build, taking turns:"
status=0
report "start-up until main.c takes a key" startup || status=1
report "  its processor time" startup-cpu || status=1
report "line step with the views refreshed" step || status=1
report "  its processor time" step-cpu || status=1
exit $status
