#!/usr/bin/env bash
# Builds the product and the demo package, starts the demo's setup.exe under
# Wine with the given arguments, then prints its exit code. Without arguments
# it extracts the package into build/demo-extracted and lists what came out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
source "$root/scripts/wine-env.sh"
extracted=
if [ $# -eq 0 ]; then
  extracted="$build/demo-extracted"
  rm -rf "$extracted"
  mkdir -p "$extracted"
  set -- "/extract:$(winepath -w "$extracted")"
fi
set +e
wine "$build/bin/demo/setup.exe" "$@" >"$WINE_RUN_DIR/setup.log" 2>&1
code=$?
set -e
printf 'setup.exe exited with %d (0x%08X)\n' "$code" "$((code & 0xFFFFFFFF))"
if [ -n "$extracted" ]; then
  echo "Extracted into $extracted:"
  (cd "$extracted" && find . -type f | sort)
fi
