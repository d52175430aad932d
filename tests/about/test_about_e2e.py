"""The real executable under Xvfb, driven with real key presses: the Help menu opens the About
window, Escape or Enter closes it, and the same window opens again."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_case import ProgramTestCase  # noqa: E402
from testrun import main  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

ABOUT = "バージョン情報"


class AboutEndToEnd(ProgramTestCase):
    def open_about(self, x, main):
        x.focus(main)
        x.key("alt+h", "Down", "Return")
        about = x.window(ABOUT, 10)
        self.assertIsNotNone(about, "the About window did not open")
        x.focus(about)
        return about

    def test_escape_and_enter_close_it(self):
        with XSession() as x, self.running(x) as app:
            main = self.main_window(x)
            for showing, key in ((1, "Escape"), (2, "Return")):
                with self.subTest(showing=showing, key=key):
                    self.open_about(x, main)
                    x.key(key)
                    self.assertTrue(wait_until(lambda: x.window(ABOUT, 0.2) is None, 10),
                                    key + " did not close the window")
            self.assertIsNone(app.poll(), "the program ended")

if __name__ == "__main__":
    main()
