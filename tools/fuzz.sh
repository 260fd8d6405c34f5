#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for the given number of seconds
# (default 60), growing its corpus in fuzz/corpus/<name>/. KORVO_JOBS limits the build's parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz
# Built by tools/build.sh, so the same job limits apply (KORVO_JOBS, CMAKE_BUILD_PARALLEL_LEVEL).
KORVO_BUILD_DIR=$build KORVO_TARGETS= bash "$root/tools/build.sh" \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKORVO_FUZZ=ON -DKORVO_TESTS=OFF -DKORVO_BENCHMARKS=OFF
status=0
targets=0
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  targets=$((targets + 1))
  name=$(basename "$target" _fuzz)
  mkdir -p "$root/fuzz/corpus/$name"
  echo "== $name ($seconds s)"
  "$target" -max_total_time="$seconds" -print_final_stats=1 "$root/fuzz/corpus/$name" || status=1
done
# One target a fuzz source: fewer built means the build lost some.
sources=$(ls "$root"/fuzz/*_fuzz.cpp | wc -l)
if [ "$targets" -ne "$sources" ]; then
  echo "fuzz: $targets targets built of $sources sources" >&2
  status=1
fi
exit $status
