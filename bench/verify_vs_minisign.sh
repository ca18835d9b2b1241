#!/bin/sh
# What checking an update's signature adds to its download: rarizu fetch -o
# against rarizu fetch --key -o (the file checked while it arrives, as the
# update's download dialog does), the same 200 MB file signed by the real
# minisign, from a loopback server that sends it with sendfile; and minisign -V
# on the same file beside them. RUNS alternating runs of each; prints the
# median wall time of each and what verification adds (target: under 10%).
# With RATE (MB/s) the server paces the file to that speed, as a real link
# would (125 is a gigabit line); without it, loopback's own speed.
#   bench/verify_vs_minisign.sh [BUILD_DIR] [RUNS] [MEGABYTES] [RATE]
set -eu
BUILD=${1:-build}
RUNS=${2:-7}
MB=${3:-200}
RATE=${4:-0}
MINISIGN=$(command -v minisign) || { echo "minisign is not installed (Debian package minisign)" >&2; exit 1; }
RARIZU=$(cd "$BUILD/bin" && pwd)/rarizu
DIR=$(mktemp -d /tmp/kxbench-verify-XXXXXX)
SERVER=
trap '[ -z "$SERVER" ] || kill "$SERVER"; rm -rf "$DIR"' EXIT
head -c "$((MB * 1024 * 1024))" /dev/urandom >"$DIR/file.bin"
"$MINISIGN" -G -W -p "$DIR/bench.pub" -s "$DIR/bench.key" >/dev/null
# Signed as an update site signs (README, "Publishing an update"): rarizu fetch --key wants the file's name.
"$MINISIGN" -S -s "$DIR/bench.key" -m "$DIR/file.bin" \
    -t "$(printf 'timestamp:%s\tfile:file.bin\trelease:0' "$(date +%s)")" >/dev/null

# The server runs in a process of its own, so that the measuring does not slow it.
python3 "$(dirname "$0")/sendfile_server.py" "$DIR" "$RATE" >"$DIR/port" &
SERVER=$!
while [ ! -s "$DIR/port" ]; do sleep 0.1; done

cat >"$DIR/measure.py" <<'END'
import os, statistics, subprocess, sys, time

rarizu, minisign, work, port, runs, mb = sys.argv[1:7]
url = "http://127.0.0.1:%s/file.bin" % port
out = os.path.join(work, "out.bin")
pub = os.path.join(work, "bench.pub")
source = os.path.join(work, "file.bin")

def run(argv, produces):
    if os.path.exists(out):
        os.unlink(out)
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, KORDAX_APP_DIR=work))
    elapsed = time.perf_counter() - start
    if produces and os.path.getsize(out) != os.path.getsize(source):
        sys.exit("%s did not fetch the file" % argv[0])
    return elapsed

commands = {
    "rarizu fetch -o": ([rarizu, "fetch", "-o", out, url], True),
    "rarizu fetch --key -o": ([rarizu, "fetch", "--key", pub, "-o", out, url], True),
    "minisign -V (local)": ([minisign, "-Vq", "-p", pub, "-m", source], False),
}
results = {name: [] for name in commands}
run(*commands["rarizu fetch -o"])  # the file into the page cache, the server warm
for _ in range(int(runs)):
    for name, (argv, produces) in commands.items():
        results[name].append(run(argv, produces))

rate = float(sys.argv[7])
print("%s MB over loopback%s, median of %s alternating runs"
      % (mb, " paced to %g MB/s" % rate if rate else "", runs))
median = {name: statistics.median(rows) for name, rows in results.items()}
for name, value in median.items():
    print("%-22s %7.3f s" % (name, value))
plain, verified = median["rarizu fetch -o"], median["rarizu fetch --key -o"]
print("verification adds %+.1f%% to the download (%.3f s); minisign -V alone takes %.3f s"
      % (100 * (verified - plain) / plain, verified - plain, median["minisign -V (local)"]))
END
python3 "$DIR/measure.py" "$RARIZU" "$MINISIGN" "$DIR" "$(cat "$DIR/port")" "$RUNS" "$MB" "$RATE"
