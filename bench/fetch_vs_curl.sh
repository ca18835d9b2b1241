#!/bin/sh
# rarizu fetch -o against curl -o: the same 200 MB file from a loopback server
# that sends it with sendfile, RUNS alternating runs of each. Prints the median
# wall time of each, the ratio rarizu / curl (target: at most 1.1) and the peak
# resident memory of each program (target for rarizu: below 50 MB).
#   bench/fetch_vs_curl.sh [BUILD_DIR] [RUNS] [MEGABYTES]
set -eu
BUILD=${1:-build}
RUNS=${2:-7}
MB=${3:-200}
CURL=$(command -v curl) || { echo "curl is not installed (Debian package curl)" >&2; exit 1; }
RARIZU=$(cd "$BUILD/bin" && pwd)/rarizu
DIR=$(mktemp -d /tmp/kxbench-fetch-XXXXXX)
SERVER=
trap '[ -z "$SERVER" ] || kill "$SERVER"; rm -rf "$DIR"' EXIT
head -c "$((MB * 1024 * 1024))" /dev/urandom >"$DIR/file.bin"

# The server runs in a process of its own, so that the measuring does not slow it.
python3 "$(dirname "$0")/sendfile_server.py" "$DIR" >"$DIR/port" &
SERVER=$!
while [ ! -s "$DIR/port" ]; do sleep 0.1; done

cat >"$DIR/measure.py" <<'END'
import os, statistics, sys, time

rarizu, curl, work, port, runs, mb = sys.argv[1:7]
url = "http://127.0.0.1:%s/file.bin" % port
size = os.path.getsize(os.path.join(work, "file.bin"))
out = os.path.join(work, "out.bin")
devnull = os.open(os.devnull, os.O_RDWR)

def peak_mb(pid, known):
    # VmHWM: the high-water mark of the program's own memory since its exec.
    # (wait4's ru_maxrss would not do: a spawned child starts out with the
    # mark of the python that spawned it.)
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return max(known, int(line.split()[1]) / 1024)
    except OSError:
        pass
    return known

def run(argv):
    """Wall time in seconds and peak resident memory in MB of one run."""
    if os.path.exists(out):
        os.unlink(out)
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, dict(os.environ, KORDAX_APP_DIR=work),
                         file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1)])
    peak = 0.0
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        peak = peak_mb(pid, peak)
        time.sleep(0.001)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0 or os.path.getsize(out) != size:
        sys.exit("%s failed" % argv[0])
    return elapsed, peak

# rarizu's client never takes a proxy from the environment; curl is told the same.
commands = {
    "rarizu fetch -o": [rarizu, "fetch", "-o", out, url],
    "curl -s -o": [curl, "-s", "--noproxy", "*", "-o", out, url],
}
results = {name: [] for name in commands}
run(commands["curl -s -o"])  # the file into the page cache, the server warm
for _ in range(int(runs)):
    for name, argv in commands.items():
        results[name].append(run(argv))

print("%s MB over loopback, median of %s alternating runs" % (mb, runs))
median = {}
for name, rows in results.items():
    median[name] = statistics.median(t for t, _ in rows)
    print("%-18s %7.3f s  %6.0f MB/s  peak memory %5.1f MB" %
          (name, median[name], size / 1048576 / median[name], max(m for _, m in rows)))
print("ratio rarizu / curl %6.2f" % (median["rarizu fetch -o"] / median["curl -s -o"]))
END
python3 "$DIR/measure.py" "$RARIZU" "$CURL" "$DIR" "$(cat "$DIR/port")" "$RUNS" "$MB"
