#!/bin/sh
# rarizu ping against fping on the same 100 loopback hosts, 4 pings each,
# side by side: RUNS alternating runs of each, then the median wall time of
# each and the ratio rarizu / fping (target: at most 1).
#   bench/ping_vs_fping.sh [BUILD_DIR] [RUNS]
set -eu
BUILD=${1:-build}
RUNS=${2:-7}
HOSTS=$(seq -f '127.0.0.%g' 1 100)

now_ns() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

R=/tmp/kxbench$$-rarizu
F=/tmp/kxbench$$-fping
trap 'rm -f "$R" "$F"' EXIT
: >"$R"
: >"$F"
i=0
while [ $i -lt "$RUNS" ]; do
    t=$(now_ns)
    # shellcheck disable=SC2086
    "$BUILD/bin/rarizu" ping --count 4 $HOSTS >/dev/null || echo "rarizu: not every host answered" >&2
    echo $(( $(now_ns) - t )) >>"$R"
    t=$(now_ns)
    # shellcheck disable=SC2086
    fping -q -c 4 -i 1 -p 20 $HOSTS 2>/dev/null || echo "fping: not every host answered" >&2
    echo $(( $(now_ns) - t )) >>"$F"
    i=$((i + 1))
done
r=$(median <"$R")
f=$(median <"$F")
awk -v r="$r" -v f="$f" -v n="$RUNS" 'BEGIN {
    printf "100 hosts x 4 pings, median of %d runs\n", n
    printf "rarizu ping                  %.3f s\n", r / 1e9
    printf "fping -c 4 -i 1 -p 20        %.3f s\n", f / 1e9
    printf "ratio rarizu / fping         %.2f\n", r / f
}'
