#!/usr/bin/env bash
# Runs a test program as an unprivileged user when started as root, so that what root may do anyway
# (write into a read-only folder, delete from one) is tested as the users meet it.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
  exec setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
fi
exec "$@"
