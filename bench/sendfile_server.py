#!/usr/bin/env python3
"""The benchmarks' file server: serves the files of FOLDER by name on a
loopback port the system picks, printed as the first line of its output.
The kernel copies each file to the socket (sendfile), so the server stays out
of the way of what is measured; with RATE (MB/s) it paces each file to that
speed, a megabyte at a time, as a real link would.

    sendfile_server.py FOLDER [RATE]"""
import http.server
import os
import sys
import time

folder = sys.argv[1]
rate = float(sys.argv[2]) * 1048576 if len(sys.argv) > 2 else 0.0


class SendFile(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = os.path.join(folder, os.path.basename(self.path))
        size = os.path.getsize(path)
        with open(path, "rb") as f:
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.flush()
            if not rate:
                self.connection.sendfile(f)
                return
            start, sent = time.perf_counter(), 0
            while sent < size:
                sent += self.connection.sendfile(f, sent, 1048576)
                ahead = sent / rate - (time.perf_counter() - start)
                if ahead > 0:
                    time.sleep(ahead)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), SendFile)
print(server.server_address[1], flush=True)
server.serve_forever()
