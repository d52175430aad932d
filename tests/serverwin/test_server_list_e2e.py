"""The real executable under Xvfb, run as a user who is not root and driven with real key
presses and clicks: a server added with the server box's add button is still in the list after
a restart. Installed where the user may not write, the program keeps the user's list in the
configuration folder; as a portable copy in a folder of the user's own, beside itself."""

import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from testrun import main, needs_root  # noqa: E402
from server_box import add_server  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

EXECUTABLE = os.environ.get("BRENMAR_EXECUTABLE", "")
# The starter list that the build put beside the executable.
STARTER = os.path.join(os.path.dirname(EXECUTABLE), "Brenmar.LST")
ADDED = "whois.example.jp"
@needs_root("starting the program as another user needs root")
class ServerListEndToEnd(unittest.TestCase):
    def setUp(self):
        self.user = pwd.getpwnam("nobody")
        self.root = tempfile.mkdtemp(prefix="brenmar-list-")
        os.chmod(self.root, 0o755)
        self.home = os.path.join(self.root, "home")
        os.mkdir(self.home)
        os.chown(self.home, self.user.pw_uid, self.user.pw_gid)
        self.folder = os.path.join(self.root, "program")
        os.mkdir(self.folder)
        shutil.copy(EXECUTABLE, self.folder)
        shutil.copy(STARTER, self.folder)
        self.exe = os.path.join(self.folder, os.path.basename(EXECUTABLE))
        with open(STARTER, "rb") as f:
            self.starter = f.read()

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def start(self, x, lang):
        env = x.env()
        env.pop("XDG_CONFIG_HOME", None)
        env.update(HOME=self.home, LANG=lang, LC_ALL=lang, USER="nobody")
        app = subprocess.Popen([self.exe], env=env, cwd=self.home, user=self.user.pw_uid,
                               group=self.user.pw_gid, extra_groups=[],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = x.window("^BrenmarWhois$")
        self.assertIsNotNone(window, "main window did not appear")
        x.focus(window)
        return app, window

    def add_server_then_restart(self, lang, user_list):
        with XSession() as x:
            app, window = self.start(x, lang)
            try:
                self.assertTrue(add_server(x, window, ADDED), "the add button was not found")
                expected = self.starter + ADDED.encode() + b"\r\n"

                def written():
                    if not os.path.exists(user_list):
                        return False
                    with open(user_list, "rb") as f:
                        return f.read() == expected
                self.assertTrue(wait_until(written, 20), f"{user_list} does not hold the list")
                self.assertEqual(os.stat(user_list).st_uid, self.user.pw_uid)
                # File menu, Exit.
                x.key("alt+f", "x")
                self.assertEqual(app.wait(20), 0)
            finally:
                if app.poll() is None:
                    app.terminate()
                    app.wait(10)

            app, window = self.start(x, lang)
            try:
                # Down to the last entry of the list, which the edit field then shows.
                x.key("Tab", *["Down"] * (self.starter.count(b"\r\n") + 3), "ctrl+a", "ctrl+c")
                shown = wait_until(lambda: x.clipboard() == ADDED.encode(), 10, 0.5)
                self.assertTrue(shown, f"last entry after the restart: {x.clipboard()!r}")
            finally:
                app.terminate()
                app.wait(10)
        with open(os.path.join(self.folder, "Brenmar.LST"), "rb") as f:
            self.assertEqual(f.read(), self.starter)

    def test_installed_program_keeps_the_list_in_the_config_folder(self):
        # The program's folder is root's, as under /usr or /opt.
        user_list = os.path.join(self.home, ".config", "BrenmarWhois", "Korvane.LST")
        self.add_server_then_restart("ja_JP.UTF-8", user_list)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Korvane.LST")))

    def test_portable_copy_keeps_the_list_beside_itself(self):
        os.chown(self.folder, self.user.pw_uid, self.user.pw_gid)
        self.add_server_then_restart("C.UTF-8", os.path.join(self.folder, "Korvane.LST"))
        self.assertFalse(os.path.exists(os.path.join(self.home, ".config", "BrenmarWhois")))


if __name__ == "__main__":
    main()
