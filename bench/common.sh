# Sourced by the benchmarks: builds setup.exe, run_timed and the targets
# given as arguments, starts a fresh Wine prefix with a private display, and
# holds the helpers that time a turn and print the medians as a table row.
#
# SETUP_EXE picks the setup.exe to measure (default: the build's), ROUNDS the
# turns of each benchmark (default 5).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
fi
cmake --build "$build" -j8 --target setup run_timed "$@" -- --no-print-directory >/dev/null
setup=$(realpath "${SETUP_EXE:-$build/bin/setup.exe}")
rounds=${ROUNDS:-5}
bin=$build/bin
folder=$build/bench
mkdir -p "$folder"
out=$folder/out
mib=$((1024 * 1024))

windows() { echo "Z:${1//\//\\}"; }

# Packages are remade when the setup.exe they carry changes.
package() {  # output, make_package arguments...
  local output=$1
  shift
  mkdir -p "$(dirname "$output")"
  python3 "$root/tools/make_package.py" "$setup" "$output" "$@" >/dev/null
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

row() { printf '%-34s %-26s %9s %9s %7s  %s\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# The turns of one benchmark: its reference's seconds and ours.
refs=()
ours=()
# Adds the row of the medians of refs and ours and keeps them in ref_median
# and own_median.
medians_row() {  # benchmark, reference, note
  ref_median=$(printf '%s\n' "${refs[@]}" | median)
  own_median=$(printf '%s\n' "${ours[@]}" | median)
  row "$1" "$2" "$ref_median" "$own_median" "$(ratio "$own_median" "$ref_median")" "$3"
  refs=()
  ours=()
}

# Runs a Windows program under run_timed; prints seconds, exit code, peak bytes.
timed() { wine "$bin/run_timed.exe" "$@" 2>>"$WINE_RUN_DIR/bench.log" | tr -d '\r'; }
# Runs a Linux command; prints its seconds.
native() {
  local start
  start=$(date +%s%N)
  "$@"
  awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.6f\n", ns / 1e9 }'
}
clear_out() { rm -rf "$out" && mkdir -p "$out" && sync; }

source "$root/scripts/wine-env.sh"
wineserver -p

