#!/usr/bin/env python3
"""Writes <name>.golden beside cases.txt for every command line in it, from the vellicor-scan given:
run when a message of the tool changes on purpose, and the diff reviewed like code."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def unescape(text):
    out = bytearray()
    raw = text.encode("utf-8")
    i = 0
    while i < len(raw):
        if raw[i:i + 2] == b"\\x":
            out.append(int(raw[i + 2:i + 4], 16))
            i += 4
        elif raw[i:i + 2] == b"\\t":
            out += b"\t"
            i += 2
        elif raw[i:i + 2] == b"\\\\":
            out += b"\\"
            i += 2
        else:
            out.append(raw[i])
            i += 1
    return bytes(out)


def cases():
    with open(os.path.join(HERE, "cases.txt"), encoding="utf-8") as listing:
        for line in listing:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            name, *arguments = line.split("\t")
            yield name, [unescape(a) for a in arguments]


def main():
    tool = sys.argv[1]
    environment = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
    for name, arguments in cases():
        run = subprocess.run([b"vellicor-scan"] + arguments, executable=tool, capture_output=True, env=environment,
                             stdin=subprocess.DEVNULL, cwd=HERE)
        with open(os.path.join(HERE, name + ".golden"), "wb") as golden:
            golden.write(b"exit %d\n" % run.returncode)
            golden.write(b"stdout %d bytes\n" % len(run.stdout) + run.stdout + b"\n")
            golden.write(b"stderr %d bytes\n" % len(run.stderr) + run.stderr + b"\n")


if __name__ == "__main__":
    main()
