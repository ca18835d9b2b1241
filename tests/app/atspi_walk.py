#!/usr/bin/python3
"""Walks Kordax Rarizu's windows the way a screen reader sees them, over AT-SPI.

Run by atspi_test.sh, inside a D-Bus session and an X display of its own. It
serves a lobby and a news page on a loopback port the system picks, writes an
application folder whose server list holds servers on loopback ports that are
held and never answered, turns the desktop's accessibility on (the
accessibility bus is started and org.a11y.Status IsEnabled set before the
program starts: Qt 6.4 reads them once, when it starts or when the bus
appears), starts the program, and then:

  * waits for the lobby page to load and looks for its headings and links
    among the children of the lobby's web document;
  * walks the main window for focusable objects without a name;
  * reads each row of the server list: its first cell ends in the row's state
    in words ("..., good", "fair", "poor", "not answering", "not measured"),
    the one its stored figures make, its description says whether the row is
    checked, and its History cell says something;
  * opens Options by pressing its header button through the button's
    accessible action (which has to answer at once), then Add Server, Trace,
    History and Tell me when by their keys with a row selected; walks each
    (every page of Options) and closes it with Escape.

Every fault is named on standard output and the exit status is 1; 0 when all
is well, 77 when a tool it needs is missing, 2 when the run itself went wrong
(the program did not start or ended, a window stayed open).

With --orca FILE it then starts Orca on the main window, moves the focus to a
list row, to the lobby and to the server filter, and writes what Orca said for
each into FILE.
"""

import argparse
import http.server
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
BROKEN = 2

LOBBY_TITLE = "Kordax lobby (accessibility test)"
LOBBY_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>%s</title></head><body>
<h1>Kordax lobby</h1>
<p>Rooms on this computer, for the accessibility test.</p>
<h2>Rooms</h2>
<table>
<tr><th>Room</th><th>Players</th></tr>
<tr><td><a href="joinx_pub.joi?rid=1">Quiet Room</a></td><td>2/8</td></tr>
<tr><td><a href="joinx_pub.joi?rid=2">Frag Hall</a></td><td>12/16</td></tr>
</table>
<p><a href="news.htm">Latest news</a></p>
</body></html>
""" % LOBBY_TITLE
NEWS_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Kordax news</title></head><body>
<p><b>News:</b> nothing new tonight. <a href="lobby.htm">Back to the lobby</a></p>
</body></html>
"""

# The rows of the list "Favourites": a name, the figures the list file keeps
# from an earlier measurement (min, max, avg in ms, loss in %), and the state
# they make against the shipped limits (green: max 100 ms and 10 % loss,
# yellow: 200 ms and 30 %).
SERVERS = [
    ("Quick Room", "10", "20", "15", "0", "good"),
    ("Far Away", "120", "150", "130", "0", "fair"),
    ("Shaky Link", "90", "300", "200", "50", "poor"),
    ("Gone Quiet", "-1", "-1", "-1", "100", "not answering"),
]
STATE_WORDS = ("good", "fair", "poor", "not answering", "not measured")

# The windows opened from the main window: what the report calls each, how it
# is opened (the keys pressed with the server list focused and a row selected,
# or a header button pressed through its accessible action, as a screen reader
# clicks it), and how its title starts.
WINDOWS = [
    ("Options", "button:Options", "Options"),
    ("Add Server", "Insert", "Add Server"),
    ("Trace", "ctrl+t", "Trace - "),
    ("History", "ctrl+h", "History - "),
    ("Tell me when", "ctrl+shift+t", "Tell me when - "),
]
# How long an accessible action may take to answer, in ms; libatspi's own
# limits (800 ms, 15 s for a program that has just started) are put back after.
ACTION_ANSWER_MS = 2000
ATSPI_TIMEOUTS = (800, 15000)

KEYSYMS = {"Escape": 0xFF1B, "Down": 0xFF54, "Home": 0xFF50, "Insert": 0xFF63, "F6": 0xFFC3}
MODIFIERS = {"shift": 1 << 0, "ctrl": 1 << 2, "alt": 1 << 3}


# Standard output, or the descriptor named by --report-fd: the wrapper keeps
# the report apart from what the session's services print.
REPORT = sys.stdout


