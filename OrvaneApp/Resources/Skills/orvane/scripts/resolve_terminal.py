#!/usr/bin/env python3
"""Resolve a terminal the user names into an Orvane terminal ID.

Usage: resolve_terminal.py NAME

NAME may be an ID or ID prefix, @alias, ".", "T+N"/"T-N" (the Nth terminal to the right or left
of this one in its workspace), or words of a title or working directory. Prints the ID, or lists
the candidates on standard error and exits with status 1 when NAME is unknown or ambiguous.
"""
import json
import os
import subprocess
import sys


def terminals():
    reply = subprocess.run(["orvane", "ls", "--json"], capture_output=True, text=True, check=True)
    return [r for r in json.loads(reply.stdout)["terminals"] if r.get("kind") == "terminal"]


def resolve(name, records):
    here = os.environ.get("ORVANE_TERMINAL_ID", "").lower()
    if name == ".":
        return [r for r in records if r["id"].replace("-", "").lower().startswith(here)] if here else []
    if name.startswith("@"):
        return [r for r in records if r.get("alias") == name[1:]]
    if name[:2] in ("T+", "T-") and name[2:].isdigit():
        mine = [r for r in records if here and r["id"].replace("-", "").lower().startswith(here)]
        if not mine:
            return []
        row = [r for r in records if r["window"] == mine[0]["window"] and r["workspace"] == mine[0]["workspace"]]
        at = row.index(mine[0]) + (int(name[2:]) if name[1] == "+" else -int(name[2:]))
        return [row[at]] if 0 <= at < len(row) else []
    hexed = name.replace("-", "").lower()
    if len(hexed) >= 4 and all(c in "0123456789abcdef" for c in hexed):
        found = [r for r in records if r["id"].replace("-", "").lower().startswith(hexed)]
        if found:
            return found
    words = name.lower().split()
    return [r for r in records
            if all(w in (r.get("title", "") + " " + r.get("workingDirectory", "")).lower() for w in words)]


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    records = terminals()
    found = resolve(sys.argv[1], records)
    if len(found) == 1:
        print(found[0]["id"])
        return 0
    for r in found or records:
        print(f'{r["id"]}  {r.get("alias") or "-"}  {r["workspace"]}  {r.get("title", "")}', file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
