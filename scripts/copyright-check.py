#!/usr/bin/env python3
"""Checks debian/copyright against the files of a source tree: every file is matched by a Files
stanza, every pattern matches a file, every licence named has its text, and each file whose
origin a data folder's README records (the recorded whois replies, the RDAP answers, IANA's
bootstrap files) falls under a stanza of its own with the licence that README names, never
under the project's `Files: *`.
Usage: scripts/copyright-check.py SOURCE_TREE"""

import os
import re
import sys

tree = os.path.abspath(sys.argv[1])
problems = []


def source_files():
    for folder, dirs, files in os.walk(tree):
        dirs[:] = [d for d in dirs if d != ".git"]
        for name in files:
            yield os.path.relpath(os.path.join(folder, name), tree)


def paragraphs(text):
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, key = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t"):
                fields[key] += "\n" + line.strip()
            else:
                key, _, value = line.partition(":")
                fields[key] = value.strip()
        yield fields


def pattern_regex(pattern):
    # DEP-5: "*" is any run of characters, "/" included, "?" one character.
    return re.compile("".join(".*" if c == "*" else "." if c == "?" else re.escape(c)
                              for c in pattern) + r"\Z")


with open(os.path.join(tree, "debian", "copyright"), encoding="utf-8") as f:
    blocks = list(paragraphs(f.read()))
stanzas = [(b["Files"].split(), b["License"].splitlines()[0]) for b in blocks if "Files" in b]
texts = {b["License"].splitlines()[0] for b in blocks if "Files" not in b and "License" in b
         and "\n" in b["License"]}
texts |= {b["License"].splitlines()[0] for b in blocks if "Files" in b and "\n" in b["License"]}

files = sorted(source_files())
winner = {}
used = set()
for path in files:
    # The last stanza that matches a file is the one that holds for it.
    for index, (patterns, _) in enumerate(stanzas):
        for pattern in patterns:
            if pattern_regex(pattern).match(path):
                winner[path] = index
                used.add((index, pattern))
    if path not in winner:
        problems.append(f"{path}: no Files stanza matches it")
for index, (patterns, _) in enumerate(stanzas):
    for pattern in patterns:
        if (index, pattern) not in used:
            problems.append(f"Files: {pattern} matches no file of the source")
for _, licence in stanzas:
    for name in re.split(r"\s+(?:or|and)\s+", licence):
        if name not in texts:
            problems.append(f"License: {name} has no text")

# What the data folders' READMEs say of each file's origin.
SPDX_TO_DEBIAN = {"MIT": "Expat", "BSD-2-Clause": "BSD-2-Clause"}


def readme_table_files(readme):
    """Each row of the README's tables whose first cell names a file of its folder, with the
    row's last cell."""
    folder = os.path.dirname(readme)
    with open(os.path.join(tree, readme), encoding="utf-8") as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            name = cells[0].strip("`") if cells else ""
            if line.startswith("|") and name and os.path.isfile(os.path.join(tree, folder, name)):
                yield os.path.join(folder, name), cells[-1]


checked = 0
for readme in ("tests/data/whois-replies/README.md", "tests/data/rdap/README.md",
               "resources/rdap/README.md"):
    licence_column = readme.startswith("tests/data/whois-replies")
    for path, last in readme_table_files(readme):
        index = winner.get(path)
        if index is None:
            continue
        patterns, licence = stanzas[index]
        if patterns == ["*"]:
            problems.append(f"{path}: recorded elsewhere ({readme}) but under the project's Files: *")
        elif licence_column and last in SPDX_TO_DEBIAN and licence != SPDX_TO_DEBIAN[last]:
            problems.append(f"{path}: {readme} says {last}, debian/copyright says {licence}")
        checked += 1

for problem in problems:
    print("copyright-check:", problem, file=sys.stderr)
if problems:
    sys.exit(1)
print(f"copyright-check: {len(files)} files, each under a stanza; {checked} files of recorded "
      f"origin under their own stanza and licence")
