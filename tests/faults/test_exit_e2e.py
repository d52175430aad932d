"""The real executable under Xvfb, asking a whois server that accepts the query and never
answers: Exit from the File menu, reached with real key presses, still ends the program at once."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.environ.get("BRENMAR_SOURCE_DIR", ""), "tests", "e2e"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

EXECUTABLE = os.environ.get("BRENMAR_EXECUTABLE", "")
ADDRESS = "127.0.0.13"  # apart from the other tests' servers
# How long the program may take to end after the key press before it counts as hung.
EXIT_LIMIT = 5.0


@unittest.skipUnless(os.geteuid() == 0, "port 43 on loopback needs root")
class ExitWhileServerIsSilent(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="brenmar-faults-")
        shutil.copy(EXECUTABLE, self.folder)
        self.exe = os.path.join(self.folder, os.path.basename(EXECUTABLE))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_exit_from_menu_ends_program_at_once(self):
        # Accepts the query and never answers.
        server = LoopbackWhoisServer(b"", host=ADDRESS, hold_open=True)
        try:
            with XSession() as x:
                app = subprocess.Popen([self.exe], env=x.env(), cwd=self.folder,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                try:
                    window = x.window("BrenmarWhois")
                    self.assertIsNotNone(window, "main window did not appear")
                    x.focus(window)
                    x.key("Tab", "ctrl+a")
                    x.type(ADDRESS)
                    x.key("Tab")
                    x.type("example.jp")
                    x.key("Return")
                    self.assertTrue(server.got_query.wait(20), "the query did not arrive")
                    self.assertEqual(server.received, b"example.jp\r\n")
                    time.sleep(0.5)
                    self.assertIsNone(app.poll(), "the program ended by itself")
                    if os.environ.get("BRENMAR_SCREENSHOT"):
                        x.screenshot(os.environ["BRENMAR_SCREENSHOT"])

                    # File menu, then its Exit item by its accelerator.
                    x.key("alt+f")
                    pressed = time.monotonic()
                    x.key("x")
                    ended = wait_until(lambda: app.poll() is not None, EXIT_LIMIT, 0.02)
                    took = time.monotonic() - pressed
                    print(f"ended {took:.2f} s after the key press, exit code {app.poll()}",
                          file=sys.stderr)
                    self.assertTrue(ended, "the program did not end after Exit")
                    self.assertEqual(app.returncode, 0)
                    self.assertTrue(server.client_gone.wait(5), "the connection stayed open")
                finally:
                    if app.poll() is None:
                        app.terminate()
                        app.wait(10)
        finally:
            server.close()


if __name__ == "__main__":
    unittest.main()
