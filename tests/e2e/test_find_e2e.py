"""The real executable under Xvfb in a Japanese locale, driven with real key presses: a recorded
JPRS reply (ISO-2022-JP) from a loopback whois server, Ctrl+F, a Japanese word typed into the
find bar, Enter to the next match, Escape back to the pane, and the selection copied."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from program_case import ProgramTestCase  # noqa: E402
from testrun import main, needs_root  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

LOCALE = "ja_JP.UTF-8"
REPLY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "whois-replies",
                     "jprs-domain-nic.jp.txt")
WORD = "ネットワーク"
# The word is in the registrant's line and again in the contact's name: Enter goes to the second.
BEFORE_SECOND = "[名前]" + " " * 26 + "一般社団法人日本"
# The end of the reply's last line, its fax number.
LAST = b"03-5297-2312"


@needs_root()
class FindEndToEnd(ProgramTestCase):
    def copied(self, x, *keys):
        copied = x.copy(*keys, "ctrl+c")
        self.assertIsNotNone(copied, f"nothing was copied after {keys}")
        return copied.decode("utf-8", "replace")

    def test_a_japanese_word_is_found_and_its_match_copied(self):
        with open(REPLY, "rb") as f:
            reply = f.read()
        with LoopbackWhoisServer(reply) as server, XSession() as x:
            env = x.env()
            env.update(LANG=LOCALE, LC_ALL=LOCALE)
            with self.running(x, env):
                self.main_window(x)
                self.ask(x, server.host, "nic.jp")
                self.assertTrue(server.done.wait(20), "the server saw no exchange")
                # Into the pane, until it shows the reply's last line; then back to its end with
                # nothing selected, where the caret was.
                x.key("Tab")
                shown = wait_until(
                    lambda: LAST in (x.copy("ctrl+a", "ctrl+c", timeout=5) or b""), 30)
                self.assertTrue(shown, "the reply did not reach the pane")
                x.key("ctrl+End")
                x.key("ctrl+f")
                x.type(WORD)
                x.key("Return", "Escape")
                # The match found is the X primary selection, as a mouse selection would be.
                primary = wait_until(lambda: x.run("xclip", "-o", "-selection", "primary",
                                                   check=False).stdout.decode("utf-8", "replace")
                                     == WORD, 10)
                self.assertTrue(primary, "the match is not the primary selection")
                self.assertEqual(self.copied(x), WORD)
                # Everything before the match: the first one, then the second's line up to it.
                before = self.copied(x, "ctrl+shift+Home").replace("\r\n", "\n")
                self.assertTrue(before.endswith("\n" + BEFORE_SECOND), before[-200:])
                self.assertEqual(before.count(WORD), 1)


if __name__ == "__main__":
    main()
