#!/bin/sh
# Runs a test program on a display of its own under a real window manager
# (openbox), so that frames, placement and the window manager's own hints are
# those a player's desktop has. Skipped (77) where openbox or Xvfb is missing.
set -eu
for tool in openbox xvfb-run xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
# openbox keeps a log and reads its settings under the user's folders: here
# it gets folders of its own, gone with the run.
home=$(mktemp -d /tmp/kordax-wm-XXXXXX)
trap 'rm -rf "$home"' EXIT
export KORDAX_WM_HOME="$home"
xvfb-run -a -s "-screen 0 ${KORDAX_WM_SCREEN:-1366x768x24}" sh -c '
    XDG_CACHE_HOME="$KORDAX_WM_HOME/cache" XDG_CONFIG_HOME="$KORDAX_WM_HOME/config" \
        XDG_DATA_HOME="$KORDAX_WM_HOME/data" openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    # Ready once it has announced itself on the root window.
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || { echo "openbox did not start"; kill "$wm"; exit 1; }
        sleep 0.05
    done
    rc=0
    "$@" || rc=$?
    kill "$wm" 2>/dev/null || true
    exit "$rc"' sh "$@"
