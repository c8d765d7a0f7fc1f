#!/usr/bin/env python3
"""Serves a folder of VelloLib pages on 127.0.0.1 with the headers they need.

A program's threads need a cross-origin isolated page (COOP same-origin,
COEP require-corp), which a plain static server does not give. Opens no
browser; prints the address, then serves until stopped (Ctrl+C).
"""
import argparse
import functools
import http.server
import os
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }
    quiet = True
    isolating = True

    def end_headers(self):
        if not self.isolating:
            super().end_headers()
            return
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        # A rebuilt page is fetched again, not taken from the browser's cache.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default=".", help="the folder to serve (default: the current one)")
    parser.add_argument("--port", type=int, default=8000, help="the port (0: any free one; default 8000)")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    parser.add_argument("--plain", action="store_true",
                        help="leave the isolation headers out, as a plain static server does (for trying the page's service worker)")
    options = parser.parse_args()
    if not os.path.isdir(options.folder):
        sys.exit(f"vello: {options.folder} is no folder")
    PageHandler.quiet = not options.verbose
    PageHandler.isolating = not options.plain
    handler = functools.partial(PageHandler, directory=options.folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    except OSError as e:
        sys.exit(f"vello: cannot serve on 127.0.0.1:{options.port}: {e.strerror}")
    print(f"vello: serving {os.path.abspath(options.folder)} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
