"""The real executable under Xvfb: a query typed with real key presses reaches a whois server
on loopback, and the reply reaches the window."""

import os
import subprocess
import sys
import tempfile
import shutil
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

EXECUTABLE = os.environ.get("BRENMAR_EXECUTABLE", "")

# ASCII, an ISO-2022-JP run (亜 = JIS 0x3021), a UTF-8 line, CR LF line ends, sent in pieces
# that cut an escape sequence.
REPLY = (b"Domain Information:\r\n"
         b"[Name] \x1b$B0!\x1b(B example\r\n"
         b"[Note] \xe6\x97\xa5\xe6\x9c\xac\r\n"
         b"last line\r\n")


@unittest.skipUnless(os.geteuid() == 0, "port 43 on loopback needs root")
class QueryEndToEnd(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="brenmar-e2e-")
        shutil.copy(EXECUTABLE, self.folder)
        self.exe = os.path.join(self.folder, os.path.basename(EXECUTABLE))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_typed_query_reaches_server_and_reply_reaches_window(self):
        server = LoopbackWhoisServer(REPLY, piece=5, delay=0.01)
        try:
            with XSession() as x:
                app = subprocess.Popen([self.exe], env=x.env(), cwd=self.folder,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                try:
                    window = x.window("BrenmarWhois")
                    self.assertIsNotNone(window, "main window did not appear")
                    x.focus(window)
                    # The focus starts in the pane; Tab reaches the server box, then the query box.
                    x.key("Tab", "ctrl+a")
                    x.type("127.0.0.3")
                    x.key("Tab")
                    x.type(" example.jp ")
                    x.key("Return")
                    self.assertTrue(server.done.wait(20), "server saw no complete exchange")
                    self.assertEqual(server.received, b" example.jp \r\n")

                    # Back to the pane, select everything and copy it through the Edit action.
                    def pane_text():
                        x.key("Tab", "ctrl+a", "ctrl+c")
                        text = x.clipboard().decode("utf-8", "replace")
                        return text if "last line" in text else None
                    text = wait_until(pane_text, 20, 0.5)
                    self.assertIsNotNone(text, "reply did not reach the pane")
                    lines = [line.rstrip("\r") for line in text.split("\n")]
                    self.assertEqual(lines[0], "BrenmarWhois")
                    self.assertIn("[Name] 亜 example", lines)
                    self.assertIn("[Note] 日本", lines)
                    if os.environ.get("BRENMAR_SCREENSHOT"):
                        x.screenshot(os.environ["BRENMAR_SCREENSHOT"], window)
                finally:
                    app.terminate()
                    app.wait(10)
        finally:
            server.close()


if __name__ == "__main__":
    unittest.main()
