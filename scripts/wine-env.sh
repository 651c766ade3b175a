# Sourced by the test and run scripts: a fresh Wine prefix and a private X
# server for this run, both ended when the calling shell exits.
: "${WINE_RUN_DIR:=$(mktemp -d /tmp/msisetup-run.XXXXXX)}"
export WINEPREFIX="$WINE_RUN_DIR/prefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"

wine_env_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" >/dev/null 2>&1 || true
  rm -rf "$WINE_RUN_DIR"
}
trap wine_env_cleanup EXIT

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WINE_RUN_DIR/display" >"$WINE_RUN_DIR/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WINE_RUN_DIR/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$WINE_RUN_DIR/display")"

# Wine's own processes inherit our standard handles: keep them off any pipe.
wineboot -i >"$WINE_RUN_DIR/wineboot.log" 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$WINE_RUN_DIR/wineboot.log" 2>&1
# Without a window manager, an X11-managed window waits seconds for a state
# change when it closes; unmanaged windows close at once.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$WINE_RUN_DIR/wineboot.log" 2>&1
wineserver -w
