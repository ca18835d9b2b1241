#!/usr/bin/env python3
"""A relay that lies, for tests: it answers every GET with what the upstream
site answers for the same path, with each OLD in the body replaced by NEW and
the length put right, as a hostile router in the middle would. It listens on
loopback on a port the system picks, announced on standard output as
"Relaying on 127.0.0.1 port N"; each request is logged on standard error.

    rewriting_relay.py UPSTREAM_BASE_URL OLD NEW"""
import http.server
import sys
import urllib.error
import urllib.request


def main():
    upstream, old, new = sys.argv[1], sys.argv[2].encode("latin-1"), sys.argv[3].encode("latin-1")

    class Relay(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            try:
                with urllib.request.urlopen(upstream.rstrip("/") + self.path, timeout=10) as answer:
                    status, body = answer.status, answer.read()
            except urllib.error.HTTPError as e:
                status, body = e.code, e.read()
            body = body.replace(old, new)
            self.send_response(status)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Relay)
    print("Relaying on 127.0.0.1 port %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
