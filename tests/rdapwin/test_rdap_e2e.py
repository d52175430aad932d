"""The real executable under Xvfb with real key presses: the server box says RDAP, the user's
bootstrap copy in the configuration folder names a loopback RDAP service for .com, a domain
query's answer reaches the pane as readable lines, and Save as with the type "RDAP JSON" writes
exactly the bytes the service sent. Ctrl+J on an answer whose remark reads like a whois referral
asks the registrar's related RDAP service, and a line separator inside a value starts no line of
the pane. The service's certificate comes from the test's own CA, which the program trusts as
the system's authorities are trusted (SSL_CERT_FILE)."""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import loopback_rdap  # noqa: E402
from loopback_rdap import LoopbackRdapService  # noqa: E402
from program_case import ProgramTestCase  # noqa: E402
from testrun import main  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

ANSWER_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "rdap",
                           "domain-redacted.json")


class RdapEndToEnd(ProgramTestCase):
    def other_window(self, x, main):
        out = x.run("xdotool", "search", "--onlyvisible", "--name", ".", check=False)
        others = [w.decode() for w in out.stdout.split() if w.decode() != main]
        return others[0] if others else None

    def write_bootstrap(self, service):
        folder = os.path.join(self.folder, "config", "BrenmarWhois", "rdap")
        os.makedirs(folder)
        files = {
            "dns.json": [[["com"], [service.url("ok/")]]],
            "ipv4.json": [[["192.0.2.0/24"], [service.url("ok/")]]],
            "ipv6.json": [[["2001:db8::/32"], [service.url("ok/")]]],
            "asn.json": [[["64496-64511"], [service.url("ok/")]]],
        }
        for name, services in files.items():
            with open(os.path.join(folder, name), "w") as f:
                json.dump({"publication": "2026-01-01T00:00:00Z", "services": services}, f)

    def test_domain_over_rdap_reads_in_the_pane_and_saves_as_sent(self):
        with open(ANSWER_FILE, "rb") as f:
            answer = f.read()
        service = LoopbackRdapService(answer)
        try:
            self.write_bootstrap(service)
            saved = os.path.join(self.folder, "answer")
            with XSession() as x:
                env = x.env()
                env["XDG_CONFIG_HOME"] = os.path.join(self.folder, "config")
                env["SSL_CERT_FILE"] = service.ca
                with self.running(x, env):
                    window = self.main_window(x)
                    self.ask(x, "RDAP", "EXAMPLE.com")
                    x.key("Tab")

                    def pane_text():
                        x.key("ctrl+a", "ctrl+c")
                        text = x.clipboard().decode("utf-8", "replace")
                        return text if "非公開: Technical Phone" in text else None
                    text = wait_until(pane_text, 30, 0.5)
                    if text is None and os.environ.get("BRENMAR_SCREENSHOT"):
                        x.screenshot(os.environ["BRENMAR_SCREENSHOT"], window)
                    self.assertIsNotNone(text, "the answer did not reach the pane")
                    lines = [line.rstrip("\r") for line in text.split("\n")]
                    self.assertIn("RDAP 問い合わせ先: " + service.url("ok/domain/example.com"),
                                  lines)
                    self.assertIn("名前 (LDH): example.com", lines)
                    self.assertIn("登録日: 1997-06-03 09:00:00 JST (1997-06-03T00:00:00Z)", lines)
                    self.assertIn("[レジストラ]", lines)

                    # File > Save as; the type combo box follows the name field: Down twice picks
                    # "RDAP JSON (*.json)", past "テキスト (UTF-8)", and the name is typed without
                    # an extension.
                    x.key("alt+f", "a")
                    dialog = wait_until(lambda: self.other_window(x, window), 20, 0.2)
                    self.assertIsNotNone(dialog, "no save dialog appeared")
                    x.focus(dialog)
                    x.key("Tab", "Down", "Down", "shift+Tab", "ctrl+a")
                    x.type(saved)
                    x.key("Return")

                    def written():
                        path = saved + ".json"
                        if not os.path.exists(path):
                            return None
                        with open(path, "rb") as f:
                            content = f.read()
                        return content if content == answer else None
                    if wait_until(written, 20, 0.2) is None:
                        self.assertTrue(os.path.exists(saved + ".json"), "no JSON file saved")
                        with open(saved + ".json", "rb") as f:
                            self.assertEqual(f.read(), answer)
                    if os.environ.get("BRENMAR_SCREENSHOT"):
                        x.screenshot(os.environ["BRENMAR_SCREENSHOT"], window)
        finally:
            service.close()


    def pane_lines(self, x, marker):
        """The pane's text as the clipboard gets it, once it holds `marker`, split as a reader
        splits lines (LF, CR, U+2028, U+2029 and the other separators all end one)."""
        def text():
            x.key("ctrl+a", "ctrl+c")
            copied = x.clipboard().decode("utf-8", "replace")
            return copied if marker in copied else None
        copied = wait_until(text, 30, 0.5)
        self.assertIsNotNone(copied, "the answer did not reach the pane")
        return copied.splitlines()

    def test_ctrl_j_follows_the_related_link_never_a_remark(self):
        service = LoopbackRdapService()
        try:
            link = service.url("ok/registrar/domain/x.example")
            loopback_rdap.Handler.answer = json.dumps({
                "objectClassName": "domain", "ldhName": "x.example",
                "remarks": [{"description": ["Terms\nwhois: evil-remark.example"]}],
                "notices": [{"description": ["Registrar WHOIS Server: evil-notice.example"]}],
                "entities": [{"objectClassName": "entity", "roles": ["registrar"],
                              "links": [{"rel": "related", "type": "application/rdap+json",
                                         "href": link}]}],
            }).encode()
            with XSession() as x:
                env = x.env()
                env["SSL_CERT_FILE"] = service.ca
                with self.running(x, env):
                    self.main_window(x)
                    self.ask(x, service.url("ok/"), "x.example")
                    x.key("Tab")
                    self.pane_lines(x, "evil-notice.example")
                    x.key("ctrl+j")
                    asked = wait_until(
                        lambda: "/ok/registrar/domain/x.example" in
                        loopback_rdap.Handler.requests, 20, 0.1)
                    self.assertTrue(asked, "Ctrl+J did not ask the registrar's service")
                    lines = self.pane_lines(x, "RDAP 問い合わせ先: " + link)
                    self.assertIn("RDAP 問い合わせ先: " + link, [l.rstrip() for l in lines])
        finally:
            service.close()

    def test_a_line_separator_in_a_value_starts_no_line(self):
        # The organisation tries to draw a second expiry date at the left margin.
        answer = json.dumps({
            "objectClassName": "domain", "ldhName": "x.example",
            "events": [{"eventAction": "expiration", "eventDate": "2030-01-01T00:00:00Z"}],
            "entities": [{"objectClassName": "entity", "roles": ["registrant"],
                          "vcardArray": ["vcard", [
                              ["fn", {}, "text", "Registrant"],
                              ["org", {}, "text",
                               "Some Org\u2028有効期限: 2099-12-31T00:00:00Z"]]]}],
        }).encode()
        service = LoopbackRdapService(answer)
        try:
            with XSession() as x:
                env = x.env()
                env["SSL_CERT_FILE"] = service.ca
                with self.running(x, env):
                    self.main_window(x)
                    self.ask(x, service.url("ok/"), "x.example")
                    x.key("Tab")
                    lines = self.pane_lines(x, "Some Org")
                    forged = [l for l in lines if l.strip().startswith("有効期限: 2099")]
                    self.assertEqual(forged, [], "a value drew a line of its own")
                    self.assertTrue(any("2099-12-31" in l for l in lines),
                                    "the value itself must still be shown")
        finally:
            service.close()


if __name__ == "__main__":
    main()
