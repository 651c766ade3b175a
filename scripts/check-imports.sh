#!/usr/bin/env bash
# Fails when an executable imports a function that is not on the reviewed list
# of what Windows 2000 SP4 exports (scripts/windows2000-imports.txt): such an
# import makes the loader refuse the program there before any of its code
# runs, and Wine, which exports everything whatever release it plays, cannot
# show it.
#   check-imports.sh <executable> [allow-list]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
executable=${1:?usage: check-imports.sh <executable> [allow-list]}
allowed=${2:-$root/scripts/windows2000-imports.txt}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}

# "dll function" per import, the DLL in lower case; an import by ordinal is
# "dll #ordinal".
imports=$("$objdump" -p "$executable" | awk '
  /^\tDLL Name: / { dll = tolower($3); next }
  /^$/ { dll = "" }
  dll != "" && /^\t[0-9a-f]+\t/ {
    if ($3 == "<none>") print dll, "#" $2; else print dll, $3
  }' | sort -u)
if [ -z "$imports" ]; then
  echo "check-imports: no imports read from $executable" >&2
  exit 1
fi

known=$(grep -v '^[[:space:]]*\(#\|$\)' "$allowed" | awk '{ print tolower($1), $2 }' | sort -u)
unknown=$(comm -23 <(printf '%s\n' "$imports") <(printf '%s\n' "$known"))
if [ -n "$unknown" ]; then
  echo "check-imports: $executable imports what is not on $allowed:" >&2
  sed 's/^/  /' <<<"$unknown" >&2
  echo "Check the minimum Windows version of each; look up later ones at run time." >&2
  exit 1
fi
echo "check-imports: $(printf '%s\n' "$imports" | wc -l) imports of $executable are on the list"
