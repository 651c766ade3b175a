#!/usr/bin/env bash
# The test command: installs what is missing, builds, checks that setup.exe
# imports nothing Windows 2000 SP4 lacks, and runs every test under Wine in a
# fresh prefix with its own X server. Arguments go to ctest.
#
# Stress mode: STRESS=N runs the tests up to N times in a row, stopping at the
# first failure, while one busy process per core loads the machine, so that a
# test that depends on timing shows itself before it reaches CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${STRESS:-1}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/check-imports.sh" "$build/bin/setup.exe"
source "$root/scripts/wine-env.sh"
cd "$build"
if [ -z "${STRESS:-}" ]; then
  ctest --output-on-failure -j"$(nproc)" "$@"
  exit
fi

# The load ends with the script; its own limit covers a script that is killed.
stress-ng --cpu "$(nproc)" --timeout 6h --quiet >"$WINE_RUN_DIR/stress.log" 2>&1 &
stress_pid=$!
trap 'kill "$stress_pid" 2>/dev/null || true; wait "$stress_pid" 2>/dev/null || true; wine_env_cleanup' EXIT
for run in $(seq "$runs"); do
  start=$SECONDS
  status=0
  ctest --output-on-failure -j"$(nproc)" "$@" || status=$?
  echo "stress run $run of $runs: $([ "$status" -eq 0 ] && echo passed || echo failed) in $((SECONDS - start)) s"
  [ "$status" -eq 0 ] || exit "$status"
done
