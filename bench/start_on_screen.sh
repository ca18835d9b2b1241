#!/bin/sh
# From process start to the main window on the screen, measured from outside
# the process by watching the X server (tools/windowwatch/window_on_screen.py):
# the time until the window that stays is viewable, beside an empty Qt window
# of the same size and the same empty window linked with the browser engine's
# libraries, RUNS alternating runs of each; how many windows each start showed
# (1: the window is made once); and, for the program, the time until its
# lobby page (served on loopback) is painted. PROGRAM is BUILD_DIR's
# KordaxVuraza unless given (a Release build's, say); OTHER_PROGRAM, when
# given (a KordaxVuraza of another version), is measured beside it the same
# way. Needs an X display: run it under xvfb-run -a (or on your desktop).
#   bench/start_on_screen.sh [BUILD_DIR] [RUNS] [OTHER_PROGRAM] [PROGRAM]
set -eu
BUILD=$(cd "${1:-build}" && pwd)
RUNS=${2:-7}
OTHER=${3:-}
PROGRAM=${4:-$BUILD/bin/KordaxVuraza}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DIR=$(mktemp -d /tmp/kxbench-start-XXXXXX)
trap 'rm -rf "$DIR"' EXIT
mkdir -p "$DIR/app" "$DIR/game"
# The shipped settings with a game folder (no first-run questions) and every
# address on a port nothing answers (the pages and the update check fail at once).
python3 - "$ROOT/config/KordaxVuraza.cfg" "$DIR" <<'END'
import sys
shipped, folder = sys.argv[1:3]
text = open(shipped, "rb").read().decode("latin-1")
text = text.replace('<CONFIG NAME = "KordaxFolder">""', '<CONFIG NAME = "KordaxFolder">"%s/game/"' % folder)
text = text.replace("http://127.0.0.1:8080/", "http://127.0.0.1:9/")
open(folder + "/app/KordaxVuraza.cfg", "wb").write(text.encode("latin-1"))
END
python3 - "$ROOT/tools/windowwatch/window_on_screen.py" "$BUILD" "$DIR" "$RUNS" "$OTHER" "$PROGRAM" <<'END'
import json, os, statistics, subprocess, sys
watch, build, folder, runs, other, program = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5], sys.argv[6]
settings = folder + "/app/KordaxVuraza.cfg"
commands = {
    "empty Qt window": [build + "/bin/bench_empty_window"],
    "empty + engine": [build + "/bin/bench_empty_window_engine"],
    "KordaxVuraza": ["--serve-lobby", settings, "--", program],
}
if other:
    commands["other program"] = ["--serve-lobby", settings, "--", other]
env = dict(os.environ, KORDAX_APP_DIR=folder + "/app")
results = {name: [] for name in commands}
for _ in range(runs):
    for name, argv in commands.items():
        out = subprocess.run([sys.executable, watch] + (argv if argv[0] == "--serve-lobby" else ["--"] + argv),
                             env=env, capture_output=True, text=True).stdout
        results[name].append(json.loads(out))
print("start to the window that stays on screen, median of %d alternating runs" % runs)
print("KordaxVuraza: " + program)
if other:
    print("other program: " + other)
median, painted = {}, {}
def middle(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")
for name, rows in results.items():
    median[name] = middle(r["final_ms"] for r in rows)
    line = "%-16s %7.1f ms   windows shown per start: %s" % (name, median[name],
                                                             sorted({len(r["windows"]) for r in rows}))
    if "lobby_painted_ms" in rows[0]:
        painted[name] = middle(r["lobby_painted_ms"] for r in rows)
        line += "   lobby page painted: %7.1f ms" % painted[name]
    print(line)
print("ratio KordaxVuraza / empty Qt window %5.2f (goal: at most 1.5)"
      % (median["KordaxVuraza"] / median["empty Qt window"]))
print("ratio empty + engine / empty Qt window %5.2f" % (median["empty + engine"] / median["empty Qt window"]))
if other:
    print("ratio KordaxVuraza / other program: window %5.2f, lobby painted %5.2f"
          % (median["KordaxVuraza"] / median["other program"], painted["KordaxVuraza"] / painted["other program"]))
END
