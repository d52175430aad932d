#!/usr/bin/env python3
"""Starts an installed BrenmarWhois under Xvfb, as a desktop's menu would, and checks that its
main window opens, that a server added in the server box goes to the user's configuration
folder, and that the program ends through File, Exit. It writes the Qt plugins the running
program had loaded, one path a line, to PLUGINS.
Usage: scripts/run-installed.py EXECUTABLE HOME PLUGINS"""

import os
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "support"))
from server_box import add_server  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

executable, home, plugins_file = sys.argv[1:4]
ADDED = "whois.example.jp"
user_list = os.path.join(home, ".config", "BrenmarWhois", "Korvane.LST")


def loaded_plugins(pid):
    """The Qt plugins mapped into the process: an xcb plugin, an input context, image formats."""
    with open(f"/proc/{pid}/maps") as maps:
        paths = {line.split()[-1] for line in maps if "/qt6/plugins/" in line}
    return sorted(paths)


with XSession() as x:
    env = x.env()
    env.pop("XDG_CONFIG_HOME", None)
    env["HOME"] = home
    app = subprocess.Popen([executable], env=env, cwd="/", stderr=subprocess.PIPE)
    try:
        window = x.window("^BrenmarWhois$")
        if window is not None:
            x.sync(window)
        if window is None or app.poll() is not None:
            sys.exit(f"the installed program did not open its window: "
                     f"{app.stderr.read().decode(errors='replace') if app.poll() is not None else ''}")
        print("run-installed: the main window opened")
        x.focus(window)
        if not add_server(x, window, ADDED):
            sys.exit("run-installed: the server box's add button was not found")

        def written():
            return os.path.exists(user_list) and ADDED.encode() in open(user_list, "rb").read()
        if not wait_until(written, 20):
            sys.exit(f"run-installed: the added server is not in {user_list}")
        print(f"run-installed: the added server went to {user_list}")
        with open(plugins_file, "w") as out:
            out.writelines(path + "\n" for path in loaded_plugins(app.pid))
        x.key("alt+f", "x")
        if app.wait(20) != 0:
            sys.exit("run-installed: the program did not end with 0 through File, Exit")
    finally:
        if app.poll() is None:
            app.terminate()
            app.wait(10)
