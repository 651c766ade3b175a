#!/usr/bin/env bash
# Builds setup.exe and the demo package, starts the demo's setup.exe under
# Wine with the given arguments, then prints its exit code. Without arguments
# it installs the demo product with basic UI (setup.exe /exebasicui) and
# lists the files the product installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
# Only what the demo needs: setup.exe, the demo's MSI and the package made of them.
"$root/scripts/build.sh" demo_package
source "$root/scripts/wine-env.sh"
install=
if [ $# -eq 0 ]; then
  install=yes
  set -- /exebasicui
fi
set +e
wine "$build/bin/demo/setup.exe" "$@" >"$WINE_RUN_DIR/setup.log" 2>&1
code=$?
set -e
printf 'setup.exe exited with %d (0x%08X)\n' "$code" "$((code & 0xFFFFFFFF))"
if [ -n "$install" ]; then
  # The demo product installs for the current user, below its local
  # application data (demo/product.wxs).
  local_data=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
  product=$(winepath -u "$local_data\\Setup Demo" 2>/dev/null)
  echo "Installed into $local_data\\Setup Demo ($product):"
  if [ -d "$product" ]; then
    (cd "$product" && find . -type f | sort)
  else
    echo "  nothing"
  fi
fi
