"""The real executable under Xvfb, driven with real key presses and clicks: a query answered by a
whois server on loopback, the output saved through File > 名前をつけて保存 to a path typed into the
dialog and compared byte for byte with the pane's text as the text model makes it from the reply;
a click on the logo opening the maker's address with the desktop's handler (a stand-in
xdg-open that records its argument); and a middle click pasting what another program holds as
the primary selection into the pane."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from program_case import ProgramTestCase  # noqa: E402
from testrun import main, needs_root  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

MAKER_ADDRESS = "https://brenmar.example.com/"

# 亜: JIS 0x3021 in one ISO-2022-JP run, Shift_JIS 0x88 0x9F. The only escape in the reply.
JIS_RUN, JIS_RUN_SJIS = b"\x1b$B0!\x1b(B", b"\x88\x9f"

# Lines ending in CR LF and in LF alone, bytes that are no code page 932, a line cut at 0x00 and,
# after the last LF, bytes that are no line yet.
REPLY = (b"Domain Information: [\xe3\x83\x89\xe3\x83\xa1\xe3\x82\xa4\xe3\x83\xb3\xe6\x83\x85\xe5\xa0\xb1]\r\n"
         b"[Name] " + JIS_RUN + b" example\r\n"
         b"bytes \x80\xa0\xfd\xff \x82\r\n"
         b"cut\x00 after the zero\r\n"
         b"bare LF line\n"
         b"last line\r\n"
         b"no line end yet")


def pane_text(reply: bytes) -> bytes:
    """The pane's text after the start-up line and the reply: each line cut at LF (the bytes after
    the last LF are the last line once the server has closed), its JIS run turned into Shift_JIS,
    then CR LF placed so that it starts a line of its own, all of it up to its first 0x00."""
    assert reply.count(b"\x1b") == JIS_RUN.count(b"\x1b")
    text = b"BrenmarWhois\r\n"
    lines = reply.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    for line in lines:
        line = line.replace(JIS_RUN, JIS_RUN_SJIS)
        added = line + b"\r\n" if text == b"" or text.endswith(b"\r\n") else b"\r\n" + line
        text += added.split(b"\x00")[0]
    return text


@needs_root()
class CommandsEndToEnd(ProgramTestCase):
    folder_prefix = "brenmar-commands-"

    def setUp(self):
        super().setUp()
        # The desktop's handler for web addresses: a stand-in first on PATH.
        self.bin = os.path.join(self.folder, "bin")
        os.mkdir(self.bin)
        self.opened = os.path.join(self.folder, "opened")
        handler = os.path.join(self.bin, "xdg-open")
        with open(handler, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$@" > "{self.opened}.part"\n'
                    f'mv "{self.opened}.part" "{self.opened}"\n')
        os.chmod(handler, 0o755)

    def start(self, x):
        env = x.env()
        env["PATH"] = self.bin + os.pathsep + env.get("PATH", "")
        return self.running(x, env)

    def other_window(self, x, main):
        out = x.run("xdotool", "search", "--onlyvisible", "--name", ".", check=False)
        others = [w.decode() for w in out.stdout.split() if w.decode() != main]
        return others[0] if others else None

    def test_reply_saved_through_file_menu_byte_for_byte(self):
        expected = pane_text(REPLY)
        saved = os.path.join(self.folder, "saved")
        with (LoopbackWhoisServer(REPLY) as server,
              XSession() as x, self.start(x)):
            window = self.main_window(x)
            self.ask(x, server.host, "example.jp")
            self.assertTrue(server.done.wait(20), "server saw no complete exchange")
            self.assertEqual(server.received, b"example.jp\r\n")

            # Back in the pane, wait until the last line shows.
            x.key("Tab")

            def shown():
                x.key("ctrl+a", "ctrl+c")
                return b"last line" in x.clipboard()
            self.assertTrue(wait_until(shown, 20, 0.5), "reply did not reach the pane")

            # File menu by Alt+F, its item by its key; a name without an extension.
            x.key("alt+f", "a")
            dialog = wait_until(lambda: self.other_window(x, window), 20, 0.2)
            self.assertIsNotNone(dialog, "no save dialog appeared")
            x.focus(dialog)
            x.key("ctrl+a")
            x.type(saved)
            x.key("Return")

            def written():
                path = saved + ".txt"
                if not os.path.exists(path):
                    return None
                with open(path, "rb") as f:
                    content = f.read()
                return content if content == expected else None
            if wait_until(written, 20, 0.2) is None:
                self.assertTrue(os.path.exists(saved + ".txt"), "no file saved")
                with open(saved + ".txt", "rb") as f:
                    self.assertEqual(f.read(), expected)
            # No file of the save is left behind; the query sent is in the history beside the
            # program.
            self.assertEqual(sorted(os.listdir(self.folder)),
                             sorted(["BrenmarWhois", "History.LST", "bin", "saved.txt"]))
            if os.environ.get("BRENMAR_SCREENSHOT"):
                x.screenshot(os.environ["BRENMAR_SCREENSHOT"])

    def test_logo_click_opens_maker_address(self):
        with XSession() as x, self.start(x) as app:
            window = self.main_window(x)
            geometry = x.run("xdotool", "getwindowgeometry", "--shell", window).stdout
            width = int(dict(line.split("=") for line in geometry.decode().split())["WIDTH"])
            # The logo, 109 x 48, sits at the right end of the control bar.
            x.run("xdotool", "mousemove", "--window", window, str(width - 50), "20",
                  "click", "1")
            self.assertTrue(wait_until(lambda: os.path.exists(self.opened), 20),
                            "the handler was not run")
            with open(self.opened) as f:
                self.assertEqual(f.read(), MAKER_ADDRESS + "\n")
            self.assertIsNone(app.poll())

    def test_middle_click_pastes_the_primary_selection(self):
        selected = "中継 relay"
        with XSession() as x, self.start(x) as app:
            window = self.main_window(x)
            # Another program holds the primary selection; xclip serves it from the background.
            subprocess.run(["xclip", "-selection", "primary"], input=selected.encode(),
                           env=x.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=20, check=True)
            geometry = x.run("xdotool", "getwindowgeometry", "--shell", window).stdout
            size = dict(line.split("=") for line in geometry.decode().split())
            # The pane fills the window below the control bar.
            x.run("xdotool", "mousemove", "--window", window, str(int(size["WIDTH"]) // 2),
                  str(int(size["HEIGHT"]) * 2 // 3), "click", "2")

            def pasted():
                x.key("ctrl+a", "ctrl+c")
                return selected.encode() in x.clipboard()
            self.assertTrue(wait_until(pasted, 20, 0.5), "the selection was not pasted")
            self.assertIn(b"BrenmarWhois", x.clipboard())
            self.assertIsNone(app.poll())


if __name__ == "__main__":
    main()
