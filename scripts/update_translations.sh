#!/usr/bin/env bash
# Gathers the window's texts from the code into the translation sources
# (i18n/kordax_*.ts), keeping every translation already made. Run after
# changing a visible text, then translate what lupdate marks unfinished
# (Qt Linguist, or the .ts files by hand); the build compiles them.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUPDATE="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
cd "$ROOT"
# Only the windows' code: the engines, rarizu and the files it writes stay English.
mapfile -t SOURCES < <(find app browser config history icmp serverlists update util \
    \( -name '*.cpp' -o -name '*.h' \) -not -path 'app/cli/*' | sort)
"$LUPDATE" -I . -locations none -no-obsolete -no-ui-lines "${SOURCES[@]}" -ts i18n/kordax_de.ts i18n/kordax_fr.ts
