#!/usr/bin/env bash
# Compares the throughput of the package self-check's MD5 digest with md5sum's
# on the same 1 GiB of data, from the page cache, best of three runs each.
# The package is the data plus a 76-byte trailer that the self-check leaves
# out; md5sum reads the data alone, so both digests must agree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null

size=$((1024 * 1024 * 1024))
trailer=76
runs=3
folder="$build/bench"
data="$folder/md5-data.bin"
package="$folder/md5-package.bin"
mkdir -p "$folder"
if [ "$(stat -c %s "$data" 2>/dev/null || echo 0)" -ne "$size" ] ||
   [ "$(stat -c %s "$package" 2>/dev/null || echo 0)" -ne $((size + trailer)) ]; then
  head -c "$size" /dev/urandom >"$data"
  { cat "$data"; head -c "$trailer" /dev/urandom; } >"$package"
fi
cat "$data" "$package" >/dev/null

best_ns=
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  reference=$(md5sum "$data" | cut -d' ' -f1)
  elapsed=$(($(date +%s%N) - start))
  if [ -z "$best_ns" ] || [ "$elapsed" -lt "$best_ns" ]; then best_ns=$elapsed; fi
done

source "$root/scripts/wine-env.sh"
windows_path="Z:${package//\//\\}"
read -r digest seconds < <(wine "$build/bin/md5_bench.exe" "$windows_path" "$trailer" "$runs" 2>"$WINE_RUN_DIR/bench.log")

awk -v bytes="$size" -v ref_ns="$best_ns" -v ours="$seconds" 'BEGIN {
  ref = bytes / (ref_ns / 1e9) / 1e6
  own = bytes / ours / 1e6
  printf "md5sum:         %8.1f MB/s\n", ref
  printf "ComputeFileMd5: %8.1f MB/s\n", own
  printf "ratio:          %8.3f\n", own / ref
}'
if [ "$digest" != "$reference" ]; then
  echo "digests differ: md5sum $reference, ComputeFileMd5 $digest" >&2
  exit 1
fi
echo "digests agree: $digest"
