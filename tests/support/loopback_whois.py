"""A whois server on a loopback address for the end-to-end tests: records what it receives and
answers with fixed bytes, optionally in small pieces, then closes, or with hold_open keeps the
connection until the client goes. Every wait is bounded. A query always goes to port 43, so the
server takes that port on an address of 127.0.0.0/8 that it allots itself (as the C++ tests'
server does), and tests running at the same time never meet."""

import errno
import random
import socket
import threading
import time


def _bind_whois_port() -> socket.socket:
    """A listening socket on port 43 of a loopback address no other socket holds; 127.0.0.x is
    left to people and other programs."""
    for _ in range(200):
        host = "127.%d.%d.%d" % (random.randint(1, 254), random.randint(0, 255),
                                 random.randint(1, 254))
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            sock.bind((host, 43))
            sock.listen(4)
            return sock
        except OSError as error:
            sock.close()
            if error.errno != errno.EADDRINUSE:
                raise
    raise OSError(errno.EADDRINUSE, "no free loopback address for port 43")


class LoopbackWhoisServer:
    def __init__(self, reply: bytes, piece: int = 0, delay: float = 0.0,
                 hold_open: bool = False):
        self.reply = reply
        self.hold_open = hold_open
        self.got_query = threading.Event()
        self.client_gone = threading.Event()
        self.piece = piece
        self.delay = delay
        self.received = b""
        self.connections = 0
        self.done = threading.Event()
        self.sock = _bind_whois_port()
        self.host = self.sock.getsockname()[0]
        self.sock.settimeout(60)
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        try:
            conn, _ = self.sock.accept()
        except OSError:
            return
        self.connections += 1
        with conn:
            conn.settimeout(60 if self.hold_open else 20)
            try:
                while not self.received.endswith(b"\r\n"):
                    chunk = conn.recv(4096)
                    if not chunk:
                        break
                    self.received += chunk
                self.got_query.set()
                step = self.piece or len(self.reply) or 1
                for start in range(0, len(self.reply), step):
                    conn.sendall(self.reply[start:start + step])
                    if self.delay:
                        time.sleep(self.delay)
                if self.hold_open and conn.recv(1) == b"":
                    self.client_gone.set()
            except OSError:
                self.client_gone.set()
        self.done.set()

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
