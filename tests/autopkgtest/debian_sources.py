#!/usr/bin/env python3
"""Prints, as deb822 stanzas, the machine's own apt sources for a Debian
release (bookworm by default), its updates and its security updates: the
archive the throwaway root for the package's tests is made from. Sources of
other releases and other suites are left out. Exits non-zero when the
machine has none, so that the tests fail rather than reach elsewhere."""

import glob
import sys

release = sys.argv[1] if len(sys.argv) > 1 else "bookworm"
wanted = {release, release + "-updates", release + "-security"}


def one_line_entries(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if len(words) < 3 or words[0] != "deb":
                continue
            options = {}
            if words[1].startswith("["):
                end = next(i for i, w in enumerate(words) if w.endswith("]"))
                for option in " ".join(words[1:end + 1]).strip("[]").split():
                    key, _, value = option.partition("=")
                    options[key] = value
                words = [words[0]] + words[end + 1:]
            if len(words) < 3:
                continue
            yield {"Types": "deb", "URIs": words[1], "Suites": words[2],
                   "Components": " ".join(words[3:]),
                   **({"Signed-By": options["signed-by"]} if "signed-by" in options else {})}


def deb822_entries(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for paragraph in text.split("\n\n"):
        fields, key = {}, None
        for line in paragraph.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line[0] in " \t" and key:
                fields[key] += "\n" + line
                continue
            key, _, value = line.partition(":")
            fields[key.strip()] = value.strip()
        if fields.get("Enabled", "yes").lower() != "no" and "deb" in fields.get("Types", "").split():
            yield fields


entries = []
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        entries += one_line_entries(path)
    except FileNotFoundError:
        pass
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    entries += deb822_entries(path)

stanzas = []
for entry in entries:
    suites = [s for s in entry.get("Suites", "").split() if s in wanted]
    if not suites or not entry.get("URIs"):
        continue
    stanza = ["Types: deb", "URIs: " + entry["URIs"], "Suites: " + " ".join(suites),
              "Components: " + (entry.get("Components") or "main")]
    if entry.get("Signed-By"):
        stanza.append("Signed-By: " + entry["Signed-By"])
    stanzas.append("\n".join(stanza))

if not stanzas:
    sys.exit(f"This machine has no apt sources for Debian {release}.")
print("\n\n".join(stanzas))
