# Sourced by the benchmarks after common.sh: the installations of a per-user
# product of 2,000 small files, each against Wine's own msiexec.exe on the
# same MSI, with the product removed after every turn.

install_msi=$folder/install-2000.msi
dialogs_msi=$folder/install-2000-dialogs.msi
install_caption="Bench Install Setup"
msiexec='C:\windows\system32\msiexec.exe'
installed="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Bench Install"

# The product without UI tables, and the same with the dialog set of
# bench/dialogs: licence with an accept box, Install, progress with Cancel,
# the completed, interrupted and failed dialogs and a cancel confirmation.
make_install_msis() {
  local work=$folder/install-work
  if [ ! -f "$install_msi" ]; then
    rm -rf "$work" && mkdir -p "$work"
    {
      echo '<?xml version="1.0" encoding="utf-8"?>'
      echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
      echo '<Product Id="{7A1E3C20-5D4B-4E6F-9A12-3B4C5D6E7F80}" Name="Bench Install" Language="1033" Version="1.0.0" Manufacturer="Bench" UpgradeCode="{7A1E3C20-5D4B-4E6F-9A12-3B4C5D6E7F81}">'
      echo '<Package InstallerVersion="200" Compressed="yes" InstallScope="perUser"/>'
      echo '<Media Id="1" Cabinet="payload.cab" EmbedCab="yes"/>'
      echo '<Directory Id="TARGETDIR" Name="SourceDir"><Directory Id="LocalAppDataFolder"><Directory Id="INSTALLDIR" Name="Bench Install">'
      for ((i = 0; i < 2000; i++)); do
        printf 'file %d\n' "$i" >"$work/f$i.txt"
        printf '<Component Id="C%d" Guid="{7A1E3C20-5D4B-4E6F-9A12-%012d}"><File Id="F%d" Name="f%d.txt" Source="f%d.txt" KeyPath="yes"/></Component>\n' "$i" "$i" "$i" "$i" "$i"
      done
      echo '</Directory></Directory></Directory><Feature Id="Main" Level="1">'
      for ((i = 0; i < 2000; i++)); do printf '<ComponentRef Id="C%d"/>' "$i"; done
      echo '</Feature></Product></Wix>'
    } >"$work/product.wxs"
    (cd "$work" && wixl -o "$install_msi" product.wxs)
  fi
  local tables=$root/bench/dialogs newest
  newest=$(ls -t "$tables"/*.idt | head -n 1)
  if [ ! -f "$dialogs_msi" ] || [ "$newest" -nt "$dialogs_msi" ] || [ "$install_msi" -nt "$dialogs_msi" ]; then
    cp "$install_msi" "$dialogs_msi.tmp"
    (cd "$tables" && msibuild "$dialogs_msi.tmp" -i InstallUISequence.idt -i Dialog.idt -i Control.idt \
      -i ControlEvent.idt -i ControlCondition.idt -i EventMapping.idt -i CheckBox.idt -i TextStyle.idt)
    msibuild "$dialogs_msi.tmp" -q "INSERT INTO \`Property\` (\`Property\`, \`Value\`) VALUES ('DefaultUIFont', 'DlgFont8')"
    mv "$dialogs_msi.tmp" "$dialogs_msi"
  fi
}

uninstall_product() { wine "$msiexec" /x "$(windows "$install_msi")" /qn >>"$WINE_RUN_DIR/bench.log" 2>&1 || true; }

# Fails the benchmark unless the turn ended with 0 and the product is there.
expect_installed() {  # what, exit code
  [ "$2" -eq 0 ] && [ -f "$installed/f1999.txt" ] || { echo "$1 failed: $2" >&2; exit 1; }
}

quiet_install_rows() {
  make_install_msis
  local exe=$folder/install/setup.exe
  # The INI's lines end in CR LF: a bare LF would leave one long line, and the
  # package would not be quiet.
  printf '[GeneralOptions]\r\nProductName=Bench Install\r\nOptions=q\r\n' >"$folder/install.ini"
  package "$exe" --flags ini --ini-utf8 "$folder/install.ini" --file 1 0 0 install.msi "$install_msi"
  for _ in $(seq "$rounds"); do
    read -r seconds code _ < <(timed "$msiexec" /i "$(windows "$install_msi")" /qn)
    expect_installed "msiexec /qn" "$code"
    refs+=("$seconds")
    uninstall_product
    read -r seconds code _ < <(timed "$(windows "$exe")")
    expect_installed "quiet install" "$code"
    ours+=("$seconds")
    uninstall_product
  done
  medians_row "quiet install, 2,000 files" "msiexec /qn" ""
}

# Runs a full-UI installation under click_through; prints seconds, exit code,
# the program's peak bytes and its execute phase's.
clicked() { wine "$bin/click_through.exe" "$install_caption" "$@" 2>>"$WINE_RUN_DIR/bench.log" | tr -d '\r'; }

mib_text() { awk -v p="$1" 'BEGIN { printf "%.1f", p / 1048576 }'; }

# The full-UI installation of the MSI by "setup.exe /i" against "msiexec /i",
# both clicked through; the peaks of our two processes go to peak_ui and
# peak_execute.
ui_install_row() {  # benchmark, msi
  local msi=$2 ui=0 execute=0
  for _ in $(seq "$rounds"); do
    read -r seconds code _ _ < <(clicked "$msiexec" /i "$(windows "$msi")")
    expect_installed "msiexec /i" "$code"
    refs+=("$seconds")
    uninstall_product
    read -r seconds code ui_bytes execute_bytes < <(clicked "$(windows "$setup")" /i "$(windows "$msi")")
    expect_installed "setup.exe /i" "$code"
    ours+=("$seconds")
    [ "$ui_bytes" -gt "$ui" ] && ui=$ui_bytes
    [ "$execute_bytes" -gt "$execute" ] && execute=$execute_bytes
    uninstall_product
  done
  medians_row "$1" "msiexec /i (Wine's UI)" "peak $(mib_text "$ui") MiB UI, $(mib_text "$execute") MiB execute phase"
}

ui_install_rows() {
  make_install_msis
  ui_install_row "full UI with dialogs, 2,000 files" "$dialogs_msi"
  ui_install_row "full UI, no dialogs, 2,000 files" "$install_msi"
}
