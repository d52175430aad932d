"""The real executable under Xvfb, driven with real keys: a long reply read from its top, a
second query whose reply begins at the view's top with the caret on its first line, a name
dragged out of the pane into the query box (copied, not moved), and a restart that brings back
the font, the zoom, the window's size and the server as the user left them."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from program_case import ProgramTestCase  # noqa: E402
from testrun import main, needs_root  # noqa: E402
from xsession import wait_until, XSession  # noqa: E402


# One row of the pane's text at the font at start, in pixels: the line below the top one.
ROW = 15


def reply(word: str, count: int) -> bytes:
    return b"".join(b"%s %d\r\n" % (word.encode(), i) for i in range(count))


@needs_root()
class ReplyViewEndToEnd(ProgramTestCase):
    def copied(self, x, *keys):
        """What the keys put on the clipboard, once it changed."""
        # xclip stays behind to serve what it set: its output may not be waited for.
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], env=x.env(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
        x.key(*keys)
        text = wait_until(lambda: x.clipboard() or None, 10, 0.2)
        return (text or b"").decode("utf-8", "replace")

    def geometry(self, x, window):
        out = x.run("xdotool", "getwindowgeometry", "--shell", window).stdout.decode()
        return {k: int(v) for k, v in re.findall(r"(\w+)=(\d+)", out)}

    def test_the_reply_where_the_user_looks_and_the_choices_kept(self):
        choices = os.path.join(self.folder, "Choices.LST")
        with (LoopbackWhoisServer(reply("first", 400)) as first,
              LoopbackWhoisServer(reply("second", 400), piece=700, delay=0.01) as second,
              XSession() as x):
            with self.running(x) as app:
                window = self.main_window(x)
                self.ask(x, first.host, "example.jp")
                self.assertTrue(first.done.wait(20), "the first server saw no exchange")
                # The caret waits on the reply's first line; the user goes to the pane's top.
                x.key("shift+Tab", "shift+Tab")
                self.assertEqual(self.copied(x, "shift+End", "ctrl+c"), "first 0")
                x.key("ctrl+Home")

                # A second query from the keyboard: Ctrl+L to the query box, back to the server
                # box for the other server, Enter.
                x.key("ctrl+l", "shift+Tab", "ctrl+a")
                x.type(second.host)
                x.key("Tab", "Return")
                self.assertTrue(second.done.wait(20), "the second server saw no exchange")
                x.key("shift+Tab", "shift+Tab")
                self.assertEqual(self.copied(x, "shift+End", "ctrl+c"), "second 0")
                # That line is the one at the view's top: a click there lands on it.
                at = self.geometry(x, window)
                x.click(at["X"] + 40, at["Y"] + 68)
                self.assertEqual(self.copied(x, "Home", "shift+End", "ctrl+c"), "second 0")

                # A name dragged into the query box arrives there and stays in the reply.
                name_y = at["Y"] + 68 + ROW
                x.run("xdotool", "mousemove", "--sync", str(at["X"] + 30), str(name_y),
                      "click", "--repeat", "2", "1")
                dragged = self.copied(x, "ctrl+c")
                self.assertEqual(dragged, "second")
                x.run("xdotool", "mousemove", "--sync", str(at["X"] + 30), str(name_y),
                      "mousedown", "1")
                for step in range(1, 11):
                    x.run("xdotool", "mousemove", "--sync", str(at["X"] + 30 + step * 3),
                          str(name_y - step * (name_y - at["Y"] - 40) // 10))
                x.run("xdotool", "mouseup", "1")
                query = wait_until(lambda: dragged in self.copied(x, "ctrl+l", "ctrl+c")
                                   or None, 10, 0.5)
                self.assertIsNotNone(query, "the drag did not reach the query box")
                x.key("shift+Tab", "shift+Tab")
                pane = self.copied(x, "ctrl+a", "ctrl+c")
                self.assertIn("second 1\n", pane.replace("\r", ""))
                self.assertEqual(pane.replace("\r", "").count("\nsecond "), 400)

                # The user's choices: a font, two zoom steps, a size; then Ctrl+Q.
                x.key("alt+e", "o")
                dialog = x.window("フォント", 20)
                self.assertIsNotNone(dialog, "the font dialog did not open")
                x.key("alt+s", "ctrl+a")
                x.type("14")
                x.key("Return")
                self.assertTrue(wait_until(lambda: x.window("フォント", 0.5) is None, 10))
                x.focus(window)
                x.key("ctrl+plus", "ctrl+plus")
                x.run("xdotool", "windowsize", "--sync", window, "700", "450")
                x.key("ctrl+q")
                self.assertEqual(app.wait(20), 0)
            with open(choices, "rb") as f:
                kept = f.read().decode("cp932")
            self.assertIn("zoom=125\r\n", kept)
            self.assertRegex(kept, r"pane-font=[^,]+,14,")
            self.assertIn("window=", kept)
            self.assertIn("server=%s\r\n" % second.host, kept)

            # Started again: the size and the server are back, and the font and zoom it shows
            # are the ones it keeps when it closes again unchanged.
            with self.running(x) as app:
                window = self.main_window(x)
                at = self.geometry(x, window)
                self.assertEqual((at["WIDTH"], at["HEIGHT"]), (700, 450))
                x.key("Tab")
                self.assertEqual(self.copied(x, "ctrl+a", "ctrl+c"), second.host)
                x.key("ctrl+q")
                self.assertEqual(app.wait(20), 0)
            with open(choices, "rb") as f:
                self.assertEqual(f.read().decode("cp932"), kept)


if __name__ == "__main__":
    main()
