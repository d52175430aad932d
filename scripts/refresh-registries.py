#!/usr/bin/env python3
"""Refreshes the registries the program ships: IANA's RDAP bootstrap files (resources/rdap/)
and the table of each TLD's whois server (resources/autoquery/tld-whois.txt).

  scripts/refresh-registries.py bootstrap          IANA's five bootstrap files, byte for byte
  scripts/refresh-registries.py tld-whois          every TLD's "WHOIS Server" from IANA's root
                                                   zone database (one page a TLD, slowly)
  scripts/refresh-registries.py jpnic-space        JPNIC's blocks and AS numbers: the rows for JP
                                                   in APNIC's delegated statistics
  scripts/refresh-registries.py from-mirror DIR T1 T2 T3 T4
                                                   both from a mirror that keeps IANA's data as
                                                   flat JSON maps (rdap.json, ipv4.json,
                                                   ipv6.json, asn.json, whois.json), for when
                                                   IANA itself is out of reach

Each writes only when everything it fetched reads; update resources/rdap/README.md and
resources/autoquery/README.md with the source and date afterwards.
"""

import json
import re
import sys
import time
import urllib.request
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
RDAP = ROOT / "resources" / "rdap"
TABLE = ROOT / "resources" / "autoquery" / "tld-whois.txt"
IANA_RDAP = "https://data.iana.org/rdap/"
IANA_ROOT_DB = "https://www.iana.org/domains/root/db"
BOOTSTRAP_FILES = ["dns.json", "ipv4.json", "ipv6.json", "asn.json", "object-tags.json"]


def fetch(url):
    with urllib.request.urlopen(url, timeout=60) as response:
        return response.read()


def bootstrap():
    files = {name: fetch(IANA_RDAP + name) for name in BOOTSTRAP_FILES}
    for name, body in files.items():
        json.loads(body)  # refuse anything that is not JSON before writing
    for name, body in files.items():
        (RDAP / name).write_bytes(body)
        print(name, json.loads(body).get("publication"))


def write_table(servers, source):
    lines = [f"# TLD<TAB>whois server, from {source}, {time.strftime('%Y-%m-%d')}"]
    for tld in sorted(servers):
        host = servers[tld]
        # Only single labels and plain host names: anything else is not a root zone record.
        if re.fullmatch(r"[a-z0-9-]+", tld) and re.fullmatch(r"[A-Za-z0-9.-]+", host):
            lines.append(f"{tld}\t{host.lower()}")
    TABLE.parent.mkdir(parents=True, exist_ok=True)
    TABLE.write_text("\n".join(lines) + "\n", encoding="ascii")
    print(TABLE, len(lines) - 1, "TLDs")


def tld_whois():
    index = fetch(IANA_ROOT_DB).decode()
    pages = re.findall(r'href="(/domains/root/db/([a-z0-9-]+)\.html)"', index)
    servers = {}
    for page, tld in pages:
        time.sleep(1)  # one page a second: IANA's pages are not an API
        html = fetch("https://www.iana.org" + page).decode()
        found = re.search(r"WHOIS Server:</b>\s*([A-Za-z0-9.-]+)", html)
        if found:
            servers[tld] = found.group(1)
    write_table(servers, IANA_ROOT_DB)


APNIC_STATS = "https://ftp.apnic.net/stats/apnic/delegated-apnic-latest"
JPNIC_SPACE = ROOT / "resources" / "autoquery" / "jpnic-space.txt"


def jpnic_space():
    import ipaddress
    rows = []
    for line in fetch(APNIC_STATS).decode().splitlines():
        fields = line.split("|")
        if len(fields) < 7 or fields[1] != "JP" or fields[6] not in ("allocated", "assigned"):
            continue
        kind, start, count = fields[2], fields[3], int(fields[4])
        if kind == "ipv4":
            first = ipaddress.IPv4Address(start)
            for net in ipaddress.summarize_address_range(first, first + count - 1):
                rows.append(f"ipv4\t{net}\t{APNIC_STATS}")
        elif kind == "ipv6":
            rows.append(f"ipv6\t{start}/{count}\t{APNIC_STATS}")
        elif kind == "asn":
            last = int(start) + count - 1
            rows.append(f"asn\t{start}" + (f"-{last}" if count > 1 else "") + f"\t{APNIC_STATS}")
    header = [line for line in JPNIC_SPACE.read_text().splitlines() if line.startswith("#")]
    JPNIC_SPACE.write_text("\n".join(header[:2] + [f"# from {APNIC_STATS}, {time.strftime('%Y-%m-%d')}"] + rows) + "\n")
    print(JPNIC_SPACE, len(rows), "rows")


def regroup(flat, publication, description, to_entry=lambda key: key):
    """IANA's form from a flat map of entry -> URLs whose order follows IANA's rows."""
    services = []
    for key, urls in flat:
        if services and services[-1][1] == urls:
            services[-1][0].append(to_entry(key))
        else:
            services.append([[to_entry(key)], urls])
    return {"description": description, "publication": publication, "services": services,
            "version": "1.0"}


def from_mirror(folder, publications):
    folder = Path(folder)

    def load(name):
        return json.loads((folder / name).read_text())

    kinds = {
        "dns.json": ("rdap.json", "RDAP bootstrap file for Domain Name System registrations"),
        "ipv4.json": ("ipv4.json", "RDAP bootstrap file for IPv4 address allocations"),
        "ipv6.json": ("ipv6.json", "RDAP bootstrap file for IPv6 address allocations"),
    }
    for target, (source, description) in kinds.items():
        document = regroup(load(source).items(), publications[target], description)
        (RDAP / target).write_text(json.dumps(document, indent=1) + "\n")
    rows = []
    for ranges, urls in load("asn.json"):
        entries = [str(a) if a == b else f"{a}-{b}" for a, b in ranges]
        rows.append([entries, urls])
    asn = {"description": "RDAP bootstrap file for Autonomous System Number allocations",
           "publication": publications["asn.json"], "services": rows, "version": "1.0"}
    (RDAP / "asn.json").write_text(json.dumps(asn, indent=1) + "\n")
    write_table(load("whois.json"), f"{folder} (whois.json, IANA's root zone database)")


def main(argv):
    if argv[1:2] == ["bootstrap"]:
        bootstrap()
    elif argv[1:2] == ["tld-whois"]:
        tld_whois()
    elif argv[1:2] == ["jpnic-space"]:
        jpnic_space()
    elif argv[1:2] == ["from-mirror"] and len(argv) == 7:
        # The mirror keeps no publication member: the times to record, as found elsewhere.
        names = ["dns.json", "ipv4.json", "ipv6.json", "asn.json"]
        from_mirror(argv[2], dict(zip(names, argv[3:])))
    else:
        sys.exit(__doc__ + "\nfrom-mirror DIR DNS-TIME IPV4-TIME IPV6-TIME ASN-TIME")


if __name__ == "__main__":
    main(sys.argv)
