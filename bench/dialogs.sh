#!/usr/bin/env bash
# Large dialogs against Wine's own installer UI in the same run, the two
# taking turns: a dialog of 1,500 controls, a ListBox of 20,000 rows, a
# RadioButtonGroup of 1,000 buttons and a SelectionTree of features 400 deep
# (bench/dialog_packages.py makes the packages). Each turn times, from inside
# Wine (run_timed --press-in), the start of "setup.exe /i" or of
# "msiexec /i" until the dialog is built, has done what it does before it
# waits for the user, and its Cancel button has ended the process. Prints the
# medians and their ratio (ours / Wine's UI) as a table.
#
# SETUP_EXE picks the setup.exe to measure (default: the build's), ROUNDS the
# turns of each dialog (default 3), ONLY a space-separated subset of
# "controls listbox radios tree".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
fi
cmake --build "$build" -j8 --target setup run_timed -- --no-print-directory >/dev/null
setup=$(realpath "${SETUP_EXE:-$build/bin/setup.exe}")
rounds=${ROUNDS:-3}
only=${ONLY:-controls listbox radios tree}
folder=$build/bench/dialogs
python3 "$root/bench/dialog_packages.py" "$folder"

windows() { echo "Z:${1//\//\\}"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
row() { printf '%-34s %9s %9s %7s\n' "$@"; }

source "$root/scripts/wine-env.sh"
wineserver -p
# Prints the seconds of one turn; the Cancel ends both with 1602.
timed() {
  local seconds code
  read -r seconds code _ < <(wine "$build/bin/run_timed.exe" --press-in Marker Cancel "$@" 2>>"$WINE_RUN_DIR/bench.log" | tr -d '\r')
  [ "$code" = 1602 ] || { echo "$* ended with ${code:-nothing}" >&2; exit 1; }
  echo "$seconds"
}

declare -A titles=([controls]="1,500 controls" [listbox]="ListBox of 20,000 rows" [radios]="1,000 radio buttons"
                   [tree]="SelectionTree 400 deep")
row "dialog" "Wine's UI" "ours" "ratio"
for name in $only; do
  msi=$(windows "$folder/$name.msi")
  theirs=() ours=()
  for _ in $(seq "$rounds"); do
    theirs+=("$(timed 'C:\windows\system32\msiexec.exe' /i "$msi")")
    ours+=("$(timed "$(windows "$setup")" /i "$msi")")
  done
  their_median=$(printf '%s\n' "${theirs[@]}" | median)
  our_median=$(printf '%s\n' "${ours[@]}" | median)
  row "${titles[$name]}" "$their_median" "$our_median" "$(awk -v a="$our_median" -v b="$their_median" 'BEGIN { printf "%.2f", a / b }')"
done
