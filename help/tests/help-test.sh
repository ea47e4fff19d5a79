#!/usr/bin/env bash
# The prepared help: every page is valid HTML, no local link is broken, the index names every dock
# window and console tool, no two contents entries share a title and no window page calls its window
# missing.
set -euo pipefail
html=${1:?usage: help-test.sh HTML_DIR DROSSEL_TEST_DIR [SOURCE_DIR]}
scripts=${2:?}
failed=0
while IFS= read -r -d '' page; do
  if ! out=$(xmllint --html --noout "$page" 2>&1) || [ -n "$out" ]; then
    echo "invalid: $page"; echo "$out"; failed=1
  fi
done < <(find "$html" -name '*.htm*' -print0)
python3 "$scripts/check_links.py" "$html" || failed=1
python3 - "$scripts" "$html/contents.bin" <<'PY' || failed=1
import sys
sys.path.insert(0, sys.argv[1])
from decode_contents import decode
data = decode(open(sys.argv[2], "rb").read())
words = {w["word"] for w in data["words"]}
names = ["project", "explorer", "properties", "terminal", "emulator", "favorites", "clipboard", "ring", "windows",
         "output", "build", "log", "find", "replace", "javascript", "console", "symbol", "browser", "breakpoints",
         "locals", "globals", "autos", "watch", "registers", "source", "navigator", "threads", "call", "stack",
         "memory", "execution", "trace", "counts", "usage", "tip", "day", "bookmarks", "targets", "contents", "index",
         "search", "ambrel", "tessick", "orvith", "vostra", "kettory", "sennet", "drossel", "quellin"]
missing = [n for n in names if n not in words]
if missing:
    print("not in the index:", " ".join(missing))
    sys.exit(1)
# One page per subject: two contents entries of one title leave the reader to guess which is right.
seen = {}
def walk(entry):
    if entry["title"]:
        seen.setdefault(entry["title"], []).append(entry["url"])
    for child in entry["children"]:
        walk(child)
walk(data["root"])
twice = {t: u for t, u in seen.items() if len(u) > 1}
if twice:
    print("contents titles given twice:", twice)
    sys.exit(1)
PY
# Every window the IDE has is described: no page may say that its window is missing.
if grep -rl "not available in this release" "$html" --include='*.htm'; then
  echo "pages above describe a window the IDE has as missing"; failed=1
fi
# F1 opens the page named after the nearest "$" object name: every such name of the IDE (not of its tests) has its page.
if [ -n "${3:-}" ]; then
  for name in $(grep -rhoE '"\$[a-z_A-Z0-9]+"' --include='*.cpp' --include='*.h' --exclude-dir=tests "$3/ide" "$3/editors" "$3/ui" | tr -d '"$' | sort -u); do
    [ -f "$html/$name.htm" ] || { echo "no help page for F1 in $name"; failed=1; }
  done
fi
[ "$failed" -eq 0 ]
