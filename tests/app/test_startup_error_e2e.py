"""The real executable under Xvfb, copied into a folder whose mark.bmp is no bitmap: the error
display appears under the application title, no main window appears, the program waits for OK
and then ends with exit code 0. (The message's text is checked by window_form_test, in process.)"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_case import ProgramTestCase  # noqa: E402
from testrun import main  # noqa: E402
from xsession import XSession  # noqa: E402


class StartUpError(ProgramTestCase):
    folder_prefix = "brenmar-表-"

    def visible_window_names(self, x):
        out = x.run("xdotool", "search", "--onlyvisible", "--name", ".", check=False)
        names = []
        for wid in out.stdout.split():
            name = x.run("xdotool", "getwindowname", wid.decode(), check=False)
            names.append(name.stdout.decode("utf-8", "replace").strip())
        return names

    def test_bad_logo_is_shown_and_program_ends_with_zero(self):
        with open(os.path.join(self.folder, "mark.bmp"), "wb") as f:
            f.write(b"not a bitmap\r\n")
        with XSession() as x, self.running(x) as app:
            # The message box's caption is the product's name.
            box = x.window("^BrenmarWhois$")
            self.assertIsNotNone(box, "no message box appeared")
            self.assertEqual(self.visible_window_names(x), ["BrenmarWhois"])
            self.assertIsNone(app.poll(), "the program did not wait for OK")
            x.focus(box)
            x.key("Return")
            self.assertEqual(app.wait(20), 0)

if __name__ == "__main__":
    main()
