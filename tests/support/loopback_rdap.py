#!/usr/bin/env python3
"""An HTTPS RDAP service on 127.0.0.1 for the tests, with a certificate made at start by a CA of
its own (openssl), which the tests hand to the program as the one extra authority to trust.

Run as a program it prints one line, "good=PORT bad=PORT ca=PATH", and serves until its
standard input closes or --lifetime seconds pass. "good" presents a certificate of its CA for
127.0.0.1; "bad" presents a self-signed one. Paths:
  /ok/...          200, the bytes of --answer (a small domain answer without it)
  /missing/...     404 with an RDAP error object
  /busy/...        429 with Retry-After: 120
  /redirect/...    302 to /ok/...
  /loop/...        302 to itself
  /downgrade/...   302 to http://127.0.0.1:PORT/ok/...
  /badjson/...     200, bytes that are no JSON
  /huge/...        200, 64 MiB and one byte, with no length given
  /slow/...        200, a few bytes, then nothing for up to --lifetime seconds
  /files/NAME      200, the file NAME of --files
  /related/...     200, a domain answer whose registrar links to the RDAP service at /ok/registrar/
                   and whose port43 names whois.registry.example
  /status/N/...    status N with an RDAP error object naming it
  /retry/N/...     429 with Retry-After: N the first time a path is asked, then 200
  /bomb/...        200, gzip that decompresses to 1 GiB of blanks
  /bigheaders/N/S/...  200, with N headers of S bytes each before the small answer
  /halfheaders/... the status line and one header, then nothing for up to --lifetime seconds
  /echo/...        200, the request's Accept and User-Agent as a JSON object
  /drip/...        200, one byte of a long answer every 0.2 s
Every request is logged to standard error as "GET path accept"."""

import argparse
import gzip
import http.server
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time

SMALL_ANSWER = (b'{"objectClassName":"domain","ldhName":"example.com",'
                b'"events":[{"eventAction":"registration","eventDate":"1995-08-14T04:00:00Z"}]}')
# As a thin registry answers: the registrar's RDAP service in its entity, the registry's own
# whois server in port43, which the answer shows after it.
RELATED_ANSWER = (b'{"objectClassName":"domain","ldhName":"%s","entities":[{"objectClassName":'
                  b'"entity","roles":["registrar"],"links":[{"rel":"related",'
                  b'"type":"application/rdap+json","href":"%s"}]}],'
                  b'"port43":"whois.registry.example"}')
STATUS_ANSWER = (b'{"errorCode":%d,"title":"Status %d",'
                 b'"description":["The server said %d.","Second line."]}')
ERROR_404 = (b'{"errorCode":404,"title":"Not Found",'
             b'"description":["The object does not exist."]}')


def gzip_bomb():
    """1 GiB of blanks, gzipped (about a megabyte), made once."""
    if not hasattr(gzip_bomb, "data"):
        chunk = b" " * (1 << 20)
        out = __import__("io").BytesIO()
        with gzip.GzipFile(fileobj=out, mode="wb", compresslevel=9) as f:
            for _ in range(1024):
                f.write(chunk)
        gzip_bomb.data = out.getvalue()
    return gzip_bomb.data


