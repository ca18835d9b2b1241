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

# shellcheck source=bench/start_vexasim.sh
. "$(dirname "$0")/start_vexasim.sh"
start_vexasim "$first" "$last" 300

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
