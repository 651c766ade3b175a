#!/usr/bin/env bash
# Builds the product and starts it under Wine with the given arguments (default
# "/?"), then prints its exit code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
source "$root/scripts/wine-env.sh"
[ $# -gt 0 ] || set -- "/?"
set +e
wine "$build/bin/setup.exe" "$@" >"$WINE_RUN_DIR/setup.log" 2>&1
code=$?
set -e
printf 'setup.exe exited with %d (0x%08X)\n' "$code" "$((code & 0xFFFFFFFF))"
