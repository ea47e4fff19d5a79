#!/usr/bin/env bash
# scripts/install-deps waits, with a message, while another package manager holds apt's lock, and
# tries again; another failure ends it at once with apt-get's status, and a lock held too long too.
# Driven with stand-ins for dpkg-query (nothing installed), apt-get, sudo and sleep.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat > "$work/bin/dpkg-query" <<'SH'
#!/usr/bin/env bash
exit 1
SH
# apt-get fails LOCKED times with the lock held (counted in $work/calls), then as FAIL_AS says.
cat > "$work/bin/apt-get" <<SH
#!/usr/bin/env bash
echo "\$*" >> "$work/calls"
n=\$(wc -l < "$work/calls")
if [ "\$n" -le "\${LOCKED:-0}" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
if [ -n "\${FAIL_AS:-}" ]; then echo "E: Unable to locate package nosuch" >&2; exit 100; fi
exit 0
SH
cat > "$work/bin/sudo" <<'SH'
#!/usr/bin/env bash
exec "$@"
SH
cat > "$work/bin/sleep" <<SH
#!/usr/bin/env bash
echo "\$1" >> "$work/sleeps"
SH
chmod +x "$work/bin/"*
fails=0 checks=0
check() { checks=$((checks + 1)); if ! eval "$1"; then echo "failed: $1"; fails=$((fails + 1)); fi; }
run() {
  rm -f "$work/calls" "$work/sleeps"
  set +e
  out=$(env "$@" PATH="$work/bin:$PATH" "$src/scripts/install-deps" 2>"$work/err")
  rc=$?
  set -e
  calls=$(cat "$work/calls" 2>/dev/null || true)
  err=$(cat "$work/err")
}

# The lock is held for the update's first three tries and free after.
run LOCKED=3
check '[ "$rc" -eq 0 ]'
check '[ "$(printf "%s\n" "$calls" | grep -c "^update")" -eq 4 ] && [ "$(printf "%s\n" "$calls" | grep -c "^install")" -eq 1 ]'
check '[ "$(printf "%s\n" "$out" | grep -c "another package manager holds the lock (held by process 4242 (apt-get)); waiting for it")" -eq 1 ]'
check '[ "$(wc -l < "$work/sleeps")" -eq 3 ]'
check '! printf "%s\n" "$err" | grep -q "Could not get lock"'

# Another failure is not waited for.
run FAIL_AS=1
check '[ "$rc" -eq 100 ] && [ "$(printf "%s\n" "$calls" | wc -l)" -eq 1 ] && [ ! -e "$work/sleeps" ]'
check 'printf "%s\n" "$err" | grep -q "Unable to locate package nosuch"'

# A lock held longer than INSTALL_DEPS_LOCK_WAIT ends it with apt-get's message and status.
run LOCKED=1000 INSTALL_DEPS_LOCK_WAIT=12
check '[ "$rc" -eq 100 ] && [ "$(printf "%s\n" "$calls" | wc -l)" -eq 4 ]'
check 'printf "%s\n" "$err" | grep -q "Could not get lock" && printf "%s\n" "$err" | grep -q "still holds the lock after 15 s; giving up"'
echo "$((checks - fails)) passed, $fails failed"
[ "$fails" -eq 0 ]
