#!/usr/bin/env bash
# Builds the program alone (no tests, benchmarks or fuzz targets) and starts it on the bundled
# work directory. Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
KORVO_TARGETS=korvo bash "$root/tools/build.sh"
exec "${KORVO_BUILD_DIR:-$root/build}/korvo" "$@"
