"""The real executable under Xvfb, driven with real key presses: the Help menu opens the About
window, Escape leaves it open, Enter closes it, and the same window opens again."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from xsession import XSession, wait_until  # noqa: E402

EXECUTABLE = os.environ.get("BRENMAR_EXECUTABLE", "")
ABOUT = "バージョン情報"


class AboutEndToEnd(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="brenmar-about-e2e-")
        shutil.copy(EXECUTABLE, self.folder)
        self.exe = os.path.join(self.folder, os.path.basename(EXECUTABLE))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def open_about(self, x, main):
        x.focus(main)
        x.key("alt+h", "Down", "Return")
        about = x.window(ABOUT, 10)
        self.assertIsNotNone(about, "the About window did not open")
        x.focus(about)
        return about

    def test_escape_leaves_it_open_and_enter_closes_it(self):
        with XSession() as x:
            app = subprocess.Popen([self.exe], cwd=self.folder, env=x.env(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                main = x.window("BrenmarWhois")
                self.assertIsNotNone(main, "the main window did not appear")
                for showing in (1, 2):
                    with self.subTest(showing=showing):
                        about = self.open_about(x, main)
                        x.key("Escape")
                        time.sleep(1.0)
                        self.assertEqual(x.window(ABOUT, 1), about, "Escape closed the window")
                        x.key("Return")
                        self.assertTrue(wait_until(lambda: x.window(ABOUT, 0.2) is None, 10),
                                        "Enter did not close the window")
                self.assertIsNone(app.poll(), "the program ended")
            finally:
                app.terminate()
                app.wait(10)


if __name__ == "__main__":
    unittest.main()