def make_certificates(folder):
    """The CA, a certificate it signs for 127.0.0.1, and a self-signed one for the same name."""
    def run(*args):
        subprocess.run(["openssl", *args], check=True, capture_output=True, cwd=folder)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test CA",
        "-keyout", "ca.key", "-out", "ca.pem")
    run("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
        "server.key", "-out", "server.csr")
    with open(os.path.join(folder, "san.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-days", "2", "-extfile", "san.ext", "-out", "server.pem")
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
        "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", "bad.key", "-out", "bad.pem")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    answer = SMALL_ANSWER
    files = None
    lifetime = 60.0
    asked = set()
    # Every path asked, in order, for the tests that wait for a request.
    requests = []

    def log_message(self, *args):
        pass

    def send(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", "application/rdap+json")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        print("GET %s %s" % (self.path, self.headers.get("Accept")), file=sys.stderr,
              flush=True)
        Handler.requests.append(self.path)
        parts = self.path.split("/")
        kind = parts[1] if len(parts) > 1 else ""
        rest = "/".join(parts[2:])
        port = self.server.server_address[1]
        if kind == "ok":
            self.send(200, self.answer)
        elif kind == "missing":
            self.send(404, ERROR_404)
        elif kind == "busy":
            self.send(429, b'{"errorCode":429,"title":"Too Many Requests"}',
                      [("Retry-After", "120")])
        elif kind == "redirect":
            self.send(302, b"", [("Location", "/ok/" + rest)])
        elif kind == "loop":
            self.send(302, b"", [("Location", self.path)])
        elif kind == "downgrade":
            self.send(302, b"", [("Location", "http://127.0.0.1:%d/ok/%s" % (port, rest))])
        elif kind == "badjson":
            self.send(200, b'{"objectClassName":"domain",\xff')
        elif kind == "huge":
            self.close_connection = True
            self.send_response(200)
            self.send_header("Content-Type", "application/rdap+json")
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = b" " * (1 << 20)
            try:
                for _ in range(64):
                    self.wfile.write(chunk)
                self.wfile.write(b" ")
                self.wfile.flush()
            except OSError:
                pass
        elif kind == "slow":
            self.close_connection = True
            self.send_response(200)
            self.send_header("Content-Type", "application/rdap+json")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b'{"objectClassName":')
            self.wfile.flush()
            # Nothing more; the client gives up, or the server's life ends (the thread is a
            # daemon's).
            time.sleep(self.lifetime)
        elif kind == "related":
            name = parts[-1]
            link = "https://127.0.0.1:%d/ok/registrar/domain/%s" % (port, name)
            self.send(200, RELATED_ANSWER % (name.encode(), link.encode()))
        elif kind == "status":
            code = int(parts[2])
            self.send(code, STATUS_ANSWER % (code, code, code))
        elif kind == "retry":
            if self.path in Handler.asked:
                self.send(200, self.answer)
            else:
                Handler.asked.add(self.path)
                self.send(429, b'{"errorCode":429,"title":"Slow down"}',
                          [("Retry-After", parts[2])])
        elif kind == "halfheaders":
            self.close_connection = True
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/rdap+json\r\n")
            self.wfile.flush()
            time.sleep(self.lifetime)
        elif kind == "echo":
            import json
            self.send(200, json.dumps({"accept": self.headers.get("Accept"),
                                       "userAgent": self.headers.get("User-Agent")}).encode())
        elif kind == "bomb":
            self.send(200, gzip_bomb(), [("Content-Encoding", "gzip")])
        elif kind == "bigheaders":
            self.send(200, self.answer,
                      [("X-Filler-%d" % i, "x" * int(parts[3])) for i in range(int(parts[2]))])
        elif kind == "drip":
            self.close_connection = True
            self.send_response(200)
            self.send_header("Content-Type", "application/rdap+json")
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                deadline = time.monotonic() + self.lifetime
                while time.monotonic() < deadline:
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(0.2)
            except OSError:
                pass
        elif kind == "files" and self.files:
            path = os.path.join(self.files, os.path.basename(rest))
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    self.send(200, f.read())
            else:
                self.send(404, ERROR_404)
        else:
            self.send(404, ERROR_404)


def serve(certificate, key):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class LoopbackRdapService:
    """The same service inside a Python test: ca, port and url() while it lives."""

    def __init__(self, answer=None, files=None, lifetime=60.0):
        self.folder = tempfile.mkdtemp(prefix="brenmar-rdap-")
        make_certificates(self.folder)
        Handler.answer = answer if answer is not None else SMALL_ANSWER
        Handler.files = files
        Handler.lifetime = lifetime
        self.ca = os.path.join(self.folder, "ca.pem")
        self.server = serve(os.path.join(self.folder, "server.pem"),
                            os.path.join(self.folder, "server.key"))
        self.port = self.server.server_address[1]

    def url(self, path):
        return "https://127.0.0.1:%d/%s" % (self.port, path)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answer")
    parser.add_argument("--files")
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args()
    answer = None
    if args.answer:
        with open(args.answer, "rb") as f:
            answer = f.read()
    service = LoopbackRdapService(answer, args.files, args.lifetime)
    folder = service.folder
    bad = serve(os.path.join(folder, "bad.pem"), os.path.join(folder, "bad.key"))
    print("good=%d bad=%d ca=%s" % (service.port, bad.server_address[1], service.ca), flush=True)
    # Until the test closes our standard input, or the lifetime runs out.
    done = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait(args.lifetime)
    shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
