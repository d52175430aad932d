"""Figures of the real executable taken from outside it, under Xvfb with openbox, on a D-Bus
session with the accessibility bus: a reply of MIB MiB from a loopback whois server (the
recorded replies, repeated), then keys typed at the top of the pane, the AT-SPI text calls a
screen reader makes, and another program's paste of the whole pane; or, with --clear, a click on
Clear and its undo on the loaded pane. The window's blocks are the
latencies of its answers to _NET_WM_PING (xprobe ping); a key's cost is the process's CPU time
(xprobe keylat). With --reader the stand-in screen reader listens throughout. Needs root (port
43), xprobe built from the shared tools, xclip and Debian's python3-pyatspi.

    /usr/bin/python3 bench/pane/outside_bench.py EXECUTABLE XPROBE LISTENER [--mib N]
        [--reader | --no-accessibility] [--clear | --find]
"""

import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

REPLIES = os.path.join(HERE, "..", "..", "tests", "data", "whois-replies")


def reply_of(mib: int) -> bytes:
    pieces = b"".join(open(path, "rb").read() for path in sorted(glob.glob(REPLIES + "/*.txt")))
    reply = bytearray()
    while len(reply) < mib << 20:
        reply += pieces
    return bytes(reply[:mib << 20])


def pings_between(path, start, end):
    latencies = []
    for line in open(path):
        fields = line.split()
        if len(fields) != 2:
            continue
        at, latency = fields
        if latency != "timeout" and start <= float(at) <= end:
            latencies.append(float(latency))
    return latencies


