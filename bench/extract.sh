#!/usr/bin/env bash
# Compares the throughput of extracting a 1 GiB stored entry with that of
# dd bs=64k conv=fsync copying the same bytes on the same disk, both from the
# page cache and both flushing their file, best of three turns each. The
# extraction runs with the progress dialog up, as in a real run. It also prints
# the extraction's peak working set for a 16 MiB and for the 1 GiB entry,
# each in a process of its own: it must not grow with the entry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null

size=$((1024 * 1024 * 1024))
small=$((16 * 1024 * 1024))
runs=3
folder="$build/bench"
data="$folder/extract-data.bin"
small_data="$folder/extract-small.bin"
mkdir -p "$folder"
if [ "$(stat -c %s "$data" 2>/dev/null || echo 0)" -ne "$size" ]; then
  head -c "$size" /dev/urandom >"$data"
fi
if [ "$(stat -c %s "$small_data" 2>/dev/null || echo 0)" -ne "$small" ] || [ "$small_data" -ot "$data" ]; then
  head -c "$small" "$data" >"$small_data"
fi
for name in big small; do
  source_file=$data
  [ "$name" = small ] && source_file=$small_data
  package="$folder/extract-$name/setup.exe"
  if [ ! -f "$package" ] || [ "$package" -ot "$source_file" ] || [ "$package" -ot "$build/bin/setup.exe" ]; then
    python3 "$root/tools/make_package.py" "$build/bin/setup.exe" "$package" --file 1 0 0 entry.bin "$source_file" >/dev/null
  fi
done
out="$folder/extract-out"
rm -rf "$out" && mkdir -p "$out"
cat "$data" "$folder/extract-big/setup.exe" >/dev/null
# No write-back of earlier files may run into the measured ones.
sync

source "$root/scripts/wine-env.sh"
windows() { echo "Z:${1//\//\\}"; }
run_bench() {
  wine "$build/bin/extract_bench.exe" "$(windows "$folder/extract-$1/setup.exe")" "$(windows "$out")" 1 \
    2>>"$WINE_RUN_DIR/bench.log"
}
read -r _ small_peak < <(run_bench small)

# The two take turns, so that a slow spell of the disk meets both.
best_ns=
seconds=
peak=0
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  dd if="$data" of="$out/dd.bin" bs=64k conv=fsync status=none
  elapsed=$(($(date +%s%N) - start))
  rm -f "$out/dd.bin"
  if [ -z "$best_ns" ] || [ "$elapsed" -lt "$best_ns" ]; then best_ns=$elapsed; fi
  read -r run_seconds run_peak < <(run_bench big)
  run_peak=${run_peak%$'\r'}
  if [ -z "$seconds" ] || awk -v a="$run_seconds" -v b="$seconds" 'BEGIN { exit !(a < b) }'; then
    seconds=$run_seconds
  fi
  if [ "$run_peak" -gt "$peak" ]; then peak=$run_peak; fi
done
if [ -n "$(ls -A "$out")" ]; then
  echo "the extraction left files behind in $out" >&2
  exit 1
fi

awk -v bytes="$size" -v ref_ns="$best_ns" -v ours="$seconds" -v peak="$peak" -v small_peak="$small_peak" 'BEGIN {
  ref = bytes / (ref_ns / 1e9) / 1e6
  own = bytes / ours / 1e6
  printf "dd bs=64k conv=fsync: %8.1f MB/s\n", ref
  printf "extraction:           %8.1f MB/s\n", own
  printf "ratio:                %8.3f\n", own / ref
  printf "peak working set:     %8.1f MiB (16 MiB entry), %.1f MiB (1 GiB entry)\n", small_peak / 1048576, peak / 1048576
}'
