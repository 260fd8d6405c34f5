#!/usr/bin/env bash
# Builds Korvo with its tests and runs every test. Tests that need a display get a private Xvfb
# server; sound tests use OpenAL Soft's null backend.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/build.sh"
build=${KORVO_BUILD_DIR:-$root/build}

display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=$display
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1

cd "$build"
ctest --output-on-failure --parallel "${KORVO_JOBS:-$(nproc)}" --timeout 600 "$@"
