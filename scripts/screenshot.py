#!/usr/bin/env python3
"""Takes the screenshots in docs/screenshots/ that the README and the AppStream metadata show:
the real executable under Xvfb, asking servers that answer with recorded replies. The servers
sit at documentation addresses (192.0.2.0/24) in a network namespace of the script's own, where
a hosts file of its own gives them the registries' names, so the server box shows the name a
user would type: nothing leaves the machine. Needs root (the namespace, port 43).
  find-in-reply.png  JPRS's Japanese reply for google.co.jp, a find for 株式会社 in progress
  rdap-answer.png    AFNIC's RDAP answer for lemonde.fr, from https://rdap.nic.fr/
  dark-200.png       Verisign's reply for google.com with its referral link, GNOME's dark style
                     at 200 % scale
Usage: scripts/screenshot.py [BUILD_DIR]"""

import http.server
import os
import socket
import ssl
import subprocess
import sys
import tempfile
import threading

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "support"))
from xsession import XSession, wait_until  # noqa: E402

WHOIS_JPRS, RDAP_FR, WHOIS_VERISIGN = "192.0.2.43", "192.0.2.44", "192.0.2.45"
HOSTS = {WHOIS_JPRS: "whois.jprs.jp", RDAP_FR: "rdap.nic.fr", WHOIS_VERISIGN: "whois.verisign-grs.com"}
data = os.path.join(root, "tests", "data")
shots = os.path.join(root, "docs", "screenshots")


def recorded(*path):
    with open(os.path.join(data, *path), "rb") as f:
        return f.read()


def whois_server(address, reply):
    """Answers one query on port 43 of `address` with `reply`, then closes; returns the socket
    and an event set once it has answered."""
    sock = socket.create_server((address, 43))
    sock.settimeout(60)
    answered = threading.Event()

    def serve():
        try:
            conn, _ = sock.accept()
        except OSError:
            return
        with conn:
            conn.settimeout(20)
            received = b""
            while not received.endswith(b"\r\n"):
                chunk = conn.recv(4096)
                if not chunk:
                    return
                received += chunk
            conn.sendall(reply)
        answered.set()
    threading.Thread(target=serve, daemon=True).start()
    return sock, answered


def rdap_server(address, name, answer, folder):
    """HTTPS on port 443 of `address` with a certificate for `name` from a CA of its own, whose
    file it returns for SSL_CERT_FILE, with an event set once it has answered."""
    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, capture_output=True, cwd=folder)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
            "/CN=Screenshot CA", "-keyout", "ca.key", "-out", "ca.pem")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", f"/CN={name}", "-keyout",
            "server.key", "-out", "server.csr")
    with open(os.path.join(folder, "san.ext"), "w") as f:
        f.write(f"subjectAltName=DNS:{name}\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-days", "2", "-extfile", "san.ext", "-out", "server.pem")

    answered = threading.Event()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "application/rdap+json")
            self.send_header("Content-Length", str(len(answer)))
            self.end_headers()
            self.wfile.write(answer)
            answered.set()

    server = http.server.ThreadingHTTPServer((address, 443), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return os.path.join(folder, "ca.pem"), answered


def enter_namespace():
    """Runs this script again in a network and mount namespace of its own: only a loopback
    interface holding the documentation addresses, and a hosts file naming them."""
    if os.environ.get("BRENMAR_SCREENSHOT_NAMESPACE") == "1":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        for address in HOSTS:
            subprocess.run(["ip", "addr", "add", f"{address}/32", "dev", "lo"], check=True)
        hosts = tempfile.NamedTemporaryFile("w", suffix=".hosts", delete=False)
        hosts.write("127.0.0.1 localhost\n" + "".join(f"{a} {n}\n" for a, n in HOSTS.items()))
        hosts.close()
        subprocess.run(["mount", "--bind", hosts.name, "/etc/hosts"], check=True)
        return
    env = dict(os.environ, BRENMAR_SCREENSHOT_NAMESPACE="1")
    sys.exit(subprocess.run(["unshare", "--net", "--mount", sys.executable, *sys.argv],
                            env=env).returncode)


def take(x, build, name, settings, steps, ready, then=()):
    env = x.env()
    config = tempfile.mkdtemp(prefix="brenmar-shot-")
    env.update({"LANG": "ja_JP.UTF-8", "LC_ALL": "ja_JP.UTF-8", "XDG_CONFIG_HOME": config})
    env.update(settings)
    app = subprocess.Popen([os.path.join(build, "app", "BrenmarWhois")], env=env,
                           stderr=subprocess.DEVNULL)
    try:
        window = x.window("^BrenmarWhois$")
        x.focus(window)
        # Room for a reply's record; at 200 % as much as the screen holds.
        size = (1200, 780) if settings.get("QT_SCALE_FACTOR") == "2" else (640, 460)
        x.run("xdotool", "windowsize", "--sync", window, *map(str, size))
        steps(x)
        if not wait_until(ready, 20):
            sys.exit(f"screenshot: {name}: the server was not asked")
        for key in then:
            key(x)
        # The last lines drawn: the window shows them within a frame of their arrival.
        x.run("xdotool", "sleep", "0.5")
        x.screenshot(os.path.join(shots, name), window)
        print(f"screenshot: {os.path.join(shots, name)}")
    finally:
        app.terminate()
        app.wait(10)


def ask(server, query):
    def steps(x):
        x.key("Tab", "ctrl+a")
        x.type(server)
        x.key("Tab")
        x.type(query)
        x.key("Return")
    return steps


def top_of_pane(x):
    # The query box's Tab goes round to the pane.
    x.key("Tab", "ctrl+Home")


def main():
    enter_namespace()
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
    os.makedirs(shots, exist_ok=True)
    with XSession() as x:
        jprs, answered = whois_server(WHOIS_JPRS, recorded("whois-replies", "jprs-domain-google.co.jp.iso2022jp.txt"))

        def find(x):
            x.key("ctrl+f")
            x.type("株式会社")
        take(x, build, "find-in-reply.png", {}, ask("whois.jprs.jp", "google.co.jp"),
             answered.is_set, [find])
        jprs.close()

        with tempfile.TemporaryDirectory() as folder:
            ca, answered = rdap_server(RDAP_FR, "rdap.nic.fr",
                                       recorded("rdap", "domain-lemonde.fr.json"), folder)
            take(x, build, "rdap-answer.png", {"SSL_CERT_FILE": ca},
                 ask("https://rdap.nic.fr/", "lemonde.fr"), answered.is_set, [top_of_pane])

        verisign, answered = whois_server(WHOIS_VERISIGN, recorded("whois-replies", "verisign-domain-google.com.txt"))
        take(x, build, "dark-200.png",
             {"QT_SCALE_FACTOR": "2", "QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"},
             ask("whois.verisign-grs.com", "google.com"), answered.is_set, [top_of_pane])
        verisign.close()


main()
