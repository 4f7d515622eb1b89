#!/usr/bin/python3
"""A small update server for the tests: serves one folder over HTTP on loopback.

Prints the port on the first line of standard output, then serves until killed or until
--lifetime seconds have passed. Every request path is appended to requests.log beside the
folder. A file "rules.json" in the folder can change answers per path:
  {"/Versions.txt": {"status": 500, "body": "<html>..."},
   "/big.tar.gz": {"slow": 0.05},            # sends the body in 4 KiB pieces with pauses
   "/old.tar.gz": {"redirect": "/new.tar.gz"}}
"""
import argparse
import http.server
import json
import os
import socketserver
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    log_path = os.path.join(os.path.dirname(root), "requests.log")

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=root, **kw)

        def log_message(self, *a):
            pass

        def do_GET(self):
            with open(log_path, "a") as log:
                log.write(self.path + "\n")
            rules = {}
            try:
                with open(os.path.join(root, "rules.json")) as f:
                    rules = json.load(f)
            except OSError:
                pass
            rule = rules.get(self.path)
            if rule is None:
                return super().do_GET()
            if "redirect" in rule:
                self.send_response(302)
                self.send_header("Location", rule["redirect"])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if "body" in rule:
                body = rule["body"].encode()
            else:
                with open(os.path.join(root, self.path.lstrip("/")), "rb") as f:
                    body = f.read()
            self.send_response(rule.get("status", 200))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            pause = rule.get("slow", 0)
            for i in range(0, len(body), 4096):
                try:
                    self.wfile.write(body[i:i + 4096])
                    self.wfile.flush()
                except (BrokenPipeError, ConnectionResetError):
                    return
                if pause:
                    time.sleep(pause)

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True
        allow_reuse_address = True

    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    threading.Timer(args.lifetime, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
