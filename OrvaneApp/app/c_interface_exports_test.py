#!/usr/bin/env python3
"""The staged executable exports the engine's C interface, so that a program
loaded into it can call the engine: every function engine/plinket.h declares
is a dynamic symbol of it, and nothing else of the engine or the application.

  c_interface_exports_test.py EXECUTABLE HEADER
"""
import re
import subprocess
import sys

OUTSIDE_CALLERS = {"plinket_benchmark_cli", "plinket_cli_try_action"}


def declared(header):
    text = re.sub(r"/\*.*?\*/", " ", open(header, encoding="utf-8").read(), flags=re.S)
    return set(re.findall(r"\b((?:plinket|zindle)_[a-z0-9_]+)\(", text))


def exported(executable):
    listing = subprocess.run(["nm", "-D", "--defined-only", "-C", executable], check=True, capture_output=True,
                             text=True).stdout
    return [line.split(" ", 2)[2] for line in listing.splitlines() if line.count(" ") >= 2]


def main():
    executable, header = sys.argv[1:3]
    functions = declared(header)
    symbols = exported(executable)
    interface = {s for s in symbols if re.fullmatch(r"(?:plinket|zindle)_[a-z0-9_]+", s)}
    ours = [s for s in symbols if re.search(r"\b(?:orvane|plinket)::", s)]
    failures = []
    if len(functions) < 50:
        failures.append(f"only {len(functions)} functions found in {header}")
    # Called by programs other than the application, so nothing else keeps them.
    for name in sorted(OUTSIDE_CALLERS - functions):
        failures.append(f"not declared: {name}")
    for name in sorted(functions - interface):
        failures.append(f"not exported: {name}")
    for name in sorted(interface - functions):
        failures.append(f"exported outside the interface: {name}")
    for name in ours[:20]:
        failures.append(f"exported outside the interface: {name}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
