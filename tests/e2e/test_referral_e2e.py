"""The real executable under Xvfb, driven with real key presses: Ctrl+J asks the server that a
reply's referral names, with the same query; Alt+Up and Alt+Down move between the two replies;
Up in the query box recalls the query sent, also after a restart; a real Ctrl+click on the
referral's host name, shown as a link, asks that server."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from program_case import ProgramTestCase  # noqa: E402
from testrun import main, needs_root  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

QUERY = "example.jp"


def link_underline(before, after):
    """Where a link's underline is on the screen: the lowest run of one coloured (not grey)
    pixel along a row among the pixels that changed from `before` to `after`, as (x, y) of its
    start, or None. (The focus frame of the query box, above the pane, changes too.)"""
    best = None
    for y, (old, new) in enumerate(zip(before, after)):
        run_start, run_colour = None, None
        for x in range(0, len(new) // 3 + 1):
            colour = new[x * 3:x * 3 + 3] if x < len(new) // 3 else None
            coloured = (colour is not None and colour != old[x * 3:x * 3 + 3]
                        and max(colour) - min(colour) > 60)
            if coloured and colour == run_colour:
                continue
            if run_start is not None and x - run_start >= 30:
                best = (run_start, y)
            run_start, run_colour = (x, colour) if coloured else (None, None)
    return best


@needs_root()
class ReferralEndToEnd(ProgramTestCase):
    def copied(self, x, *keys):
        """What the keys select, copied through the Edit action."""
        copied = x.copy(*keys, "ctrl+c")
        self.assertIsNotNone(copied, f"nothing was copied after {keys}")
        return copied.decode("utf-8", "replace").rstrip("\r\n")

    def test_ctrl_j_follows_the_referral_and_the_query_is_recalled(self):
        with (LoopbackWhoisServer(b"domain: second\r\n") as second,
              LoopbackWhoisServer(b"ReferralServer: whois://%s\r\n" % second.host.encode())
              as first, XSession() as x):
            with self.running(x) as app:
                self.main_window(x)
                self.ask(x, first.host, QUERY)
                self.assertTrue(first.done.wait(20), "the first server saw no exchange")
                # The reply reaches the pane when the window has read it: ask until it has.
                def followed():
                    x.key("ctrl+j")
                    return second.done.wait(2)
                self.assertTrue(wait_until(followed, 20), "Ctrl+J asked no server")
                self.assertEqual(second.received, QUERY.encode() + b"\r\n")
                self.assertEqual(first.connections, 1)

                # The caret goes to the start of the second reply, then of the first. The
                # second server has closed; the window shows its reply once it has read it:
                # from the end (Alt+Up gives the pane the focus), the last reply's first line.
                def second_reply():
                    copied = x.copy("alt+Up", "ctrl+End", "alt+Up", "shift+End", "ctrl+c",
                                    timeout=5)
                    return copied is not None and copied.rstrip(b"\r\n") == b"domain: second"
                self.assertTrue(wait_until(second_reply, 30), "the second reply is not shown")
                self.assertEqual(self.copied(x, "alt+Up", "shift+End"),
                                 "ReferralServer: whois://" + second.host)
                self.assertEqual(self.copied(x, "alt+Down", "shift+End"), "domain: second")

                # In the query box, Up recalls the query and Down brings back what was typed.
                x.key("Tab", "Tab", "ctrl+a")
                x.type("draft")
                self.assertEqual(self.copied(x, "Up", "ctrl+a"), QUERY)
                self.assertEqual(self.copied(x, "Down", "ctrl+a"), "draft")
                x.key("alt+f", "x")
                self.assertEqual(app.wait(20), 0)

            with open(os.path.join(self.folder, "History.LST"), "rb") as f:
                self.assertEqual(f.read(), b"# BrenmarWhois history 2: server TAB query\r\n" +
                                 second.host.encode() + b"\t" + QUERY.encode() + b"\r\n")
            with self.running(x):
                self.main_window(x)
                x.key("Tab", "Tab")
                self.assertEqual(self.copied(x, "Up", "ctrl+a"), QUERY)

    def test_ctrl_click_on_the_referral_link_asks_its_server(self):
        with (LoopbackWhoisServer(b"domain: second\r\n") as second,
              LoopbackWhoisServer(b"Whois Server: %s\r\nremarks: none\r\n" % second.host.encode())
              as first, XSession() as x):
            with self.running(x):
                self.main_window(x)
                before = x.pixels()
                if before is None:
                    self.skipTest("no screen capture (ImageMagick's import)")
                self.ask(x, first.host, QUERY)
                self.assertTrue(first.done.wait(20), "the first server saw no exchange")
                underline = wait_until(lambda: link_underline(before, x.pixels()), 20, 0.5)
                self.assertIsNotNone(underline, "no link shown in the pane")
                # On the host name's first characters, above the underline.
                x.click(underline[0] + 6, underline[1] - 5, "ctrl")
                self.assertTrue(second.done.wait(20), "Ctrl+click asked no server")
                self.assertEqual(second.received, QUERY.encode() + b"\r\n")
                self.assertEqual(first.connections, 1)

    def test_ctrl_click_on_a_server_of_jpnics_no_match_list_asks_it(self):
        with (LoopbackWhoisServer(b"inetnum: 43.0.0.0 - 43.63.255.255\r\n") as registry,
              LoopbackWhoisServer(b"No match!!\r\n\r\nReference: WHOIS servers of RIRs\r\n"
                                  b"  APNIC WHOIS(%s)\r\n" % registry.host.encode())
              as jpnic, XSession() as x):
            with self.running(x):
                self.main_window(x)
                before = x.pixels()
                if before is None:
                    self.skipTest("no screen capture (ImageMagick's import)")
                self.ask(x, jpnic.host, "43.0.0.1")
                self.assertTrue(jpnic.done.wait(20), "the JPNIC stand-in saw no exchange")
                underline = wait_until(lambda: link_underline(before, x.pixels()), 20, 0.5)
                self.assertIsNotNone(underline, "the listed server is no link")
                x.click(underline[0] + 6, underline[1] - 5, "ctrl")
                self.assertTrue(registry.done.wait(20), "Ctrl+click asked no server")
                self.assertEqual(registry.received, b"43.0.0.1\r\n")


if __name__ == "__main__":
    main()
