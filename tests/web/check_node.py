#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds the Node program to the native tool's bytes.

Usage: check_node.py NODE_PROGRAM NATIVE_BUILD_DIR

- Every whole-dialogue test case (written out by tfo-dialogue-cases): the
  Node program's standard output, standard error and exit status are the
  expected ones, byte for byte.
- Generated workloads of each kind (tfo-workload accepted and mixed): the
  same bytes and status as the native tool on the same input.
- Arguments: the program takes none; each is refused with one usage text on
  standard error and status 2, and the input is not read.
"""
import os
import subprocess
import sys
import tempfile

NODE = os.environ.get("NODE", "node")


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def run(command, data):
    r = subprocess.run(command, input=data, capture_output=True, timeout=600)
    return r.stdout, r.stderr, r.returncode


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def same(what, got, want):
    if got != want:
        i = first_difference(got, want)
        fail("%s: differs at byte %d: got %r, expected %r" % (what, i, got[max(0, i - 40):i + 40],
                                                             want[max(0, i - 40):i + 40]))


def usage_error(argument):
    return ("tfo-decide.js: unexpected argument '%s'\n"
            "Usage: node tfo-decide.js < FILE (the dialogue; no options: "
            "--batch, --json and the others are the native tool's)\n" % argument).encode()


# Options of the tool, an operand, "-" and "--": none starts the dialogue.
REFUSED_ARGUMENTS = (["--help"], ["--batch"], ["--json", "cases.txt"], ["cases.txt"], ["-"],
                     ["--", "--help"], ["-j", "2"], [""])


def check_arguments(node):
    for arguments in REFUSED_ARGUMENTS:
        out, err, status = run(node + arguments, b"GSM_FR 1 GSM_FR 1\n")
        same("arguments %r: standard output" % arguments, out, b"")
        same("arguments %r: standard error" % arguments, err, usage_error(arguments[0]))
        if status != 2:
            fail("arguments %r: exit status %d, expected 2" % (arguments, status))
    print("%d argument lists: each refused as a usage error" % len(REFUSED_ARGUMENTS))


def main():
    program, native = sys.argv[1], sys.argv[2]
    node = [NODE, program]
    check_arguments(node)
    with tempfile.TemporaryDirectory() as cases:
        subprocess.run([os.path.join(native, "tfo-dialogue-cases"), cases], check=True)
        names = sorted(n[:-3] for n in os.listdir(cases) if n.endswith(".in"))
        if not names:
            fail("no dialogue cases")
        for name in names:
            path = os.path.join(cases, name)
            with open(path + ".in", "rb") as f:
                data = f.read()
            out, err, status = run(node, data)
            with open(path + ".out", "rb") as f:
                same(name + ": standard output", out, f.read())
            with open(path + ".err", "rb") as f:
                same(name + ": standard error", err, f.read())
            with open(path + ".status") as f:
                want = int(f.read())
            if status != want:
                fail("%s: exit status %d, expected %d" % (name, status, want))
        print("%d dialogue cases: the Node program prints the expected bytes" % len(names))
    tool = os.path.join(native, "tfo-decide")
    for kind, lines, seed in (("accepted", 60000, 15), ("mixed", 60000, 16)):
        data = subprocess.run([os.path.join(native, "tfo-workload"), kind, str(lines), str(seed)],
                              check=True, capture_output=True).stdout
        got = run(node, data)
        want = run([tool], data)
        same(kind + " workload: standard output", got[0], want[0])
        same(kind + " workload: standard error", got[1], want[1])
        if got[2] != want[2]:
            fail("%s workload: exit status %d, native %d" % (kind, got[2], want[2]))
        print("%s workload of %d lines: the same %d bytes as the native tool" %
              (kind, lines, len(want[0]) + len(want[1])))


if __name__ == "__main__":
    main()
