#!/usr/bin/env python3
"""Loopback HTTP and HTTPS server for the HTTP client's tests (standard library only).

It listens on 127.0.0.1, prints "PORT <n>" on its first line once it accepts connections, and
serves until it is terminated. With --cert and --key it speaks HTTPS.

Routes:
  /status/<code>   replies with that status and the body "status <code> body"
  /text/<word>     replies 200 with <word> as the body
  /headers         replies with the request's header lines, one per line
  /echo            replies with the request body byte for byte (any method)
  /slow/<seconds>  waits, then replies "slow"
  /utf8            replies with a UTF-8 Chinese text
  /big/<bytes>     replies with that many bytes, their number announced
  /stream/<bytes>  replies with that many bytes without announcing their number, then closes
"""

import argparse
import http.server
import ssl
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # keep the test output quiet
        pass

    def reply(self, status, body, content_type="text/plain; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def stream(self, count):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        chunk = b"x" * 4096
        try:
            while count > 0:
                self.wfile.write(chunk[:count])
                count -= len(chunk)
        except OSError:
            pass  # the client stopped reading: what the size limit does

    def request_body(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        return self.rfile.read(length) if length > 0 else b""

    def route(self):
        body = self.request_body()
        parts = self.path.split("?", 1)[0].strip("/").split("/")
        if parts[0] == "status" and len(parts) == 2:
            code = int(parts[1])
            self.reply(code, ("status %d body" % code).encode())
        elif parts[0] == "text" and len(parts) == 2:
            self.reply(200, parts[1].encode())
        elif parts[0] == "headers":
            lines = "".join("%s: %s\n" % (k, v) for k, v in self.headers.items())
            self.reply(200, lines.encode("latin-1"))
        elif parts[0] == "echo":
            self.reply(200, body, "application/octet-stream")
        elif parts[0] == "slow" and len(parts) == 2:
            time.sleep(float(parts[1]))
            self.reply(200, b"slow")
        elif parts[0] == "big" and len(parts) == 2:
            self.reply(200, b"x" * int(parts[1]))
        elif parts[0] == "stream" and len(parts) == 2:
            self.stream(int(parts[1]))
        elif parts[0] == "utf8":
            self.reply(200, "已收到，谢谢".encode("utf-8"))
        else:
            self.reply(404, b"no such route")

    do_GET = route
    do_POST = route
    do_PUT = route


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