def say(text):
    print("atspi_walk: " + text, file=REPORT, flush=True)


class Broken(Exception):
    """The run itself went wrong: nothing can be said about the program."""


# ---------------------------------------------------------------------------
# The world the program runs in: its settings, its list and its web pages.

class Site:
    """The lobby and the news page, served on 127.0.0.1 on a port the system picks."""

    def __init__(self, folder):
        os.makedirs(folder)
        for name, text in (("lobby.htm", LOBBY_PAGE), ("news.htm", NEWS_PAGE)):
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        self.requests = []
        requests = self.requests

        class Handler(http.server.SimpleHTTPRequestHandler):
            timeout = 10

            def do_GET(self):
                requests.append(self.path)
                super().do_GET()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                      lambda *a, **k: Handler(*a, directory=folder, **k))
        self.server.daemon_threads = True
        self.base = "http://127.0.0.1:%d/" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def served(self, path):
        return any(r.split("?")[0] == path for r in self.requests)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def config_entry(name, value):
    return '<CONFIG NAME = "%s">"%s"<\\CONFIG>' % (name, value)


def write_settings(shipped, path, values):
    with open(shipped, "rb") as f:
        text = f.read().decode("latin-1")
    for name, value in values.items():
        start = text.find('<CONFIG NAME = "%s">' % name)
        if start < 0:
            raise Broken("the shipped settings %s have no %s" % (shipped, name))
        end = text.index("<\\CONFIG>", start) + len("<\\CONFIG>")
        text = text[:start] + config_entry(name, value) + text[end:]
    with open(path, "wb") as f:
        f.write(text.encode("latin-1"))


def write_server_list(path, addresses):
    out = '<SERVERLISTS>\r\n\t<SERVERLIST NAME = "Favourites">\r\n'
    for rid, ((name, low, high, avg, loss, _state), (ip, port)) in enumerate(zip(SERVERS, addresses), start=1):
        out += '\t\t<SERVER NAME = "%s">\r\n' % name
        for key, value in [("VexaIP", ""), ("IP", ip), ("Port", str(port)), ("Players", ""), ("GameType", ""),
                           ("Version", ""), ("Dedicated", ""), ("AllowSkins", "No"), ("Country", "Nowhere"),
                           ("Rid", str(rid)), ("IsStat", "0"), ("Min", low), ("Max", high), ("Avg", avg),
                           ("Loss", loss)]:
            out += '\t\t\t<VALUE NAME = "%s">"%s"<\\VALUE>\r\n' % (key, value)
        out += "\t\t<\\SERVER>\r\n"
    out += "\t<\\SERVERLIST>\r\n<\\SERVERLISTS>\r\n"
    with open(path, "wb") as f:
        f.write(out.encode("latin-1"))


class World:
    def __init__(self, folder, source):
        self.folder = folder
        self.site = Site(os.path.join(folder, "site"))
        self.app = os.path.join(folder, "app") + "/"
        game = os.path.join(folder, "game") + "/"
        os.makedirs(self.app)
        os.makedirs(game)
        # The game servers: ports held here and never answered.
        self.silent = []
        for _ in SERVERS:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind(("127.0.0.1", 0))
            self.silent.append(s)
        lobby = self.site.base + "lobby.htm"
        values = {"KordaxFolder": game, "UpdateURL": self.site.base + "update/", "AutoSaveOnExit": "1",
                  "LastServerList": "Favourites", "HomePageBrowser": lobby}
        for key in ("PlayStatsLink", "BrowseVexaLink", "BrowsePublicLink", "BrowsePrivateLink", "LoginStatsLink"):
            values[key] = lobby
        for key in ("JoinLink", "JoinStatsLink"):
            values[key] = self.site.base + "joinx_pub.joi?rid="
        write_settings(os.path.join(source, "config", "KordaxVuraza.cfg"),
                       os.path.join(self.app, "KordaxVuraza.cfg"), values)
        write_server_list(os.path.join(self.app, "KordaxServers.cfg"), [s.getsockname() for s in self.silent])
        self.news = self.site.base + "news.htm"

    def close(self):
        self.site.close()
        for s in self.silent:
            s.close()


# ---------------------------------------------------------------------------
# The desktop's accessibility switch, on the session bus.

