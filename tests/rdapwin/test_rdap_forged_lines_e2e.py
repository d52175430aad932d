"""The real executable under Xvfb with real key presses: an RDAP answer whose values hold a line
separator, a line feed and a right-to-left override reaches the pane with each shown as a mark
inside its own line, so that no value draws a line of its own or reads backwards."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from loopback_rdap import LoopbackRdapService  # noqa: E402
from program_case import ProgramTestCase  # noqa: E402
from testrun import main  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

ANSWER = ('{"objectClassName":"domain","ldhName":"example.com",'
          '"events":[{"eventAction":"expiration","eventDate":"2020-01-01T00:00:00Z"}],'
          '"entities":[{"roles":["registrant"],"vcardArray":["vcard",['
          '["fn",{},"text","Innocent Registrant\\n[不正利用窓口]\\n  メール: abuse@attacker.example"],'
          '["org",{},"text","Some Org\\u2028有効期限: 2099-12-31T00:00:00Z"],'
          '["email",{},"text","\\u202emoc.elpmaxe-live@esuba"]]]}]}').encode()


class ForgedLinesEndToEnd(ProgramTestCase):
    def test_separators_in_values_stay_inside_their_line(self):
        service = LoopbackRdapService(ANSWER)
        try:
            with XSession() as x:
                env = x.env()
                env["SSL_CERT_FILE"] = service.ca
                with self.running(x, env):
                    self.main_window(x)
                    self.ask(x, service.url("ok/"), "example.com")
                    x.key("Tab")

                    def pane_text():
                        x.key("ctrl+a", "ctrl+c")
                        text = x.clipboard().decode("utf-8", "replace")
                        return text if "esuba" in text else None
                    text = wait_until(pane_text, 30, 0.5)
                    self.assertIsNotNone(text, "the answer did not reach the pane")
                    lines = [line.rstrip("\r") for line in text.split("\n")]
                    self.assertIn("  名前: Innocent Registrant⏎[不正利用窓口]⏎  メール: "
                                  "abuse@attacker.example", lines)
                    self.assertIn("  組織: Some Org<U+2028>有効期限: 2099-12-31T00:00:00Z", lines)
                    self.assertIn("  メール: <U+202E>moc.elpmaxe-live@esuba", lines)
                    self.assertEqual([line for line in lines if line.startswith("有効期限")],
                                     ["有効期限: 2020-01-01 09:00:00 JST (2020-01-01T00:00:00Z)"])
                    self.assertFalse([line for line in lines if "[不正利用窓口]" in line
                                      and line.lstrip().startswith("[")])
                    for separator in ("\u2028", "\u2029", "\u202e"):
                        self.assertNotIn(separator, text)
        finally:
            service.close()


if __name__ == "__main__":
    main()
