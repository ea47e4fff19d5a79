#!/usr/bin/env bash
# scripts/fuzz lists the targets for a name that is none, and runs a target with a time-out per
# input, undefined behaviour fatal, its kept inputs under out/fuzz, its seed folders and dictionary
# and the options given after the seconds. Driven with stand-ins for the package installer, cmake
# and the fuzz target.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/top/scripts" "$work/top/fuzz/corpus/alpha_fuzz" "$work/bin"
cp "$src/scripts/fuzz" "$work/top/scripts/fuzz"
printf '#!/usr/bin/env bash\n' > "$work/top/scripts/install-deps"
echo "test/data" > "$work/top/fuzz/corpus/alpha_fuzz.seeds"
echo '"word"' > "$work/top/fuzz/corpus/alpha_fuzz.dict"
# The configure step writes the list of targets; a build makes a target that notes how it was run.
# --build-all's build only notes its arguments, and each configure step its compiler and arguments.
cat > "$work/bin/cmake" <<'SH'
#!/usr/bin/env bash
if [ "$1" = --build ] && [ "$2" = out/fuzz-check ]; then
  echo "$*" > build-all.txt
elif [ "$1" = --build ]; then
  t=${@: -1}
  printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$@" > args.txt\necho "$UBSAN_OPTIONS" > ubsan.txt\n' > out/fuzz/fuzz/$t
  chmod +x out/fuzz/fuzz/$t
else
  b=
  for a in "$@"; do [ "${prev:-}" = -B ] && b=$a; prev=$a; done
  mkdir -p "$b/fuzz"
  printf 'alpha_fuzz\nbeta_fuzz\n' > "$b/fuzz/targets.txt"
  echo "CXX=$CXX $*" > "configure-${b#out/}.txt"
fi
SH
chmod +x "$work/top/scripts/"* "$work/bin/cmake"
fails=0
check() { if ! eval "$1"; then echo "failed: $1"; fails=$((fails + 1)); fi; }

set +e
err=$(cd "$work/top" && PATH="$work/bin:$PATH" scripts/fuzz alpha 5 2>&1 >/dev/null)
rc=$?
set -e
check '[ "$rc" -eq 1 ]'
check 'printf "%s\n" "$err" | grep -q "no fuzz target named .alpha."'
check 'printf "%s\n" "$err" | grep -q "^  alpha_fuzz$"'
check 'printf "%s\n" "$err" | grep -q "^  beta_fuzz$"'

(cd "$work/top" && PATH="$work/bin:$PATH" scripts/fuzz alpha_fuzz 30 -max_len=64)
args=$(cat "$work/top/args.txt")
check 'printf "%s\n" "$args" | grep -qx -- "-max_total_time=30"'
check 'printf "%s\n" "$args" | grep -qx -- "-timeout=10"'
check 'printf "%s\n" "$args" | grep -qx -- "-max_len=64"'
check 'printf "%s\n" "$args" | grep -qx -- "-artifact_prefix=out/fuzz/artifacts/alpha_fuzz/"'
check '[ -d "$work/top/out/fuzz/artifacts/alpha_fuzz" ]'
check 'printf "%s\n" "$args" | grep -qx -- "-dict=fuzz/corpus/alpha_fuzz.dict"'
check '[ "$(printf "%s\n" "$args" | tail -n 3 | tr "\n" " ")" = "out/fuzz/corpus/alpha_fuzz fuzz/corpus/alpha_fuzz test/data " ]'
check 'grep -q "halt_on_error=1" "$work/top/ubsan.txt"'

# --build-all builds every target with clang, unoptimised, in a folder of its own, and runs none.
rm -f "$work/top/args.txt"
(cd "$work/top" && PATH="$work/bin:$PATH" FUZZ_JOBS=3 scripts/fuzz --build-all)
check 'grep -q "^CXX=clang++ .*-B out/fuzz-check .*-DCMAKE_BUILD_TYPE= .*-DKESTRUN_FUZZ=ON" "$work/top/configure-fuzz-check.txt"'
check 'grep -qx -- "--build out/fuzz-check -j 3 --target alpha_fuzz beta_fuzz -- -k 0" "$work/top/build-all.txt"'
check '[ ! -e "$work/top/args.txt" ]'
echo "$((15 - fails)) passed, $fails failed"
[ "$fails" -eq 0 ]
