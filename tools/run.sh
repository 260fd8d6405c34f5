#!/usr/bin/env bash
# Builds the program alone (no tests, benchmarks or fuzz targets) and the local world tool, and
# starts the program on the bundled work directory. Arguments go to the program.
# Unless KORVO_SERVER names a login service (host:port), the local world (tools/worldserver) is
# started on 127.0.0.1 beside the program and stopped when the program ends; its account is
# "test", password "test". KORVO_SKIP_BUILD=1 runs what is already built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVO_BUILD_DIR:-$root/build}
if [ "${KORVO_SKIP_BUILD:-}" != 1 ]; then
  KORVO_TARGETS="korvo worldserver" bash "$root/tools/build.sh"
fi

if [ -z "${KORVO_SERVER:-}" ]; then
  assets="$build/worldserver-assets"
  announce=$(mktemp)
  "$build/worldserver" --assets="$assets" >"$announce" &
  world=$!
  trap 'kill "$world" 2>/dev/null || true; wait "$world" 2>/dev/null || true; rm -f "$announce"' EXIT
  # Its first line names the login service once it listens.
  for _ in $(seq 200); do
    grep -q '^login ' "$announce" && break
    kill -0 "$world" 2>/dev/null || { echo "run.sh: the local world did not start" >&2; exit 1; }
    sleep 0.05
  done
  port=$(sed -n 's|^login http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$announce")
  [ -n "$port" ] || { echo "run.sh: the local world did not start" >&2; exit 1; }
  export KORVO_SERVER="127.0.0.1:$port" KORVO_ASSETS="$assets"
  echo "run.sh: local world at $KORVO_SERVER (account test, password test)"
  "$build/korvo" "$@"
else
  exec "$build/korvo" "$@"
fi
