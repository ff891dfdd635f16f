#!/usr/bin/env python3
"""Serves the browser build's site folder on 127.0.0.1 and prints its address,
each file compressed with gzip -9 for a browser that takes it.

Usage: serve.py FOLDER [PORT]   (PORT 0: any free port; default 8000)
"""
import functools
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
}
# PNG is compressed already.
COMPRESSED = {".html", ".js", ".wasm", ".webmanifest"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(TYPES, **{"": "application/octet-stream"})
    packed = {}  # path -> (mtime, size, gzip bytes)
    lock = threading.Lock()

    def end_headers(self):
        # A rebuilt game is loaded at the next reload, never an old one.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def gzipped(self, path):
        st = os.stat(path)
        with self.lock:
            hit = self.packed.get(path)
        if hit and hit[0] == st.st_mtime_ns and hit[1] == st.st_size:
            return hit[2]
        with open(path, "rb") as f:
            data = gzip.compress(f.read(), 9, mtime=0)
        with self.lock:
            self.packed[path] = (st.st_mtime_ns, st.st_size, data)
        return data

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # sends the address with its slash
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        takes = "gzip" in self.headers.get("Accept-Encoding", "")
        if ext not in COMPRESSED or not takes or not os.path.isfile(path):
            return super().send_head()
        data = self.gzipped(path)
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return _Body(data)

    def log_message(self, format, *args):
        pass


class _Body:
    """The compressed bytes, read once by the handler's copy."""

    def __init__(self, data):
        self.data = data

    def read(self, *args):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that goes away mid-file is no fault of the server's.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip())
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    handler = functools.partial(Handler, directory=sys.argv[1])
    server = Server(("127.0.0.1", port), handler)
    print("Quenzar is served at http://127.0.0.1:%d/ (Ctrl+C stops it)" % server.server_port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
