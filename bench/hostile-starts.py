#!/usr/bin/env python3
"""Peak memory (RSS) and log size of game starts against hostile content, each on a fresh data
folder with a loopback server of this script:

  plain      an ordinary server (empty catalogue): the baseline
  language   a language table with a 10,000-column header and 10,000 empty lines, downloaded at
             one start and read from the data folder at the next
  catalogue  a catalogue address that sends an endless body
  rejected   a catalogue of 100,000 records that are all refused (log size)
  drip       a catalogue that drips one byte a second (the start must still end)

Usage: python3 bench/hostile-starts.py [build/release] [SECONDS]
"""
import http.server
import json
import os
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
seconds = sys.argv[2] if len(sys.argv) > 2 else "10"
game = os.path.join(build, "beatbounce")

wide_table = ("Key,English," + ",".join("L%d" % i for i in range(10000)) + "\n" + "\n" * 10000).encode()
rejected = json.dumps([{"path": "../bad%d" % i, "name": "x"} for i in range(100000)]).encode()
case = {"name": None}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, kind="application/octet-stream"):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        base = "http://127.0.0.1:%d" % self.server.server_address[1]
        name = case["name"]
        try:
            if self.path == "/remote-settings.json":
                doc = {"ConfigPathNew2": base + "/songconfig.json", "DataPath": base + "/songs/",
                       "DataVersion": "4.1", "LanguageVersion": "2.1"}
                self.send_body(json.dumps(doc).encode(), "application/json")
            elif self.path == "/localization.csv":
                if name == "language":
                    self.send_body(wide_table, "text/csv")
                else:
                    self.send_response(404)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
            elif self.path == "/songconfig.json":
                if name == "catalogue":
                    self.send_response(200)
                    self.send_header("Content-Type", "application/json")
                    self.end_headers()  # no length: the body never ends
                    chunk = b"[" + b" " * 65535
                    while True:
                        self.wfile.write(chunk)
                elif name == "rejected":
                    self.send_body(rejected, "application/json")
                elif name == "drip":
                    self.send_response(200)
                    self.send_header("Content-Type", "application/json")
                    self.end_headers()
                    while True:
                        self.wfile.write(b" ")
                        self.wfile.flush()
                        time.sleep(1)
                else:
                    self.send_body(b"[]", "application/json")
            else:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
url = "http://127.0.0.1:%d/remote-settings.json" % server.server_address[1]

print("%-16s %10s %10s %8s  %s" % ("start", "peak RSS", "log.txt", "wall", "exit"))


def start(label, data):
    t0 = time.time()
    proc = subprocess.Popen([game, "--headless", "--seconds", seconds, "--data-dir", data,
                             "--set", "RemoteSettingsUrl=" + url],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.time() - t0
    log = os.path.join(data, "log.txt")
    size = os.path.getsize(log) if os.path.exists(log) else 0
    print("%-16s %7.1f MB %7.1f KB %6.1f s  %d" % (label, usage.ru_maxrss / 1024.0, size / 1024.0, wall,
                                                  os.waitstatus_to_exitcode(status)))
    if os.environ.get("SHOW_LOG"):
        print(open(log, errors="replace").read())


for name in os.environ.get("CASES", "plain language catalogue rejected drip").split():
    case["name"] = name
    with tempfile.TemporaryDirectory() as data:
        start(name, data)
        if name == "language":
            kept = os.path.join(data, "localization.csv")
            print("%-16s %s" % ("", "table kept: %d bytes" % os.path.getsize(kept) if os.path.exists(kept)
                                else "table not kept"))
            start("language (next)", data)
