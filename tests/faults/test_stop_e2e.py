"""The real executable under Xvfb, asking a whois server that sends part of a line and then
stays silent: Escape, a real key press, stops the query, and the next query goes to another
server that answers. What the silent server sent stays in the pane as a line of its own."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from program_case import ProgramTestCase  # noqa: E402
from testrun import main, needs_root  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402


@needs_root()
class StopASilentServer(ProgramTestCase):
    def test_escape_stops_the_query_and_another_server_answers(self):
        with (LoopbackWhoisServer(b"first line\r\npartial", hold_open=True) as silent,
              LoopbackWhoisServer(b"answer from the second server\r\n") as answering,
              XSession() as x, self.running(x) as app):
            self.main_window(x)
            self.ask(x, silent.host, "example.jp")
            self.assertTrue(silent.got_query.wait(20), "the query did not arrive")
            # Into the pane until it shows the first line (what came with it waits for a line
            # end), then back to the query box.
            x.key("Tab")
            shown = wait_until(
                lambda: b"first line" in (x.copy("ctrl+a", "ctrl+c", timeout=5) or b""), 30)
            self.assertTrue(shown, "the first line did not reach the pane")
            x.key("ctrl+End", "shift+Tab")
            x.key("Escape")
            self.assertTrue(silent.client_gone.wait(5), "Escape left the connection open")

            # Another server in the server box, Enter in the query box.
            x.key("shift+Tab", "ctrl+a")
            x.type(answering.host)
            x.key("Tab", "Return")
            self.assertTrue(answering.done.wait(20), "the second query was not answered")
            self.assertEqual(answering.received, b"example.jp\r\n")

            # Into the pane: select everything and copy it.
            x.key("Tab")

            def pane_text():
                text = (x.copy("ctrl+a", "ctrl+c", timeout=5) or b"").decode("utf-8", "replace")
                return text if "second server" in text else None
            text = wait_until(pane_text, 30)
            self.assertIsNotNone(text, "the second reply did not reach the pane")
            lines = [line.rstrip("\r") for line in text.split("\n")]
            self.assertEqual(lines[:4], ["BrenmarWhois", "first line", "partial",
                                         "answer from the second server"])
            self.assertIsNone(app.poll(), "the program ended")


if __name__ == "__main__":
    main()
