"""The real executable under Xvfb with real key presses, its server box on 自動, the first entry
of the starter list. The registries' names lead to loopback servers only inside the program's
own mount namespace, where a private hosts file is bound over /etc/hosts (the machine's file is
never touched): a name whose TLD is in neither the bootstrap nor the TLD table gives three
marked replies, IANA → registry → registrar; a name whose TLD has RDAP gives the registry's RDAP
answer and then the registrar's; a .jp name asks whois.jprs.jp once; JPNIC's "No match!!" with
its list of the regional registries' servers leads to the one that holds the address."""

import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from loopback_rdap import LoopbackRdapService  # noqa: E402
from loopback_whois import LoopbackWhoisServer  # noqa: E402
from program_case import EXECUTABLE, ProgramTestCase  # noqa: E402
from testrun import main, needs_root  # noqa: E402
from xsession import XSession, wait_until  # noqa: E402

AUTO = "自動"
BUILT = os.path.dirname(EXECUTABLE)


@needs_root()
class AutoEndToEnd(ProgramTestCase):
    def setUp(self):
        super().setUp()
        # The starter list and the tables the build puts beside the executable.
        shutil.copy(os.path.join(BUILT, "Brenmar.LST"), self.folder)
        for table in ("rdap", "autoquery"):
            shutil.copytree(os.path.join(BUILT, table), os.path.join(self.folder, table))
        self.hosts = os.path.join(self.folder, "hosts")

    @contextlib.contextmanager
    def running_with_names(self, x, names, env=None):
        """The program in a mount namespace of its own whose /etc/hosts maps `names` (name ->
        loopback address) and nothing else."""
        with open(self.hosts, "w") as f:
            f.write("127.0.0.1 localhost\n")
            for name, address in names.items():
                f.write("%s %s\n" % (address, name))
        script = 'mount --bind "$1" /etc/hosts && exec "$2"'
        app = subprocess.Popen(["unshare", "--mount", "sh", "-c", script, "sh", self.hosts,
                                self.exe], env=env or x.env(), cwd=self.folder,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            yield app
        finally:
            if app.poll() is None:
                app.terminate()
                app.wait(10)

    def ask_auto(self, x, query):
        """The server box's first entry, picked from its drop-down; then the query."""
        x.key("Tab", "alt+Down", "Home", "Return", "Tab")
        x.type(query)
        x.key("Return")

    def pane_lines(self, x, wanted):
        """The pane's lines once `wanted` is among them (the focus is in the query box)."""
        def text():
            x.key("shift+Tab", "shift+Tab", "ctrl+a", "ctrl+c", "Tab", "Tab")
            lines = [line.rstrip("\r") for line in
                     x.clipboard().decode("utf-8", "replace").split("\n")]
            return lines if any(wanted in line for line in lines) else None
        return wait_until(text, 30, 0.5)

    def test_unknown_tld_asks_iana_then_the_registry_then_the_registrar(self):
        with (LoopbackWhoisServer(b"domain: EXAMPLE.ZZ\r\nRegistrar WHOIS Server: SELF\r\n")
              as registrar,
              LoopbackWhoisServer(b"Domain Name: EXAMPLE.ZZ\r\n") as registry,
              LoopbackWhoisServer(b"% IANA WHOIS server\r\n") as iana, XSession() as x):
            # The replies name the next server by its address, as a registry names a host.
            registrar.reply = registrar.reply.replace(b"SELF", registrar.host.encode())
            registry.reply += b"Registrar WHOIS Server: %s\r\n" % registrar.host.encode()
            iana.reply += b"refer:        %s\r\n" % registry.host.encode()
            with self.running_with_names(x, {"whois.iana.org": iana.host}):
                self.main_window(x)
                self.ask_auto(x, "example.zz")
                self.assertTrue(registrar.done.wait(30), "the chain did not reach the registrar")
                for server in (iana, registry, registrar):
                    self.assertEqual(server.received, b"example.zz\r\n")
                    self.assertEqual(server.connections, 1)
                lines = self.pane_lines(x, "domain: EXAMPLE.ZZ")
                self.assertIsNotNone(lines, "the registrar's reply did not reach the pane")
                # Where and why is each reply's band, not a line of the servers' bytes.
                self.assertFalse([line for line in lines if line.startswith("自動: ")], lines)
                # Each hop is a reply of its own: Alt+Up from the end reaches the first.
                copied = x.copy("shift+Tab", "shift+Tab", "ctrl+End", "alt+Up", "alt+Up",
                                "alt+Up", "shift+End", "ctrl+c")
                self.assertIsNotNone(copied, "nothing was copied")
                self.assertEqual(copied.decode("utf-8").rstrip("\r\n"), "% IANA WHOIS server")
            with open(os.path.join(self.folder, "History.LST"), "rb") as f:
                self.assertIn(AUTO.encode("cp932") + b"\texample.zz\r\n", f.read())

    def test_jp_name_asks_jprs_once_even_when_its_reply_names_itself(self):
        with (LoopbackWhoisServer(b"[Domain Name] DNS.JP\r\nwhois: whois.jprs.jp\r\n") as jprs,
              XSession() as x):
            with self.running_with_names(x, {"whois.jprs.jp": jprs.host}):
                self.main_window(x)
                self.ask_auto(x, "dns.jp")
                self.assertTrue(jprs.done.wait(30), "whois.jprs.jp was not asked")
                lines = self.pane_lines(x, "[Domain Name] DNS.JP")
                self.assertIsNotNone(lines, "the reply did not reach the pane")
                self.assertNotIn("自動: .jp → whois.jprs.jp", lines)
                self.assertEqual(jprs.received, b"dns.jp\r\n")
                self.assertEqual(jprs.connections, 1)

    def test_jpnic_no_match_list_leads_to_the_registry_holding_the_address(self):
        listing = (b"No match!!\n\nReference: WHOIS servers of RIRs\n"
                   b"  ARIN WHOIS(whois.arin.net)\n  APNIC WHOIS(whois.apnic.net)\n")
        with (LoopbackWhoisServer(listing) as jpnic,
              LoopbackWhoisServer(b"inetnum: 133.0.0.0 - 133.255.255.255\r\n") as apnic,
              LoopbackWhoisServer(b"never asked\r\n") as arin, XSession() as x):
            names = {"whois.nic.ad.jp": jpnic.host, "whois.apnic.net": apnic.host,
                     "whois.arin.net": arin.host}
            with self.running_with_names(x, names):
                self.main_window(x)
                # In JPNIC's space by the shipped table, APNIC's by IANA's file.
                self.ask_auto(x, "133.0.0.1")
                self.assertTrue(apnic.done.wait(30), "the chain did not reach APNIC")
                self.assertEqual(jpnic.received, b"133.0.0.1\r\n")
                self.assertEqual(apnic.received, b"133.0.0.1\r\n")
                lines = self.pane_lines(x, "inetnum: 133.0.0.0 - 133.255.255.255")
                self.assertIsNotNone(lines, "APNIC's reply did not reach the pane")
                self.assertEqual(arin.connections, 0)

    def test_tld_with_rdap_gives_the_registrys_answer_then_the_registrars(self):
        service = LoopbackRdapService()
        try:
            folder = os.path.join(self.folder, "config", "BrenmarWhois", "rdap")
            os.makedirs(folder)
            with open(os.path.join(folder, "dns.json"), "w") as f:
                json.dump({"publication": "2026-01-01T00:00:00Z",
                           "services": [[["test"], [service.url("related/")]]]}, f)
            with XSession() as x:
                env = x.env()
                env["XDG_CONFIG_HOME"] = os.path.join(self.folder, "config")
                env["SSL_CERT_FILE"] = service.ca
                with self.running_with_names(x, {}, env):
                    self.main_window(x)
                    self.ask_auto(x, "example.test")
                    registrar = service.url("ok/registrar/domain/example.test")
                    lines = self.pane_lines(x, "RDAP 問い合わせ先: " + registrar)
                    self.assertIsNotNone(lines, "the registrar's answer did not reach the pane")
                    asked = [line for line in lines if line.startswith("RDAP 問い合わせ先: ")]
                    self.assertEqual(asked, ["RDAP 問い合わせ先: " +
                                             service.url("related/domain/example.test"),
                                             "RDAP 問い合わせ先: " + registrar])
        finally:
            service.close()


if __name__ == "__main__":
    main()
