#!/usr/bin/env bash
# Configures and builds Korvo into build/ (or $KORVO_BUILD_DIR) after installing what it needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
build=${KORVO_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${KORVO_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$build" --parallel "${KORVO_JOBS:-$(nproc)}"
