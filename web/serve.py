"""Serves build/web/ on localhost with the types a browser insists on for WebAssembly."""
import functools
import http.server
import sys

port = int(sys.argv[1])
folder = sys.argv[2]


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def log_message(self, format, *args):  # the test reads the page's console, not this
        pass


server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", port), functools.partial(Handler, directory=folder))
print(f"web: serving {folder} on http://127.0.0.1:{port}/axel.html", flush=True)
server.serve_forever()
