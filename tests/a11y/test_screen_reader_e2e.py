"""The real executable under Xvfb as a screen reader sees it through AT-SPI: every control has a
name, no button, text or check box is left unnamed, every toolbar button shows (none is pushed
behind a toolbar's overflow), the status text is announced and the pane's text can be read.

Run inside a D-Bus session of its own (dbus-run-session). Usage: test_screen_reader_e2e.py LOCALE
"""

import os
import subprocess
import sys
import tempfile
import shutil
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from testrun import main  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

EXECUTABLE = os.environ.get("BRENMAR_EXECUTABLE", "")
LOCALE = sys.argv[1] if len(sys.argv) > 1 else "C.UTF-8"

# Roles whose objects a screen reader announces by name: none of them may be unnamed.
MUST_BE_NAMED = {"push button", "toggle button", "check box", "radio button", "text", "entry",
                 "password text", "combo box", "link", "tool bar", "frame", "dialog",
                 "menu item", "menu", "label", "page tab", "spin button", "scroll bar",
                 "list", "unknown"}
# What the main window must show by name and role.
EXPECTED = [("text", "検索データ"), ("combo box", "サーバー"), ("push button", "サーバー追加"),
            ("push button", "サーバー削除"), ("push button", "クリア"), ("text", "検索結果"),
            ("link", "メーカーのホームページ"), ("tool bar", "メニュー"), ("tool bar", "サーバー"),
            ("tool bar", "検索データ"), ("tool bar", "編集")]
# Every toolbar button; none may hide behind an overflow button.
TOOLBAR_BUTTONS = ["ファイル(F)", "編集(E)", "サーバー(S)", "ヘルプ(H)", "サーバー追加", "サーバー削除",
                   "切り取り(T)", "コピー(C)", "貼り付け(P)", "削除(D)", "クリア"]
REFUSED_STATUS = "エラーが発生しました。ErrorCode=10061"


def walk(node, found, depth=0):
    """Every object below `node`, as (role name, name, showing, object)."""
    if node is None or depth > 40:
        return found
    import pyatspi
    showing = node.getState().contains(pyatspi.STATE_SHOWING)
    found.append((node.getRoleName(), node.name or "", showing, node))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), found, depth + 1)
    return found


def accessibility_bus_answers(env):
    """Whether the session's accessibility bus has an address to give, asking for it (and so
    starting it) if need be."""
    try:
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=5000",
                              "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                             env=env, capture_output=True, timeout=15)
    except subprocess.TimeoutExpired:
        return False
    return out.returncode == 0 and b'string "' in out.stdout and b'string ""' not in out.stdout


def registry_answers():
    """Whether the registry on the accessibility bus answers, starting it if need be."""
    import pyatspi
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clearCache()
        return desktop.childCount >= 0
    except Exception:  # noqa: BLE001 - not up yet, whatever libatspi raises
        return False


def without_mnemonic(text):
    return text.replace("&", "")


