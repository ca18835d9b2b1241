#!/bin/sh
# rarizu query --json beside its floor, query_floor (a bare sendmmsg/recvmmsg
# loop on one socket, the same query and the same receive buffer), against the
# same simulated game servers on loopback: 5,000 and 15,000 of them, with the
# receive buffer this machine grants the engine's request (8 MiB asked, past the
# system's cap where the process may) and with the system's default (Debian:
# 212,992 bytes). For the latter rarizu reads KORDAX_QUERY_RECEIVE_BUFFER=0 and
# the floor takes --receive-buffer 0. The two run in turn, a pair per run, each
# timed whole (start to exit); it prints every run, then the medians and rarizu's
# ratio to the floor.
# Usage: bench/query_vs_floor.sh [BIN_DIR] [RUNS] [COUNTS]
#   COUNTS: server counts, quoted (default "5000 15000"); FIRST_PORT=17000 moves
#   the simulator's ports (kept below the ephemeral range by default).
set -eu
bin=${1:-build/bin}
runs=${2:-7}
counts=${3:-5000 15000}
first=${FIRST_PORT:-17000}
most=0
for count in $counts; do
    [ "$count" -gt "$most" ] && most=$count
done
last=$((first + most - 1))

# shellcheck source=bench/start_vexasim.sh
. "$(dirname "$0")/start_vexasim.sh"
start_vexasim "$first" "$last" 1800

# The middle figure of a column of numbers (the lower middle for an even count).
median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Runs the command, records its wall time in ms in the file $1 and prints it.
timed() {
    file=$1
    shift
    start=$(date +%s%N)
    set +e
    "$@" >"$out/result" 2>"$out/error"
    code=$?
    set -e
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    echo "$ms" >>"$file"
    printf '%6d ms, exit %d' "$ms" "$code"
}

echo "rarizu query --json beside query_floor, $runs paired runs each, servers on loopback from port $first"
for count in $counts; do
    # Targets are arguments, as a user gives them: one execve takes 15,000 of them.
    targets=$(seq "$first" $((first + count - 1)) | sed 's/^/127.0.0.1:/')
    for buffer in grant default; do
        if [ "$buffer" = grant ]; then
            rarizu_buffer=8388608 floor_buffer=8388608
        else
            rarizu_buffer=0 floor_buffer=0
        fi
        : >"$out/rarizu.$count.$buffer"
        : >"$out/floor.$count.$buffer"
        run=1
        while [ "$run" -le "$runs" ]; do
            printf '%5d servers, %-7s buffer, run %d: rarizu' "$count" "$buffer" "$run"
            # shellcheck disable=SC2086 # one argument per target
            timed "$out/rarizu.$count.$buffer" env KORDAX_QUERY_RECEIVE_BUFFER=$rarizu_buffer \
                "$bin/rarizu" query --json $targets
            printf ', %d answered; floor' "$(grep -c '"answered":true' "$out/result" || true)"
            # shellcheck disable=SC2086
            timed "$out/floor.$count.$buffer" "$bin/query_floor" --receive-buffer $floor_buffer $targets
            printf ', %s\n' "$(cat "$out/result")"
            run=$((run + 1))
        done
    done
done

echo
printf '%7s %-8s %10s %10s %7s\n' servers buffer rarizu floor ratio
for count in $counts; do
    for buffer in grant default; do
        r=$(median <"$out/rarizu.$count.$buffer")
        f=$(median <"$out/floor.$count.$buffer")
        printf '%7d %-8s %7d ms %7d ms %7s\n' "$count" "$buffer" "$r" "$f" "$(awk -v r="$r" -v f="$f" \
            'BEGIN { if (f > 0) printf "%.2fx", r / f; else print "?" }')"
    done
done
