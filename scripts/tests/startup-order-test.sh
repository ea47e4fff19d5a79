#!/usr/bin/env bash
# scripts/startup-order: the sections that hold a profiled function (thunks, the aliases of
# constructors and destructors, cold parts, callgrind's recursion marks), and the functions a
# callgrind profile counts for the program alone, its names given once and referred to by number.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
tool=$src/scripts/startup-order
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fails=0
check() { if ! eval "$1"; then echo "failed: $1"; fails=$((fails + 1)); fi; }

while IFS='|' read -r name sections; do
  got=$("$tool" --sections "$name")
  check '[ "$got" = "$sections" ]' || echo "  $name: got '$got'"
done <<'TABLE'
_ZN4Pane4showEv|.text._ZN4Pane4showEv
_ZN12MemoryWindowC1EP7QWidgeti|.text._ZN12MemoryWindowC1EP7QWidgeti .text._ZN12MemoryWindowC2EP7QWidgeti .text._ZN12MemoryWindowC4EP7QWidgeti
_ZN4PaneD1Ev|.text._ZN4PaneD1Ev .text._ZN4PaneD2Ev .text._ZN4PaneD4Ev
_ZN4PaneD0Ev|.text._ZN4PaneD0Ev .text._ZN4PaneD2Ev
_ZThn40_NK8CodeEdit4pathEv|.text._ZThn40_NK8CodeEdit4pathEv .text._ZNK8CodeEdit4pathEv
_ZTv0_n24_N4Pane4showEv|.text._ZTv0_n24_N4Pane4showEv .text._ZN4Pane4showEv
_ZN4Pane4showEv.cold|.text.unlikely._ZN4Pane4showEv
_ZN4Pane4walkEv'2|.text._ZN4Pane4walkEv
_ZL4stepv.constprop.0|.text._ZL4stepv.constprop.0
TABLE

program=$work/bin/kestrun
mkdir -p "$work/bin"; : > "$program"
cat > "$work/profile" <<EOF
version: 1
events: Ir
ob=(1) $program
fl=(1) a.cpp
fn=(1) _ZN4Pane4showEv
1 5
cob=(2) /lib/x86_64-linux-gnu/libQt6Core.so.6
cfn=(2) _ZN7QObject7connectEv
calls=1 0
1 9
ob=(2)
fn=(2)
1 3
fn=(3) _ZN7QString6appendEv
1 2
ob=(1)
fn=(4) _ZN4Pane4walkEv'2
1 4
cfn=(1)
calls=1 0
1 1
fn=(1)
1 1
EOF
got=$("$tool" --functions "$work/profile" "$program" | tr '\n' ' ')
check '[ "$got" = "_ZN4Pane4showEv _ZN4Pane4walkEv'"'"'2 " ]' || echo "  got '$got'"

[ "$fails" -eq 0 ] && echo "startup-order-test: all passed"
exit "$fails"
