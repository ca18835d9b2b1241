#!/usr/bin/env python3
"""Starts Kordax Rarizu on a world of its own, all on loopback.

A fresh demo folder in the temporary directory holds the application folder
(settings pointing at the local lobby and update site, a server list file with
two lists), a game folder with a stand-in kordax.exe, and the files of the web
sites. Then this process splits in two: the parent becomes the program itself
(same process id, so whoever started the demo holds the program), and the
child stays behind as the supervisor of what the demo serves:

  * the game-server simulator (vexasim) playing thirty servers on 127.x.y.z,
    some slow, some lossy, plus one address nobody answers on;
  * one HTTP server on 127.0.0.1 for the lobby, its join pages, the news strip
    and an update site that offers a newer version.

Every port is one the system picks. The supervisor ends with the program: the
kernel sends it SIGTERM when its parent (the program) ends, however the program
ended, and the simulator gets SIGKILL should the supervisor itself be killed.
On SIGTERM, SIGINT or SIGHUP the supervisor stops the simulator and the web
server and removes the demo folder.
"""

import argparse
import ctypes
import http.server
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)

GAME_TYPES = ["COOP", "DM", "TDM", "KOTH", "TKOTH", "CTF", "SD", "AD", "FB"]

# name (at most 15 bytes: the answer's field), address, players, max, type
# code, dedicated, version, answer delay in ms, every n-th query unanswered,
# country, skins, list. Slow and lossy servers show yellow and red rows beside
# the green ones; None as the name marks the one server that is down.
SERVERS = [
    ("Frag Hall",       "127.0.0.2",   12, 16, 5, 1, "1.3.0", 0,   0, "Germany",     "Yes", "Favourites"),
    ("Quiet Room",      "127.0.0.3",    2,  8, 1, 0, "1.3.0", 0,   0, "Sweden",      "No",  "Favourites"),
    ("Nordic Rail",     "127.0.0.4",    9, 12, 2, 1, "1.3.0", 0,   0, "Norway",      "Yes", "Favourites"),
    ("Lava Pit",        "127.0.0.5",    6, 16, 5, 1, "1.2.9", 140, 0, "Italy",       "Yes", "Favourites"),
    ("Dusk Outpost",    "127.0.0.6",    4, 10, 3, 1, "1.3.0", 0,   3, "France",      "No",  "Favourites"),
    ("Iron Harbour",    "127.0.0.7",   15, 16, 2, 1, "1.3.0", 0,   0, "Netherlands", "Yes", "Favourites"),
    ("Old Mill DM",     "127.0.0.8",    0,  8, 1, 0, "1.2.4", 0,   0, "Poland",      "No",  "Favourites"),
    ("Sky Bridge",      "127.0.0.9",    7, 12, 4, 1, "1.3.0", 320, 0, "Spain",       "Yes", "Favourites"),
    ("Coop Canyon",     "127.0.0.10",   3,  6, 0, 0, "1.3.0", 0,   0, "Finland",     "No",  "Favourites"),
    ("Glass Garden",    "127.0.0.11",  11, 14, 6, 1, "1.3.0", 0,   2, "Austria",     "Yes", "Favourites"),
    ("Red Line CTF",    "127.0.0.12",  16, 16, 5, 1, "1.3.0", 0,   0, "Denmark",     "Yes", "Favourites"),
    ("Salt Flats",      "127.0.0.13",   5,  8, 7, 1, "1.2.9", 90,  0, "Portugal",    "No",  "Favourites"),
    (None,              "127.0.0.14",   0,  0, 1, 1, "1.3.0", 0,   0, "Belgium",     "No",  "Favourites"),
    ("Night Shift",     "127.0.1.2",    8, 16, 2, 1, "1.3.0", 0,   0, "Canada",      "Yes", "Late Night"),
    ("Owl Arena",       "127.0.1.3",    1,  8, 1, 0, "1.3.0", 0,   0, "USA",         "No",  "Late Night"),
    ("Moon Base",       "127.0.1.4",   10, 12, 3, 1, "1.3.0", 180, 0, "USA",         "Yes", "Late Night"),
    ("Graveyard KOTH",  "127.0.1.5",    6,  8, 3, 1, "1.2.4", 0,   0, "Ireland",     "No",  "Late Night"),
    ("Neon Alley",      "127.0.1.6",   14, 16, 1, 1, "1.3.0", 0,   4, "Japan",       "Yes", "Late Night"),
    ("Deep Freeze",     "127.0.1.7",    4,  8, 8, 1, "1.3.0", 0,   0, "Iceland",     "No",  "Late Night"),
    ("Ember Fort",      "127.0.1.8",    9, 10, 6, 1, "1.3.0", 450, 0, "Greece",      "Yes", "Late Night"),
    ("Tide Pools",      "127.0.1.9",    2,  4, 0, 0, "1.3.0", 0,   0, "Australia",   "No",  "Late Night"),
    ("Last Call",       "127.0.1.10",   5, 12, 2, 1, "1.2.9", 0,   0, "UK",          "Yes", "Late Night"),
    ("Copper Mine",     "127.0.2.2",    7, 16, 5, 1, "1.3.0", 0,   0, "Czechia",     "Yes", None),
    ("Harbor Lights",   "127.0.2.3",    3,  8, 1, 0, "1.3.0", 0,   0, "Estonia",     "No",  None),
    ("Storm Peak",      "127.0.2.4",   12, 12, 4, 1, "1.3.0", 120, 0, "Switzerland", "Yes", None),
    ("Pixel Plaza",     "127.0.2.5",    0, 16, 1, 1, "1.2.4", 0,   0, "Hungary",     "No",  None),
    ("Sunken Keep",     "127.0.2.6",    8, 10, 6, 1, "1.3.0", 0,   3, "Croatia",     "Yes", None),
    ("Desert Relay",    "127.0.2.7",    4,  6, 7, 1, "1.3.0", 0,   0, "Egypt",       "No",  None),
    ("Timber Yard",     "127.0.2.8",   10, 16, 2, 1, "1.3.0", 0,   0, "Latvia",      "Yes", None),
    ("Crystal Caves",   "127.0.2.9",    6, 12, 0, 0, "1.3.0", 60,  0, "Slovakia",    "No",  None),
    ("Midnight Rush",   "127.0.2.10",  13, 16, 5, 1, "1.3.0", 0,   0, "Lithuania",   "Yes", None),
]

