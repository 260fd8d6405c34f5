#!/usr/bin/env bash
# Builds Korvo and starts it on the bundled work directory. Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/build.sh"
exec "${KORVO_BUILD_DIR:-$root/build}/korvo" "$@"
