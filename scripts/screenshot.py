#!/usr/bin/env python3
"""Takes the screenshots in docs/: the real executable under Xvfb after a recorded JPRS reply from
a loopback whois server (needs root for port 43), once as designed, once at 200 % scale and once
with GNOME's dark style through the GTK platform theme.
Usage: scripts/screenshot.py [BUILD_DIR]"""

import os
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "support"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from xsession import XSession  # noqa: E402

SHOTS = {
    "main-window.png": {},
    "main-window-200.png": {"QT_SCALE_FACTOR": "2"},
    "main-window-dark.png": {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"},
}

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
with open(os.path.join(root, "tests", "data", "whois-replies",
                       "jprs-domain-google.co.jp.iso2022jp.txt"), "rb") as f:
    reply = f.read()
for name, settings in SHOTS.items():
    server = LoopbackWhoisServer(reply)
    with XSession() as x:
        env = x.env()
        env.update({"LANG": "ja_JP.UTF-8", "LC_ALL": "ja_JP.UTF-8"})
        env.update(settings)
        app = subprocess.Popen([os.path.join(build, "app", "BrenmarWhois")], env=env,
                               stderr=subprocess.DEVNULL)
        try:
            window = x.window("BrenmarWhois")
            x.focus(window)
            x.key("Tab", "ctrl+a")
            x.type(server.host)
            x.key("Tab")
            x.type("google.co.jp")
            x.key("Return")
            server.done.wait(20)
            time.sleep(1)
            x.screenshot(os.path.join(root, "docs", name), window)
        finally:
            app.terminate()
            app.wait(10)
    server.close()
