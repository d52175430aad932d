"""The real executable under Xvfb: a query typed with real key presses reaches a whois server
on loopback, and the reply reaches the window."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from program_case import ProgramTestCase  # noqa: E402
from testrun import main, needs_root  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402


# ASCII, an ISO-2022-JP run (亜 = JIS 0x3021), a UTF-8 line, CR LF line ends, sent in pieces
# that cut an escape sequence.
REPLY = (b"Domain Information:\r\n"
         b"[Name] \x1b$B0!\x1b(B example\r\n"
         b"[Note] \xe6\x97\xa5\xe6\x9c\xac\r\n"
         b"last line\r\n")


@needs_root()
class QueryEndToEnd(ProgramTestCase):
    def test_typed_query_reaches_server_and_reply_reaches_window(self):
        with (LoopbackWhoisServer(REPLY, piece=5, delay=0.01) as server,
              XSession() as x, self.running(x)):
            window = self.main_window(x)
            self.ask(x, server.host, " example.jp ")
            self.assertTrue(server.done.wait(20), "server saw no complete exchange")
            self.assertEqual(server.received, b" example.jp \r\n")

            # Back to the pane, select everything and copy it through the Edit action.
            x.key("Tab")

            def pane_text():
                text = (x.copy("ctrl+a", "ctrl+c", timeout=5) or b"").decode("utf-8", "replace")
                return text if "last line" in text else None
            text = wait_until(pane_text, 30)
            self.assertIsNotNone(text, "reply did not reach the pane")
            lines = [line.rstrip("\r") for line in text.split("\n")]
            self.assertEqual(lines[0], "BrenmarWhois")
            self.assertIn("[Name] 亜 example", lines)
            self.assertIn("[Note] 日本", lines)
            if os.environ.get("BRENMAR_SCREENSHOT"):
                x.screenshot(os.environ["BRENMAR_SCREENSHOT"], window)


if __name__ == "__main__":
    main()
