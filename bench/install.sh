#!/usr/bin/env bash
# Measures the installation as the user waits for it, each against Wine's own
# msiexec.exe on the same MSI in the same run, the two taking turns, and
# prints the medians and their ratio (ours / reference) as a table:
#   - a full-UI installation of 2,000 small files through a common dialog set
#     (licence with an accept box, Install, progress with Cancel, the
#     completed dialog), clicked through by click_through for both, with the
#     peak working set of our UI process and of its execute phase;
#   - the same without a dialog set;
#   - the quiet installation through the bootstrapper vs msiexec /qn.
#
# SETUP_EXE picks the setup.exe to measure (default: the build's), ROUNDS the
# turns of each benchmark (default 5), ONLY a space-separated subset of
# "ui quiet".
set -euo pipefail
only=${ONLY:-ui quiet}
source "$(dirname "$0")/common.sh" click_through
source "$root/bench/install-rows.sh"

echo "setup.exe: $setup; medians of $rounds turns, in seconds"
row "benchmark" "reference" "reference" "ours" "ratio" ""
for part in $only; do "${part}_install_rows"; done
