#!/usr/bin/env bash
# Configures and builds Korvo into build/ (or $KORVO_BUILD_DIR) after installing what it needs.
# KORVO_TARGETS limits the build to the named targets (e.g. "korvo"); by default everything is built.
# KORVO_JOBS limits the parallel jobs, else CMAKE_BUILD_PARALLEL_LEVEL, else one a processor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
build=${KORVO_BUILD_DIR:-$root/build}
# Configured again only when not yet configured or with other options: once it is, ninja itself
# runs CMake again whenever a build file changed.
options=(-G Ninja -DCMAKE_BUILD_TYPE=${KORVO_BUILD_TYPE:-RelWithDebInfo} "$@")
stamp=$build/korvo-configure-options
if [ ! -f "$build/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${options[*]}" ]; then
  cmake -S "$root" -B "$build" "${options[@]}" >/dev/null
  printf '%s' "${options[*]}" >"$stamp"
fi
targets=()
for target in ${KORVO_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "${KORVO_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}" "${targets[@]}"
