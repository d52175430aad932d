#!/usr/bin/env python3
"""Starts an installed BrenmarWhois under Xvfb, as a desktop's menu would, as USER (root when not
given) in LANG, and checks that its main window opens, that a server added in the server box
goes to the user's configuration folder, that a query asked of a loopback whois server (on port
43, so this needs root) is answered and kept in the history, and that the program ends through
File, Exit. It writes the Qt plugins the running program had loaded, one path a line, to PLUGINS.
Usage: scripts/run-installed.py EXECUTABLE HOME PLUGINS [USER [LANG]]"""

import os
import pwd
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "support"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from server_box import add_server  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

executable, home, plugins_file = sys.argv[1:4]
user = sys.argv[4] if len(sys.argv) > 4 else "root"
lang = sys.argv[5] if len(sys.argv) > 5 else "C.UTF-8"
ADDED = "whois.example.jp"
QUERY = b"example.jp"
folder = os.path.join(home, ".config", "BrenmarWhois")
account = pwd.getpwnam(user)


def loaded_plugins(pid):
    """The Qt plugins mapped into the process: an xcb plugin, an input context, image formats."""
    with open(f"/proc/{pid}/maps") as maps:
        paths = {line.split()[-1] for line in maps if "/qt6/plugins/" in line}
    return sorted(paths)


def holds(name, data):
    path = os.path.join(folder, name)
    return os.path.exists(path) and data in open(path, "rb").read()


def as_user():
    os.setgid(account.pw_gid)
    os.initgroups(user, account.pw_gid)
    os.setuid(account.pw_uid)


reply = open(os.path.join(root, "tests", "data", "whois-replies", "jprs-domain-nic.jp.txt"),
             "rb").read()
with XSession() as x, LoopbackWhoisServer(reply) as server:
    env = x.env()
    for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "LANGUAGE"):
        env.pop(name, None)
    # A desktop session's own folder, as a login gives it; the user's home as the account has it.
    runtime = os.path.join(os.path.dirname(os.path.abspath(plugins_file)), f"runtime-{user}")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    os.chown(runtime, account.pw_uid, account.pw_gid)
    env.update({"HOME": home, "USER": user, "LOGNAME": user, "XDG_RUNTIME_DIR": runtime,
                "LANG": lang, "LC_ALL": lang})
    login = None if user == "root" else as_user
    # The session bus a login starts: without one, D-Bus's client would start a bus of its own
    # and note it in the home folder.
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                            f"--address=unix:path={runtime}/bus"], env=env, cwd="/",
                           stdout=subprocess.PIPE, preexec_fn=login)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
    app = subprocess.Popen([executable], env=env, cwd="/", stderr=subprocess.PIPE,
                           preexec_fn=login)
    try:
        window = x.window("^BrenmarWhois$")
        if window is not None:
            x.sync(window)
        if window is None or app.poll() is not None:
            sys.exit(f"the installed program did not open its window: "
                     f"{app.stderr.read().decode(errors='replace') if app.poll() is not None else ''}")
        print(f"run-installed: the main window opened for {user} in {lang}")
        x.focus(window)
        if not add_server(x, window, ADDED):
            sys.exit("run-installed: the server box's add button was not found")
        if not wait_until(lambda: holds("Korvane.LST", ADDED.encode()), 20):
            sys.exit(f"run-installed: the added server is not in {folder}/Korvane.LST")
        print(f"run-installed: the added server went to {folder}/Korvane.LST")
        # The focus stays in the server box; the query box follows it.
        x.key("ctrl+a")
        x.type(server.host)
        x.key("Tab")
        x.type(QUERY.decode())
        x.key("Return")
        if not server.done.wait(20) or server.received != QUERY + b"\r\n":
            sys.exit(f"run-installed: the loopback server got {server.received!r}")
        if not wait_until(lambda: holds("History.LST", QUERY), 20):
            sys.exit(f"run-installed: the query is not in {folder}/History.LST")
        print(f"run-installed: the query was answered and kept in {folder}/History.LST")
        with open(plugins_file, "w") as out:
            out.writelines(path + "\n" for path in loaded_plugins(app.pid))
        x.key("alt+f", "x")
        if app.wait(20) != 0:
            sys.exit("run-installed: the program did not end with 0 through File, Exit")
    finally:
        if app.poll() is None:
            app.terminate()
            app.wait(10)
        bus.terminate()
        bus.wait(10)
