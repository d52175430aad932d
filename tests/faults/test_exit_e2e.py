"""The real executable under Xvfb, asking a whois server that accepts the query and never
answers: Exit from the File menu, reached with real key presses, still ends the program at once."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from program_case import ProgramTestCase  # noqa: E402
from testrun import main, needs_root  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

# How long the program may take to end after the key press before it counts as hung.
EXIT_LIMIT = 5.0


@needs_root()
class ExitWhileServerIsSilent(ProgramTestCase):
    def test_exit_from_menu_ends_program_at_once(self):
        # Accepts the query and never answers.
        with (LoopbackWhoisServer(b"", hold_open=True) as server,
              XSession() as x, self.running(x) as app):
            window = self.main_window(x)
            self.ask(x, server.host, "example.jp")
            self.assertTrue(server.got_query.wait(20), "the query did not arrive")
            self.assertEqual(server.received, b"example.jp\r\n")
            # The window still answers after the query went out.
            self.assertTrue(x.sync(window), "the window does not answer")
            self.assertIsNone(app.poll(), "the program ended by itself")
            if os.environ.get("BRENMAR_SCREENSHOT"):
                x.screenshot(os.environ["BRENMAR_SCREENSHOT"])

            # File menu, then its Exit item by its accelerator.
            x.key("alt+f")
            pressed = time.monotonic()
            # Not x.key, which would wait for the window to answer: it is to go.
            x.run("xdotool", "key", "x")
            ended = wait_until(lambda: app.poll() is not None, EXIT_LIMIT, 0.02)
            took = time.monotonic() - pressed
            print(f"ended {took:.2f} s after the key press, exit code {app.poll()}",
                  file=sys.stderr)
            self.assertTrue(ended, "the program did not end after Exit")
            self.assertEqual(app.returncode, 0)
            self.assertTrue(server.client_gone.wait(5), "the connection stayed open")


if __name__ == "__main__":
    main()
