#!/bin/sh
# rarizu query against 5,000 simulated game servers on loopback: wall time of
# the whole command (start to exit) and how many answered, over a few runs.
# Usage: bench/query_5000.sh [BIN_DIR] [RUNS]   (FIRST_PORT=20000 to move the range)
set -eu
bin=${1:-build/bin}
runs=${2:-5}
first=${FIRST_PORT:-20000}
count=5000
last=$((first + count - 1))

out=$(mktemp -d)
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$out"' EXIT INT TERM

"$bin/vexasim" --ports "$first-$last" --lifetime 300 >"$out/sim" 2>&1 &
sim=$!
i=0
until grep -q '^ready$' "$out/sim"; do
    i=$((i + 1))
    if [ "$i" -gt 100 ] || ! kill -0 "$sim" 2>/dev/null; then
        echo "the simulator did not start:" >&2
        cat "$out/sim" >&2
        exit 1
    fi
    sleep 0.05
done

# Arguments go through a file: one target per line.
seq "$first" "$last" | sed 's/^/127.0.0.1:/' >"$out/targets"
echo "rarizu query, $count servers on loopback, $runs runs"
run=1
while [ "$run" -le "$runs" ]; do
    start=$(date +%s%N)
    set +e
    xargs -a "$out/targets" "$bin/rarizu" query --json >"$out/result"
    code=$?
    set -e
    end=$(date +%s%N)
    answered=$(grep -c '"answered":true' "$out/result" || true)
    slowest=$(sed -n 's/.*"ms":\([0-9]*\).*/\1/p' "$out/result" | sort -n | tail -1)
    printf 'run %d: %d ms wall, %d of %d answered, slowest answer %s ms, exit %d\n' \
        "$run" $(((end - start) / 1000000)) "$answered" "$count" "${slowest:-?}" "$code"
    run=$((run + 1))
done
