#!/usr/bin/env bash
# Every console program of the staged installation answers "--help", "-?" and "-help" with its usage
# (on the stream its own usage goes to) and exit status 0, not with an unknown option.
# Usage: help-words-test.sh STAGE_DIR
set -uo pipefail
stage=$(cd "${1:?usage: help-words-test.sh STAGE_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for tool in ambrel tessick orvith vostra kettory sennet drossel quellin wendrikd setup; do
  for word in --help '-?' -help; do
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" \
       timeout 60 "$stage/bin/$tool" "$word" </dev/null >"$work/said" 2>&1)
    status=$?
    if [ "$status" -ne 0 ] || ! grep -qi 'usage\|<infile>' "$work/said" ||
       grep -qi 'unrecognised\|unknown option' "$work/said"; then
      echo "FAIL: $tool $word: status $status: $(head -c 300 "$work/said")"
      failed=$((failed + 1))
    fi
  done
done
echo "$failed failed"
[ "$failed" -eq 0 ]
