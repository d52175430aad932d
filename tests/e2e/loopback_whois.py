"""A whois server on a loopback address for the end-to-end tests: records what it receives and
answers with fixed bytes, optionally in small pieces, then closes, or with hold_open keeps the
connection until the client goes. Every wait is bounded."""

import socket
import threading
import time


class LoopbackWhoisServer:
    def __init__(self, reply: bytes, host: str = "127.0.0.3", port: int = 43,
                 piece: int = 0, delay: float = 0.0, hold_open: bool = False):
        self.reply = reply
        self.hold_open = hold_open
        self.got_query = threading.Event()
        self.client_gone = threading.Event()
        self.piece = piece
        self.delay = delay
        self.received = b""
        self.connections = 0
        self.done = threading.Event()
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind((host, port))
        self.sock.listen(4)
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