LISTS = ["Favourites", "Late Night"]
NEW_VERSION = "3.1.0.0"

KORDAX_STAND_IN = """#!/bin/sh
# Stand-in for the game in the Kordax Rarizu demo: it only says that it was
# started, from where and with what.
line="kordax.exe (demo stand-in) started in $(pwd) with arguments: $*"
echo "$line" >> "$(dirname "$0")/started.log"
echo "demo: $line" >&2
"""

UPDATER_STAND_IN = """#!/bin/sh
# Stand-in for the external updater in the Kordax Rarizu demo: a real one would
# now install the files staged beside it.
echo "demo: zIvirArazav.exe (stand-in updater) started in $(pwd): nothing is installed" >&2
"""


def die_with_parent(sig):
    """The kernel sends sig to this process when its parent ends."""
    if _libc.prctl(PR_SET_PDEATHSIG, int(sig), 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_PDEATHSIG)")


def config_entry(name, value):
    return '\t<CONFIG NAME = "%s">"%s"<\\CONFIG>\r\n' % (name, value)


def write_settings(shipped, path, values, launch):
    """The shipped settings with the demo's values; launch entries come last."""
    with open(shipped, "rb") as f:
        text = f.read().decode("latin-1")
    for name, value in values.items():
        start = text.find('<CONFIG NAME = "%s">' % name)
        if start < 0:
            raise SystemExit("demo: the shipped settings have no %s" % name)
        end = text.index("<\\CONFIG>", start) + len("<\\CONFIG>")
        text = text[:start] + config_entry(name, value).strip("\t\r\n") + text[end:]
    launch_text = "".join(config_entry("LaunchName%d" % i, n) + config_entry("LaunchPath%d" % i, p)
                          for i, (n, p) in enumerate(launch))
    close = text.rindex("<\\CONFIGURATION>")
    with open(path, "wb") as f:
        f.write((text[:close] + launch_text + text[close:]).encode("latin-1"))


def sign_update_files(folder, paths, release):
    """A key pair made for this demo only signs its update files; the demo's settings trust it.
    Each trusted comment names the time, the file and the release, as the update site's
    convention asks (README, "Publishing an update")."""
    public, secret = os.path.join(folder, "update.pub"), os.path.join(folder, "update.key")
    subprocess.run(["minisign", "-G", "-W", "-p", public, "-s", secret], check=True, stdin=subprocess.DEVNULL,
                   capture_output=True)
    for path in paths:
        comment = "timestamp:%d\tfile:%s\trelease:%s" % (int(time.time()), os.path.basename(path), release)
        subprocess.run(["minisign", "-S", "-s", secret, "-m", path, "-t", comment],
                       check=True, stdin=subprocess.DEVNULL, capture_output=True)
    with open(public) as f:
        return f.read().splitlines()[1].strip()


