#!/bin/sh
# Makes the README's pictures again: the demo world (tools/demo) on a virtual
# display, with the program's own windows photographed by readme_pictures.
#   sh tools/screenshots/make_readme_pictures.sh [BIN_DIR [OUTPUT_FOLDER]]
# Needs a build (./run or ./test builds one) and xvfb-run (package xvfb).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build/bin}
out=${2:-$root/docs}
if [ ! -x "$bin/readme_pictures" ]; then
    echo "$bin/readme_pictures is missing: build first (./run or ./test)" >&2
    exit 2
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
xvfb-run -a -s "-screen 0 1280x1024x24" \
    python3 "$root/tools/demo/kordax_demo.py" --bin "$bin" --program "$bin/readme_pictures" -- "$out"
# The same window on a dark desktop.
xvfb-run -a -s "-screen 0 1280x1024x24" \
    python3 "$root/tools/demo/kordax_demo.py" --bin "$bin" --program "$bin/readme_pictures" -- --dark "$out"
# The window in German, on the light desktop and on the dark one.
mkdir -p "$out/de"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    python3 "$root/tools/demo/kordax_demo.py" --bin "$bin" --program "$bin/readme_pictures" -- --language de "$out/de"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    python3 "$root/tools/demo/kordax_demo.py" --bin "$bin" --program "$bin/readme_pictures" -- --dark --language de \
    "$out/de"
# Each dialog over the main window, at 1.5x under a window manager (openbox).
mkdir -p "$out/dialogs"
QT_SCALE_FACTOR=1.5 KORDAX_WM_SCREEN=1920x1080x24 exec sh "$root/tests/app/under_window_manager.sh" \
    python3 "$root/tools/demo/kordax_demo.py" --bin "$bin" --program "$bin/readme_pictures" -- --dialogs "$out/dialogs"
