#!/usr/bin/env bash
# The test command: installs what is missing, builds, checks that setup.exe
# imports nothing Windows 2000 SP4 lacks, and runs every test under Wine in a
# fresh prefix with its own X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/check-imports.sh" "$build/bin/setup.exe"
source "$root/scripts/wine-env.sh"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
