"""The real executable as the end-to-end tests drive it: a copy in a fresh folder of its own
(so that the files beside it are the test's), started on an X session's display and ended when
the test is done."""

import contextlib
import os
import shutil
import subprocess
import tempfile
import unittest

EXECUTABLE = os.environ.get("BRENMAR_EXECUTABLE", "")


class ProgramTestCase(unittest.TestCase):
    folder_prefix = "brenmar-e2e-"

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix=self.folder_prefix)
        shutil.copy(EXECUTABLE, self.folder)
        self.exe = os.path.join(self.folder, os.path.basename(EXECUTABLE))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    @contextlib.contextmanager
    def running(self, x, env=None):
        """The program started on the session's display; ended, if it is still running, when
        the block ends."""
        app = subprocess.Popen([self.exe], env=env or x.env(), cwd=self.folder,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            yield app
        finally:
            if app.poll() is None:
                app.terminate()
                app.wait(10)

    def main_window(self, x):
        """The main window's id, once it shows, with the focus given to it."""
        window = x.window("^BrenmarWhois$")
        self.assertIsNotNone(window, "main window did not appear")
        x.focus(window)
        return window

    @staticmethod
    def ask(x, server: str, query: str):
        """Keys as a user presses them: the focus starts in the pane, Tab reaches the server
        box, whose text is replaced, Tab again the query box, and Enter starts the query."""
        x.key("Tab", "ctrl+a")
        x.type(server)
        x.key("Tab")
        x.type(query)
        x.key("Return")