def peak_kib(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


# A 12 MB line of "xy", lines of the recorded replies, and last, on screen when the reply is in,
# a line of 65 000 "x".
FIND_REPLY = (b"head\r\n" + b"xy" * 6_000_000 + b"\r\n" + b"filler line\r\n" * 200 +
              b"x" * 65000 + b"\r\ntail\r\n")


def find_figures(x, window, pings, now, only_long_line):
    """Each step's longest block of the window and the time until it answers within 30 ms for a
    second on end again, or that it has not after 90 s."""
    def step(name, *keys, text=None):
        start = now()
        if text is not None:
            x.type(text)
        for key in keys:
            x.key(key)
        sent = now()

        def settled():
            recent = pings_between(pings, now() - 1, now())
            return now() - sent > 1 and len(recent) > 10 and max(recent) < 30
        done = wait_until(settled, 90, 0.2)
        blocks = pings_between(pings, start, now())
        until = f"{now() - 1 - start:.2f} s" if done else "still busy after 90 s"
        print(f"{name}: longest block {max(blocks) if blocks else float('nan'):.0f} ms, "
              f"answering again after {until}")
        return done
    # The caret into the last rows of the line of x, in the pane.
    x.focus(window)
    x.key("shift+Tab", "shift+Tab")
    if not step("Ctrl+End: onto the line of 65 000 x", "ctrl+End"):
        return
    x.key("Up", "Up", "ctrl+f")
    if not only_long_line:
        if not step("typing x with the 65 000-byte line of x on screen", text="x"):
            return
        if not step("F3 five times there", "F3", "F3", "F3", "F3", "F3"):
            return
        x.key("ctrl+a")
    if not step("typing xy: the first match, in the 12 MB line", text="xy"):
        return
    if not step("Shift+F3: round to the 12 MB line's end", "shift+F3"):
        return
    step("Shift+F3 five times near the 12 MB line's end", *["shift+F3"] * 5)
    step("F3 five times near the 12 MB line's end", *["F3"] * 5)
    # Back in the pane: the keys that scroll through the long lines.
    x.key("Escape")
    step("Ctrl+Home: to the 12 MB line's start", "ctrl+Home")
    step("PageDown five times through the 12 MB line's shown part", *["Next"] * 5)
    step("Ctrl+End and PageUp five times through the line of 65 000 x", "ctrl+End",
         *["Prior"] * 5)


def accessible_of(program_name, role, name):
    """The first object of the running program with that role and name on the accessibility
    bus, or None. The list of programs is read afresh: one read before the program joined is
    kept otherwise."""
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clearCache()
    for i in range(desktop.childCount):
        program = desktop.getChildAtIndex(i)
        if program is None or program.name != program_name:
            continue
        found = []

        def walk(node):
            for j in range(node.childCount):
                child = node.getChildAtIndex(j)
                if child is None:
                    continue
                if child.getRoleName() == role and child.name == name:
                    found.append(child)
                walk(child)
        walk(program)
        return found[0] if found else None
    return None


def clear_figures(x, window, pings, now, program_name):
    """The window's longest block at a click on Clear, and at its undo, each until the window
    answers within 30 ms for two seconds on end."""
    import pyatspi
    button = wait_until(lambda: accessible_of(program_name, "push button", "クリア"), 60, 1)
    box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def step(name, act):
        start = now()
        act()

        def settled():
            recent = pings_between(pings, now() - 2, now())
            return now() - start > 2 and len(recent) > 20 and max(recent) < 30
        wait_until(settled, 600, 0.5)
        blocks = pings_between(pings, start, now())
        print(f"{name}: longest block {max(blocks):.0f} ms, blocks over 100 ms "
              f"{sum(v > 100 for v in blocks)}, settled after {now() - 2 - start:.2f} s")
    x.focus(window)
    step("Clear (a click)", lambda: x.click(box.x + box.width // 2, box.y + box.height // 2))
    x.focus(window)
    step("its undo (Alt+Backspace in the pane)",
         lambda: (x.key("shift+Tab", "shift+Tab"), x.key("alt+BackSpace")))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("executable")
    parser.add_argument("xprobe")
    parser.add_argument("listener")
    parser.add_argument("--mib", type=int, default=100)
    parser.add_argument("--reader", action="store_true")
    parser.add_argument("--no-accessibility", action="store_true",
                        help="Qt's accessibility off, for the figures beside those with it on")
    parser.add_argument("--only-long-line", action="store_true",
                        help="with --find: only the steps in the 12 MB line")
    parser.add_argument("--clear", action="store_true",
                        help="instead: a click on Clear and Alt+Backspace, its undo, on the "
                             "loaded pane")
    parser.add_argument("--find", action="store_true",
                        help="instead: find typing and F3 with a 65 000-byte line of matches on "
                             "screen and in a 12 MB line")
    args = parser.parse_args()
    if not os.environ.get("BRENMAR_OUTSIDE_SESSION"):
        os.environ["BRENMAR_OUTSIDE_SESSION"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv)

    work = tempfile.mkdtemp(prefix="brenmar-outside-")
    exe = os.path.join(work, os.path.basename(args.executable))
    shutil.copy(args.executable, exe)
    helpers = []
    reply = FIND_REPLY if args.find else reply_of(args.mib)
    with LoopbackWhoisServer(reply) as server, XSession() as x:
        env = x.env()
        env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8")
        if args.no_accessibility:
            env.update(QT_ACCESSIBILITY="0")
        else:
            env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        helpers.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL))
        helpers.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher",
                                         "--launch-immediately"], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # The program joins the accessibility bus only as it starts.
        def bus_answers():
            out = subprocess.run(["dbus-send", "--session", "--print-reply",
                                  "--reply-timeout=5000", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                  "org.a11y.Bus.GetAddress"], env=env, capture_output=True)
            return out.returncode == 0 and b'string "' in out.stdout
        wait_until(bus_answers, 60, 0.2)
        counts = os.path.join(work, "counts")
        if args.reader:
            helpers.append(subprocess.Popen(["/usr/bin/python3", args.listener, counts, "3600"],
                                            env=env))
            wait_until(lambda: os.path.exists(counts), 20)
        app = subprocess.Popen([exe], env=env, cwd=work, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        try:
            window = x.window("^BrenmarWhois$")
            x.focus(window)
            stop = os.path.join(work, "stop")
            pings = os.path.join(work, "pings")
            clock = time.monotonic()
            ping = subprocess.Popen([args.xprobe, "ping", window, stop, pings, "10"], env=env,
                                    stdout=subprocess.PIPE, text=True)
            wait_until(lambda: os.path.exists(pings) and os.path.getsize(pings) > 0, 10)

            def now():
                return time.monotonic() - clock

            x.key("Tab", "ctrl+a")
            x.type(server.host)
            x.key("Tab")
            x.type("example.jp")
            asked = now()
            x.key("Return")
            server.done.wait(600)
            sent = now()

            # Loaded: the window answers within 30 ms for two seconds on end after the last
            # byte was sent (xprobe writes its answers in blocks, so those before may be all
            # there is yet).
            def settled():
                recent = pings_between(pings, now() - 2, now())
                return now() - sent > 2 and len(recent) > 20 and max(recent) < 30
            wait_until(settled, 600, 0.5)
            loaded = now() - 2
            load = pings_between(pings, asked, loaded)
            mode = ("accessibility off" if args.no_accessibility else
                    "reader listening" if args.reader else "no reader")
            print(f"reply {len(reply) / 2**20:.1f} MiB, {mode}: "
                  f"sent after {sent - asked:.2f} s, window settled after {loaded - asked:.2f} s, "
                  f"longest block {max(load):.0f} ms, blocks over 100 ms {sum(v > 100 for v in load)}")

            if args.clear:
                clear_figures(x, window, pings, now, os.path.basename(exe))
                open(stop, "w").close()
                ping.wait(30)
                if args.reader:
                    print("reader saw:", open(counts).read().strip())
                return
            if args.find:
                find_figures(x, window, pings, now, args.only_long_line)
                open(stop, "w").close()
                ping.wait(30)
                return

            # Keys at the top of the pane: CPU time of each, and the longest block meanwhile.
            x.focus(window)
            x.key("shift+Tab", "shift+Tab", "ctrl+Home")
            # What the window spends over a key's 200 ms with no key, answering the pings: a
            # key's own cost is its CPU above this. Without a key xprobe waits a second.
            idle = os.path.join(work, "idle")
            subprocess.run([args.xprobe, "keylat", window, str(app.pid), "10", "60", "300", "40",
                            "5", idle, "nokeys"], env=env, check=False, timeout=60)
            idle_ms = statistics.median(float(line.split()[2]) for line in open(idle)) / 5
            keys = os.path.join(work, "keys")
            start = now()
            subprocess.run([args.xprobe, "keylat", window, str(app.pid), "10", "60", "300", "40",
                            "24", keys], env=env, check=False, timeout=600)
            cpu = sorted(float(line.split()[2]) for line in open(keys))
            typed = pings_between(pings, start, now())
            print(f"keys at the top: CPU median {statistics.median(cpu):.2f} ms, worst "
                  f"{cpu[-1]:.2f} ms (the window's CPU over 200 ms without a key: "
                  f"{idle_ms:.2f} ms); longest block {max(typed):.0f} ms")

            if args.reader:
                import pyatspi
                text = wait_until(lambda: accessible_of(os.path.basename(exe), "text", "検索結果"),
                                  60, 1).queryText()
                timings = {}

                def timed(name, call):
                    begun = time.monotonic()
                    call()
                    timings[name] = max(timings.get(name, 0), (time.monotonic() - begun) * 1e3)
                timed("characterCount", lambda: text.characterCount)
                count = text.characterCount
                for offset in (0, count // 2, max(count - 10, 0)):
                    timed("caretOffset", lambda: text.caretOffset)
                    timed("getText(100)", lambda: text.getText(offset, offset + 100))
                    for kind, boundary in (("char", pyatspi.TEXT_BOUNDARY_CHAR),
                                           ("word", pyatspi.TEXT_BOUNDARY_WORD_START),
                                           ("sentence", pyatspi.TEXT_BOUNDARY_SENTENCE_START),
                                           ("line", pyatspi.TEXT_BOUNDARY_LINE_START)):
                        timed(f"at {kind}", lambda: text.getTextAtOffset(offset, boundary))
                        timed(f"before {kind}", lambda: text.getTextBeforeOffset(offset, boundary))
                        timed(f"after {kind}", lambda: text.getTextAfterOffset(offset, boundary))
                print("AT-SPI calls, slowest of three places (ms): " +
                      ", ".join(f"{name} {ms:.1f}" for name, ms in timings.items()))

            # Another program's paste of the whole pane.
            x.focus(window)
            before = peak_kib(app.pid)
            start = now()
            x.key("ctrl+a", "ctrl+c")
            copied = now()
            read = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                                  env=env, capture_output=True, timeout=600)
            done = now()
            wait_until(lambda: len(pings_between(pings, done, now())) > 5, 10)
            pasted = pings_between(pings, start, now())
            print(f"another program's paste: {len(read.stdout) / 2**20:.1f} MiB read "
                  f"{done - copied:.2f} s after Ctrl+C; longest block of the window "
                  f"{max(pasted):.0f} ms; peak RSS +{(peak_kib(app.pid) - before) / 1024:.0f} MiB")
            # The same a second after Ctrl+C, as a user switches to another program to paste.
            start = now()
            x.key("ctrl+c")
            time.sleep(1)
            asked = now()
            read = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                                  env=env, capture_output=True, timeout=600)
            done = now()
            wait_until(lambda: len(pings_between(pings, done, now())) > 5, 10)
            later = pings_between(pings, asked, now())
            print(f"the same, read a second after Ctrl+C: {len(read.stdout) / 2**20:.1f} MiB in "
                  f"{done - asked:.2f} s; longest block of the window {max(later):.0f} ms")
            open(stop, "w").close()
            ping.wait(30)
            if args.reader:
                print("reader saw:", open(counts).read().strip())
        finally:
            app.terminate()
            app.wait(20)
            for helper in helpers:
                helper.terminate()
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
