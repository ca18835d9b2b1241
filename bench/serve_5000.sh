#!/bin/sh
# rarizu serve watching 5,000 simulated game servers on loopback (one list,
# rounds every 2 s, the game query and one echo series each): the time of a
# scrape of /metrics (figures served from the last round, measured from
# outside with a fresh connection each, SCRAPES of them), and the exporter's
# CPU time over SECONDS of rounds beside rarizu watch measuring the same
# servers for as long (one after the other, each read from /proc).
# Usage: bench/serve_5000.sh [BIN_DIR] [SECONDS] [SCRAPES]
#   FIRST_PORT=17000 moves the simulator's ports.
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
seconds=${2:-60}
scrapes=${3:-50}
first=${FIRST_PORT:-17000}
count=5000
last=$((first + count - 1))

# shellcheck source=bench/start_vexasim.sh
. "$(dirname "$0")/start_vexasim.sh"
start_vexasim "$first" "$last" $((seconds * 3 + 120))

python3 - "$bin" "$first" "$count" "$seconds" "$scrapes" "$out" <<'END'
import os, statistics, subprocess, sys, time, urllib.request
bin, first, count, seconds, scrapes, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
ticks = os.sysconf("SC_CLK_TCK")

def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks  # utime, stime

servers = "".join('\t\t<SERVER NAME = "s">\r\n\t\t\t<VALUE NAME = "IP">"127.0.0.1"<\\VALUE>\r\n'
                  '\t\t\t<VALUE NAME = "Port">"%d"<\\VALUE>\r\n\t\t<\\SERVER>\r\n' % (first + i) for i in range(count))
lists = out + "/lists.cfg"
open(lists, "w").write('<SERVERLISTS>\r\n\t<SERVERLIST NAME = "Bench">\r\n' + servers +
                       "\t<\\SERVERLIST>\r\n<\\SERVERLISTS>\r\n")
serve = subprocess.Popen([bin + "/rarizu", "serve", "--lists", lists, "--listen", "127.0.0.1:0", "--interval", "2000"],
                         stderr=subprocess.PIPE, text=True)
line = serve.stderr.readline()
port = int(line.rsplit(":", 1)[1].split("/")[0])
url = "http://127.0.0.1:%d/metrics" % port

def scrape():
    start = time.perf_counter()
    with urllib.request.urlopen(url, timeout=10) as answer:
        body = answer.read()
    return (time.perf_counter() - start) * 1000, body

# After the first round, so every server has its figures.
while b"kordax_exporter_rounds_total 0" in scrape()[1] or b'server="' not in scrape()[1]:
    time.sleep(0.2)
start_cpu, start_wall = cpu_seconds(serve.pid), time.time()
times, size = [], 0
for _ in range(scrapes):
    ms, body = scrape()
    times.append(ms)
    size = len(body)
    time.sleep(max(0, seconds / scrapes - ms / 1000))
time.sleep(max(0, seconds - (time.time() - start_wall)))
serve_cpu = cpu_seconds(serve.pid) - start_cpu
up = scrape()[1].count(b"kordax_server_up{") and scrape()[1].count(b"} 1\n")
serve.terminate()
serve.wait()

targets = ["127.0.0.1:%d" % (first + i) for i in range(count)]
watch = subprocess.Popen([bin + "/rarizu", "watch", "--interval", "2000", "--json"] + targets,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(2)  # its first round under way, as the exporter's was
start_cpu = cpu_seconds(watch.pid)
time.sleep(seconds)
watch_cpu = cpu_seconds(watch.pid) - start_cpu
watch.terminate()
watch.wait()

times.sort()
print("rarizu serve, %d servers, rounds every 2 s; %d scrapes of %d bytes" % (count, scrapes, size))
print("scrape of /metrics: median %.1f ms, 90th %.1f ms, max %.1f ms (goal: under 50 ms)"
      % (statistics.median(times), times[int(len(times) * 0.9) - 1], times[-1]))
print("CPU over %d s: rarizu serve %.2f s, rarizu watch %.2f s (ratio %.2f)"
      % (seconds, serve_cpu, watch_cpu, serve_cpu / watch_cpu if watch_cpu else float("nan")))
END