def server_key(rarizu, address):
    return subprocess.run([rarizu, "key", "encode", address], check=True, capture_output=True,
                          text=True).stdout.strip()


def write_server_lists(path, servers):
    """Both lists in the program's own file layout. The game names are known
    from earlier visits; everything else comes live from the servers."""
    def value(name, text):
        return '\t\t\t<VALUE NAME = "%s">"%s"<\\VALUE>\r\n' % (name, text)
    out = "<SERVERLISTS>\r\n"
    for list_name in LISTS:
        out += '\t<SERVERLIST NAME = "%s">\r\n' % list_name
        for s in servers:
            if s["list"] != list_name:
                continue
            ip, port = s["address"].split(":")
            out += '\t\t<SERVER NAME = "%s">\r\n' % (s["name"] or "Gone Server")
            for name, text in [("VexaIP", s["key"]), ("IP", ip), ("Port", port), ("Players", ""),
                               ("GameType", ""), ("Version", ""), ("Dedicated", ""),
                               ("AllowSkins", s["skins"]), ("Country", s["country"]), ("Rid", str(s["rid"])),
                               ("IsStat", "0"), ("Min", "-1"), ("Max", "-1"), ("Avg", "-1"), ("Loss", "100")]:
                out += value(name, text)
            out += "\t\t<\\SERVER>\r\n"
        out += "\t<\\SERVERLIST>\r\n"
    out += "<\\SERVERLISTS>\r\n"
    with open(path, "wb") as f:
        f.write(out.encode("latin-1"))


def lobby_page(servers):
    """The lobby's room table: the program reads a room's name from its join
    link and its country and skins from the fourth and fifth line after it."""
    rows = []
    for s in servers:
        if not s["name"]:
            continue
        rows += ["<tr>",
                 '<td><a href="joinx_pub.joi?rid=%d">%s</a></td>' % (s["rid"], s["name"]),
                 "<td><font>%d/%d</font></td>" % (s["players"], s["max"]),
                 "<td><font>%s</font></td>" % GAME_TYPES[s["type"]],
                 "<td><font>%s</font></td>" % s["version"],
                 "<td><font>%s</font></td>" % s["country"],
                 "<td><font>%s</font></td>" % s["skins"],
                 "</tr>"]
    head = ["<html>", "<head><title>Kordax lobby (demo)</title>",
            "<style>body{font-family:sans-serif;background:#10202c;color:#e8eef2;margin:12px}"
            "a{color:#7fd0ff}td,th{padding:2px 10px;text-align:left}"
            "tr:nth-child(even){background:#18303f}</style></head>",
            "<body>", "<h2>Kordax lobby</h2>",
            "<p>A demo lobby on this computer. A click on a room's name adds that server to the "
            "server list shown below.</p>",
            "<table>", "<tr><th>Room</th><th>Players</th><th>Type</th><th>Version</th><th>Country</th>"
            "<th>Skins</th></tr>"]
    return "\r\n".join(head + rows + ["</table>", "</body>", "</html>", ""])


NEWS_PAGE = ("<html><head><title>Kordax news</title></head>"
             "<body style='font-family:sans-serif;background:#fffbe6;margin:6px'>"
             "<b>Demo news:</b> thirty servers are up on your loopback interface tonight, "
             "and version %s is out (see the update offer).</body></html>" % NEW_VERSION)


def update_files(base):
    current = ('<CURRENT NAME = "Kordax Rarizu", EXENAME = "{exe}">\r\n'
               '\t<VALUE>"%s"<\\VALUE>\r\n<\\CURRENT>\r\n' % NEW_VERSION)
    descriptor = ('<AUTOUPDATE NAME = "Kordax Rarizu", EXENAME = "{exe}", MAXWAIT = "INFINITE">\r\n'
                  '\t<VERSION NAME = "%s", RELEASEDATE = "demo">\r\n'
                  '\t\t<VALUE NAME = "Info">"A release offered by the demo\'s own update site."<\\VALUE>\r\n'
                  '\t\t<VALUE NAME = "Info">"Update fetches its files into the staging folder and starts a '
                  'stand-in updater, which installs nothing."<\\VALUE>\r\n'
                  '\t\t<VALUE NAME = "AddFile", WWWPATH = "%s", LOCALPATH = "APPPATH">"ReleaseNotes.txt"<\\VALUE>\r\n'
                  '\t<\\VERSION>\r\n'
                  '\t<VERSION NAME = "3.0.5.0", RELEASEDATE = "earlier">\r\n'
                  '\t\t<VALUE NAME = "Info">"An older release, shown because it is newer than yours."<\\VALUE>\r\n'
                  '\t<\\VERSION>\r\n'
                  '<\\AUTOUPDATE>\r\n' % (NEW_VERSION, base))
    return current, descriptor


