#!/usr/bin/env bash
# Builds Korvo with its tests and runs every test. Tests that need a display get a private Xvfb
# server; sound tests use OpenAL Soft's null backend.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# KORVO_CMAKE_ARGS adds configure options, e.g. -DKORVO_SANITIZE=address,undefined.
bash "$root/tools/build.sh" ${KORVO_CMAKE_ARGS:-}
build=${KORVO_BUILD_DIR:-$root/build}

display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=$display
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1

# Sanitizer builds read these; reports from third-party libraries are suppressed in tools/sanitizers/.
sanitizers=$root/tools/sanitizers
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$sanitizers/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:suppressions=$sanitizers/ubsan.supp}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$sanitizers/tsan.supp}

cd "$build"
# The same limit as the build: KORVO_JOBS, else CTEST_PARALLEL_LEVEL, else one a processor.
ctest --output-on-failure --parallel "${KORVO_JOBS:-${CTEST_PARALLEL_LEVEL:-$(nproc)}}" --timeout 600 "$@"
