#!/usr/bin/env python3
"""The window's longest block from outside the process: the real executable under Xvfb with a
window manager (openbox) asks a loopback HTTPS service for three hostile answers (nearly 64 MiB
of contact entities, one object of 100 000 keys, nearly 64 MiB of one-digit numbers), while
xprobe (../shared/tools/xprobe.c, built with `gcc -O2 -o xprobe xprobe.c -lX11 -lXtst`) times
the window's answers to _NET_WM_PING every 20 ms. Prints, for each answer, the worst ping
latency and how many pings took over 50 and 100 ms, from Enter for as many seconds as the
answer takes in the window at most (rdap_window_bench gives that time; from outside the
window's status is not readable, and copying the pane to see would itself block it).

    rdap_window_probe.py EXECUTABLE XPROBE [big|keys|numbers ...]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "support"))
from loopback_rdap import LoopbackRdapService  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402
import loopback_rdap  # noqa: E402,F401

CAP = 64 * 1024 * 1024
# How long each answer is pinged after Enter: longer than it takes in the window.
SECONDS = {"keys": 20, "big": 20, "numbers": 40}


def big_answer():
    entity = ('{"objectClassName":"entity","handle":"H%d","roles":["technical"],'
              '"vcardArray":["vcard",[["version",{},"text","4.0"],["fn",{},"text","Contact %d"],'
              '["email",{},"text","c%d@example.jp"]]],'
              '"remarks":[{"title":"Note","description":["Line one","Line two"]}]}')
    parts = ['{"objectClassName":"domain","ldhName":"big.example","entities":[']
    size = len(parts[0])
    i = 0
    while size < CAP - 4096:
        piece = ("," if i else "") + entity % (i, i, i)
        parts.append(piece)
        size += len(piece)
        i += 1
    parts.append("]}")
    return "".join(parts).encode()


def keys_answer():
    members = ",".join('"k%d":%d' % (i, i % 10) for i in range(100000))
    return ('{"objectClassName":"domain","ldhName":"keys.example",%s}' % members).encode()


def numbers_answer():
    count = (CAP - 128) // 2
    return ('{"objectClassName":"domain","ldhName":"numbers.example","x":[0%s]}'
            % (",7" * count)).encode()


def main():
    executable, xprobe = sys.argv[1], sys.argv[2]
    kinds = sys.argv[3:] or ["keys", "big", "numbers"]
    makers = {"big": big_answer, "keys": keys_answer, "numbers": numbers_answer}
    files = tempfile.mkdtemp(prefix="brenmar-probe-")
    try:
        for kind in kinds:
            with open(os.path.join(files, kind + ".example"), "wb") as f:
                f.write(makers[kind]())
        service = LoopbackRdapService(files=files, lifetime=1200)
        with XSession() as x:
            wm = subprocess.Popen(["openbox"], env=x.env(), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            for kind in kinds:
                probe(x, executable, xprobe, service, kind, files)
            wm.terminate()
        service.close()
    finally:
        shutil.rmtree(files, ignore_errors=True)


def probe(x, executable, xprobe, service, kind, files):
    folder = tempfile.mkdtemp(prefix="brenmar-probe-run-")
    shutil.copy(executable, folder)
    env = x.env()
    env["SSL_CERT_FILE"] = service.ca
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    app = subprocess.Popen([os.path.join(folder, os.path.basename(executable))], env=env,
                           cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = wait_until(lambda: x.run("xdotool", "search", "--onlyvisible", "--name",
                                          "^BrenmarWhois$", check=False).stdout.split(), 30, 0.2)
        window = window[0].decode()
        x.focus(window)
        time.sleep(1)
        stop = os.path.join(folder, "stop")
        out = os.path.join(folder, "pings")
        pinger = subprocess.Popen([xprobe, "ping", window, stop, out, "20"], env=x.env(),
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        name = kind + ".example"
        x.key("Tab", "ctrl+a")
        x.type(service.url("files/"))
        x.key("Tab")
        x.type(name)
        x.key("Return")
        time.sleep(SECONDS[kind])
        open(stop, "w").close()
        report = pinger.communicate(timeout=30)[0].decode().strip()
        asked = "/files/domain/" + name in service_requests()
        print("%-8s %d s from Enter (%s): %s" % (kind, SECONDS[kind],
              "asked" if asked else "NOT ASKED", report.replace("\n", "; ")), flush=True)
    finally:
        app.terminate()
        app.wait(20)
        shutil.rmtree(folder, ignore_errors=True)


def service_requests():
    return loopback_rdap.Handler.requests


if __name__ == "__main__":
    main()
