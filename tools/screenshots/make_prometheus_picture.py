#!/usr/bin/env python3
"""The README's picture of rarizu serve under Prometheus: four simulated game
servers (vexasim) on loopback, the exporter watching them, Prometheus scraping
it every second for a few minutes while one server fills up and another goes
down and comes back, then Prometheus' own graph of
the players on each server, photographed by readme_pictures on a virtual display.

  make_prometheus_picture.py [BIN_DIR] [OUTPUT.png]   (needs prometheus, xvfb-run)"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BIN = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin")
OUT = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "prometheus-graph.png"))
SERVERS = [("Arena", "Arena", 20), ("Dust Bowl", "Dust Bowl", 45), ("Nordic CTF", "Nordic CTF", 80),
           ("Midnight", "Midnight", 130)]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def write_servers(folder, players, down):
    with open(os.path.join(folder, "servers.tsv"), "w") as f:
        for i, (name, _, delay) in enumerate(SERVERS):
            f.write("127.0.0.1\t%s\t%d/16\t%d\t1\t1.2.3\t%d\t0\t%s\n"
                    % (name, players[i], i % 4, delay, "down" if i in down else "up"))


work = tempfile.mkdtemp(prefix="kordax-picture-")
children = []
try:
    players = [4, 10, 2, 7]
    write_servers(work, players, set())
    sim = subprocess.Popen([os.path.join(BIN, "vexasim"), "--servers", os.path.join(work, "servers.tsv"),
                            "--lifetime", "900"], stdout=subprocess.PIPE, text=True)
    children.append(sim)
    addresses = []
    for line in sim.stdout:
        if line.startswith("server "):
            addresses.append(line.split()[1])
        if line.strip() == "ready":
            break
    lists = "<SERVERLISTS>\r\n\t<SERVERLIST NAME = \"Favourites\">\r\n"
    for (name, _, _), address in zip(SERVERS, addresses):
        host, port = address.rsplit(":", 1)
        lists += ('\t\t<SERVER NAME = "%s">\r\n\t\t\t<VALUE NAME = "IP">"%s"<\\VALUE>\r\n'
                  '\t\t\t<VALUE NAME = "Port">"%s"<\\VALUE>\r\n\t\t<\\SERVER>\r\n' % (name, host, port))
    with open(os.path.join(work, "lists.cfg"), "w") as f:
        f.write(lists + "\t<\\SERVERLIST>\r\n<\\SERVERLISTS>\r\n")
    exporter = "127.0.0.1:%d" % free_port()
    children.append(subprocess.Popen([os.path.join(BIN, "rarizu"), "serve", "--lists", os.path.join(work, "lists.cfg"),
                                      "--listen", exporter, "--interval", "1000"], stderr=subprocess.DEVNULL))
    prometheus = "127.0.0.1:%d" % free_port()
    with open(os.path.join(work, "prometheus.yml"), "w") as f:
        f.write("global:\n  scrape_interval: 1s\nscrape_configs:\n  - job_name: kordax\n"
                "    static_configs:\n      - targets: ['%s']\n" % exporter)
    children.append(subprocess.Popen(["prometheus", "--config.file=" + os.path.join(work, "prometheus.yml"),
                                      "--storage.tsdb.path=" + os.path.join(work, "data"),
                                      "--web.listen-address=" + prometheus],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    # Three minutes of a small world: players come and go, Midnight fills up,
    # Nordic CTF is down for half a minute.
    for second in range(180):
        players = [max(0, min(16, p + (1 if (second // 10 + i) % 3 == 0 else -1 if (second // 10 + i) % 3 == 1 else 0)))
                   for i, p in enumerate(players)] if second % 10 == 0 else players
        if second >= 120:
            players[3] = 16
        write_servers(work, players, {2} if 60 <= second < 90 else set())
        sim.send_signal(signal.SIGHUP)
        time.sleep(1)
    query = urllib.parse.urlencode({"g0.expr": "kordax_players", "g0.tab": "0", "g0.range_input": "3m"})
    url = "http://%s/classic/graph?%s" % (prometheus, query)
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
                    os.path.join(BIN, "readme_pictures"), "--page", url, OUT], check=True)
finally:
    for child in reversed(children):
        child.terminate()
        try:
            child.wait(10)
        except subprocess.TimeoutExpired:
            child.kill()
    shutil.rmtree(work, ignore_errors=True)
