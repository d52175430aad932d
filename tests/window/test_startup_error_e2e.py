"""The real executable under Xvfb, copied into a folder whose mark.bmp is no bitmap: the error
display appears under the application title, no main window appears, the program waits for OK
and then ends with exit code 0. (The message's text is checked by window_form_test, in process.)"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xsession import XSession  # noqa: E402

EXECUTABLE = os.environ.get("BRENMAR_EXECUTABLE", "")


class StartUpError(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="brenmar-表-")
        shutil.copy(EXECUTABLE, self.folder)
        self.exe = os.path.join(self.folder, "BrenmarWhois")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def visible_window_names(self, x):
        out = x.run("xdotool", "search", "--onlyvisible", "--name", ".", check=False)
        names = []
        for wid in out.stdout.split():
            name = x.run("xdotool", "getwindowname", wid.decode(), check=False)
            names.append(name.stdout.decode("utf-8", "replace").strip())
        return names

    def test_bad_logo_is_shown_and_program_ends_with_zero(self):
        with open(os.path.join(self.folder, "mark.bmp"), "wb") as f:
            f.write(b"not a bitmap\r\n")
        with XSession() as x:
            app = subprocess.Popen([self.exe], env=x.env(), cwd=self.folder,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            try:
                # The message box's caption is the application title made from the file name.
                box = x.window("^Brenmarwhois$")
                self.assertIsNotNone(box, "no message box appeared")
                self.assertEqual(self.visible_window_names(x), ["Brenmarwhois"])
                self.assertIsNone(app.poll(), "the program did not wait for OK")
                x.focus(box)
                x.key("Return")
                self.assertEqual(app.wait(20), 0)
            finally:
                if app.poll() is None:
                    app.kill()
                    app.wait(10)


if __name__ == "__main__":
    unittest.main()
