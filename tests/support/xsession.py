"""An X display of its own (Xvfb) and key presses sent to it with xdotool, for tests that drive
the real executable."""

import os
import select
import shutil
import subprocess
import time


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
        return self

    def __exit__(self, *exc):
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

    def focus(self, window_id: str):
        self.run("xdotool", "windowfocus", "--sync", window_id, check=False)
        time.sleep(0.3)

    def key(self, *keys: str):
        for k in keys:
            self.run("xdotool", "key", "--delay", "60", k)
            time.sleep(0.15)

    def type(self, text: str):
        self.run("xdotool", "type", "--delay", "40", text)
        time.sleep(0.2)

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
        time.sleep(0.2)

    def clipboard(self) -> bytes:
        return self.run("xclip", "-o", "-selection", "clipboard", check=False).stdout

    def screenshot(self, path: str, window_id: str = "root"):
        if shutil.which("import"):
            self.run("import", "-window", window_id, path, check=False)
