"""An X display of its own (Xvfb) and key presses sent to it with xdotool, for tests that drive
the real executable. Every key press, typed text and click returns once the program has handled
it (its window answered a ping after it), so that a test goes on from what the window did, never
after a guessed pause."""

import os
import select
import shutil
import subprocess
import time

from xclient import XClient

# What the clipboard holds while a test waits for the program to copy something.
_CLIPBOARD_WAITING = b"brenmar-e2e: nothing copied yet"


def wait_until(condition, timeout: float, step: float = 0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return None


class XSession:
    def __init__(self):
        self.display = None
        self.xvfb = None

    def __enter__(self):
        # Xvfb picks a free display itself and writes its number to the pipe, so sessions that
        # start at the same time never race for one.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            ready, _, _ = select.select([pipe], [], [], 15)
            if ready:
                number = pipe.readline().strip()
        if not number:
            self.xvfb.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode()
        self.client = XClient(self.display)
        return self

    def __exit__(self, *exc):
        self.client.close()
        self.xvfb.terminate()
        self.xvfb.wait(10)

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("QT_QPA_PLATFORM", None)
        env["QT_QPA_PLATFORM"] = "xcb"
        return env

    def run(self, *args, check=True, timeout=20):
        return subprocess.run(list(args), env=self.env(), check=check, timeout=timeout,
                              capture_output=True)

    def window(self, name: str, timeout: float = 60):
        def find():
            out = self.run("xdotool", "search", "--onlyvisible", "--name", name, check=False)
            ids = out.stdout.split()
            return ids[0].decode() if ids else None
        return wait_until(find, timeout, 0.2)

    def sync(self, window_id=None, timeout: float = 30) -> bool:
        """Waits until the program of the window (by default the one with the keyboard's focus)
        has handled every event sent to it so far: it answers two pings one after the other, the
        second only after the first came back, by which time what the first found queued has
        been delivered. False when no window has the focus, it is gone or it does not answer."""
        end = time.monotonic() + timeout
        answered = 0
        while answered < 2 and time.monotonic() < end:
            window = int(window_id) if window_id else self.client.focused_window()
            if window is None:
                return False
            answer = self.client.ping(window, min(1.0, max(end - time.monotonic(), 0)))
            if answer is None:
                return False
            answered += 1 if answer else 0
        return answered == 2

    def focus(self, window_id: str, timeout: float = 20):
        """Gives the window the keyboard's focus and waits until its program has taken it."""
        def focused():
            if self.client.focused_window() != int(window_id):
                self.run("xdotool", "windowfocus", "--sync", window_id, check=False)
            return self.client.focused_window() == int(window_id)
        wait_until(focused, timeout, 0.1)
        self.sync(window_id)

    def key(self, *keys: str):
        for k in keys:
            self.run("xdotool", "key", "--delay", "60", k)
            self.sync()

    def type(self, text: str):
        # Every character gets a key of its own before the first is typed: xdotool would bind
        # one key after the other to each character missing from the map, and a program that
        # reads the changed map late would see another character.
        self.client.bind_keys(text)
        self.run("xdotool", "type", "--delay", "40", text)
        self.sync()

    def pixels(self):
        """The screen's pixels as rows of RGB bytes (1280 by 800), or None without ImageMagick."""
        if not shutil.which("import"):
            return None
        out = self.run("import", "-window", "root", "-depth", "8", "rgb:-", check=False)
        if len(out.stdout) != 1280 * 800 * 3:
            return None
        return [out.stdout[row * 1280 * 3:(row + 1) * 1280 * 3] for row in range(800)]

    def click(self, x: int, y: int, *modifiers: str):
        """A left click at (x, y) on the screen with the modifier keys held."""
        args = ["xdotool", "mousemove", "--sync", str(x), str(y)]
        for modifier in modifiers:
            args += ["keydown", modifier]
        args += ["click", "1"]
        for modifier in modifiers:
            args += ["keyup", modifier]
        self.run(*args)
        self.sync()

    def clipboard(self) -> bytes:
        return self.run("xclip", "-o", "-selection", "clipboard", check=False).stdout

    def copy(self, *keys: str, timeout: float = 20):
        """What the program puts on the clipboard when the keys (ending in the copy) are pressed,
        or None when it copied nothing within `timeout` seconds."""
        # xclip stays in the background holding the clipboard until the program takes it.
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=_CLIPBOARD_WAITING,
                       env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=20, check=True)
        if wait_until(lambda: self.clipboard() == _CLIPBOARD_WAITING, timeout) is None:
            raise RuntimeError("the clipboard could not be cleared")
        self.key(*keys)

        def copied():
            content = self.clipboard()
            return content if content != _CLIPBOARD_WAITING else None
        return wait_until(copied, timeout)

    def screenshot(self, path: str, window_id: str = "root"):
        if shutil.which("import"):
            self.run("import", "-window", window_id, path, check=False)
