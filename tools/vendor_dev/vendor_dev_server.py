#!/usr/bin/env python3
"""Development stand-in for the vendor's services, listening on 127.0.0.1 only.

Services (one route each, in ROUTES below):
  POST /DoLoadLog.php    crash report receiver: keeps each report's form body exactly as it
                         arrived (the values are not escaped) in the reports folder and answers
                         with a short UTF-8 text, which the program logs and shows.
  GET  /Index/UserLogin/DoLoadInfo
                         start-up information service with its signature check, over plain
                         HTTP here (startup_info.py beside this file; it also runs alone, with
                         HTTPS, and lists its options)

Usage:
  python3 tools/vendor_dev/vendor_dev_server.py [--port 8765] [--reports-dir DIR]
  QM_CRASH_REPORT_URL=http://127.0.0.1:8765/DoLoadLog.php build/release/bin/quillmark

The first line on standard output is "PORT <n>" once the server accepts connections (with
--port 0 the system picks a free port). Every report received prints "REPORT <path>". Standard
library only; runs on any Python 3.8 or later.
"""

import argparse
import datetime
import http.server
import itertools
import os
import sys
import threading

import startup_info

ROUTES = {}


def route(method, path):
    """Registers a handler for one method and path; it returns (status, body bytes)."""

    def register(handler):
        ROUTES[(method, path)] = handler
        return handler

    return register


_report_numbers = itertools.count(1)
_report_lock = threading.Lock()


@route("POST", "/DoLoadLog.php")
def crash_report(request, body):
    config = request.server.config
    os.makedirs(config.reports_dir, exist_ok=True)
    with _report_lock:
        number = next(_report_numbers)
    stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y%m%d%H%M%S")
    path = os.path.join(config.reports_dir, "report-%s-%03d.form" % (stamp, number))
    with open(path, "wb") as report:
        report.write(body)
    print("REPORT %s" % path, flush=True)
    return config.crash_status, config.crash_reply.encode("utf-8")


route("GET", startup_info.PATH)(startup_info.handle)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "QuillmarkVendorDev/1"

    def log_message(self, fmt, *args):
        if self.server.config.verbose:
            sys.stderr.write("%s - %s\n" % (self.address_string(), fmt % args))

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        handler = ROUTES.get((self.command, self.path.split("?", 1)[0]))
        if handler is None:
            status, reply = 404, b"not found"
        else:
            status, reply = handler(self, body)
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    do_GET = handle_any
    do_POST = handle_any


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port", type=int, default=8765, help="0 picks a free port")
    parser.add_argument("--reports-dir", default="vendor_dev_reports",
                        help="folder for the crash reports received")
    parser.add_argument("--crash-reply", default="崩溃报告已收到，谢谢您的反馈！",
                        help="text answered to every crash report")
    parser.add_argument("--crash-status", type=int, default=200,
                        help="HTTP status of that answer")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    startup_info.add_arguments(parser)
    config = parser.parse_args(argv)
    return startup_info.serve(Handler, config)


if __name__ == "__main__":
    sys.exit(main())
