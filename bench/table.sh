#!/usr/bin/env bash
# Measures what the user waits for, each against its reference in the same
# run, the two taking turns so that a busy spell of the machine meets both,
# and prints the medians and their ratio (ours / reference) as a table:
#   - whole-process "setup.exe /extract:" of one stored entry of 16 MiB,
#     256 MiB and 1 GiB, with the progress dialog up and Wine's theme on, vs
#     dd bs=64k conv=fsync of the same bytes; with the extraction's peak
#     working set; and, as the floor that Wine's process start and window
#     system set, windowed_copy (the same copy with the same dialog up and
#     nothing else) vs dd;
#   - 1, 100 and 1,000 stored entries of 4 KiB vs plain_copy, a plain Win32
#     program doing the same copies, and the cost per entry of both;
#   - the first window of a small package vs trivial_dialog;
#   - the package's MD5 check vs md5sum over 1 GiB;
#   - a quiet install of 2,000 files vs msiexec /qn.
# Every program of ours starts from run_timed inside Wine, so Wine's start of
# a process counts alike for ours and for each Windows reference.
#
# SETUP_EXE picks the setup.exe to measure (default: the build's), ROUNDS the
# turns of each benchmark (default 5), ONLY a space-separated subset of
# "extract entries window md5 install". bench/install.sh measures the
# installations with their UI.
set -euo pipefail
only=${ONLY:-extract entries window md5 install}
source "$(dirname "$0")/common.sh" md5_bench plain_copy trivial_dialog windowed_copy
source "$root/bench/install-rows.sh"

data=$folder/data-1g.bin
if [ "$(stat -c %s "$data" 2>/dev/null || echo 0)" -ne $((1024 * mib)) ]; then
  head -c $((1024 * mib)) /dev/urandom >"$data"
fi

extract_rows() {
  for size in 16 256 1024; do
    local source=$folder/data-${size}m.bin
    [ "$size" -eq 1024 ] && source=$data
    [ "$size" -ne 1024 ] && [ ! -f "$source" ] && head -c $((size * mib)) "$data" >"$source"
    local exe=$folder/extract-${size}m/setup.exe
    package "$exe" --flags extract --file 1 1 0 entry.bin "$source"
    cat "$source" "$exe" >/dev/null
    local peak=0 offset floors=() dds=()
    offset=$(stat -c %s "$setup")
    for _ in $(seq "$rounds"); do
      clear_out
      dds+=("$(native dd if="$source" of="$out/dd.bin" bs=64k conv=fsync status=none)")
      clear_out
      read -r seconds code _ < <(timed "$(windows "$bin/windowed_copy.exe")" "$(windows "$exe")" "$offset" $((size * mib)) "$(windows "$out/entry.bin")")
      [ "$code" -eq 0 ] && cmp -s "$source" "$out/entry.bin" || { echo "windowed_copy of $size MiB failed" >&2; exit 1; }
      floors+=("$seconds")
      clear_out
      read -r seconds code bytes < <(timed "$(windows "$exe")" "/extract:\"$(windows "$out")\"")
      [ "$code" -eq 0 ] && cmp -s "$source" "$out/entry.bin" || { echo "extraction of $size MiB failed" >&2; exit 1; }
      ours+=("$seconds")
      [ "$bytes" -gt "$peak" ] && peak=$bytes
    done
    refs=("${dds[@]}")
    medians_row "/extract $size MiB" "dd bs=64k conv=fsync" "peak $(awk -v p="$peak" 'BEGIN { printf "%.1f MiB", p / 1048576 }')"
    refs=("${dds[@]}")
    ours=("${floors[@]}")
    medians_row "  windowed_copy $size MiB (floor)" "dd bs=64k conv=fsync" ""
  done
}

