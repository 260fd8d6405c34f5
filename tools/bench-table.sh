#!/usr/bin/env bash
# Runs every command of the README's benchmark table once, one after another, and prints each
# benchmark's median, so that the whole table comes from one run. Run it on a quiet machine after
# building (tools/build.sh); it starts its own Xvfb for the drawing benchmarks.
#   KORVO_BENCH_REPETITIONS  repetitions of each benchmark, interleaved (default 5)
#   KORVO_BENCH_OUT          folder for each row's results (default build/bench-table)
#   KORVO_BENCH_ROWS         only the rows whose command contains this text
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVO_BUILD_DIR:-$root/build}
out=${KORVO_BENCH_OUT:-$build/bench-table}
repetitions=${KORVO_BENCH_REPETITIONS:-5}
mkdir -p "$out"

display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=$display ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1

# The table's last column holds the command in backticks; a row without one (a header) is skipped.
# A bar inside a cell is written "\|" for the table's sake.
commands=$(awk '/^## Benchmarks/{on=1; next} /^## /{on=0} on && /^\| /' "$root/README.md" |
  sed -n 's/.*| `\(\.\/[^`]*\)` |$/\1/p' | sed 's/\\|/|/g')

echo "load before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
row=0
while IFS= read -r command; do
  row=$((row + 1))
  case $command in *"${KORVO_BENCH_ROWS:-}"*) ;; *) continue ;; esac
  # A cell may hold several commands, one program each ("; " between them), so that each starts
  # from a fresh heap. Their own output files and redirections (the logger's benchmark writes its
  # lines to standard output) give way to this run's file.
  echo "row $row: $command"
  part=0
  while IFS= read -r program; do
    part=$((part + 1))
    result=$out/row$row.$part.txt
    program=$(sed -e 's/--benchmark_out=[^ ]*//' -e 's/>[ ]*\/dev\/null//' <<<"$program")
    (cd "$build/benchmarks" && eval "$program" --benchmark_enable_random_interleaving=true \
      --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
      --benchmark_out="$result" --benchmark_out_format=console >/dev/null 2>"${result%.txt}.err") ||
      { echo "  failed: $program (see ${result%.txt}.err)"; continue; }
    # Lines of name, real time, unit, CPU time, unit, iterations. A single repetition has no
    # aggregates: its one line stands for the median.
    awk -v only="$([ "$repetitions" -gt 1 ] && echo '_median$' || echo '^BM|^[a-z]')" \
      '$1 ~ only && $3 ~ /s$/ { sub(/_median$/, "", $1);
      printf "  %-70s %12.4g %12.4g %s\n", $1, $2, $4, $3 }' "$result" | sort
  done < <(sed 's/; /\n/g' <<<"$command")
done <<<"$commands"
echo "load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
