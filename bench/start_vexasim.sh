# Sourced by the query benchmarks: a temporary folder $out, removed at the end
# with the simulator. start_vexasim FIRST LAST SECONDS starts the simulator on
# the loopback ports FIRST to LAST for SECONDS at the most, its output in
# $out/sim and its process id in $sim, and returns once it is ready (it exits
# when the simulator does not start).
sim=
out=$(mktemp -d)
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$out"' EXIT INT TERM

start_vexasim() {
    : >"$out/sim"
    "$bin/vexasim" --ports "$1-$2" --lifetime "$3" >"$out/sim" 2>&1 &
    sim=$!
    i=0
    until grep -q '^ready$' "$out/sim"; do
        i=$((i + 1))
        if [ "$i" -gt 200 ] || ! kill -0 "$sim" 2>/dev/null; then
            echo "the simulator did not start:" >&2
            cat "$out/sim" >&2
            exit 1
        fi
        sleep 0.05
    done
}