entries_rows() {
  local pieces=$folder/entries-data
  rm -rf "$pieces" && mkdir -p "$pieces"
  head -c $((1000 * 4096)) "$data" | split -b 4096 -d -a 5 - "$pieces/f"
  declare -A ref_at own_at
  for count in 1 100 1000; do
    local args=() i
    for ((i = 0; i < count; i++)); do
      args+=(--file 1 1 0 "$(printf 'files\\f%05d.bin' "$i")" "$(printf '%s/f%05d' "$pieces" "$i")")
    done
    local exe=$folder/entries-$count/setup.exe
    package "$exe" --flags extract "${args[@]}"
    local offset
    offset=$(stat -c %s "$setup")
    for _ in $(seq "$rounds"); do
      clear_out
      read -r seconds code _ < <(timed "$(windows "$bin/plain_copy.exe")" "$(windows "$exe")" "$(windows "$out")" "$count" 4096 "$offset")
      [ "$code" -eq 0 ] || { echo "plain_copy of $count entries failed" >&2; exit 1; }
      refs+=("$seconds")
      clear_out
      read -r seconds code _ < <(timed "$(windows "$exe")" "/extract:\"$(windows "$out")\"")
      [ "$code" -eq 0 ] && [ "$(find "$out/files" -type f | wc -l)" -eq "$count" ] || { echo "extraction of $count entries failed" >&2; exit 1; }
      ours+=("$seconds")
    done
    medians_row "/extract $count x 4 KiB" "plain_copy" ""
    ref_at[$count]=$ref_median
    own_at[$count]=$own_median
  done
  rm -rf "$pieces"
  local ref_entry own_entry
  ref_entry=$(awk -v a="${ref_at[1000]}" -v b="${ref_at[1]}" 'BEGIN { printf "%.5f", (a - b) / 999 }')
  own_entry=$(awk -v a="${own_at[1000]}" -v b="${own_at[1]}" 'BEGIN { printf "%.5f", (a - b) / 999 }')
  row "cost per entry (1 to 1,000)" "plain_copy" "$ref_entry" "$own_entry" "$(ratio "$own_entry" "$ref_entry")" ""
}

window_rows() {
  local exe=$folder/small/setup.exe
  printf '[GeneralOptions]\r\nProductName=Bench\r\n' >"$folder/small.ini"
  head -c 65536 "$data" >"$folder/small.msi"
  # A wrong digest stops the run at its error box, should a turn miss the
  # first window: nothing is extracted or installed.
  package "$exe" --flags ini,check-digest --break digest --ini-utf8 "$folder/small.ini" --file 1 0 0 small.msi "$folder/small.msi"
  for _ in $(seq "$rounds"); do
    read -r seconds _ < <(timed --first-window "$(windows "$bin/trivial_dialog.exe")")
    refs+=("$seconds")
    read -r seconds _ < <(timed --first-window "$(windows "$exe")")
    ours+=("$seconds")
  done
  medians_row "first window, small package" "trivial_dialog" ""
}

md5_rows() {
  local trailer=76 file=$folder/md5-package.bin
  # Made again when the data is newer, whose digest it must give.
  [ "$file" -nt "$data" ] && [ "$(stat -c %s "$file")" -eq $((1024 * mib + trailer)) ] ||
    { cat "$data"; head -c "$trailer" /dev/urandom; } >"$file"
  cat "$data" "$file" >/dev/null
  local reference digest seconds
  for _ in $(seq "$rounds"); do
    refs+=("$(native md5sum "$data" | tail -n 1)")
    reference=$(md5sum "$data" | cut -d' ' -f1)
    read -r digest seconds < <(wine "$bin/md5_bench.exe" "$(windows "$file")" "$trailer" 1 2>>"$WINE_RUN_DIR/bench.log" | tr -d '\r')
    [ "$digest" = "$reference" ] || { echo "digests differ: $digest, md5sum $reference" >&2; exit 1; }
    ours+=("$seconds")
  done
  medians_row "MD5 check 1 GiB (in process)" "md5sum" ""
}

install_rows() { quiet_install_rows; }

echo "setup.exe: $setup; medians of $rounds turns, in seconds"
row "benchmark" "reference" "reference" "ours" "ratio" ""
for part in $only; do "${part}_rows"; done
clear_out
rmdir "$out"
