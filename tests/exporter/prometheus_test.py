#!/usr/bin/env python3
"""rarizu serve under a real Prometheus, all on loopback: simulated servers
(vexasim), the exporter watching them, and Prometheus scraping it every second
with the contrib alert rules (their 5 minutes made 1 second). Prometheus' own
API must show the simulator's figures, a server taken down (SIGHUP to the
simulator with a changed servers file) must drop to kordax_server_up 0 and
fire KordaxServerDown, and a server whose name and list hold quotes,
backslashes, a line break and invalid UTF-8 must be scraped all the same.
promtool checks a scrape. Exit 77 (skipped) without Prometheus.

  prometheus_test.py BIN_DIR SOURCE_DIR"""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

BIN, SOURCE = sys.argv[1], sys.argv[2]
PROMETHEUS, PROMTOOL = shutil.which("prometheus"), shutil.which("promtool")
if not PROMETHEUS or not PROMTOOL:
    print("skipped: needs Debian's prometheus (prometheus and promtool)")
    sys.exit(77)

work = tempfile.mkdtemp(prefix="kordax-prometheus-")
children = []


def start(argv, **kwargs):
    child = subprocess.Popen(argv, **kwargs)
    children.append(child)
    return child


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, condition, seconds=60):
    end = time.time() + seconds
    last = None
    while time.time() < end:
        try:
            last = condition()
            if last:
                return last
        except (OSError, ValueError, KeyError) as e:
            last = e
        time.sleep(0.25)
    raise SystemExit("FAILED: %s (last: %r)" % (what, last))


def servers_file(alpha_state):
    # ADDRESS NAME PLAYERS/MAX TYPE DEDICATED VERSION DELAY DROP [up|down]
    lines = [b"127.0.0.1\tAlpha\t3/16\t1\t1\t1.2.3\t0\t0\t" + alpha_state,
             b"127.0.0.1\tBad\\name\xff\t16/16\t2\t0\t1.0.0\t0\t0\tup"]
    with open(os.path.join(work, "servers.tsv"), "wb") as f:
        f.write(b"\n".join(lines) + b"\n")


def list_file(addresses):
    text = b"<SERVERLISTS>\r\n"
    for list_name, address in zip([b"Main", b"Odd \\ list \xfe"], addresses):
        host, port = address.rsplit(":", 1)
        text += (b'\t<SERVERLIST NAME = "' + list_name + b'">\r\n\t\t<SERVER NAME = "s">\r\n'
                 b'\t\t\t<VALUE NAME = "IP">"' + host.encode() + b'"<\\VALUE>\r\n'
                 b'\t\t\t<VALUE NAME = "Port">"' + port.encode() + b'"<\\VALUE>\r\n'
                 b"\t\t<\\SERVER>\r\n\t<\\SERVERLIST>\r\n")
    with open(os.path.join(work, "lists.cfg"), "wb") as f:
        f.write(text + b"<\\SERVERLISTS>\r\n")


def query(prometheus, expression):
    url = "http://%s/api/v1/query?%s" % (prometheus, urllib.parse.urlencode({"query": expression}))
    with urllib.request.urlopen(url, timeout=5) as answer:
        return json.load(answer)["data"]["result"]


try:
    servers_file(b"up")
    sim = start([BIN + "/vexasim", "--servers", os.path.join(work, "servers.tsv"), "--lifetime", "120"],
                stdout=subprocess.PIPE, text=True)
    addresses = []
    for line in sim.stdout:
        if line.startswith("server "):
            addresses.append(line.split()[1])
        if line.strip() == "ready":
            break
    alpha, odd = addresses
    list_file(addresses)
    exporter_port = free_port()
    exporter = start([BIN + "/rarizu", "serve", "--lists", os.path.join(work, "lists.cfg"),
                      "--listen", "127.0.0.1:%d" % exporter_port, "--interval", "500"],
                     stderr=subprocess.PIPE, text=True)
    wait_for("the exporter listening", lambda: "Serving" in exporter.stderr.readline())

    # A scrape as promtool reads it.
    with urllib.request.urlopen("http://127.0.0.1:%d/metrics" % exporter_port, timeout=5) as answer:
        scrape = answer.read()
    check = subprocess.run([PROMTOOL, "check", "metrics"], input=scrape, capture_output=True)
    if check.returncode != 0:
        raise SystemExit("FAILED: promtool check metrics:\n%s%s" % (check.stdout.decode(), check.stderr.decode()))
    print("promtool check metrics: OK (%d bytes)" % len(scrape))

    rules = open(os.path.join(SOURCE, "contrib/prometheus/kordax-rules.yml")).read().replace("for: 5m", "for: 1s")
    with open(os.path.join(work, "rules.yml"), "w") as f:
        f.write(rules)
    prometheus = "127.0.0.1:%d" % free_port()
    with open(os.path.join(work, "prometheus.yml"), "w") as f:
        f.write("global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                "rule_files: [rules.yml]\n"
                "scrape_configs:\n  - job_name: kordax\n    static_configs:\n"
                "      - targets: ['127.0.0.1:%d']\n" % exporter_port)
    start([PROMETHEUS, "--config.file=" + os.path.join(work, "prometheus.yml"),
           "--storage.tsdb.path=" + os.path.join(work, "data"), "--web.listen-address=" + prometheus],
          stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "prometheus.log"), "w"))

    def value(expression, server):
        for r in query(prometheus, expression):
            if r["metric"].get("server") == server:
                return float(r["value"][1])
        return None

    wait_for("both servers up in Prometheus", lambda: value("kordax_server_up", alpha) == 1 and
             value("kordax_server_up", odd) == 1)
    if value("kordax_players", alpha) != 3 or value("kordax_max_players", alpha) != 16:
        raise SystemExit("FAILED: players of Alpha: %r" % query(prometheus, "kordax_players"))
    if value("kordax_query_duration_seconds", alpha) is None:
        raise SystemExit("FAILED: no query duration for Alpha")
    info = [r["metric"] for r in query(prometheus, "kordax_server_info") if r["metric"]["server"] == odd]
    if not info or info[0]["name"] != "Bad\\name\ufffd" or info[0]["list"] != "Odd \\ list \ufffd":
        raise SystemExit("FAILED: the odd server's labels: %r" % info)
    print("Prometheus has the simulator's figures, the odd names escaped: %r" % info[0]["name"])

    servers_file(b"down")
    sim.send_signal(signal.SIGHUP)
    wait_for("Alpha down in Prometheus", lambda: value("kordax_server_up", alpha) == 0)

    def firing():
        url = "http://%s/api/v1/alerts" % prometheus
        with urllib.request.urlopen(url, timeout=5) as answer:
            alerts = json.load(answer)["data"]["alerts"]
        return [a for a in alerts if a["labels"].get("alertname") == "KordaxServerDown" and
                a["labels"].get("server") == alpha and a["state"] == "firing"]
    wait_for("KordaxServerDown firing for Alpha", firing)
    print("Alpha went down: kordax_server_up 0 and KordaxServerDown firing")
    print("PASSED")
finally:
    for child in reversed(children):
        if child.poll() is None:
            child.terminate()
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
    shutil.rmtree(work, ignore_errors=True)
