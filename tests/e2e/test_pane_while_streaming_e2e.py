"""The real executable under Xvfb: keys pressed in the pane while a reply streams in act where
the user put the caret, and the reply arrives whole around the user's edit."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from program_case import ProgramTestCase  # noqa: E402
from testrun import main, needs_root  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

LINES = 6000
# Shift_JIS 日本 in every line; about six seconds in small pieces.
REPLY = b"".join(b"line %04d \x93\xfa\x96\x7b\r\n" % i for i in range(1, LINES + 1))


@needs_root()
class PaneWhileStreamingEndToEnd(ProgramTestCase):
    def test_typing_at_the_top_while_a_reply_streams(self):
        with (LoopbackWhoisServer(REPLY, piece=400, delay=0.02) as server,
              XSession() as x, self.running(x)):
            self.main_window(x)
            self.ask(x, server.host, "example.jp")
            self.assertTrue(server.got_query.wait(20), "the server got no query")
            # Back to the pane: to its first line's end, and type there.
            x.key("Tab", "ctrl+Home", "End")
            x.type("TYPED")
            self.assertFalse(server.done.is_set(), "the reply ended before the keys")
            self.assertTrue(server.done.wait(30), "the reply did not end")

            def whole():
                x.key("ctrl+a", "ctrl+c")
                text = x.clipboard().decode("utf-8", "replace")
                return text if "line %04d" % LINES in text else None
            text = wait_until(whole, 20, 0.5)
            self.assertIsNotNone(text, "the reply did not reach the pane")
            lines = [line.rstrip("\r") for line in text.split("\n")]
            self.assertEqual(lines[0], "BrenmarWhoisTYPED")
            self.assertEqual(lines[1:LINES + 1],
                             ["line %04d 日本" % i for i in range(1, LINES + 1)])


if __name__ == "__main__":
    main()