class DemoHandler(http.server.SimpleHTTPRequestHandler):
    join_pages = {}
    timeout = 10  # a connection that never sends its request does not hold a thread for ever

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path.startswith("/joinx_"):
            rid = urllib.parse.parse_qs(url.query.lower()).get("rid", [""])[0]
            key = self.join_pages.get(rid)
            body = ("<html><body><p>Room %s: %s</p></body></html>" % (rid, key) if key else
                    "<html><body><p>No such room.</p></body></html>").encode()
            self.send_response(200 if key else 404)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def log_message(self, format, *args):
        pass


def start_stack(folder, bin_dir, program):
    """Runs in the supervisor: writes the demo folder and starts what it serves."""
    app = os.path.join(folder, "app")
    game = os.path.join(folder, "game")
    site = os.path.join(folder, "site")
    for d in (app, game, os.path.join(site, "update")):
        os.makedirs(d)

    # The one server that is down: a port held here and never answered.
    down = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    down_spec = next(s for s in SERVERS if s[0] is None)
    down.bind((down_spec[1], 0))

    table = os.path.join(folder, "servers.tsv")
    with open(table, "w") as f:
        f.write("# address\tname\tplayers/max\ttype\tdedicated\tversion\tdelay-ms\tdrop-every\n")
        for (name, address, players, most, kind, dedicated, version, delay, drop, *_rest) in SERVERS:
            if name:
                f.write("\t".join([address, name, "%d/%d" % (players, most), str(kind), str(dedicated), version,
                                   str(delay), str(drop)]) + "\n")
    sim = subprocess.Popen([os.path.join(bin_dir, "vexasim"), "--servers", table, "--lifetime", "0"],
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True,
                           preexec_fn=lambda: die_with_parent(signal.SIGKILL))
    served = []
    for line in sim.stdout:
        if line.strip() == "ready":
            break
        if line.startswith("server "):
            served.append(line.split()[1])
    else:
        raise SystemExit("demo: the simulator did not start")

    servers = []
    rarizu = os.path.join(bin_dir, "rarizu")
    addresses = iter(served)
    for rid, (name, address, players, most, kind, dedicated, version, delay, drop, country, skins,
              list_name) in enumerate(SERVERS, start=101):
        full = next(addresses) if name else "%s:%d" % down.getsockname()
        servers.append(dict(name=name, address=full, players=players, max=most, type=kind, version=version,
                            country=country, skins=skins, list=list_name, rid=rid,
                            key=server_key(rarizu, full)))

    web = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                          lambda *a, **k: DemoHandler(*a, directory=site, **k))
    web.block_on_close = False  # the demo's end does not wait for a request under way
    base = "http://127.0.0.1:%d/" % web.server_address[1]
    DemoHandler.join_pages = {str(s["rid"]): s["key"] for s in servers if s["name"]}
    threading.Thread(target=web.serve_forever, daemon=True).start()

    exe = os.path.basename(program) + ".exe"
    current, descriptor = update_files(base + "update/")
    files = {"lobby.htm": lobby_page(servers), "news.htm": NEWS_PAGE,
             "update/xCurrent.cfg": current.replace("{exe}", exe),
             "update/zIvirArazav.cfg": descriptor.replace("{exe}", exe),
             "update/zIvirArazav.exe": UPDATER_STAND_IN,
             "update/ReleaseNotes.txt": "Kordax Rarizu %s (demo): no notes, no changes.\n" % NEW_VERSION}
    for name, text in files.items():
        with open(os.path.join(site, name), "w", newline="") as f:
            f.write(text)
    update_key = sign_update_files(folder, [os.path.join(site, n) for n in files if n.startswith("update/")],
                                   NEW_VERSION)

    kordax = os.path.join(game, "kordax.exe")
    with open(kordax, "w") as f:
        f.write(KORDAX_STAND_IN)
    os.chmod(kordax, 0o755)

    write_settings(os.path.join(ROOT, "config", "KordaxVuraza.cfg"), os.path.join(app, "KordaxVuraza.cfg"), {
        "KordaxFolder": game + "/",
        "HomePageBrowser": base + "lobby.htm",
        "PlayStatsLink": base + "lobby.htm",
        "BrowseVexaLink": base + "lobby.htm",
        "BrowsePublicLink": base + "lobby.htm",
        "BrowsePrivateLink": base + "lobby.htm",
        "JoinLink": base + "joinx_pub.joi?rid=",
        "JoinStatsLink": base + "joinx_pub.joi?rid=",
        "LoginStatsLink": base + "lobby.htm",
        "UpdateURL": base + "update/",
        "UpdatePublicKey": update_key,
        "AutoRefreshMode": "1",
        "AutoSaveOnExit": "1",
        "LastServerList": LISTS[0],
    }, [("Kordax (demo stand-in)", kordax)])
    write_server_lists(os.path.join(app, "KordaxServers.cfg"), servers)

    return dict(app=app, lobby=base + "lobby.htm", news=base + "news.htm", update=base + "update/",
                simulator=sim.pid, supervisor=os.getpid(), servers=len(served),
                down=down.getsockname()), (sim, web, down)


