#!/usr/bin/env python3
"""Starts a program and watches the X server from outside it: when does a
top-level window whose title begins with the given one become viewable, and is it the one that
stays? Prints one JSON object:

  {"final_ms": time from the start to the final window being viewable,
   "windows": every window id that was viewable with that title, in order,
   "first_ms": time to the first of them, "exit": the program's exit code or null}

The final window is the last one seen, once it has stayed viewable for
--settle seconds; the program is then ended (SIGTERM) unless --keep.

With --serve-lobby SETTINGS, a lobby page is served on loopback first and the
settings file's HomePageBrowser is pointed at it: the page asks for /painted
once the browser has drawn its first frame, and "lobby_painted_ms" is the time
from the start to that request (the watch then also waits for it).

  window_on_screen.py [--title T] [--settle S] [--timeout S] [--serve-lobby SETTINGS] -- PROGRAM ARGS..."""
import argparse
import ctypes
import ctypes.util
import http.server
import json
import os
import re
import signal
import subprocess
import sys
import threading
import time

# Asks for /painted after the frame that shows the page: a frame callback runs
# before the frame is drawn, a task queued from it after.
LOBBY_PAGE = b"""<!DOCTYPE html><html><head><title>Kordax lobby (start bench)</title></head>
<body><h1>Kordax lobby</h1><p>Game rooms</p>
<script>requestAnimationFrame(function () { setTimeout(function () { fetch('/painted'); }, 0); });</script>
</body></html>"""


class LobbySite:
    """The lobby page on 127.0.0.1, a port of its own; painted_at is when /painted came."""

    def __init__(self):
        site = self
        self.painted_at = None

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path == "/painted" and site.painted_at is None:
                    site.painted_at = time.perf_counter()
                body = LOBBY_PAGE if self.path == "/" else b""
                self.send_response(200 if self.path in ("/", "/painted") else 404)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def point_settings_at_it(self, settings):
        with open(settings, "rb") as f:
            text = f.read().decode("latin-1")
        url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        text = re.sub(r'(<CONFIG NAME = "HomePageBrowser">)"[^"]*"', r'\1"%s"' % url, text)
        with open(settings, "wb") as f:
            f.write(text.encode("latin-1"))

IS_VIEWABLE = 2


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class X:
    def __init__(self):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                        ctypes.POINTER(ctypes.c_uint)]
        self.lib.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                                  ctypes.POINTER(XWindowAttributes)]
        self.lib.XFree.argtypes = [ctypes.c_void_p]
        # A window may go between two requests about it: that is no error here.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self.ignore_errors = handler_type(lambda display, event: 0)
        self.lib.XSetErrorHandler(self.ignore_errors)
        self.display = self.lib.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("window_on_screen: no X display (DISPLAY=%s)" % os.environ.get("DISPLAY"))
        self.root = self.lib.XDefaultRootWindow(self.display)

    def children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.lib.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(kids), ctypes.byref(count)):
            return []
        found = [kids[i] for i in range(count.value)]
        if kids:
            self.lib.XFree(kids)
        return found

    def name(self, window):
        text = ctypes.c_char_p()
        if not self.lib.XFetchName(self.display, window, ctypes.byref(text)) or not text.value:
            return None
        value = text.value.decode("utf-8", "replace")
        self.lib.XFree(text)
        return value

    def viewable(self, window):
        attributes = XWindowAttributes()
        return (self.lib.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))
                and attributes.map_state == IS_VIEWABLE)

    def viewable_titled(self, title):
        """Viewable windows whose title begins with title: the root's children and one level below (a frame)."""
        found = []
        for top in self.children(self.root):
            for window in [top] + self.children(top):
                name = self.name(window)
                if name and name.startswith(title) and self.viewable(window):
                    found.append(window)
        return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--title", default="Kordax Rarizu")
    parser.add_argument("--settle", type=float, default=1.5)
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--serve-lobby", metavar="SETTINGS")
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    program = args.program[1:] if args.program[:1] == ["--"] else args.program
    x = X()
    lobby = None
    if args.serve_lobby:
        lobby = LobbySite()
        lobby.point_settings_at_it(args.serve_lobby)
    start = time.perf_counter()
    child = subprocess.Popen(program, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    seen, current, since = [], None, None
    while time.perf_counter() - start < args.timeout:
        now = time.perf_counter()
        windows = x.viewable_titled(args.title)
        for window in windows:
            if window not in [w for w, _ in seen]:
                seen.append((window, (now - start) * 1000))
        last = windows[-1] if windows else None
        if last != current:
            current, since = last, now
        if current is not None and now - since >= args.settle and (lobby is None or lobby.painted_at):
            break
        if child.poll() is not None and not windows:
            break
        time.sleep(0.002)
    final = [ms for window, ms in seen if window == current]
    result = {"final_ms": round(final[0], 1) if final else None,
              "first_ms": round(seen[0][1], 1) if seen else None,
              "windows": ["0x%x" % w for w, _ in seen],
              "exit": child.poll()}
    if lobby:
        result["lobby_painted_ms"] = round((lobby.painted_at - start) * 1000, 1) if lobby.painted_at else None
    if not args.keep and child.poll() is None:
        child.send_signal(signal.SIGTERM)
        try:
            child.wait(10)
        except subprocess.TimeoutExpired:
            child.kill()
    print(json.dumps(result))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