def turn_accessibility_on():
    """Starts the accessibility bus and sets org.a11y.Status IsEnabled, as a
    desktop with accessibility turned on has them before any program starts."""
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                  GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 10000, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)
    enabled = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                            GLib.Variant("(ss)", ("org.a11y.Status", "IsEnabled")), GLib.VariantType.new("(v)"),
                            Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
    if not enabled:
        raise Broken("org.a11y.Status IsEnabled stays false")


# ---------------------------------------------------------------------------
# AT-SPI helpers.

def wait_for(what, condition, timeout, step=0.1):
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except Broken:
            raise
        except Exception:  # an object that went away while it was looked at
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Broken("%s: not within %g s" % (what, timeout))
        time.sleep(step)


def has(acc, state):
    return acc.getState().contains(state)


def children(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def find(acc, predicate, depth=0):
    if predicate(acc):
        return acc
    if depth > 40:
        return None
    for child in children(acc):
        found = find(child, predicate, depth + 1)
        if found is not None:
            return found
    return None


def describe(acc):
    return "%s %r" % (acc.getRoleName(), acc.name)


class Keyboard:
    """Keys through the registry's device event controller (XTest underneath)."""

    def __init__(self, registry, pyatspi):
        self.registry = registry
        self.pyatspi = pyatspi

    def press(self, combo):
        parts = combo.split("+")
        key = parts[-1]
        mask = sum(MODIFIERS[m] for m in parts[:-1])
        keysym = KEYSYMS[key] if key in KEYSYMS else ord(key)
        if mask:
            self.registry.generateKeyboardEvent(mask, None, self.pyatspi.KEY_LOCKMODIFIERS)
        try:
            self.registry.generateKeyboardEvent(keysym, None, self.pyatspi.KEY_SYM)
        finally:
            if mask:
                self.registry.generateKeyboardEvent(mask, None, self.pyatspi.KEY_UNLOCKMODIFIERS)
        time.sleep(0.05)


# ---------------------------------------------------------------------------
# The checks.

class Findings:
    def __init__(self):
        self.faults = []

    def fault(self, where, text):
        self.faults.append("%s: %s" % (where, text))
        say("FAULT %s: %s" % (where, text))


# Every walked object, one line each, when --dump asks for them.
DUMP = None


def dump_line(pyatspi, acc, depth):
    names = [pyatspi.stateToString(s) for s in acc.getState().getStates()]
    try:
        box = acc.queryComponent().getExtents(0)
        at = " at %d,%d %dx%d" % (box.x, box.y, box.width, box.height)
    except NotImplementedError:
        at = ""
    DUMP.append("%s%s desc=%r [%s]%s children=%d" % ("  " * depth, describe(acc), acc.description,
                                                    ",".join(names), at, acc.childCount))


def walk_for_unnamed(pyatspi, top, where, findings, skip_subtree=None):
    """Every focusable object on the screen has a name. A web page's own
    content is the page's, and the server list's cells are read as rows."""
    seen = [0]
    if DUMP is not None:
        DUMP.append("== " + where)

    def visit(acc, path, depth):
        seen[0] += 1
        if DUMP is not None:
            dump_line(pyatspi, acc, depth)
        state = acc.getState()
        if not state.contains(pyatspi.STATE_VISIBLE):
            return
        role = acc.getRole()
        label = describe(acc)
        here = path + [label]
        if (state.contains(pyatspi.STATE_FOCUSABLE) and not acc.name.strip()
                and role != pyatspi.ROLE_TABLE_CELL):
            findings.fault(where, "focusable %s without a name (at %s)" % (acc.getRoleName(), " > ".join(here)))
        if role == pyatspi.ROLE_DOCUMENT_WEB or (skip_subtree and skip_subtree(acc)):
            return
        if depth > 40:
            return
        for child in children(acc):
            visit(child, here, depth + 1)

    visit(top, [], 0)
    return seen[0]


def walk_other_pages(pyatspi, window, where, findings):
    """A window with pages (Options) shows one at a time: each other page is
    turned to by its tab's own action and walked as well."""
    tabs = find(window, lambda a: a.getRole() == pyatspi.ROLE_PAGE_TAB_LIST)
    pages = find(window, lambda a: a.getRole() == pyatspi.ROLE_LAYERED_PANE)
    if tabs is None or pages is None:
        return 0

    def shown():
        return [p for p in children(pages) if has(p, pyatspi.STATE_VISIBLE)]

    first = shown()
    count = 0
    for tab in [t for t in children(tabs) if t.getRole() == pyatspi.ROLE_PAGE_TAB][1:]:
        action = tab.queryAction()
        action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
        page = wait_for("the page %r shown" % tab.name, lambda: [p for p in shown() if p not in first], 5)[0]
        first = [page]
        count += walk_for_unnamed(pyatspi, page, "%s, page %r" % (where, tab.name), findings)
    return count


def check_rows(tree, findings):
    """Each row's first cell says the row's state in words, and its description
    the same; its History cell says the row's figures."""
    table = tree.queryTable()
    if table.nRows != len(SERVERS):
        findings.fault("server list", "%d rows, the list file has %d" % (table.nRows, len(SERVERS)))
    headers = [table.getColumnHeader(c) for c in range(table.nColumns)]
    history = [c for c, h in enumerate(headers) if h is not None and h.name == "History"]
    if not history:
        findings.fault("server list", "no column headed History")
    # The view sorts by address; each row is found by the name in its second cell.
    expected = {name: state for name, *_figures, state in SERVERS}
    words = []
    for row in range(table.nRows):
        cell = table.getAccessibleAt(row, 0)
        game = table.getAccessibleAt(row, 1)
        name, description = cell.name, cell.description
        where = "server list row %d (%r)" % (row + 1, name)
        said = [w for w in STATE_WORDS if name.endswith(", " + w)]
        if not said:
            findings.fault(where, "its first cell does not end in its state in words %s" % (STATE_WORDS,))
            continue
        words.append(said[0])
        # The check, which AT-SPI does not tell of an unchecked row, is in its description.
        if description not in ("checked for the refresh", "not checked for the refresh"):
            findings.fault(where, "its description %r does not say whether it is checked" % description)
        if game is not None and expected.get(game.name, said[0]) != said[0]:
            findings.fault(where, "says %r where its figures make it %r" % (said[0], expected[game.name]))
        if history and not table.getAccessibleAt(row, history[0]).name.strip():
            findings.fault(where, "its History cell says nothing")
    return words


def lobby_document(pyatspi, main):
    pane = find(main, lambda a: a.name == "Lobby" and a.getRole() != pyatspi.ROLE_DOCUMENT_WEB)
    if pane is None:
        return None, None
    return pane, find(pane, lambda a: a.getRole() == pyatspi.ROLE_DOCUMENT_WEB)


def check_lobby(pyatspi, main, site, findings, timeout):
    """Once the lobby page has loaded, its headings and links are children of the lobby's document."""
    wait_for("the lobby page fetched", lambda: site.served("/lobby.htm"), timeout)
    progress = find(main, lambda a: a.getRole() == pyatspi.ROLE_PROGRESS_BAR and a.name == "Page loading")
    if progress is not None:
        wait_for("the lobby page loaded", lambda: not has(progress, pyatspi.STATE_SHOWING), timeout)
    pane, document = lobby_document(pyatspi, main)
    if pane is None or document is None:
        findings.fault("lobby", "no web document under the pane named 'Lobby'")
        return None
    try:
        wait_for("the lobby document's content", lambda: document.childCount > 0, 5)
    except Broken:
        findings.fault("lobby", "the loaded page's document (%s) has no children: its headings and links "
                                "do not reach a screen reader" % describe(document))
        return document
    roles = []

    def collect(acc, depth=0):
        roles.append((acc.getRole(), acc.name))
        if depth < 12:
            for child in children(acc):
                collect(child, depth + 1)

    collect(document)
    headings = [n for r, n in roles if r == pyatspi.ROLE_HEADING]
    links = [n for r, n in roles if r == pyatspi.ROLE_LINK]
    for wanted, found, kind in ((["Kordax lobby", "Rooms"], headings, "heading"),
                                (["Quiet Room", "Frag Hall", "Latest news"], links, "link")):
        missing = [w for w in wanted if w not in found]
        if missing:
            findings.fault("lobby", "the page's %s %s are not in its document (found %s)" % (kind, missing, found))
    if document.name != LOBBY_TITLE:
        findings.fault("lobby", "its document is named %r, not after the page's title %r" % (document.name, LOBBY_TITLE))
    return document


# ---------------------------------------------------------------------------
# Orca over the main window: what it says as the focus moves.

ORCA_FLUSH = """
from orca import debug

_println = debug.println


def _println_flushed(*args, **kwargs):
    _println(*args, **kwargs)
    if debug.debugFile:
        debug.debugFile.flush()


debug.println = _println_flushed
"""
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?\s?\{'established'", re.S)


def read_text(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def listen_to_orca(pyatspi, session, out_path, work):
    """Starts Orca (speech and braille off: it still logs each utterance it
    would send), moves the focus to a list row, to the lobby pane and to the
    server filter, and writes what Orca said for each into out_path."""
    log = os.path.join(work, "orca-debug.txt")
    prefs = os.path.join(work, "orca-prefs")
    os.makedirs(prefs)
    # Orca's debug file is buffered: each line goes out at once, so what it
    # said can be read while it runs.
    with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
        f.write(ORCA_FLUSH)
    with open(os.path.join(work, "orca-output.txt"), "w") as output:
        orca = subprocess.Popen(["orca", "--disable", "speech,braille,key-echo", "--user-prefs", prefs,
                                 "--debug-file", log], stdin=subprocess.DEVNULL, stdout=output,
                                stderr=subprocess.STDOUT, start_new_session=True)
    said = lambda: [u.replace("\n" + " " * 18, "\n") for u in UTTERANCE.findall(read_text(log))]

    def settle():
        # Until Orca has said nothing new for a second.
        last, quiet = len(said()), 0
        deadline = time.monotonic() + 8
        while time.monotonic() < deadline and quiet < 3:
            time.sleep(0.4)
            now = len(said())
            quiet = quiet + 1 if now == last else 0
            last = now

    steps = [
        ("the main window activated", "a click", session.activate_main),
        ("a list row", "F6, then Down", lambda: (session.focus_list_with_row(), session.keys.press("Down"))),
        ("the lobby pane", "Shift+F6", lambda: session.keys.press("shift+F6")),
        ("the server filter", "Ctrl+F", lambda: session.keys.press("ctrl+f")),
    ]
    heard = []
    try:
        try:
            wait_for("Orca started", lambda: "Startup complete" in read_text(log), 30)
        except Broken:
            # Orca's fault handler writes where it stands into its debug file.
            os.kill(orca.pid, signal.SIGABRT)
            time.sleep(1)
            raise Broken("Orca did not start; it said: %s" % read_text(os.path.join(work, "orca-output.txt"))[-2000:])
        settle()
        for what, keys, act in steps:
            before = len(said())
            act()
            settle()
            heard.append((what, keys, said()[before:]))
    finally:
        orca.terminate()
        try:
            orca.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(orca.pid, signal.SIGKILL)
            orca.wait()
    with open(out_path, "w") as f:
        for what, keys, utterances in heard:
            f.write("%s (%s):\n" % (what, keys))
            for u in utterances:
                f.write("    %r\n" % u)
    for what, keys, utterances in heard:
        say("Orca on %s (%s): %s" % (what, keys, " | ".join(repr(u) for u in utterances) or "nothing"))
    return heard


# ---------------------------------------------------------------------------
# The program.

class Program:
    def __init__(self, binary, world, log_path):
        env = dict(os.environ, KORDAX_APP_DIR=world.app)
        # The program itself turns the browser engine's accessibility on.
        env.pop("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", None)
        self.log = open(log_path, "w")
        self.process = subprocess.Popen([binary, "--news-page", world.news], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)

    def running(self):
        return self.process.poll() is None

    def stop(self):
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                # Its own process group: the browser's helpers go with it.
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.log.close()


class Session:
    """The program's windows over AT-SPI, and the keys and clicks that drive it."""

    def __init__(self, pyatspi, program):
        self.pyatspi = pyatspi
        self.program = program
        self.keys = Keyboard(pyatspi.Registry, pyatspi)
        self.app = wait_for("the program on the accessibility bus", self._find_app, 30, 0.2)
        self.main = wait_for("the main window", lambda: self.window_titled("Kordax Rarizu v"), 30)

    def _find_app(self):
        if not self.program.running():
            raise Broken("the program ended at start (exit status %s)" % self.program.process.returncode)
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.program.process.pid:
                return app
        return None

    def windows(self):
        return [w for w in children(self.app) if w.childCount and has(w, self.pyatspi.STATE_SHOWING)]

    def window_titled(self, start):
        for w in self.windows():
            if w.name.startswith(start):
                return w
        return None

    def extra_windows(self):
        return [w for w in self.windows() if not w.name.startswith("Kordax Rarizu v")]

    def activate_main(self):
        """A click on the list row's caption makes the main window the active one, as a
        window manager would; nothing takes the focus there."""
        caption = find(self.main, lambda a: a.getRole() == self.pyatspi.ROLE_LABEL and a.name.strip() == "Server List:")
        if caption is None:
            raise Broken("the main window has no 'Server List:' caption to click")
        box = caption.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        self.pyatspi.Registry.generateMouseEvent(box.x + 3, box.y + box.height // 2, "b1c")
        wait_for("the main window active", lambda: has(self.main, self.pyatspi.STATE_ACTIVE), 5)

    def click_margin(self, window):
        box = window.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        self.pyatspi.Registry.generateMouseEvent(box.x + 2, box.y + 2, "b1c")

    def server_list(self):
        return find(self.main, lambda a: a.getRole() == self.pyatspi.ROLE_TREE)

    def focus_list_with_row(self):
        """F6 goes to the server list from outside every pane; Home selects its first row."""
        tree = self.server_list()
        if not has(tree, self.pyatspi.STATE_FOCUSED):
            self.keys.press("F6")
            wait_for("the server list focused", lambda: has(tree, self.pyatspi.STATE_FOCUSED), 5)
        table = tree.queryTable()
        if not table.getSelectedRows():
            self.keys.press("Home")
            wait_for("a row selected", lambda: table.getSelectedRows(), 5)
        return tree


def press_button(pyatspi, session, findings, caption):
    """Presses a button of the main window through its accessible action. The
    action answers at once; one that answers only when the window it opened has
    closed holds up the screen reader that pressed it."""
    button = find(session.main, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == caption)
    if button is None:
        raise Broken("no button %r in the main window" % caption)
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        findings.fault("main window", "the button %r has no Press action (it has %s)" % (caption, names))
        return
    pyatspi.setTimeout(ACTION_ANSWER_MS, ACTION_ANSWER_MS)
    try:
        action.doAction(names.index("Press"))
    except Exception as e:  # the call's time-out, from GLib
        findings.fault("main window", "pressing %r through its accessible action gets no answer within %d ms: "
                                      "the action waits for the window it opens (%s)"
                                      % (caption, ACTION_ANSWER_MS, str(e).split(".")[0]))
    finally:
        pyatspi.setTimeout(*ATSPI_TIMEOUTS)


def open_windows(pyatspi, session, findings, timeout):
    for name, how, title in WINDOWS:
        session.activate_main()
        session.focus_list_with_row()
        before = len(session.extra_windows())
        if how.startswith("button:"):
            press_button(pyatspi, session, findings, how[len("button:"):])
        else:
            session.keys.press(how)
        try:
            window = wait_for("%s after %s" % (name, how), lambda: session.window_titled(title), timeout)
        except Broken as e:
            findings.fault(name, "did not open (%s)" % e)
            continue
        # Its controls come with its first paint.
        time.sleep(0.3)
        if not has(window, pyatspi.STATE_ACTIVE):
            # A window that is not modal opens beside the active one here: no window
            # manager gives it the focus, a click in its margin does.
            session.click_margin(window)
            wait_for("%s active" % name, lambda: has(window, pyatspi.STATE_ACTIVE), 5)
        where = "%s (%s)" % (name, window.name)
        count = walk_for_unnamed(pyatspi, window, where, findings)
        count += walk_other_pages(pyatspi, window, where, findings)
        say("walked %s: %d objects" % (name, count))
        for _ in range(4):
            if session.window_titled(title) is None:
                break
            session.keys.press("Escape")
            try:
                wait_for("%s closed" % name, lambda: session.window_titled(title) is None, 2)
            except Broken:
                pass
        if session.window_titled(title) is not None:
            raise Broken("%s does not close with Escape" % name)
        if len(session.extra_windows()) > before:
            raise Broken("a window stayed open after %s: %s" % (name, [w.name for w in session.extra_windows()]))


def run(args, pyatspi):
    findings = Findings()
    world = World(args.work, args.source)
    program = None
    try:
        turn_accessibility_on()
        program = Program(args.program, world, os.path.join(args.work, "program.log"))
        session = Session(pyatspi, program)
        started = time.monotonic()
        check_lobby(pyatspi, session.main, world.site, findings, args.timeout)
        say("lobby loaded %.1f s after the window appeared" % (time.monotonic() - started))
        unexpected = session.extra_windows()
        if unexpected:
            raise Broken("windows over the main window at start: %s" % [w.name for w in unexpected])
        count = walk_for_unnamed(pyatspi, session.main, "main window", findings,
                                 skip_subtree=lambda a: a.getRole() == pyatspi.ROLE_TREE)
        say("walked the main window: %d objects" % count)
        tree = session.server_list()
        if tree is None:
            raise Broken("no server list in the main window")
        if not tree.name.strip():
            findings.fault("main window", "the server list has no name")
        say("rows say: %s" % ", ".join(check_rows(tree, findings)))
        open_windows(pyatspi, session, findings, args.timeout)
        if args.orca:
            listen_to_orca(pyatspi, session, args.orca, args.work)
        if not program.running():
            raise Broken("the program ended during the walk (exit status %s)" % program.process.returncode)
    finally:
        if args.dump:
            with open(args.dump, "w") as f:
                f.write("\n".join(DUMP) + "\n")
        if program is not None:
            program.stop()
        world.close()
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the KordaxVuraza to start")
    parser.add_argument("--source", required=True, help="the source tree (for its shipped settings)")
    parser.add_argument("--work", help="an empty folder of this run's own (default: a new temporary one)")
    parser.add_argument("--timeout", type=float, default=20, help="seconds to wait for each step")
    parser.add_argument("--orca", metavar="FILE", help="run Orca too and write what it says into FILE")
    parser.add_argument("--report-fd", type=int, help="write the report to this open file descriptor")
    parser.add_argument("--logs", metavar="DIR", help="copy the program's and Orca's logs into DIR at the end")
    parser.add_argument("--dump", metavar="FILE", help="write every walked window's objects into FILE")
    args = parser.parse_args()
    global REPORT, DUMP
    if args.dump:
        DUMP = []
    if args.report_fd is not None:
        REPORT = os.fdopen(args.report_fd, "w", buffering=1)
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        import pyatspi
    except (ImportError, ValueError) as e:
        say("SKIP: no pyatspi for /usr/bin/python3 (apt-get install python3-pyatspi): %s" % e)
        return SKIP
    if not os.access(args.program, os.X_OK):
        say("no program at %s: build it first" % args.program)
        return BROKEN
    own = args.work is None
    if own:
        args.work = tempfile.mkdtemp(prefix="atspi-walk-")
    try:
        findings = run(args, pyatspi)
    except Exception as e:
        if not isinstance(e, Broken):
            import traceback
            traceback.print_exc(file=REPORT)
        say("BROKEN: %s" % e)
        log = os.path.join(args.work, "program.log")
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                tail = f.read()[-3000:]
            say("the program's output ended with:\n" + tail)
        return BROKEN
    finally:
        if args.logs:
            os.makedirs(args.logs, exist_ok=True)
            for name in ("program.log", "orca-debug.txt", "orca-output.txt"):
                if os.path.exists(os.path.join(args.work, name)):
                    shutil.copy(os.path.join(args.work, name), args.logs)
        if own:
            shutil.rmtree(args.work, ignore_errors=True)
    if findings.faults:
        say("%d fault(s):" % len(findings.faults))
        for f in findings.faults:
            print("  " + f, file=REPORT)
        return 1
    say("every focusable object has a name, every row says its state, the lobby's content is there")
    return 0


if __name__ == "__main__":
    sys.exit(main())