def supervise(parent, folder, bin_dir, program, keep, report):
    """The child: serves the demo until the program (its parent) ends."""
    # The handlers only append to a list: a handler runs between two steps of
    # this thread, and one that took a lock (Event.set) could find it held by
    # this very thread inside a wait, and never return.
    stop = []
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda signum, _frame: stop.append(signum))
    die_with_parent(signal.SIGTERM)
    running = ()
    try:
        if os.getppid() != parent:  # the program ended before the line above
            return
        info, running = start_stack(folder, bin_dir, program)
        os.write(report, (json.dumps(info) + "\n").encode())
        os.close(report)
        # Looked at five times a second: the parent's death signal can be
        # missed, and its end is seen here too.
        while not stop and os.getppid() == parent:
            time.sleep(0.2)
    except BaseException as e:  # told to the parent, which has not started the program yet
        try:
            os.write(report, (json.dumps({"error": str(e)}) + "\n").encode())
        except OSError:
            pass
    finally:
        for thing in running:
            if isinstance(thing, subprocess.Popen):
                thing.terminate()
                try:
                    thing.wait(5)
                except subprocess.TimeoutExpired:
                    thing.kill()
            elif isinstance(thing, http.server.HTTPServer):
                thing.shutdown()
                thing.server_close()
            else:
                thing.close()
        if keep:
            print("demo: the demo folder stays: %s" % folder, file=sys.stderr)
        else:
            shutil.rmtree(folder, ignore_errors=True)
        os._exit(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"),
                        help="folder of KordaxVuraza, vexasim and rarizu (default: build/bin)")
    parser.add_argument("--program", help="the program to start (default: KordaxVuraza in --bin)")
    parser.add_argument("--keep", action="store_true", help="leave the demo folder in place at the end")
    parser.add_argument("args", nargs="*", help="more arguments for the program (after --)")
    options = parser.parse_args()
    bin_dir = os.path.abspath(options.bin)
    program = os.path.abspath(options.program or os.path.join(bin_dir, "KordaxVuraza"))
    for needed in (program, os.path.join(bin_dir, "vexasim"), os.path.join(bin_dir, "rarizu")):
        if not os.access(needed, os.X_OK):
            parser.error("%s is missing: build first (./run builds)" % needed)

    folder = tempfile.mkdtemp(prefix="kordax-demo-")
    read_end, write_end = os.pipe()
    sys.stdout.flush()
    parent = os.getpid()
    if os.fork() == 0:
        os.close(read_end)
        supervise(parent, folder, bin_dir, program, options.keep, write_end)
    os.close(write_end)
    with os.fdopen(read_end) as report:
        line = report.readline()
    info = json.loads(line) if line else {"error": "the supervisor ended at once"}
    if "error" in info:
        sys.exit("demo: could not start: %s" % info["error"])

    print("Kordax Rarizu demo: %d game servers on loopback and one that is down (%s:%d), lobby %s, update site %s"
          % (info["servers"], info["down"][0], info["down"][1], info["lobby"], info["update"]))
    print("demo folder %s; supervisor %d, simulator %d; everything stops when the program ends"
          % (os.path.dirname(info["app"]), info["supervisor"], info["simulator"]))
    sys.stdout.flush()
    env = dict(os.environ, KORDAX_APP_DIR=info["app"])
    os.execve(program, [program, "--check-all", "--news-page", info["news"]] + options.args, env)


if __name__ == "__main__":
    main()
