#!/bin/sh
# Walks Kordax Rarizu's windows over AT-SPI (atspi_walk.py beside this file)
# on an X display, a D-Bus session and an accessibility bus of its own, in a
# temporary home that is removed afterwards; as root in namespaces of its own
# (network: loopback only; PID; mount: a keymap folder of its own).
#
#   sh atspi_test.sh [--orca FILE] [--dump FILE] [--logs DIR]
#
# --orca also runs Orca and writes what it said into FILE, --dump writes every
# object walked, --logs keeps the program's and Orca's logs;
# /usr/bin/python3 atspi_walk.py --help tells the rest.
# KORDAX_SOURCE names the source tree (default: the one holding this file) and
# KORDAX_PROGRAM the program (default $KORDAX_SOURCE/build/bin/KordaxVuraza).
# Exit status: 0 all well, 1 faults found (each named on standard output),
# 2 the run went wrong, 77 a tool it needs is missing.
# Needs the Debian packages xvfb, dbus-daemon (dbus-run-session), at-spi2-core,
# python3-pyatspi, util-linux and iproute2 (the namespaces), and orca for --orca.
set -u

here=$(cd "$(dirname "$0")" && pwd)
source_tree=${KORDAX_SOURCE:-$(cd "$here/../.." && pwd)}
program=${KORDAX_PROGRAM:-$source_tree/build/bin/KordaxVuraza}

skip() {
    echo "atspi_test: SKIP: $*" >&2
    exit 77
}
command -v Xvfb >/dev/null 2>&1 || skip "no Xvfb (apt-get install xvfb)"
command -v dbus-run-session >/dev/null 2>&1 || skip "no dbus-run-session (apt-get install dbus-daemon)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no at-spi-bus-launcher (apt-get install at-spi2-core)"
[ -x /usr/bin/python3 ] || skip "no /usr/bin/python3"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); import pyatspi' 2>/dev/null ||
    skip "no pyatspi for /usr/bin/python3 (apt-get install python3-pyatspi)"
case " $* " in
*" --orca "*) command -v orca >/dev/null 2>&1 || skip "no orca (apt-get install orca)" ;;
esac
if [ ! -x "$program" ]; then
    echo "atspi_test: no program at $program: build it first" >&2
    exit 2
fi

# As root: namespaces of our own. The network one has only its loopback (up),
# so the program reaches nothing else; the PID one ends whatever the run left
# behind with it; the mount one gets a /var/lib/xkb of its own for the keymap
# the X server compiles at start. /tmp stays the shared one: the sources and
# the program may live there (a fresh clone), and the run's own files go into
# a folder it makes there and removes.
# Elsewhere, or with ATSPI_TEST_SHARED=1, the run goes on in the shared ones
# (its settings name only loopback addresses all the same).
if [ -z "${ATSPI_TEST_NS:-}" ] && [ -z "${ATSPI_TEST_SHARED:-}" ] &&
    command -v unshare >/dev/null 2>&1 && command -v ip >/dev/null 2>&1 &&
    unshare --net --pid --fork --kill-child --mount-proc true 2>/dev/null; then
    ATSPI_TEST_NS=1 exec unshare --net --pid --fork --kill-child --mount-proc sh -c \
        'ip link set lo up && { [ ! -d /var/lib/xkb ] || mount -t tmpfs atspi-test /var/lib/xkb; } &&
         exec sh "$0" "$@"' "$0" "$@"
fi

top=$(mktemp -d "${TMPDIR:-/tmp}/atspi-test-XXXXXX") || exit 2
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    rm -rf "$top"
}
trap cleanup EXIT
trap 'exit 2' HUP INT TERM

mkdir -p "$top/home" "$top/run" "$top/tmp" "$top/work"
chmod 700 "$top" "$top/run"
# Nothing of the caller's desktop: a home, runtime folder and buses of our own.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS XAUTHORITY WAYLAND_DISPLAY SESSION_MANAGER \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY QTWEBENGINE_CHROMIUM_FLAGS \
    GTK_MODULES NO_AT_BRIDGE QT_ACCESSIBILITY KORDAX_APP_DIR LANGUAGE
export HOME="$top/home" XDG_RUNTIME_DIR="$top/run" TMPDIR="$top/tmp"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_STATE_HOME="$HOME/.local/state" \
    XDG_CACHE_HOME="$HOME/.cache"
export XDG_SESSION_TYPE=x11 QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8

# The X server picks a free display itself and tells its number on a pipe. It
# must not reset when its last client leaves: a reset drops the root window's
# properties (the accessibility bus's address among them) and turns away a
# client that connects meanwhile.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$top/display" >"$top/xvfb.log" 2>&1 &
xvfb=$!
i=0
while [ ! -s "$top/display" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
[ -s "$top/display" ] || { echo "atspi_test: Xvfb did not start: $(cat "$top/xvfb.log")" >&2; exit 2; }
DISPLAY=:$(head -n 1 "$top/display")
export DISPLAY

# The session bus listens in our runtime folder, not in /tmp.
sed "s|<listen>unix:tmpdir=/tmp</listen>|<listen>unix:dir=$top/run</listen>|" \
    /usr/share/dbus-1/session.conf >"$top/session.conf"

dbus-run-session --config-file="$top/session.conf" -- \
    /usr/bin/python3 "$here/atspi_walk.py" --program "$program" --source "$source_tree" --work "$top/work" --report-fd 3 "$@" \
    3>&1 >"$top/session.log" 2>&1
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
    echo "atspi_test: the session's output:" >&2
    grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
        -e 'SpiRegistry daemon is running' "$top/session.log" |
        tail -n 40 >&2
fi
exit "$status"
