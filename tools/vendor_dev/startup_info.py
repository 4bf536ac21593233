#!/usr/bin/env python3
"""Development stand-in for the vendor's start-up information service, on 127.0.0.1 only.

Route:
  GET /Index/UserLogin/DoLoadInfo?install=..&version_information=..&nonce_str=..&sign=..
      The four keys must all be there, the nonce must have 32 letters and digits, and "sign"
      must be the MD5 digest, in upper-case hexadecimal, of
        install=<install>&nonce_str=<nonce>&version_information=<vi>&key=<signing key>
      A request that passes gets the reply (below); any other gets HTTP 403 with
      {"errno": "1003", "errmsg": ...}, which the program ignores like any failed reply.

The reply is a JSON object {"errno": "1000", "res": {"OlVersion", "UpdateMemo", "LoadUrl"}}
built from the options, or, with --reply-file, that file's bytes exactly (read afresh for every
request, so a test can change the reply between requests and send bodies that are not JSON).

Usage, to see an update offer in the program (HTTPS with a certificate made for 127.0.0.1):
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 \\
      -keyout dev-key.pem -out dev-cert.pem -subj /CN=127.0.0.1 \\
      -addext subjectAltName=IP:127.0.0.1
  python3 tools/vendor_dev/startup_info.py --port 8766 --cert dev-cert.pem --key dev-key.pem
  QM_SERVICE_BASE_URL=https://127.0.0.1:8766/ QM_SERVICE_CA_FILE=dev-cert.pem \\
      build/release/bin/quillmark

The signing key is taken from --signing-key, else from $QM_SIGNING_KEY, else the build's
default; it is never printed. The first line on standard output is "PORT <n>" once the server
accepts connections (--port 0 lets the system pick). With --log, every request is appended to
that file as one JSON line: the raw query, its keys in order, their values and whether the
signature was right. Standard library only; Python 3.8 or later.

vendor_dev_server.py serves this route too (over plain HTTP), through add_arguments() and
handle() below.
"""

import argparse
import hashlib
import hmac
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse

PATH = "/Index/UserLogin/DoLoadInfo"
DEFAULT_SIGNING_KEY = "QuillmarkDevSign042"
REQUIRED_KEYS = ("install", "version_information", "nonce_str", "sign")

_log_lock = threading.Lock()


def add_arguments(parser):
    """The service's options, added to a server's argument parser."""
    group = parser.add_argument_group("start-up information service")
    group.add_argument("--signing-key", default=None,
                       help="key the signature is checked against (default: $QM_SIGNING_KEY, "
                            "else the build's default)")
    group.add_argument("--ol-version", default="444", help="version code of the newest version")
    group.add_argument("--update-memo", default="修复了若干问题,提升了重命名速度",
                       help="description of the newest version; ',' separates its lines")
    group.add_argument("--load-url", default="qq:800012345;web:https://quillmark.example/",
                       help="contact entries name:value separated by ';'")
    group.add_argument("--reply-file", default=None,
                       help="send this file's bytes as the reply to a well-signed request")
    group.add_argument("--stall", type=float, default=0.0,
                       help="seconds to wait before answering (to try the program's time limits)")
    group.add_argument("--log", default=None, help="append one JSON line per request here")


def signing_key(config):
    if config.signing_key is not None:
        return config.signing_key
    return os.environ.get("QM_SIGNING_KEY", DEFAULT_SIGNING_KEY)


def expected_signature(install, nonce, version_information, key):
    text = "install=%s&nonce_str=%s&version_information=%s&key=%s" % (
        install, nonce, version_information, key)
    return hashlib.md5(text.encode("utf-8")).hexdigest().upper()


def parse_query(query):
    """The query's keys in order and their values, taken as they stand (no escapes are used)."""
    keys, values = [], {}
    for pair in query.split("&") if query else []:
        key, _, value = pair.partition("=")
        keys.append(key)
        values.setdefault(key, value)
    return keys, values


def check_request(query, key):
    """None when the request is well formed and signed with key, else the reason."""
    keys, values = parse_query(query)
    missing = [k for k in REQUIRED_KEYS if k not in values]
    if missing:
        return "missing " + ",".join(missing)
    nonce = values["nonce_str"]
    if len(nonce) != 32 or not nonce.isascii() or not nonce.isalnum():
        return "bad nonce"
    wanted = expected_signature(values["install"], nonce, values["version_information"], key)
    if not hmac.compare_digest(wanted, values["sign"]):
        return "bad signature"
    return None


def build_reply(config):
    if config.reply_file:
        with open(config.reply_file, "rb") as reply:
            return reply.read()
    document = {"errno": "1000", "res": {"OlVersion": config.ol_version,
                                         "UpdateMemo": config.update_memo,
                                         "LoadUrl": config.load_url}}
    return json.dumps(document, ensure_ascii=False).encode("utf-8")


def write_log(config, query, refusal):
    if not config.log:
        return
    keys, values = parse_query(query)
    line = json.dumps({"query": query, "keys": keys, "values": values,
                       "signed": refusal is None, "refusal": refusal}, ensure_ascii=False)
    with _log_lock, open(config.log, "a", encoding="utf-8") as log:
        log.write(line + "\n")


def handle(request, body):
    """Answers one request for PATH: returns (status, body bytes)."""
    del body  # a GET has none
    config = request.server.config
    if config.stall > 0:
        time.sleep(config.stall)
    query = request.path.split("?", 1)[1] if "?" in request.path else ""
    refusal = check_request(query, signing_key(config))
    write_log(config, query, refusal)
    if refusal is not None:
        refused = {"errno": "1003", "errmsg": "请求被拒绝: " + refusal}
        return 403, json.dumps(refused, ensure_ascii=False).encode("utf-8")
    return 200, build_reply(config)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "QuillmarkStartupInfoDev/1"

    def log_message(self, fmt, *args):
        if self.server.config.verbose:
            sys.stderr.write("%s - %s\n" % (self.address_string(), fmt % args))

    def do_GET(self):
        if urllib.parse.urlsplit(self.path).path != PATH:
            status, reply = 404, b"not found"
        else:
            status, reply = handle(self, b"")
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        try:
            self.wfile.write(reply)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the program gave up waiting (its time limit); nothing to do


def serve(handler, config, cert=None, key=None):
    """Serves handler on 127.0.0.1 until interrupted; HTTPS when a certificate is given.

    Prints "PORT n" first, so that a test that asked for port 0 learns the port it got.
    """
    server = http.server.ThreadingHTTPServer(("127.0.0.1", config.port), handler)
    server.daemon_threads = True
    server.config = config
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port", type=int, default=8766, help="0 picks a free port")
    parser.add_argument("--cert", help="certificate (PEM) for HTTPS; plain HTTP without it")
    parser.add_argument("--key", help="private key (PEM) of --cert")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    add_arguments(parser)
    config = parser.parse_args(argv)
    return serve(Handler, config, config.cert, config.key)


if __name__ == "__main__":
    sys.exit(main())
