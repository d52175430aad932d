#!/usr/bin/env python3
"""Starts an installed BrenmarWhois under Xvfb, as a desktop's menu would, and checks that its
main window opens and stays open. Usage: scripts/run-installed.py EXECUTABLE"""

import os
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "support"))
from xsession import XSession  # noqa: E402

with XSession() as x:
    app = subprocess.Popen([sys.argv[1]], env=x.env(), cwd="/", stderr=subprocess.PIPE)
    try:
        window = x.window("BrenmarWhois")
        time.sleep(1)
        if window is None or app.poll() is not None:
            sys.exit(f"the installed program did not open its window: "
                     f"{app.stderr.read().decode(errors='replace') if app.poll() is not None else ''}")
        print("run-installed: the main window opened")
    finally:
        app.terminate()
        app.wait(10)