class ScreenReaderView(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.environ.get("DBUS_SESSION_BUS_ADDRESS"),
                        "no D-Bus session: run under dbus-run-session")
        self.folder = tempfile.mkdtemp(prefix="brenmar-a11y-")
        shutil.copy(EXECUTABLE, self.folder)
        self.exe = os.path.join(self.folder, os.path.basename(EXECUTABLE))
        self.x = XSession().__enter__()
        os.environ["DISPLAY"] = self.x.display
        env = self.x.env()
        env.update({"LANG": LOCALE, "LC_ALL": LOCALE, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                    "QT_ACCESSIBILITY": "1"})
        env.pop("QT_QPA_PLATFORMTHEME", None)
        # The program joins the accessibility bus once, as it starts: the bus and its registry
        # must answer before it does, which on a loaded machine takes a while.
        self.assertTrue(wait_until(lambda: accessibility_bus_answers(env), 120, 0.5),
                        "the accessibility bus never answered")
        self.assertTrue(wait_until(registry_answers, 120, 0.5),
                        "the accessibility registry never answered")
        self.app = subprocess.Popen([self.exe], env=env, cwd=self.folder,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tearDown(self):
        self.app.terminate()
        self.app.wait(10)
        self.x.__exit__(None, None, None)
        shutil.rmtree(self.folder, ignore_errors=True)

    def application(self):
        import pyatspi

        def find():
            # Asked afresh each time: a list of programs read before this one joined is kept.
            desktop = pyatspi.Registry.getDesktop(0)
            desktop.clearCache()
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == os.path.basename(self.exe):
                    return app
            return None
        app = wait_until(find, 120, 0.5)
        self.assertIsNotNone(app, "the program never appeared on the accessibility bus")
        return app

    def window(self, app, title):
        def find():
            for i in range(app.childCount):
                child = app.getChildAtIndex(i)
                if child is not None and child.name == title and walk(child, [])[0][2]:
                    return child
            return None
        window = wait_until(find, 30, 0.3)
        self.assertIsNotNone(window, f"no window {title!r} in the accessibility tree")
        return window

    def assertAllNamed(self, objects):
        unnamed = [f"{role} (under {obj.parent.name!r})" for role, name, _, obj in objects
                   if role in MUST_BE_NAMED and not name.strip()]
        self.assertEqual(unnamed, [], "objects without a name")

    def test_main_and_about_windows(self):
        import pyatspi
        window_id = self.x.window("BrenmarWhois")
        self.assertIsNotNone(window_id, "main window did not appear")
        app = self.application()
        main = self.window(app, "BrenmarWhois")
        objects = walk(main, [])
        self.assertAllNamed(objects)
        seen = {(role, name) for role, name, _, _ in objects}
        for expected in EXPECTED:
            self.assertIn(expected, seen)

        buttons = {without_mnemonic(name): showing for role, name, showing, _ in objects
                   if role == "push button"}
        hidden = [name for name in TOOLBAR_BUTTONS if not buttons.get(name, False)]
        self.assertEqual(hidden, [], f"toolbar buttons not showing under {LOCALE}")
        overflow = [name for role, name, showing, _ in objects
                    if role == "push button" and name == "ほかのボタン" and showing]
        self.assertEqual(overflow, [], f"a toolbar overflows under {LOCALE}")

        # The server box's text is its value, in the edit field inside it.
        server = next(o for r, n, _, o in objects if (r, n) == ("combo box", "サーバー"))
        texts = [o for r, _, _, o in walk(server, []) if r == "text"]
        self.assertTrue(texts, "the server box has no text field")
        field = texts[0].queryText()
        self.assertEqual(field.getText(0, field.characterCount), "whois.nic.ad.jp")

        pane = next(o for r, n, _, o in objects if (r, n) == ("text", "検索結果"))
        text = pane.queryText()
        self.assertIn("BrenmarWhois", text.getText(0, text.characterCount))

        from gi.repository import GLib

        def events_seen(seen, wanted):
            while GLib.MainContext.default().iteration(False):
                pass
            return len(seen) >= wanted

        # Typing and Backspace at the pane's end reach a screen reader as the characters put in
        # and taken out, and where.
        changes = []

        def changed(event):
            if event.source.name == "検索結果":
                changes.append((str(event.type), event.detail1, event.any_data))
        pyatspi.Registry.registerEventListener(changed, "object:text-changed")
        self.x.focus(window_id)
        self.x.key("ctrl+End")
        self.x.type("xy")
        self.x.key("BackSpace")
        wait_until(lambda: events_seen(changes, 3), 20, 0.2)
        pyatspi.Registry.deregisterEventListener(changed, "object:text-changed")
        end = len("BrenmarWhois\n")
        self.assertEqual(changes, [("object:text-changed:insert", end, "x"),
                                   ("object:text-changed:insert", end + 1, "y"),
                                   ("object:text-changed:delete", end + 1, "y")])
        self.x.key("BackSpace")

        # A query to a loopback address where nothing listens: the status bar announces the
        # error, as a change of its name that a screen reader hears, and reads it when asked.
        announced = []

        def heard(event):
            if event.source.getRoleName() == "status bar":
                announced.append(event.source.name)
        pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
        self.x.focus(window_id)
        self.x.key("Tab", "ctrl+a")
        self.x.type("127.0.0.213")
        self.x.key("Tab")
        self.x.type("example.jp")
        self.x.key("Return")

        def status_announced():
            while GLib.MainContext.default().iteration(False):
                pass
            return REFUSED_STATUS in announced
        self.assertTrue(wait_until(status_announced, 30, 0.2),
                        f"the status was not announced: {announced}")
        pyatspi.Registry.deregisterEventListener(heard, "object:property-change:accessible-name")
        self.assertIn(("status bar", REFUSED_STATUS),
                      {(role, name) for role, name, _, _ in walk(main, [])})

        # The About window, through the Help menu.
        self.x.key("alt+h", "Down", "Return")
        about = self.window(app, "バージョン情報")
        objects = walk(about, [])
        self.assertAllNamed(objects)
        seen = {(role, name) for role, name, _, _ in objects}
        self.assertIn(("push button", "OK"), seen)
        self.assertIn(("link", "メーカーのホームページ"), seen)
        logo = next(o for r, _, _, o in objects if r == "link")
        self.assertIn("press", [logo.queryAction().getName(i).lower()
                                for i in range(logo.queryAction().nActions)])
        self.x.key("Return")
        self.assertTrue(wait_until(lambda: not self.x.window("バージョン情報", timeout=1), 20))
        self.assertIsNone(self.app.poll(), "the program ended")
        del pyatspi

    def test_a_large_pane_is_read_line_by_line_while_a_reader_listens(self):
        """A reader attached to a pane of 100 000 pasted lines asks, as one does, for the line at
        the caret after every caret move, and for the lines and words around it: each answer is
        the text around the caret, never the whole text, and the window goes on answering."""
        import pyatspi
        from gi.repository import GLib
        lines = [f"line {i:06d} alpha beta. gamma" for i in range(100000)]
        pasted = "\n".join(lines) + "\n"
        copier = subprocess.Popen(["xclip", "-i", "-selection", "clipboard"], env=self.x.env(),
                                  stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        copier.communicate(pasted.encode(), timeout=30)
        self.assertTrue(wait_until(lambda: self.x.clipboard().startswith(b"line 000000"), 20))
        window_id = self.x.window("BrenmarWhois")
        main = self.window(self.application(), "BrenmarWhois")
        pane = next(o for r, n, _, o in walk(main, []) if (r, n) == ("text", "検索結果"))
        text = pane.queryText()
        self.x.focus(window_id)
        self.x.key("ctrl+End", "ctrl+v")
        whole = len("BrenmarWhois\n") + len(pasted)
        self.assertTrue(wait_until(lambda: text.characterCount == whole, 60, 0.5),
                        f"the pane holds {text.characterCount} characters, not {whole}")

        heard = []

        def caret_moved(event):
            if event.source.name == "検索結果":
                heard.append(event.source.queryText().getTextAtOffset(
                    event.detail1, pyatspi.TEXT_BOUNDARY_LINE_START)[0])
        pyatspi.Registry.registerEventListener(caret_moved, "object:text-caret-moved")
        self.x.key("ctrl+Home", "Down", "Down", "ctrl+Right")

        def heard_line(wanted):
            while GLib.MainContext.default().iteration(False):
                pass
            return wanted in heard
        self.assertTrue(wait_until(lambda: heard_line(lines[1] + "\n"), 30, 0.2), heard[-5:])
        pyatspi.Registry.deregisterEventListener(caret_moved, "object:text-caret-moved")

        caret = text.caretOffset
        start = len("BrenmarWhois\n") + len(lines[0]) + 1
        self.assertEqual(caret, start + len("line "))
        self.assertEqual(text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)[0],
                         lines[1] + "\n")
        self.assertEqual(text.getTextBeforeOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)[0],
                         lines[0] + "\n")
        self.assertEqual(text.getTextAfterOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)[0],
                         lines[2] + "\n")
        self.assertEqual(text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_WORD_START)[0],
                         "000001")
        self.assertEqual(text.getText(caret, caret + 6), "000001")
        end = text.getTextAtOffset(whole - 3, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
        self.assertEqual(end, lines[-1] + "\n")
        self.assertIsNone(self.app.poll(), "the program ended")
        del pyatspi


if __name__ == "__main__":
    main(argv=sys.argv[:1])
